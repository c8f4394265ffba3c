#include "tessel/qt/TsFontDialog.h"

#include "tessel/core/TsThread.h"

#include <QApplication>
#include <QFontDialog>
#include <QString>

#include <mutex>

namespace {

std::mutex scriptLock;
TsFontDialog::Script script;

QFont toQFont(const TsFont& f) {
    QFont q(QString::fromStdString(f.name.str()));
    if (f.pointSize > 0)
        q.setPointSize(f.pointSize);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    return q;
}

} // namespace

void TsFontDialog::setScript(Script s) {
    std::lock_guard<std::mutex> lock(scriptLock);
    script = std::move(s);
}

bool TsFontDialog::choose(TsFont& font, const TsString& title) {
    Script scripted;
    {
        std::lock_guard<std::mutex> lock(scriptLock);
        scripted = script;
    }
    if (scripted)
        return scripted(font, title);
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
            if (chosen.pointSize() > 0)
                font.pointSize = chosen.pointSize();
            font.bold = chosen.bold();
            font.italic = chosen.italic();
        }
    });
    return ok;
}
