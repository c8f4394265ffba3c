// The real program, started offscreen from the build folder, and the tree of its main
// window (tessel/testing/TsWindowDump.h) as it stood once shown. The program knows nothing
// of this: a Qt plugin of the tests (tessel/testing/plugin), loaded through Qt's own plugin
// settings, writes the tree and ends the program.
//
//   const std::string tree = startProgram("/M T", "KORALT_INI='" + dir.file("Koralt.INI") + "'");
//   tree.find(dumpedWindow(tarqPaneId, "kind=TsMultiCellCanvas visible=1"))
#pragma once

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// args: the program's command line; env: further NAME=value settings for it. The program
// finds no session bus, so that it keeps away from the user's keyring.
inline std::string startProgram(const std::string& args, const std::string& env = "") {
    TempDir dir;
    const std::string dump = dir.file("window.txt");
    const std::string cmd = "cd '" KORALT_BINARY_DIR "' && env -u DBUS_SESSION_BUS_ADDRESS "
                            "-u XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen "
                            "QT_PLUGIN_PATH='" KORALT_BINARY_DIR "/testing-plugins' "
                            "QT_QPA_GENERIC_PLUGINS='koraltwindowdump:" +
                            dump + "' " + env + " timeout 60 ./koralt " + args + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return TempDir::read(dump);
}

// The head of a window's line in the tree: its id, then what follows it there.
inline std::string dumpedWindow(unsigned long id, const std::string& rest) {
    return "id=" + std::to_string(id) + " " + rest;
}
