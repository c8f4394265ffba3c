// The sample sources against the sample card definitions, and the local source loader.
#include "model/QKCardLoader.h"
#include "model/QKCardLookup.h"
#include "model/QKControlCard.h"
#include "model/QKSourceImporter.h"
#include "model/QKSourceWriter.h"
#include "model/core/QKSourceReader.h"
#include "support/FakeCardLoaderSite.h"
#include "support/FakeSourceSite.h"
#include "tessel/core/TsCnrObj.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(KORALT_SOURCE_DIR) / "examples";

// The templates of the sample card definitions, in the tables, for one test.
class SampleCards : public ::testing::Test {
protected:
    void SetUp() override {
        cards.problemFails = true;
        loadCardDefinitions(cards, (kExamples / "QKCards.DAT").string());
    }
    void TearDown() override {
        viewObjectsRoot = networkResourcesRoot = selectiveControlsRoot = tarqClassesRoot = nullptr;
        aggChildTemplate = otherResourceTemplate = nullptr;
        createCardTables();
    }
    FakeCardLoaderSite cards;
};

// Every card of a tree with its nesting, text and operand values.
std::string dump(const TsCnrTree& tree) {
    std::string out;
    for (TsCnrCursor c(tree); c.current(); c.next()) {
        for (const TsCnrObj* p = c.current()->parent(); p; p = p->parent())
            out += "  ";
        const auto* card = dynamic_cast<const QKControlCard*>(c.current());
        out += c.current()->iconText().str() + " |";
        for (const sControlDef* d = card ? card->firstControl() : nullptr; d; d = d->next())
            out += " " + d->operand().str() + "=" + d->value().str();
        out += "\n";
    }
    return out;
}

// The text after the header's six lines.
std::string body(const TsString& text) {
    std::size_t at = 0;
    for (int i = 0; i < 6; ++i)
        at = text.str().find('\n', at) + 1;
    return text.str().substr(at);
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<fs::path> sampleSources() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(kExamples))
        if (e.path().extension() == ".QKS")
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

void import(FakeSourceSite& site, std::string_view text) {
    QKStatementList list;
    parseStatementText(text, list.head(), site.sep.view());
    instantiateStatements(site, list.first());
}

// Read and import a sample, write it; read, import and write that again: the same trees
// and the same text, which is also the checked-in expected output.
TEST_F(SampleCards, SampleSourcesRoundTrip) {
    const std::vector<fs::path> samples = sampleSources();
    ASSERT_GE(samples.size(), 3u);
    for (const fs::path& sample : samples) {
        SCOPED_TRACE(sample.filename().string());
        FakeSourceSite first;
        import(first, readFile(sample));
        const QKGeneratedSource generated =
            generateSource(first, "5.1.0.1", "3.2 Lattice", QKLineEnd::lf);
        EXPECT_TRUE(generated.generated);
        const TsString& written = generated.text;
        EXPECT_EQ(body(written),
                  readFile(kExamples / "expected" / (sample.stem().string() + ".out")));

        FakeSourceSite second;
        import(second, written.view());
        EXPECT_EQ(dump(second.res), dump(first.res));
        EXPECT_EQ(dump(second.views), dump(first.views));
        EXPECT_EQ(body(generateSource(second, "5.1.0.1", "3.2 Lattice", QKLineEnd::lf).text),
                  body(written));
    }
}

struct LoadCase {
    const char* name;
    const char* text;
    bool mergeMode;
    std::vector<std::string> log;
};

class SourceLoader : public SampleCards, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SourceLoader, ReportsTheResult) {
    const LoadCase& c = GetParam();
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fputs(c.text, f);
    std::rewind(f);
    FakeSourceSite site;
    loadSourceFile(site, f, "net.QKS", c.mergeMode);
    EXPECT_EQ(site.log, c.log);
}

