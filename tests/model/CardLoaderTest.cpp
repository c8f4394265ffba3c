/*
 * Checks loadCardDefinitions against a FakeCardLoaderSite, whose log records menu switching,
 * opening and status lines and which holds the resource and class trees. The loader fills shared
 * variables (the tree roots, the two templates and the card tables), so the fixture clears the
 * templates before each test, and afterwards removes its temporary directory, clears roots and
 * templates and calls createCardTables again. Results are read back through findStatementTemplate,
 * findResourceTemplate and findTarqClassCard.
 */
#include "model/QKCardLoader.h"
#include "model/QKCardLookup.h"
#include "model/QKControlCard.h"
#include "model/core/QKIds.h"
#include "support/FakeCardLoaderSite.h"
#include "tessel/core/TsCnrObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The loader only hands the controls on: these addresses stand for the trees' windows.
void standInControls(FakeCardLoaderSite& s) {
    s.resourceControl = reinterpret_cast<TsCnrCtl*>(0x10);
    s.tarqControl = reinterpret_cast<TsCnrCtl*>(0x20);
}

// Icon texts of the objects in the order given, so a tree's contents compare as a list of strings.
std::vector<std::string> texts(const std::vector<TsCnrObj*>& objs) {
    std::vector<std::string> out;
    for (TsCnrObj* o : objs)
        out.push_back(o->iconText().str());
    return out;
}

struct CardLoader : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("koralt-cards-" + std::to_string(::getpid()));
    FakeCardLoaderSite site;
    void SetUp() override {
        standInControls(site);
        fs::create_directories(dir);
        aggChildTemplate = otherResourceTemplate = nullptr;
    }
    void TearDown() override {
        fs::remove_all(dir);
        // The trees die with the site; nothing may keep pointing into them.
        viewObjectsRoot = networkResourcesRoot = selectiveControlsRoot = tarqClassesRoot = nullptr;
        aggChildTemplate = otherResourceTemplate = nullptr;
        createCardTables();
    }
    std::string write(const std::string& text) {
        std::string path = (dir / "QKCards.DAT").string();
        // Binary mode writes the text byte for byte, so the '\n' line ends reach the loader
        // unchanged.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(CardLoader, ExampleFileFillsTreesAndTables) {
    loadCardDefinitions(site, std::string(KORALT_SOURCE_DIR) + "/examples/QKCards.DAT");
    // A good load switches menus off, turns the opening state on and off inside that, and switches
    // menus on last.
    EXPECT_EQ(site.log,
              (std::vector<std::string>{"menus off", "opening on", "opening off", "menus on"}));
    EXPECT_EQ(site.version, "3.2 Lattice");
    EXPECT_EQ(texts(site.res.roots()),
              (std::vector<std::string>{"Network Resource Objects", "Selective Control Objects",
                                        "View Objects"}));
    EXPECT_EQ(site.res.selectedObjects(), std::vector<TsCnrObj*>{networkResourcesRoot});
    ASSERT_EQ(site.tarq.roots().size(), 1u);
    EXPECT_EQ(site.tarq.roots()[0], tarqClassesRoot);
    EXPECT_TRUE(tarqClassesRoot->isExpanded());
    EXPECT_EQ(tarqClassesRoot->helpPanelId(), helpPanelTarqClasses);
    EXPECT_EQ(tarqClassesRoot->iconId(), 147u);
    EXPECT_EQ(texts(tarqClassesRoot->children()),
              (std::vector<std::string>{"LtHost", "LtHub", "LtRegion", "LtRouter", "LtSwitch"}));

    // Found under EDGE while the card keeps CORE: as the next test shows, the statement table
    // files a card under each listed type, but the card keeps only the first, and the resource
    // lookup knows only that one.
    QKControlCard* router = findStatementTemplate("IP_ROUTER", "EDGE");
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(router->description(), "IP Router");
    EXPECT_EQ(router->statement(), "IP_ROUTER");
    EXPECT_EQ(router->statementType(), "CORE");
    EXPECT_EQ(router->parent(), networkResourcesRoot);
    EXPECT_EQ(findStatementTemplate("IP_SERVER", "")->description(), "IP Host");
    TsCnrCtl* where = nullptr;
    EXPECT_EQ(findResourceTemplate("IP_ROUTER", "CORE", &where), router);
    EXPECT_EQ(where, site.resourceCtl());
    EXPECT_EQ(findResourceTemplate("IP_ROUTER", "EDGE"), nullptr); // the template keeps one type
    EXPECT_EQ(findTarqClassCard("LtRouter", &where)->description(), "LtRouter");
    EXPECT_EQ(where, site.tarqCtl());
    ASSERT_NE(aggChildTemplate, nullptr);
    EXPECT_EQ(aggChildTemplate->statement(), "AGGCHILD");
    EXPECT_EQ(aggChildTemplate->statementType(), "");
    ASSERT_NE(otherResourceTemplate, nullptr);
    EXPECT_EQ(otherResourceTemplate->description(), "Other Resource");
    EXPECT_EQ(tarqClassNames().size(), 5u);
}

