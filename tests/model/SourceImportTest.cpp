#include "model/QKControlCard.h"
#include "model/QKSourceImporter.h"
#include "model/QKSourceWriter.h"
#include "model/core/QKSourceReader.h"
#include "support/CardBuilder.h"
#include "support/FakeSourceSite.h"
#include "support/Operand.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// A handful of templates, as a card file would give them, and their lookup.
class Templates {
public:
    Templates() {
        add("Aggregate", "AGGREGATE", "GROUP", objAggregate);
        add("Child", "AGGCHILD", "", objAggregateChild);
        add("Host", "IP_HOST", "ROUTER", objResource)
            ->appendControl(
                operand("DISPLAY", {.kind = kindCheckbox, .value = "Y", .choices = "x"}));
        add("View", "VIEW", "", objView)
            ->appendControl(operand("DISPLAY", {.kind = kindCheckbox, .choices = "x"}));
        add("Control", "CONTROL", "", objControl);
        add("Gateway", "GATEWAY", "", objResource)
            ->appendControl(operand("TYPE", {.choices = "x"}));
    }
    QKControlCard* add(const char* description, const char* keyword, const char* type,
                       unsigned char objType) {
        CardBuilder card(keyword);
        card.description(description).statementType(type).type(objType);
        card.operand(mainCardOperand, {.choices = "x"});
        if (*type)
            card.operand(mainTypeOperand, {.kind = kindTextRO, .value = type, .choices = "x"});
        card.operand("DESC", {.value = "template default", .choices = "x"});
        cards_.push_back(card.owned());
        return cards_.back().get();
    }
    QKTemplateLookup lookup() {
        return [this](const TsString& k, const TsString& t) -> QKControlCard* {
            for (auto& c : cards_)
                if (c->statement() == k && c->statementType() == t)
                    return c.get();
            return nullptr;
        };
    }

private:
    std::vector<std::unique_ptr<QKControlCard>> cards_;
};

// A tree as text: "A(B,C),D".
std::string shape(const TsCnrTree& tree, const TsCnrObj* parent = nullptr) {
    std::string out;
    for (const TsCnrObj* o : tree.childrenOf(parent)) {
        if (!out.empty())
            out += ",";
        out += o->iconText().str();
        if (!o->children().empty())
            out += "(" + shape(tree, o) + ")";
    }
    return out;
}

struct ImportCase {
    const char* name;
    const char* source;
    int rc;
    const char* resources;
    const char* views;
};

class ImportCases : public ::testing::TestWithParam<ImportCase> {};

TEST_P(ImportCases, PlacesByStatementOrder) {
    const ImportCase& c = GetParam();
    Templates t;
    QKStatementList list;
    parseStatementText(c.source, list.head());
    QKImportPlan plan = planImport(list.first(), t.lookup());
    EXPECT_EQ(plan.result(), c.rc);
    TsCnrTree resources, views;
    plan.applyTo(resources, views);
    EXPECT_EQ(shape(resources), c.resources);
    EXPECT_EQ(shape(views), c.views);
}