const LoadCase kLoadCases[] = {
    {"open",
     "IP_ROUTER=R1,TYPE=CORE\n",
     false,
     {"menus off", "opening on", "modified 0", "menus on", "opening off",
      "status Open file net.QKS finished."}},
    {"merge",
     "IP_ROUTER=R1,TYPE=CORE\n",
     true,
     {"menus off", "opening on", "modified 1", "menus on", "opening off",
      "status Open file net.QKS finished."}},
    {"onlyComments",
     "* nothing\n* here\n",
     false,
     {"menus off", "opening on", "modified 0", "menus on", "opening off",
      "status File net.QKS contains no KORALT language statements.", "name *.QKS",
      "box Open File: File net.QKS contains no KORALT language statements."}},
    // What matched nothing is named, so that a later Save does not drop it unnoticed.
    {"nothingMatches",
     "FOO=1\n",
     true,
     {"menus off", "opening on", "modified 1", "menus on", "opening off",
      "status File net.QKS contains no KORALT language statements. 1 statement(s) matched no "
      "template and were skipped; the first begins in line 1.",
      "name *.QKS",
      "box Open File: File net.QKS contains no KORALT language statements. 1 statement(s) "
      "matched no template and were skipped; the first begins in line 1."}},
    {"someSkipped",
     "* header\nIP_ROUTER=R1,TYPE=CORE\nFOO=1,\n  BAR=2\nNOPE=3\n",
     false,
     {"menus off", "opening on", "modified 0", "menus on", "opening off",
      "status Open file net.QKS finished. 2 statement(s) matched no template and were "
      "skipped; the first begins in line 3."}},
};

INSTANTIATE_TEST_SUITE_P(Loader, SourceLoader, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A value longer than a card holds stops the open or merge with a message; the cards
// made before it are dropped and the trees stay as they were.
TEST_F(SampleCards, AValueTooLongLeavesTheTreesAsTheyWere) {
    struct SmallLimit {
        SmallLimit() { setImportValueLimit(8); }
        ~SmallLimit() { setImportValueLimit(0); }
    } limit;
    struct Case {
        const char* text;
        const char* where; // the value refused, and its line
    };
    // An operand's value, and a statement's name in a card that is copied whole.
    const Case cases[] = {
        {"IP_ROUTER=R1,TYPE=CORE\n* too long:\nIP_ROUTER=R2,TYPE=CORE,\n  REGION=ABCDEFGHI\n",
         "REGION in line 3"},
        {"IP_ROUTER=R1,TYPE=CORE\nAGGREGATE=ABCDEFGHI,TYPE=REGION\n", "AGGREGATE in line 2"},
    };
    for (const Case& c : cases)
        for (bool mergeMode : {false, true}) {
            SCOPED_TRACE(std::string(c.where) + (mergeMode ? ", merge" : ", open"));
            FakeSourceSite site;
            import(site, "IP_ROUTER=R0,TYPE=CORE\n");
            const std::string before = dump(site.res);
            std::FILE* f = std::tmpfile();
            ASSERT_NE(f, nullptr);
            std::fputs(c.text, f);
            std::rewind(f);
            loadSourceFile(site, f, "net.QKS", mergeMode);
            const std::string told = std::string("File net.QKS cannot be read: the value of ") +
                                     c.where +
                                     " is longer than 8 characters.  Nothing of it was added to "
                                     "the trees.";
            std::vector<std::string> log = {
                "menus off", "opening on",  "modified " + std::to_string(mergeMode),
                "menus on",  "opening off", "status " + told};
            if (!mergeMode)
                log.push_back("name *.QKS");
            log.push_back("box Open File: " + told);
            EXPECT_EQ(site.log, log);
            EXPECT_EQ(dump(site.res), before);
            EXPECT_EQ(dump(site.views), "");
        }
}

// The card's own limit is checked before the value is read: the value here lies in memory
// that cannot be read at all.
TEST_F(SampleCards, AValueOverTwoGigabytesIsRefusedUnread) {
    const std::size_t size = sControlDef::maxValueSize + 1;
    void* at = ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(at, MAP_FAILED);
    QKStatementList list;
    parseStatementText("* one\nIP_ROUTER=R1,TYPE=CORE\n", list.head());
    ASSERT_NE(list.first(), nullptr);
    list.first()->first->value = std::string_view(static_cast<const char*>(at), size);
    try {
        planImport(list.first(), statementTableLookup());
        ADD_FAILURE() << "the value was taken";
    } catch (const QKValueTooLong& e) {
        EXPECT_EQ(e.line, 2);
        EXPECT_FALSE(e.operand.isEmpty());
    }
    ::munmap(at, size);
}

} // namespace