TEST_F(CardLoader, UnusableFileLeavesEmptyTreesAndEnabledMenus) {
    struct Case {
        const char* name;
        std::string path;
        const char* problem;
    } cases[] = {
        {"missing", (dir / "nope.DAT").string(), "could not be read"},
        {"a directory", dir.string(), "could not be read"},
        {"empty", write(""), "holds no card definitions"},
        {"no cards", write("garbage\n[DESCRIPTION]\nX\n[OBJECT TYPE]\nGADGET\n"),
         "holds no card definitions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCardLoaderSite s;
        standInControls(s);
        loadCardDefinitions(s, c.path);
        // Only three entries and no opening pair: the load stops before opening anything, yet
        // menus come back on and the third entry names the problem.
        ASSERT_EQ(s.log.size(), 3u);
        EXPECT_EQ(s.log[0], "menus off");
        EXPECT_EQ(s.log[1], "menus on");
        EXPECT_NE(s.log[2].find(c.problem), std::string::npos) << s.log[2];
        EXPECT_TRUE(s.res.isEmpty());
        EXPECT_TRUE(s.tarq.isEmpty());
        // Even a failed load leaves the three tables in place and empty, so later lookups find
        // nothing instead of meeting a missing table.
        ASSERT_NE(statementTable, nullptr);
        EXPECT_TRUE(hashIsEmpty(statementTable));
        EXPECT_TRUE(hashIsEmpty(resourceCardLookup));
        EXPECT_TRUE(hashIsEmpty(tarqClassLookup));
    }
}

TEST_F(CardLoader, KeysDuplicatesAndDroppedCards) {
    // Seven sections: a resource with two statements and two types, a second resource reusing
    // KW1/T1, two aggregate children, a card of an unknown object type, one whose description is a
    // single space, and a resource listing MISC and OTHER.
    std::string path = write(
        "[DESCRIPTION]\nFirst\n[STATEMENT]\nKW1,KW2\n[STATEMENT TYPE]\nT1,T2\n[OBJECT "
        "TYPE]\nRESOURCE\n"
        "[DESCRIPTION]\nSecond\n[STATEMENT]\nKW1\n[STATEMENT TYPE]\nT1\n[OBJECT TYPE]\nRESOURCE\n"
        "[DESCRIPTION]\nChild A\n[STATEMENT]\nAGGCHILD,AC\n[STATEMENT TYPE]\nX,Y\n[OBJECT "
        "TYPE]\nAGGCHILD\n"
        "[DESCRIPTION]\nChild B\n[STATEMENT]\nAGGB\n[OBJECT TYPE]\nAGGCHILD\n"
        "[DESCRIPTION]\nGadget\n[STATEMENT]\nGAD\n[OBJECT TYPE]\nGADGET\n"
        "[DESCRIPTION]\n \n[STATEMENT]\nLOST\n[OBJECT TYPE]\nVIEW\n"
        "[DESCRIPTION]\nFallback\n[STATEMENT]\nMISC,OTHER\n[OBJECT TYPE]\nRESOURCE\n");
    loadCardDefinitions(site, path);
    QKControlCard* first = findStatementTemplate("KW1", "T1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->description(), "First");
    EXPECT_EQ(first->statement(), "KW1");
    EXPECT_EQ(first->statementType(), "T1");
    // The first statement is filed with each listed type, while KW2 is found only with an empty
    // type, and the card itself keeps only KW1 and T1.
    EXPECT_EQ(findStatementTemplate("KW1", "T2"), first);
    EXPECT_EQ(findStatementTemplate("KW2", ""), first);
    EXPECT_EQ(findStatementTemplate("KW2", "T2"), nullptr);
    // In the resource lookup both stay and the later entry is found.
    EXPECT_EQ(findResourceTemplate("KW1", "T1")->description(), "Second");
    // Aggregate children are filed under each of their statements with an empty type only, so X
    // finds nothing.
    EXPECT_EQ(findStatementTemplate("AGGCHILD", "")->description(), "Child A");
    EXPECT_EQ(findStatementTemplate("AC", "")->description(), "Child A");
    EXPECT_EQ(findStatementTemplate("AGGCHILD", "X"), nullptr);
    EXPECT_EQ(aggChildTemplate->description(), "Child B"); // the last one filed
    // An unknown object type and a blank description both drop the card: neither is in the table
    // nor under the resource root.
    EXPECT_EQ(findStatementTemplate("GAD", ""), nullptr);
    EXPECT_EQ(findStatementTemplate("LOST", ""), nullptr);
    EXPECT_EQ(otherResourceTemplate->description(), "Fallback");
    // Children are kept in order of their text, not of the file, and both aggregate children hang
    // under the network resources root.
    EXPECT_EQ(texts(networkResourcesRoot->children()),
              (std::vector<std::string>{"Child A", "Child B", "Fallback", "First", "Second"}));
    EXPECT_EQ(site.log.back(), "menus on");
    // The status names the [DESCRIPTION] header of the blank card, counted from 1: the five
    // sections before it take 8 + 8 + 8 + 6 + 6 = 36 lines of the file.
    EXPECT_NE(std::find(site.log.begin(), site.log.end(),
                        "status " + path + " line 37: a card without a description was left out."),
              site.log.end());
}

} // namespace
