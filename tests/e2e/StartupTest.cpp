// Starts the real program offscreen and reads the tree of its main window as shown.
#include "support/ProgramWindow.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Startup, MainWindowShowsItsTreesAndStatusLine) {
    // A saved profile without the startup reminder: this looks at the main window alone,
    // and the host notice would open over it at a moment of its own.
    TempDir dir;
    TempDir::write(dir.file("Koralt.INI"), "[Koralt]\nSettings1Bitfield=0\n");
    std::string d = startProgram("", "KORALT_INI='" + dir.file("Koralt.INI") + "'");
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
