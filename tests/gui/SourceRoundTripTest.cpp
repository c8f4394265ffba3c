// What the card editor or the importer accepts comes back unchanged after it has been
// written and read again: every operand of every statement, and no statement more or
// less, for the default concatenation character and for another one.
#include "gui/core/QKCardEditorRules.h"
#include "model/QKControlCard.h"
#include "model/QKSourceImporter.h"
#include "model/QKSourceWriter.h"
#include "model/core/QKSourceReader.h"
#include "model/core/QKSourceText.h"
#include "support/CardBuilder.h"
#include "support/Operand.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

class Templates {
public:
    Templates() {
        for (const char* type : {"CORE", "EDGE"}) {
            QKControlCard* r = add("IP Router", "IP_ROUTER", type, objResource);
            r->appendControl(operand(mainCardOperand));
            r->appendControl(operand(mainTypeOperand, {.kind = kindSpin, .choices = "CORE|EDGE"}));
            r->appendControl(operand("DESC"));
            r->appendControl(operand("MONITOR", {.kind = kindCheckbox}));
            r->appendControl(operand("REGION", {.kind = kindSpin, .choices = "NORTH|SOUTH"}));
            r->appendControl(operand("NOTE"));
        }
        QKControlCard* v = add("View", "VIEW", "", objView);
        v->appendControl(operand(mainCardOperand));
        v->appendControl(operand("DESC"));
        v->appendControl(operand("DISPLAY", {.kind = kindCheckbox}));
    }
    QKControlCard* add(const char* description, const char* keyword, const char* type,
                       unsigned char objType) {
        cards_.push_back(
            CardBuilder(keyword).description(description).statementType(type).type(objType).owned());
        return cards_.back().get();
    }
    QKControlCard* find(const TsString& k, const TsString& t) const {
        for (auto& c : cards_)
            if (c->statement() == k && c->statementType() == t)
                return c.get();
        return nullptr;
    }
    QKTemplateLookup lookup() const {
        return [this](const TsString& k, const TsString& t) { return find(k, t); };
    }

private:
    std::vector<std::unique_ptr<QKControlCard>> cards_;
};

using Operands = std::vector<std::pair<std::string, std::string>>;

std::vector<Operands> contents(const TsCnrTree& tree) {
    std::vector<Operands> out;
    for (TsCnrCursor c(tree); c.current(); c.next()) {
        Operands ops;
        for (const sControlDef* d = static_cast<QKControlCard*>(c.current())->firstControl(); d;
             d = d->next())
            ops.emplace_back(d->operand().str(), d->value().str());
        out.push_back(std::move(ops));
    }
    return out;
}

struct Trip {
    TsCnrTree resources, views;
    QKImportPlan::Notes notes;
};

// Writes both trees, reads the text back with the same concatenation character and
// imports it into two new trees.
std::unique_ptr<Trip> roundTrip(const Templates& t, const TsCnrTree& resources,
                                const TsCnrTree& views, const std::string& separator,
                                QKLineEnd lineEnd, std::string* text = nullptr) {
    const TsString source =
        generateSource(resources, views, "5.1.0.1", "3.2", lineEnd, separator).text;
    if (text)
        *text = source.str();
    QKStatementList list;
    parseStatementText(source.view(), list.head(), separator);
    QKImportPlan plan = planImport(list.first(), t.lookup(), separator);
    auto trip = std::make_unique<Trip>();
    trip->notes = plan.notes();
    plan.applyTo(trip->resources, trip->views);
    return trip;
}

// A card of the template with the values that the editor makes of what was typed;
// false when the editor refuses one of them.
bool editCard(QKControlCard& card, const std::vector<std::string>& typed,
              const std::string& separator) {
    std::size_t i = 0;
    for (sControlDef* d = card.firstControl(); d; d = d->next(), ++i) {
        const TsString text = i < typed.size() ? TsString(typed[i]) : TsString();
        const sOperandAcceptance a = acceptOperandValue(d->kind(), d->operand(), d->value(), text,
                                                        !text.isEmpty(), separator);
        if (!a.accepted)
            return false;
        d->setValue(a.value);
    }
    card.setInstance();
    return true;
}

QKControlCard* instance(const Templates& t, const char* keyword, const char* type) {
    auto* c = static_cast<QKControlCard*>(t.find(keyword, type)->objectCopy());
    c->setInstance();
    return c;
}

