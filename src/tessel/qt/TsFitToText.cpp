#include "tessel/qt/TsFitToText.h"

#include "tessel/qt/TsFormParts.h"
#include "tessel/qt/TsWindowImpl.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QVariant>

#include <algorithm>

namespace {

constexpr const char* kFitted = "tsFitWidthToText";

// Keeps a line edit at least as wide as its text in its own font.
class TsFitToText : public QObject {
public:
    explicit TsFitToText(QLineEdit* e) : QObject(e) {
        e->installEventFilter(this);
        QObject::connect(e, &QLineEdit::textChanged, this, [e] { fit(e); });
        fit(e);
    }
    static void fit(QLineEdit* e) {
        const QFontMetrics fm(e->font());
        const int x = fm.horizontalAdvance(QLatin1Char('x'));
        // The frame and margins: what the field's preferred width holds besides its
        // seventeen characters.
        const int chrome = std::max(0, e->sizeHint().width() - 17 * x);
        e->setMinimumWidth(chrome + fm.horizontalAdvance(e->text()) + x);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FontChange)
            fit(static_cast<QLineEdit*>(o));
        return false;
    }
};

} // namespace

void tsFitWidthToText(TsEntryField& field) {
    tsOnGui([&] {
        auto* e = static_cast<QLineEdit*>(field.impl()->w());
        if (e->property(kFitted).toBool())
            return;
        e->setProperty(kFitted, true);
        new TsFitToText(e);
    });
}

bool tsTextWhollyShown(const TsEntryField& field) {
    if (!tsWhollyShown(field))
        return false;
    return tsOnGui([&] {
        auto* e = static_cast<QLineEdit*>(field.impl()->w());
        const int frame =
            e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
        const QMargins margins = e->textMargins();
        // The field's own two-pixel margin at each side besides its frame.
        const int room = e->width() - 2 * frame - 4 - margins.left() - margins.right();
        return QFontMetrics(e->font()).horizontalAdvance(e->text()) <= room;
    });
}
