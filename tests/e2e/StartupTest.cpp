// Starts the real program offscreen and reads the window tree it writes through its
// test hook (KORALT_TEST_DUMP).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string runAndDump(const std::string& args, const std::string& extraEnv = "") {
    std::string dump =
        std::string(KORALT_BINARY_DIR) + "/startup-dump-" + std::to_string(::getpid()) + ".txt";
    std::remove(dump.c_str());
    std::string cmd = "cd '" KORALT_BINARY_DIR
                      "' && env QT_QPA_PLATFORM=offscreen KORALT_TEST_DUMP='" +
                      dump + "' " + extraEnv + " timeout 60 ./koralt " + args + " >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    EXPECT_EQ(rc, 0) << cmd;
    std::ifstream in(dump);
    std::stringstream ss;
    ss << in.rdbuf();
    std::remove(dump.c_str());
    return ss.str();
}

TEST(Startup, MainWindowShowsItsTreesAndStatusLine) {
    std::string d = runAndDump("");
    EXPECT_NE(d.find("id=10 kind=TsFrameWindow visible=1 text=\"Visual KORALT\""),
              std::string::npos)
        << d;
    for (const char* tree :
         {"id=2006 kind=TsCnrCtl visible=1 text=\"\" title=\"Resource Types\"",
          "id=2007 kind=TsCnrCtl visible=1 text=\"\" title=\"Build/Set Resources\"",
          "id=2010 kind=TsCnrCtl visible=1 text=\"\" title=\"Koralt\"",
          "id=2013 kind=TsCnrCtl visible=1 text=\"\" title=\"TARQ Entities\""})
        EXPECT_NE(d.find(tree), std::string::npos) << tree << "\n" << d;
    EXPECT_NE(d.find("id=2014 kind=TsComboBox visible=1"), std::string::npos) << d;
    // The KORALT pane shows; the TARQ pane waits hidden.
    EXPECT_NE(d.find("id=2002 kind=TsSplitCanvas visible=1"), std::string::npos) << d;
    EXPECT_NE(d.find("id=2011 kind=TsMultiCellCanvas visible=0"), std::string::npos) << d;
}

} // namespace
