#include "tessel/qt/TsFileDialog.h"

#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsWindowImpl.h"

#include <QFileDialog>

#include <mutex>

namespace {
std::mutex scriptMutex;
TsFileDialog::Script script;
} // namespace

void TsFileDialog::setScript(Script s) {
    std::lock_guard<std::mutex> lock(scriptMutex);
    script = std::move(s);
}

bool TsFileDialog::choose(Settings& settings, const TsWindowHandle& owner) {
    Script s;
    {
        std::lock_guard<std::mutex> lock(scriptMutex);
        s = script;
    }
    if (s)
        return s(settings);

    bool accepted = false;
    TsString chosen;
    const bool answered = tsRunDialog(
        owner,
        [&](QWidget* parent, bool) {
            auto* d = new QFileDialog(parent, toQ(settings.title));
            d->setAcceptMode(settings.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            d->setFileMode(settings.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
            if (!settings.okText.isEmpty())
                d->setLabelText(QFileDialog::Accept, toQ(settings.okText).remove('&'));
            QString initial = toQ(settings.fileName);
            if (initial.contains('*') || initial.contains('?'))
                d->setNameFilter(initial);
            else if (!initial.isEmpty())
                d->selectFile(initial);
            return d;
        },
        [&accepted, &chosen](QDialog& dialog, int result) {
            QStringList files = static_cast<QFileDialog&>(dialog).selectedFiles();
            accepted = result == QDialog::Accepted && !files.isEmpty();
            if (accepted)
                chosen = fromQ(files.front());
        });
    if (!answered || !accepted)
        return false;
    settings.fileName = chosen;
    return true;
}
