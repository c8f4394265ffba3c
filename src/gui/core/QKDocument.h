// QKDocument: what the built trees are as a file, one object for the run.
//
// main() makes it and hands it to the main window, which hands it on to whatever changes
// the built trees or saves them (the card editor, a drop, the source window, the local
// file commands, the host site). The trees themselves are the main window's widgets; this
// is their state as a document: the file they were read from or last saved to, whether
// they changed since, whether the next read merges into them, whether the next save must
// ask for a name, and the file that Open or Merge opened for the loader.
//
//   QKDocument document;
//   QKMainWindow window(settings, document, session);
//   document.setModified(true);            // a drop, from any thread
//   if (document.modified()) ...           // the unsaved-changes question
//
// Threads: workers (the loader, host jobs, a drop's editor thread) change it while the GUI
// thread reads it, so every part is read and written under the object's lock.
#pragma once

#include "tessel/core/TsString.h"

#include <cstdio>
#include <mutex>

class QKDocument {
public:
    QKDocument() = default;
    QKDocument(const QKDocument&) = delete;
    QKDocument& operator=(const QKDocument&) = delete;

    // The local file name; the file pattern "*.QKS" until a file was opened or saved.
    TsString fileName() const;
    void setFileName(const TsString& name);

    // Whether the built trees changed since they were last loaded or saved: everything
    // that changes them sets it; New, Open, a finished save and a finished load clear it.
    bool modified() const;
    void setModified(bool modified);

    // Whether the file being read merges into the trees instead of replacing them.
    bool mergeMode() const;
    void setMergeMode(bool merge);

    // Whether the next Save asks for a name instead of writing over fileName().
    bool needsFileName() const;
    void setNeedsFileName(bool needs);

    // The file that Open or Merge opened, until the loader takes it (and closes it).
    std::FILE* openedFile() const;
    void setOpenedFile(std::FILE* file);

private:
    mutable std::mutex mutex_;
    TsString fileName_ = "*.QKS";
    bool modified_ = false;
    bool mergeMode_ = false;
    bool needsFileName_ = true;
    std::FILE* openedFile_ = nullptr;
};
