// The program entry: builds the main window and runs the message loop until it closes.
//
// Test hook: with KORALT_TEST_DUMP=<file> in the environment the program writes a text
// picture of its main window (ids, titles, texts; see tessel/qt/TsWindowDump.h) to that
// file once the window is shown, and quits. Only tests set it.
#include "gui/QKMainWindow.h"
#include "gui/core/QKCommandLine.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsWindowDump.h"

#include <cstdlib>
#include <fstream>

int main(int argc, char* argv[]) {
    TsString host, port, personality;
    if (argc > 1)
        parseCommandLine(joinCommandLine(argc, argv), host, port, personality);

    TsApplication::ensure();
    // The window loads the profile into it when built and writes it back at exit.
    QKSettingsStore settings;
    QKMainWindow window(settings, 10, host, port, personality);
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
