// The real program with a saved profile and command-line options: which personality's
// pane it shows at start.
#include "support/ProgramWindow.h"
#include "support/TempDir.h"

#include "model/core/QKIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string startWith(const TempDir& dir, const std::string& args) {
    return startProgram(args, "KORALT_INI='" + dir.file("Koralt.INI") + "'");
}

} // namespace

TEST(CommandLineStartup, PersonalityOptionOverridesTheSavedOne) {
    struct Case {
        const char* args;
        int savedFlags;
        bool tarqPane;
    };
    const Case cases[] = {
        {"", 0x20, true}, // the saved TARQView personality
        {"/M kor", 0x20, false}, {"/m T", 0x00, true},
        {"/M x", 0x20, true}, // an unknown letter keeps the saved one
        {"/M x", 0x00, false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        TempDir::write(dir.file("Koralt.INI"),
                       "[Koralt]\nSettings1Bitfield=" + std::to_string(c.savedFlags) + "\n");
        const std::string d = startWith(dir, c.args);
        const std::string tarq = dumpedWindow(
            tarqPaneId, std::string("kind=TsMultiCellCanvas visible=") + (c.tarqPane ? "1" : "0"));
        const std::string koralt = dumpedWindow(
            koraltPaneId, std::string("kind=TsSplitCanvas visible=") + (c.tarqPane ? "0" : "1"));
        EXPECT_NE(d.find(tarq), std::string::npos) << c.args << " " << c.savedFlags << "\n" << d;
        EXPECT_NE(d.find(koralt), std::string::npos) << c.args << " " << c.savedFlags;
    }
}