// Text built from pieces that the source gives a meaning of its own, next to plain ones.
std::string randomValue(std::mt19937& rng, const std::string& separator) {
    static const std::vector<std::string> pieces = {
        "a",    "Z",       "7",         " ",  "  ", ",",  "'",  "\"", "(",
        ")",    "/",       "\\",        "=",  "*",  "\t", "é",  "中", "💡",
        "core", "MONITOR", "x,MONITOR", "||", "|",  "-",  "--", ",,", "\"\""};
    std::uniform_int_distribution<int> len(0, 30);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size());
    std::string v;
    const int n = len(rng);
    for (int i = 0; i < n; ++i) {
        const std::size_t p = pick(rng);
        v += p == pieces.size() ? separator : pieces[p];
    }
    if (len(rng) == 0)
        v += std::string(70, 'L') + "é" + separator + separator; // long, broken over lines
    return v;
}

class RoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(RoundTrip, EditedCardsReadBackUnchanged) {
    const std::string separator = GetParam();
    Templates t;
    std::mt19937 rng(20261214);
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        TsCnrTree resources, views;
        // A view with a router in it after a few routers: a swallowed statement shows as
        // one card less, or one moved to the other tree.
        QKControlCard* v = instance(t, "VIEW", "");
        if (!editCard(*v, {"V" + randomValue(rng, separator), randomValue(rng, separator), "Y"},
                      separator)) {
            ++refused;
            delete v;
            continue;
        }
        views.add(v);
        for (int k = 0; k < 4; ++k) {
            QKControlCard* c = instance(t, "IP_ROUTER", "CORE");
            std::vector<std::string> typed;
            for (int i = 0; i < 6; ++i)
                typed.push_back(randomValue(rng, separator));
            typed[0] += "R"; // the editor refuses an empty name
            typed[1] = (rng() % 2) ? "core" : " EDGE ";
            if (!editCard(*c, typed, separator)) {
                ++refused;
                delete c;
                continue;
            }
            if (k < 3)
                resources.add(c);
            else
                views.add(c, v);
        }

        std::string text;
        auto trip =
            roundTrip(t, resources, views, separator, static_cast<QKLineEnd>(rng() % 3), &text);
        ASSERT_EQ(contents(trip->resources), contents(resources)) << text;
        ASSERT_EQ(contents(trip->views), contents(views)) << text;
        ASSERT_FALSE(trip->notes.any()) << text;
        // The imported cards keep what the import found out about their values: written
        // under any separator they must come out as the typed ones do.
        for (const char* other : {"|", "-", "§"}) {
            EXPECT_EQ(
                generateSource(trip->resources, trip->views, "5.1.0.1", "3.2", QKLineEnd::lf, other,
                               0)
                    .text,
                generateSource(resources, views, "5.1.0.1", "3.2", QKLineEnd::lf, other, 0).text)
                << text;
        }
    }
    // The editor refuses only what no quoting carries (a quote of each kind with a comma);
    // most cards get through.
    EXPECT_LT(refused, 750);
}

INSTANTIATE_TEST_SUITE_P(Separators, RoundTrip, ::testing::Values("|", "-", "§"));

struct Case {
    const char* name;
    const char* separator;
    std::vector<std::string> typed; // name, type, DESC, MONITOR, REGION, NOTE
    std::vector<std::string> values;
};

class EditorCases : public ::testing::TestWithParam<Case> {};

