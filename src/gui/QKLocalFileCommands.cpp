// The File menu's local items: new, open, merge, save, the generated source, and close.
// What reads or writes a file runs on a worker, so none of them may be chosen while a
// worker holds the trees; Close may.
#include "gui/QKCommands.h"
#include "gui/QKMainWindow.h"
#include "gui/QKSourceWindow.h"
#include "gui/core/QKCommandTable.h"
#include "model/core/QKIds.h"

namespace {

bool newFile(QKMainWindow& w) {
    w.newFile();
    return true;
}
bool openFile(QKMainWindow& w) {
    w.openLocalFile(false);
    return true;
}
bool mergeFile(QKMainWindow& w) {
    w.openLocalFile(true);
    return true;
}
bool saveFile(QKMainWindow& w) {
    w.startSave(false);
    return true;
}
bool saveFileAs(QKMainWindow& w) {
    w.startSave(true);
    return true;
}
// The source window runs modally: the command returns once it is closed.
bool showSource(QKMainWindow& w) {
    QKSourceWindow source(w, frameSource);
    return true;
}
bool close(QKMainWindow& w) {
    w.closeApplication();
    return true;
}

} // namespace

void addLocalFileCommands(QKCommandTable& t, QKMainWindow& w) {
    using R = QKEnableRule;
    t.add(cmdNewFile, R::whenIdle, [&w] { return newFile(w); });
    t.add(cmdShowSource, R::whenIdle, [&w] { return showSource(w); });
    t.add(cmdOpenFile, R::whenIdle, [&w] { return openFile(w); });
    t.add(cmdMergeFile, R::whenIdle, [&w] { return mergeFile(w); });
    t.add(cmdSaveFile, R::whenIdle, [&w] { return saveFile(w); });
    t.add(cmdSaveFileAs, R::whenIdle, [&w] { return saveFileAs(w); });
    t.add(cmdClose, R::always, [&w] { return close(w); });
}
