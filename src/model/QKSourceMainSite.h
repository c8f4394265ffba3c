// QKSourceMainSite: the main window as the source importer, loader and writer see it,
// and the entry points that act on the main window's two built trees.
//
// The local loader thread, the host get-file job and the generated-source window call
// these; tests of the importer use a plain QKSourceSite instead.
//
//   int rc = instantiateStatements(mainWindow, list.first());      // 0 or 4
//   loadSourceFile(mainWindow, file);                               // File Open / Merge thread
//   TsString text = generateSource(mainWindow, 2, any);             // CR line ends
#pragma once

#include "model/QKSourceImporter.h"

#include <cstdio>

class QKMainWindow;

class QKSourceMainSite : public QKSourceSite {
public:
    explicit QKSourceMainSite(QKMainWindow* window) : window_(window) {}
    TsCnrTree& resourceBuildTree() override;
    TsCnrTree& viewBuildTree() override;
    TsString separator() override;
    void enableMenus(bool enable) override;
    void showRightOpening(bool show) override;
    void setStatusText(const TsString& text) override;
    void setSourceFileName(const TsString& name) override;
    void setSourceModified(int modified) override;
    void showInformation(const TsString& title, const TsString& text) override;
    void lockBuiltTrees(bool locked) override;

private:
    QKMainWindow* window_;
};

// Imports a statement list into the main window's built trees; 0 when at least one
// statement matched a template, 4 when none did. The list stays the caller's.
int instantiateStatements(QKMainWindow* window, const sStatement* first);

// The File Open / Merge thread body: reads the file that the command opened (closed
// here), under the window's source file name and merge mode.
void loadSourceFile(QKMainWindow* window, std::FILE* file);

// The source of the main window's built trees with its versions and separator.
TsString generateSource(QKMainWindow* window, int lineEndMode, int& result);
