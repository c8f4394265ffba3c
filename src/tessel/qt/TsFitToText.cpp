#include "tessel/qt/TsFitToText.h"

#include "tessel/qt/TsFormParts.h"
#include "tessel/qt/TsWindowImpl.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVariant>

#include <algorithm>

namespace {

constexpr const char* kFitted = "tsFitWidthToText";

// The width a line edit has for its text: inside its frame, its text margins and the
// field's own two-pixel margin at each side.
int textRoom(const QLineEdit* e) {
    const int frame =
        e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
    const QMargins margins = e->textMargins();
    return e->width() - 2 * frame - 4 - margins.left() - margins.right();
}

// The widest of the texts a combo box shows or offers, in its entry field's font.
int widestChoice(const QComboBox* c) {
    const QFontMetrics fm(c->lineEdit() ? c->lineEdit()->font() : c->font());
    int widest = fm.horizontalAdvance(c->currentText());
    for (int i = 0; i < c->count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(c->itemText(i)));
    return widest;
}

// The part of a combo box of the given width that shows the text, beside its arrow.
int comboTextRoom(const QComboBox* c, int width) {
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.rect = QRect(0, 0, width, std::max(1, c->height()));
    int room = c->style()
                   ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c)
                   .width();
    if (const QLineEdit* e = c->lineEdit()) {
        const QMargins m = e->textMargins();
        room -= 4 + m.left() + m.right();
    }
    return room;
}

// Never wider than the screen: a text longer than that scrolls in its field.
int screenCapped(const QWidget* w, int width) {
    const QScreen* s = w->screen();
    return s ? std::min(width, s->availableGeometry().width()) : width;
}

// Keeps a line edit at least as wide as its text in its own font, and a combo box as wide
// as the widest of its choices and the text it had when they last changed (not refitted
// at each key, so the window does not grow under the operator's typing).
class TsFitToText : public QObject {
public:
    explicit TsFitToText(QWidget* w) : QObject(w) {
        w->installEventFilter(this);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            QObject::connect(e, &QLineEdit::textChanged, this, [w] { fit(w); });
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            QAbstractItemModel* m = c->model();
            for (auto signal :
                 {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
                QObject::connect(m, signal, this, [w] { fit(w); });
            QObject::connect(m, &QAbstractItemModel::dataChanged, this, [w] { fit(w); });
        }
        fit(w);
    }
    static void fit(QWidget* w) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            const QFontMetrics fm(e->font());
            const int x = fm.horizontalAdvance(QLatin1Char('x'));
            // The frame and margins: what the field's preferred width holds besides its
            // seventeen characters.
            const int chrome = std::max(0, e->sizeHint().width() - 17 * x);
            e->setMinimumWidth(screenCapped(e, chrome + fm.horizontalAdvance(e->text()) + x));
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            const int widest = widestChoice(c);
            // The arrow and frame as the style draws them at the box's preferred width.
            int width = c->sizeHint().width();
            width += std::max(0, widest - comboTextRoom(c, width));
            c->setMinimumWidth(screenCapped(c, width));
        }
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
            fit(static_cast<QWidget*>(o));
        return false;
    }
};

void fitOnce(QWidget* w) {
    if (w->property(kFitted).toBool())
        return;
    w->setProperty(kFitted, true);
    new TsFitToText(w);
}

} // namespace

void tsFitWidthToText(TsEntryField& field) {
    tsOnGui([&] { fitOnce(field.impl()->w()); });
}

void tsFitWidthToText(TsComboBox& box) {
    tsOnGui([&] { fitOnce(box.impl()->w()); });
}

bool tsTextWhollyShown(const TsEntryField& field) {
    if (!tsWhollyShown(field))
        return false;
    return tsOnGui([&] {
        auto* e = static_cast<QLineEdit*>(field.impl()->w());
        return QFontMetrics(e->font()).horizontalAdvance(e->text()) <= textRoom(e);
    });
}

bool tsTextWhollyShown(const TsComboBox& box) {
    if (!tsWhollyShown(box))
        return false;
    return tsOnGui([&] {
        auto* c = static_cast<QComboBox*>(box.impl()->w());
        return widestChoice(c) <= comboTextRoom(c, c->width());
    });
}
