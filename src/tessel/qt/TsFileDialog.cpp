/*
 * Lets the object from tsStandIn answer first; otherwise it builds a QFileDialog on the owner
 * through tsRunDialog and reads the outcome in a second callback. The name is written back into
 * fileName only when tsRunDialog reports an answer, the dialog was accepted and at least one file
 * was selected. Every other outcome returns false and leaves the settings unchanged.
 */
#include "tessel/qt/TsFileDialog.h"

#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsStandIn.h"
#include "tessel/qt/TsWindowImpl.h"

#include <QFileDialog>

bool TsFileDialog::choose(Settings& settings, const TsWindowHandle& owner) {
    if (TsStandIn* standIn = tsStandIn())
        if (std::optional<bool> answer = standIn->chooseFile(settings))
            return *answer;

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
            // Acceptance also needs a selected file, so files.front is read only when one exists.
            accepted = result == QDialog::Accepted && !files.isEmpty();
            if (accepted)
                chosen = fromQ(files.front());
        });
    if (!answered || !accepted)
        return false;
    settings.fileName = chosen;
    return true;
}
