// The real program with a saved profile and command-line options: which personality's
// pane it shows at start.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string startWith(const TempDir& dir, const std::string& args) {
    const std::string dump = dir.file("dump.txt");
    std::remove(dump.c_str());
    const std::string cmd = "cd '" KORALT_BINARY_DIR
                            "' && env QT_QPA_PLATFORM=offscreen KORALT_TEST_DUMP='" +
                            dump + "' KORALT_INI='" + dir.file("Koralt.INI") +
                            "' timeout 60 ./koralt " + args + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return TempDir::read(dump);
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
        const std::string tarq =
            std::string("id=2011 kind=TsMultiCellCanvas visible=") + (c.tarqPane ? "1" : "0");
        const std::string koralt =
            std::string("id=2002 kind=TsSplitCanvas visible=") + (c.tarqPane ? "0" : "1");
        EXPECT_NE(d.find(tarq), std::string::npos) << c.args << " " << c.savedFlags << "\n" << d;
        EXPECT_NE(d.find(koralt), std::string::npos) << c.args << " " << c.savedFlags;
    }
}
