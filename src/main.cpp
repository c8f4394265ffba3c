// The program entry: builds the main window and runs the message loop until it closes.
//
// Test hook: with KORALT_TEST_DUMP=<file> in the environment the program writes a text
// picture of its main window (ids, titles, texts; see tessel/qt/TsWindowDump.h) to that
// file once the window is shown, and quits. Only tests set it.
#include "gui/QKMainWindow.h"
#include "gui/core/QKCommandLine.h"
#include "model/core/QKIds.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsWindowDump.h"

#include <cstdlib>
#include <fstream>

int main(int argc, char* argv[]) {
    TsString host, port, personality;
    if (argc > 1)
        parseCommandLine(joinCommandLine(argc, argv), host, port, personality);

    TsApplication::ensure();
    // The program's state, owned here and lent to the window and whatever it opens: the
    // settings (the window loads the profile into them when built and writes them back at
    // exit), the built trees as a document, and what the run knows of the host.
    QKSettingsStore settings;
    QKDocument document;
    QKHostSession session;
    QKMainWindow window(settings, document, session, frameMain, host, port, personality);
    window.show();
    window.setFocus();

    if (const char* dumpFile = std::getenv("KORALT_TEST_DUMP"); dumpFile && *dumpFile) {
        TsApplication::processEvents();
        std::ofstream out(dumpFile, std::ios::binary | std::ios::trunc);
        out << tsDumpWindowTree(&window).str();
        return out.good() ? 0 : 1;
    }

    TsApplication::run(&window);
    return 0;
}
