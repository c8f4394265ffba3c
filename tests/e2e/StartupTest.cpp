// Starts the real program offscreen and reads the tree of its main window as shown.
#include "support/ProgramWindow.h"
#include "support/TempDir.h"

#include "model/core/QKIds.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(Startup, MainWindowShowsItsTreesAndStatusLine) {
    // A saved profile without the startup reminder: this looks at the main window alone,
    // and the host notice would open over it at a moment of its own.
    TempDir dir;
    TempDir::write(dir.file("Koralt.INI"), "[Koralt]\nSettings1Bitfield=0\n");
    std::string d = startProgram("", "KORALT_INI='" + dir.file("Koralt.INI") + "'");
    const std::pair<unsigned long, const char*> parts[] = {
        {frameMain, "kind=TsFrameWindow visible=1 text=\"Visual KORALT\""},
        {resourceTreeId, "kind=TsCnrCtl visible=1 text=\"\" title=\"Resource Types\""},
        {resourceBuildTreeId, "kind=TsCnrCtl visible=1 text=\"\" title=\"Build/Set Resources\""},
        {viewBuildTreeId, "kind=TsCnrCtl visible=1 text=\"\" title=\"Koralt\""},
        {tarqTreeId, "kind=TsCnrCtl visible=1 text=\"\" title=\"TARQ Entities\""},
        {statusComboId, "kind=TsComboBox visible=1"},
        // The KORALT pane shows; the TARQ pane waits hidden.
        {koraltPaneId, "kind=TsSplitCanvas visible=1"},
        {tarqPaneId, "kind=TsMultiCellCanvas visible=0"},
    };
    for (const auto& [id, rest] : parts) {
        const std::string part = dumpedWindow(id, rest);
        EXPECT_NE(d.find(part), std::string::npos) << part << "\n" << d;
    }
}

} // namespace