// The values that the editor stores for what was typed, and that they read back as
// stored, with a view written after the router.
TEST_P(EditorCases, QuotedWhereTheyEnter) {
    const Case& c = GetParam();
    Templates t;
    TsCnrTree resources, views;
    QKControlCard* r = instance(t, "IP_ROUTER", "CORE");
    ASSERT_TRUE(editCard(*r, c.typed, c.separator));
    resources.add(r);
    QKControlCard* v = instance(t, "VIEW", "");
    ASSERT_TRUE(editCard(*v, {"V1", "", "Y"}, c.separator));
    views.add(v);
    std::vector<std::string> stored;
    for (const sControlDef* d = r->firstControl(); d; d = d->next())
        stored.push_back(d->value().str());
    EXPECT_EQ(stored, c.values);
    std::string text;
    auto trip = roundTrip(t, resources, views, c.separator, QKLineEnd::lf, &text);
    EXPECT_EQ(contents(trip->resources), contents(resources)) << text;
    EXPECT_EQ(contents(trip->views), contents(views)) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Values, EditorCases,
    ::testing::Values(Case{"CommaAtEndOfLastOperand",
                           "|",
                           {"R1", "CORE", "core,"},
                           {"R1", "CORE", "'core,'", "", "", ""}},
                      Case{"DoubledBarAtEnd",
                           "|",
                           {"R1", "CORE", "ab||", "", "NORTH"},
                           {"R1", "CORE", "'ab||'", "", "NORTH", ""}},
                      Case{"DoubledDashAtEnd",
                           "-",
                           {"R1", "CORE", "", "", "uplink--", "x"},
                           {"R1", "CORE", "", "", "'uplink--'", "x"}},
                      Case{"CommaInside",
                           "|",
                           {"R1", "CORE", "x,MONITOR"},
                           {"R1", "CORE", "'x,MONITOR'", "", "", ""}},
                      Case{"QuoteBeforeComma",
                           "|",
                           {"R1", "CORE", "it's,here"},
                           {"R1", "CORE", "\"it's,here\"", "", "", ""}},
                      Case{"UnclosedParenthesis",
                           "|",
                           {"R1", "CORE", "(a", "", "", "(b)"},
                           {"R1", "CORE", "'(a'", "", "", "(b)"}},
                      Case{"TypeUpperCased", "|", {"R1", "edge"}, {"R1", "EDGE", "", "", "", ""}},
                      Case{"TwoDoubleQuotesAreEmpty",
                           "|",
                           {"R1", "CORE", "\"\""},
                           {"R1", "CORE", "", "", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SourceRoundTrip, EditorRefusesWhatNoQuotingCarries) {
    for (const char* typed : {"a\nb", "'x\",y"}) {
        const sOperandAcceptance a = acceptOperandValue(kindText, "DESC", "", typed, false, "|");
        EXPECT_FALSE(a.accepted) << typed;
    }
}

// A statement whose name is empty (as the importer or an aggregate child gives one) is
// written with its keyword, so it is read back instead of being dropped.
TEST(SourceRoundTrip, EmptyNameKeepsItsKeyword) {
    Templates t;
    QKStatementList list;
    parseStatementText("IP_ROUTER=,TYPE=CORE,DESC=first\nIP_ROUTER=R2,TYPE=EDGE\n", list.head());
    QKImportPlan plan = planImport(list.first(), t.lookup());
    TsCnrTree resources, views;
    plan.applyTo(resources, views);
    ASSERT_EQ(contents(resources).size(), 2u);
    std::string text;
    auto trip = roundTrip(t, resources, views, "|", QKLineEnd::lf, &text);
    EXPECT_NE(text.find("IP_ROUTER=,\n  TYPE=CORE"), std::string::npos) << text;
    EXPECT_EQ(contents(trip->resources), contents(resources)) << text;
}

// Values that the file holds but that could not be written back as they stand are kept
// in quotes, and the operator is told; so are the statements that matched nothing.
TEST(SourceRoundTrip, ImportTellsWhatItSkippedOrQuoted) {
    Templates t;
    QKStatementList list;
    parseStatementText("* header\n"
                       "UNKNOWN=U1\n"
                       "IP_ROUTER=R1,TYPE=CORE,\n"
                       "  NOTE='open,\n"
                       "  DESC=(x\n"
                       "NOPE=2\n"
                       "IP_ROUTER=R2,TYPE=EDGE,DESC=ab||\n",
                       list.head());
    QKImportPlan plan = planImport(list.first(), t.lookup());
    const QKImportPlan::Notes& n = plan.notes();
    EXPECT_EQ(n.skipped, 2);
    EXPECT_EQ(n.firstSkippedLine, 2);
    EXPECT_EQ(n.requoted, 3);
    EXPECT_EQ(n.firstRequotedLine, 3);
    EXPECT_EQ(n.firstRequotedKeyword, "DESC");
    const TsString notice = importNotice(n);
    EXPECT_NE(notice.view().find("2 statement(s)"), std::string_view::npos) << notice.str();
    EXPECT_NE(notice.view().find("line 2"), std::string_view::npos) << notice.str();
    EXPECT_NE(notice.view().find("DESC in line 3"), std::string_view::npos) << notice.str();

    TsCnrTree resources, views;
    plan.applyTo(resources, views);
    auto trip = roundTrip(t, resources, views, "|", QKLineEnd::crLf);
    EXPECT_EQ(contents(trip->resources), contents(resources));
    EXPECT_FALSE(trip->notes.any());
}

} // namespace
