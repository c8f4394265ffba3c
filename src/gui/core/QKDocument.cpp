/*
 * Each accessor of QKDocument hands the one mutex_ with its field to tsLockedGet or tsLockedSet,
 * so every read and write goes through that lock. Each call locks on its own, so two getters in a
 * row may see another thread's change between them.
 */
#include "gui/core/QKDocument.h"

#include "tessel/core/TsLocked.h"

TsString QKDocument::fileName() const {
    return tsLockedGet(mutex_, fileName_);
}
void QKDocument::setFileName(const TsString& name) {
    tsLockedSet(mutex_, fileName_, name);
}
bool QKDocument::modified() const {
    return tsLockedGet(mutex_, modified_);
}
void QKDocument::setModified(bool modified) {
    tsLockedSet(mutex_, modified_, modified);
}
bool QKDocument::mergeMode() const {
    return tsLockedGet(mutex_, mergeMode_);
}
void QKDocument::setMergeMode(bool merge) {
    tsLockedSet(mutex_, mergeMode_, merge);
}
bool QKDocument::needsFileName() const {
    return tsLockedGet(mutex_, needsFileName_);
}
void QKDocument::setNeedsFileName(bool needs) {
    tsLockedSet(mutex_, needsFileName_, needs);
}
std::FILE* QKDocument::openedFile() const {
    return tsLockedGet(mutex_, openedFile_);
}
void QKDocument::setOpenedFile(std::FILE* file) {
    tsLockedSet(mutex_, openedFile_, file);
}
