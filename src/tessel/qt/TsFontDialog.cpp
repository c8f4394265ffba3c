/*
 * Turns a TsFont into a QFont and runs QFontDialog::getFont on the GUI thread. The chosen family,
 * size, bold and italic are copied back only when ok is set. The object from tsStandIn may answer
 * before any dialog opens.
 */
#include "tessel/qt/TsFontDialog.h"

#include "tessel/core/TsThread.h"
#include "tessel/qt/TsStandIn.h"

#include <QApplication>
#include <QFontDialog>
#include <QString>

namespace {

QFont toQFont(const TsFont& f) {
    QFont q(QString::fromStdString(f.name.str()));
    // A size of zero or less keeps the QFont's default point size.
    if (f.pointSize > 0)
        q.setPointSize(f.pointSize);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    return q;
}

} // namespace

bool TsFontDialog::choose(TsFont& font, const TsString& title) {
    if (TsStandIn* standIn = tsStandIn())
        if (std::optional<bool> answer = standIn->chooseFont(font, title))
            return *answer;
    bool ok = false;
    tsOnGui([&] {
        QFontDialog::FontDialogOptions options;
        if (font.vectorOnly)
            options |= QFontDialog::ScalableFonts;
        if (font.nonPropOnly)
            options |= QFontDialog::MonospacedFonts;
        QFont chosen = QFontDialog::getFont(&ok, toQFont(font), QApplication::activeWindow(),
                                            QString::fromStdString(title.str()), options);
        if (ok) {
            font.name = TsString(chosen.family().toStdString());
            // A font sized in pixels reports a point size of -1, so the earlier size is kept in
            // that case.
            if (chosen.pointSize() > 0)
                font.pointSize = chosen.pointSize();
            font.bold = chosen.bold();
            font.italic = chosen.italic();
        }
    });
    return ok;
}