const ImportCase kImportCases[] = {
    {"aggregateThenResourceThenChild", "AGG=A1,TYPE=group\nIP_HOST=R1,TYPE=router\nAGGC=C1\n", 0,
     "Aggregate - A1(Child - C1),Host - R1", ""},
    {"viewWithAggregateAndResource",
     "VIEW=V1\nAGG=A2,TYPE=GROUP\nAGGC=C2\nIP_HOST=R2,TYPE=ROUTER\n", 0, "",
     "View - V1(Aggregate - A2(Child - C2),Host - R2)"},
    {"viewClearsCurrentAggregate",
     "AGG=A1,TYPE=GROUP\nVIEW=V2\nAGGC=C3\nIP_HOST=R3,TYPE=ROUTER\nAGG=A4,TYPE=GROUP\nCONTROL=K\n",
     0, "Aggregate - A1", "View - V2(Child - C3,Host - R3,Aggregate - A4(Control - K))"},
    {"unmatchedStatementSkipped", "AGG=A1,TYPE=GROUP\nFOO=X\nIP_HOST=R1,TYPE=OTHER\nAGGC=C1\n", 0,
     "Aggregate - A1(Child - C1)", ""},
    {"secondViewStartsAtTop", "VIEW=V1\nAGGC=C1\nVIEW=V2\nAGGC=C2\n", 0, "",
     "View - V1(Child - C1),View - V2(Child - C2)"},
    {"nameless", "CONTROL=\n", 0, "Control", ""},
    // Typeless templates take a statement with a TYPE only when they have an operand for it.
    {"typeOperandOfATypelessTemplate", "GATEWAY=G1,TYPE=legacy\nCONTROL=K,TYPE=X\n", 0,
     "Gateway - G1", ""},
    {"nothingMatches", "* only a comment\nFOO=1\n", 4, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Importer, ImportCases, ::testing::ValuesIn(kImportCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<std::string> values(const QKControlCard& card) {
    std::vector<std::string> out;
    for (const sControlDef* c = card.firstControl(); c; c = c->next())
        out.push_back(c->value().str());
    return out;
}

QKImportPlan planText(Templates& t, const char* text) {
    QKStatementList list;
    parseStatementText(text, list.head());
    return planImport(list.first(), t.lookup());
}

TEST(Importer, FillsOperandsFromTheStatement) {
    Templates t;
    QKStatementList list;
    parseStatementText("IP_HOST=R1,TYPE=router,DESC=first,DESC='second',DISPLAY=N\n"
                       "VIEW=V1,DESC=x\n",
                       list.head());
    QKImportPlan plan = planImport(list.first(), t.lookup());
    ASSERT_EQ(plan.placements().size(), 2u);
    const QKControlCard& host = *plan.placements()[0].card;
    // Name, TYPE, the last DESC, and "Y" for a Checkbox whatever the statement says.
    EXPECT_EQ(values(host), (std::vector<std::string>{"R1", "ROUTER", "'second'", "Y"}));
    EXPECT_TRUE(host.isInstance());
    const QKControlCard& view = *plan.placements()[1].card;
    // A Checkbox the statement does not name is cleared, even when the template sets it.
    EXPECT_EQ(values(view), (std::vector<std::string>{"V1", "x", ""}));
}

// Keys in any order: TYPE fills the operand that stands for it and one named TYPE, a
// keyword that two operands share fills both, long keywords alike but in their middle
// each fill their own, and a key that only begins like a keyword fills none.
TEST(Importer, MatchesKeysWhateverTheirOrder) {
    Templates t;
    QKControlCard* templ = t.add("Switch", "SWITCH", "CORE", objResource);
    for (const char* keyword :
         {"TYPE", "DESC", "A_LONG_OPERAND_KEYWORD_ONE", "A_LONG_OPERAND_KEYWORD_TWO"})
        templ->appendControl(operand(keyword, {.choices = "x"}));
    const QKImportPlan plan =
        planText(t, "SWITCH=S1,A_LONG_OPERAND_KEYWORD_TWO=two,DES=no,DESC=d,TYPE=core,"
                    "A_LONG_OPERAND_KEYWORD_ONE=one\n");
    ASSERT_EQ(plan.placements().size(), 1u);
    EXPECT_EQ(values(*plan.placements()[0].card),
              (std::vector<std::string>{"S1", "CORE", "d", "CORE", "d", "one", "two"}));
}

TEST(Importer, PlanFreesCardsNeverAdded) {
    Templates t;
    QKStatementList list;
    parseStatementText("VIEW=V1\nVIEW=V2\n", list.head());
    QKImportPlan plan = planImport(list.first(), t.lookup());
    TsCnrTree resources;
    plan.applyTo(resources, QKBuildTree::resources);
    EXPECT_TRUE(resources.isEmpty());
    // The two views die with the plan (checked by the sanitizers' leak check).
}

// A card its tree turns down (its parent is in no tree) stays the plan's, which frees it.
TEST(Importer, PlanKeepsAndFreesACardItsTreeTurnsDown) {
    Templates t;
    QKControlCard* outside = t.add("Aggregate", "OUTSIDE", "", objAggregate);
    TsCnrTree resources;
    TsCnrObjRef member;
    {
        QKImportPlan plan;
        auto* card = static_cast<QKControlCard*>(outside->objectCopy());
        member = TsCnrObjRef(card);
        plan.add(card, outside, QKBuildTree::resources);
        plan.applyTo(resources, QKBuildTree::resources);
        EXPECT_TRUE(resources.isEmpty());
        EXPECT_FALSE(plan.placements()[0].handedOver);
    }
    EXPECT_EQ(member.get(), nullptr) << "the card went with the plan";
}

// The text after the six header lines.
std::string body(const TsString& text, QKLineEnd mode) {
    const std::string_view lineEnd = mode == QKLineEnd::crLf ? "\r\n"
                                     : mode == QKLineEnd::lf ? "\n"
                                                             : "\r";
    std::size_t at = 0;
    for (int i = 0; i < 6; ++i)
        at = text.str().find(lineEnd, at) + lineEnd.size();
    return text.str().substr(at);
}

// Cards rendered, read and imported again give the same trees and the same text.
TEST(Writer, GeneratedSourceReadsBackToTheSameTrees) {
    Templates t;
    const char* source =
        "AGG=A1,TYPE=GROUP,DESC='An aggregate, with "
        "commas'\nAGGC=C1,DESC=x\nIP_HOST=R1,TYPE=ROUTER,DISPLAY\n"
        "VIEW=V1,DISPLAY,DESC="
        "a long description that will certainly need to be broken over more than one line "
        "of the generated source\nAGG=A2,TYPE=GROUP\nAGGC=C2\n";
    TsCnrTree r1, v1;
    {
        QKStatementList list;
        parseStatementText(source, list.head());
        planImport(list.first(), t.lookup()).applyTo(r1, v1);
    }
    for (QKLineEnd mode : {QKLineEnd::crLf, QKLineEnd::lf, QKLineEnd::cr}) {
        const QKGeneratedSource generated = generateSource(r1, v1, "5.1.0.1", "2.3", mode, "#");
        EXPECT_TRUE(generated.generated);
        const TsString& text = generated.text;
        TsCnrTree r2, v2;
        QKStatementList list;
        parseStatementText(text.view(), list.head(), "#");
        planImport(list.first(), t.lookup()).applyTo(r2, v2);
        EXPECT_EQ(shape(r2), shape(r1));
        EXPECT_EQ(shape(v2), shape(v1));
        const TsString text2 = generateSource(r2, v2, "5.1.0.1", "2.3", mode, "#").text;
        // The same but for the header's time, which may have moved on.
        EXPECT_EQ(body(text2, mode), body(text, mode));
        // Written into memory already held, behind what it holds, with a fixed time.
        std::string held = "kept";
        held.reserve(1 << 16);
        const char* const memory = held.data();
        EXPECT_TRUE(appendSource(held, r1, v1, "5.1.0.1", "2.3", mode, "#", 0));
        EXPECT_EQ(held.data(), memory);
        EXPECT_EQ(held, "kept" + generateSource(r1, v1, "5.1.0.1", "2.3", mode, "#", 0).text.str());
        // Memory held that runs out part way: the same text.
        std::string tight = "kept";
        tight.reserve(held.size() - 40);
        EXPECT_TRUE(appendSource(tight, r1, v1, "5.1.0.1", "2.3", mode, "#", 0));
        EXPECT_EQ(tight, held);
    }
}

TEST(Writer, EmptyTreesAndTheHeader) {
    TsCnrTree empty1, empty2;
    const QKGeneratedSource none =
        generateSource(empty1, empty2, "5.1.0.1", "2.3", QKLineEnd::crLf);
    EXPECT_EQ(none.text, "*** No built objects to process!");
    EXPECT_FALSE(none.generated);

    Templates t;
    TsCnrTree resources;
    QKStatementList list;
    parseStatementText("AGG=A1,TYPE=GROUP,DESC=d\n", list.head());
    planImport(list.first(), t.lookup()).applyTo(resources, QKBuildTree::resources);
    const QKGeneratedSource some =
        generateSource(resources, empty2, "5.1.0.1", "2.3", QKLineEnd::crLf);
    EXPECT_TRUE(some.generated);
    const std::string text = some.text.str();
    const std::string stars(72, '*');
    const std::string head =
        stars + "\r\n* Visual KORALT Output - modifications to this source will be lost.\r\n" +
        stars + "\r\n* Date/Time/Version Generated:\r\n* ";
    ASSERT_EQ(text.substr(0, head.size()), head);
    const std::string tail = " Program version 5.1.0.1, language version 2.3\r\n" + stars +
                             "\r\nAGGREGATE=A1,\r\n  TYPE=GROUP,\r\n  DESC=d\r\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

} // namespace

// However finely the cards are handed over, the trees come out as in one step, the
// operator is kept off the trees meanwhile, and progress only goes forward.
TEST(Importer, SlicedHandOverGivesTheSameTreesWithTheTreesLocked) {
    Templates t;
    std::string source;
    for (int i = 0; i < 700; ++i)
        source += i % 7 == 0   ? "AGG=A" + std::to_string(i) + ",TYPE=GROUP\n"
                  : i == 350   ? "VIEW=V\n"
                  : i % 3 == 0 ? "AGGC=C" + std::to_string(i) + "\n"
                               : "IP_HOST=R" + std::to_string(i) + ",TYPE=ROUTER\n";
    QKStatementList list;
    parseStatementText(source, list.head());
    TsCnrTree r1, v1;
    planImport(list.first(), t.lookup()).applyTo(r1, v1);

    // No time at all per slice: every slice still hands over one run of cards.
    QKImportPlan plan = planImport(list.first(), t.lookup());
    TsCnrTree r2, v2;
    std::size_t at = 0, slices = 0;
    while (at < plan.placements().size()) {
        const std::size_t next = plan.applySlice(r2, v2, at, std::chrono::nanoseconds(0));
        ASSERT_GT(next, at);
        at = next;
        ++slices;
    }
    EXPECT_GE(slices, 3u); // runs of 256 cards at most
    EXPECT_EQ(shape(r2), shape(r1));
    EXPECT_EQ(shape(v2), shape(v1));

    FakeSourceSite site;
    site.logsLocks = true;
    QKImportPlan again = planImport(list.first(), t.lookup());
    std::size_t last = 0, total = 0;
    applyImportPlan(site, again, [&](std::size_t placed, std::size_t all) {
        EXPECT_GT(placed, last);
        last = placed;
        total = all;
        site.log.push_back("progress");
    });
    EXPECT_EQ(last, total);
    EXPECT_EQ(total, r1.count() + v1.count());
    ASSERT_GE(site.log.size(), 3u);
    EXPECT_EQ(site.log.front(), "locked");
    EXPECT_EQ(site.log.back(), "unlocked");
    EXPECT_EQ(shape(site.res), shape(r1));
    EXPECT_EQ(shape(site.views), shape(v1));
}

namespace {

// A plan as text: each card's tree, parent, tree text and values, then the notes.
std::string planDump(const QKImportPlan& plan) {
    std::string out;
    for (const QKImportPlan::Placement& p : plan.placements()) {
        out += p.tree == QKBuildTree::views ? "v " : "r ";
        out += (p.parent ? p.parent->iconText().str() : std::string("-")) + " > ";
        out += p.card->iconText().str() + ":";
        for (const std::string& v : values(*p.card))
            out += " [" + v + "]";
        out += "\n";
    }
    const QKImportPlan::Notes& n = plan.notes();
    out += "skipped " + std::to_string(n.skipped) + " from line " +
           std::to_string(n.firstSkippedLine) + "; requoted " + std::to_string(n.requoted) +
           " from line " + std::to_string(n.firstRequotedLine) + " " + n.firstRequotedKeyword.str();
    return out;
}

} // namespace

// A file read a piece at a time gives the plan of its whole text, wherever the pieces
// fall: inside a statement continued over lines, a broken value whose next piece starts
// with '*', comments, blank lines and the three kinds of line end; the lines it names
// count from the start of the file.
TEST(Importer, FileReadInPiecesPlansAsTheWholeText) {
    Templates t;
    const std::string source = "* header comment\r\n"
                               "AGG=A1,TYPE=group\r\n"
                               "IP_HOST=R1,\n"
                               "  TYPE=ROUTER,\n"
                               "\n"
                               "* a comment inside the statement\n"
                               "  DESC='first part||,\n"
                               "*second part',\n"
                               "  DISPLAY\n"
                               "AGGC=C1\r"
                               "   \n"
                               "UNKNOWN=U1\n"
                               "VIEW=V1,DESC=view\n"
                               "IP_HOST=R2,TYPE=ROUTER,DESC=x\r\n"
                               "IP_HOST=R3,TYPE=ROUTER,DESC=ends in the marker||\n"
                               "UNKNOWN=U2\n"
                               "CONTROL=K1,DESC=open at the end,";
    QKStatementList list;
    parseStatementText(source, list.head());
    const std::string whole = planDump(planImport(list.first(), t.lookup()));
    ASSERT_NE(whole.find("skipped 2 from line 12"), std::string::npos) << whole;
    ASSERT_NE(whole.find("['first part*second part']"), std::string::npos) << whole;
    ASSERT_NE(whole.find("requoted 1 from line 15 DESC"), std::string::npos) << whole;

    for (std::size_t piece = 1; piece <= source.size() + 1; ++piece) {
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        std::fwrite(source.data(), 1, source.size(), f);
        std::rewind(f);
        EXPECT_EQ(planDump(planSourceFile(f, -1, t.lookup(), kDefaultSeparator, piece)), whole)
            << "pieces of " << piece;
        std::rewind(f);
        EXPECT_EQ(
            planDump(planSourceFile(f, long(source.size()), t.lookup(), kDefaultSeparator, piece)),
            whole)
            << "pieces of " << piece << ", size given";
        std::fclose(f);
    }
}

// A drop's one-shot editor flag on a template that an import copies: the editor opens on
// the card that holds the statement's values, and a statement refused for a value too
// long opens none (its card is freed) and leaves the flag for the drop it was set for.
TEST(Importer, AnEditorAskedOfTheCopyOpensOnlyOnACardThatHoldsItsValues) {
    static std::mutex m;
    static std::condition_variable cv;
    static std::vector<std::vector<std::string>> opened; // the values each editor saw
    QKControlCard::editorOpener = [](QKControlCard* c) {
        std::lock_guard<std::mutex> lock(m);
        opened.push_back(values(*c));
        cv.notify_all();
    };
    struct SmallLimit {
        SmallLimit() { setImportValueLimit(8); }
        ~SmallLimit() {
            setImportValueLimit(0);
            QKControlCard::editorOpener = nullptr;
        }
    } limit;
    Templates t;
    QKControlCard* templ = t.add("Host", "EDITED", "", objResource);
    auto* drop = reinterpret_cast<TsCnrCtl*>(0x1234);
    templ->setOpenEditorOnCopy(true).setDropContainer(drop);

    EXPECT_THROW(planText(t, "EDITED=E1,DESC=too long a value\n"), QKValueTooLong);
    EXPECT_TRUE(templ->openEditorOnCopy());

    const QKImportPlan plan = planText(t, "EDITED=E2,DESC=short\n");
    ASSERT_EQ(plan.placements().size(), 1u);
    EXPECT_EQ(plan.placements()[0].card->dropContainer(), drop);
    EXPECT_FALSE(templ->openEditorOnCopy());
    std::unique_lock<std::mutex> lock(m);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [] { return !opened.empty(); }));
    EXPECT_EQ(opened, (std::vector<std::vector<std::string>>{{"E2", "short"}}));
}
