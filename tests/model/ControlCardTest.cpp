/*
 * Exercises QKControlCard: the full constructor's check, how setObjType treats its bytes, the
 * three copies (the copy constructor, objectCopy and plainCopy), the operand records a card keeps
 * side by side, and the choice openAction makes. card() builds a described card through
 * CardBuilder with statement type T1 and the resource icon, and copyOf takes objectCopy's result
 * into an owning pointer. objectCopy reads the shared aggChildTemplate and calls the static
 * editorOpener, so tests that set either put it back to null when done.
 */
#include "model/QKControlCard.h"
#include "model/core/QKIds.h"
#include "support/CardBuilder.h"
#include "support/Operand.h"
#include "tessel/core/TsException.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

std::unique_ptr<QKControlCard> card(const char* statement, unsigned char type,
                                    bool instance = false) {
    CardBuilder c(statement);
    c.description("Desc").statementType("T1").type(type).icon(iconResource);
    if (instance)
        c.instance();
    return c.owned();
}

std::unique_ptr<QKControlCard> copyOf(QKControlCard& c) {
    // objectCopy returns a base pointer; the cast relies on the copy of a QKControlCard being one.
    return std::unique_ptr<QKControlCard>(static_cast<QKControlCard*>(c.objectCopy()));
}

TEST(ControlCard, FullConstructorRefusesAnEmptyDescription) {
    try {
        // An empty description throws TsInvalidParameter whose text is the broken condition.
        QKControlCard c("", "KW", "", "", "", "", "", "", false, {objResource, 0});
        FAIL() << "no exception";
    } catch (const TsInvalidParameter& e) {
        EXPECT_EQ(e.text(), "description != TsString()");
    }
    QKControlCard c("Router", "NODE", "T", "Q", "AT", "CLS", "ON", "FI", 1, {objResource, 0});
    // Without an icon text the description is shown; the constructor takes no object id and no
    // operands, so both start empty.
    EXPECT_EQ(c.iconText(), "Router");
    EXPECT_EQ(c.iconId(), 0u);
    EXPECT_EQ(c.aggChildType(), "AT");
    EXPECT_EQ(c.objectId(), "");
    EXPECT_EQ(c.controlCount(), 0);
}

// In setObjType a byte given as 1 leaves that byte as it was and other values replace it: {8,0}
// set with (1,2) becomes {8,2}, and {9,2} set with (1,1) stays {9,2}.
TEST(ControlCard, SetObjTypeKeepsBytesGivenAsOne) {
    struct Case {
        sObjType start;
        unsigned char type, subtype;
        sObjType expected;
    } cases[] = {{{8, 0}, 1, 2, {8, 2}},
                 {{8, 0}, 5, 0, {5, 0}},
                 {{9, 2}, 1, 1, {9, 2}},
                 {{3, 0}, 1, 0, {3, 0}}};
    for (const Case& c : cases) {
        QKControlCard k;
        k.setObjType(c.start.type, c.start.subtype);
        k.setObjType(c.type, c.subtype);
        EXPECT_EQ(k.objType(), c.expected) << int(c.type) << "," << int(c.subtype);
    }
}

// In these cases a copy of a template keeps CREATE at Yes and TYPE at T; a copy of an instance
// turns CREATE to No and empties TYPE for every statement here but NODE.
TEST(ControlCard, CopyResetsCreateAndTypeOnlyForCopiesOfInstances) {
    struct Case {
        const char* statement;
        unsigned char type;
        bool instance;
        const char* create;
        const char* typeValue;
    } cases[] = {
        {"NODE", objResource, false, "Yes", "T"},   {"NODE", objResource, true, "No", "T"},
        {"NONQLX", objResource, true, "No", ""},    {"QLX", objResource, true, "No", ""},
        {"NONQLX", objResource, false, "Yes", "T"}, {"GROUP", objAggregate, true, "No", ""},
        {"GROUP", objAggregate, false, "Yes", "T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.statement) + " instance " + std::to_string(c.instance));
        auto src = card(c.statement, c.type, c.instance);
        src->setHelpPanelId(helpPanelResourceTypes);
        src->setTarqViewQuery("Q");
        src->appendControl(
            operand(mainCardOperand, {.label = "Label", .value = "N1", .choices = "N1"}));
        src->appendControl(operand("CREATE", {.label = "Label", .value = "Yes", .choices = "Yes"}));
        src->appendControl(operand("TYPE", {.label = "Label", .value = "T", .choices = "T"}));
        auto copy = copyOf(*src);
        // objectCopy keeps the instance flag, the three operands, help panel, query and icon,
        // unlike the copy constructor in the next test.
        EXPECT_EQ(copy->isInstance(), c.instance);
        EXPECT_EQ(copy->controlCount(), 3);
        EXPECT_EQ(copy->findControl("CREATE")->value(), c.create);
        EXPECT_EQ(copy->findControl("TYPE")->value(), c.typeValue);
        EXPECT_EQ(copy->findControl(mainCardOperand)->value(), "N1");
        EXPECT_EQ(copy->iconText(), "Desc");
        EXPECT_EQ(copy->iconId(), static_cast<unsigned long>(iconResource));
        EXPECT_EQ(copy->helpPanelId(), helpPanelResourceTypes);
        EXPECT_EQ(copy->tarqViewQuery(), "Q");
        EXPECT_EQ(copy->statementType(), "T1");
        EXPECT_EQ(src->findControl("CREATE")->value(), "Yes"); // the source is untouched
    }
}

TEST(ControlCard, CopyConstructorTakesNoOperandsFlagsOrHelp) {
    auto src = card("NODE", objResource, 1);
    src->setHelpPanelId(helpPanelResourceTypes).setOpenEditorOnCopy(true).setObjectId("ID7");
    src->appendControl(operand("A", {.label = "Label", .value = "1", .choices = "1"}));
    // Copy construction carries the described fields, type and object id, but none of the state
    // set on the source after it was made: operands, instance flag, editor flag, help panel.
    QKControlCard c(*src);
    EXPECT_EQ(c.controlCount(), 0);
    EXPECT_EQ(c.firstControl(), nullptr);
    EXPECT_FALSE(c.isInstance());
    EXPECT_FALSE(c.openEditorOnCopy());
    EXPECT_EQ(c.helpPanelId(), 0u);
    EXPECT_EQ(c.objectId(), "ID7");
    EXPECT_EQ(c.objType(), (sObjType{objResource, 0}));
}

// Installs an aggregate child template of four operands as the shared aggChildTemplate; TearDown
// clears it because the fixture's card dies with the test while the pointer would stay.
struct AggregateChildFixture : testing::Test {
    std::unique_ptr<QKControlCard> tmpl = card("AGGC", objAggregateChild);
    void SetUp() override {
        tmpl->appendControl(operand(mainCardOperand, {.label = "Label"}));
        tmpl->appendControl(operand(
            "CLASS", {.label = "Label", .value = "TEMPLATECLASS", .choices = "TEMPLATECLASS"}));
        tmpl->appendControl(operand("TYPE", {.label = "Label"}));
        tmpl->appendControl(operand("LEVEL", {.label = "Label", .value = "2", .choices = "2"}));
        aggChildTemplate = tmpl.get();
    }
    void TearDown() override { aggChildTemplate = nullptr; }
};

// A class card flagged to make an aggregate child turns, when copied, into a card built on the
// template: its text is "Aggregate Child - " plus the NAME value, NAME fills the main operand, and
// statement type and TYPE come from the class card's aggregate child type.
TEST_F(AggregateChildFixture, ClassCardDroppedOnAnAggregate) {
    struct Case {
        const char* aggChildType;
        bool withOperands;
        const char* text;
        const char* cls;
    } cases[] = {
        {"OTHER", true, "Aggregate Child - ABC", "CLS9"}, // CLASS operand wins over the class
        {"LINKS", true, "Aggregate Child - ABC", "TEMPLATECLASS"},
        {"OTHER", false, "Aggregate Child", "NETCLASS"}, // no operands: the card's class
    };
    // CLASS follows three rules in these cases: with OTHER and operands the class card's CLASS
    // operand (CLS9) is taken, with LINKS the template's TEMPLATECLASS stays, and with no operands
    // the card's own class NETCLASS is used.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QKControlCard cls("Net class", "", "", "", c.aggChildType, "NETCLASS", "", "", 0,
                          {objTarqClass, 0});
        if (c.withOperands) {
            cls.appendControl(
                operand("NAME", {.label = "Label", .value = "ABC", .choices = "ABC"}));
            cls.appendControl(
                operand("CLASS", {.label = "Label", .value = "CLS9", .choices = "CLS9"}));
        }
        cls.setMakeAggregateChildOnCopy(true);
        auto child = copyOf(cls);
        // The flag is used once: copying clears it on the source.
        EXPECT_FALSE(cls.makeAggregateChildOnCopy());
        EXPECT_EQ(child->iconText(), c.text);
        EXPECT_EQ(child->iconId(), static_cast<unsigned long>(iconAggregateChild));
        EXPECT_EQ(child->description(), "Aggregate Child");
        EXPECT_EQ(child->statement(), "AGGC");
        EXPECT_EQ(child->statementType(), c.aggChildType);
        EXPECT_EQ(child->objType(), (sObjType{objAggregateChild, 0}));
        // Four operands: the template's list, filled from the class card, not the class card's own
        // two.
        ASSERT_EQ(child->controlCount(), 4);
        EXPECT_EQ(child->findControl("CLASS")->value(), c.cls);
        EXPECT_EQ(child->findControl("TYPE")->value(), c.aggChildType);
        EXPECT_EQ(child->findControl(mainCardOperand)->value(), c.withOperands ? "ABC" : "");
        EXPECT_EQ(child->findControl("LEVEL")->value(), "2");
    }
}

TEST(ControlCard, AggregateChildWithoutTemplateHasNoOperands) {
    aggChildTemplate = nullptr;
    QKControlCard cls("Net class", "", "", "", "", "NETCLASS", "", "", false, {objTarqClass, 0});
    cls.setMakeAggregateChildOnCopy(true);
    auto child = copyOf(cls);
    EXPECT_EQ(child->controlCount(), 0);
    // AGGC is set even with no template, so the statement does not come from it; only the operands
    // do.
    EXPECT_EQ(child->statement(), "AGGC");
}

TEST(ControlCard, SetControlValueChangesTheFirstMatchOnly) {
    auto c = card("NODE", objResource);
    c->appendControl(operand("A", {.label = "Label", .value = "1", .choices = "1"}));
    c->appendControl(operand("A", {.label = "Label", .value = "2", .choices = "2"}));
    // Only the first A is changed; "a" changes nothing, as the match is case-sensitive here, and
    // the unknown B adds no operand, so the count stays 2.
    c->setControlValue("A", "x").setControlValue("a", "y").setControlValue("B", "z");
    EXPECT_EQ(c->firstControl()->value(), "x");
    EXPECT_EQ(c->firstControl()->next()->value(), "2");
    EXPECT_EQ(c->controlCount(), 2);
}

// Copies share what their template says of an operand; a change to either side must not
// reach the other, and a copied list that grows afterwards must still free cleanly.
TEST(ControlCard, CopiedOperandsChangeApartFromTheirTemplate) {
    auto t = card("NODE", objResource);
    t->appendControl(operand("name", {.label = "Name", .value = "N", .choices = "N"}));
    t->appendControl(operand("CREATE", {.label = "Create", .value = "Yes", .choices = "Yes"}));
    auto a = copyOf(*t);
    auto b = copyOf(*t);
    // a changes its own first record and the template changes its second, each after both copies
    // exist.
    a->firstControl()->setLabel("Changed").setOperand("other");
    t->firstControl()->next()->setChoices("Yes|No").setKind(kindSpin);
    a->appendControl(operand("EXTRA", {.label = "Label", .value = "e", .choices = "e"}));

    EXPECT_EQ(t->firstControl()->label(), "Name");
    // upperOperand is the operand in capitals and follows setOperand, as a's OTHER shows.
    EXPECT_EQ(t->firstControl()->upperOperand(), "NAME");
    EXPECT_EQ(a->firstControl()->upperOperand(), "OTHER");
    EXPECT_EQ(b->firstControl()->label(), "Name");
    // b still has the choices and the default kind kindText it was copied with.
    EXPECT_EQ(b->firstControl()->next()->choices(), "Yes");
    EXPECT_EQ(b->firstControl()->next()->kind(), kindText);
    EXPECT_EQ(a->controlCount(), 3);
    EXPECT_EQ(a->findControl("EXTRA")->value(), "e");
    // Clearing a list that grew after the copy must free the appended record with the copied ones.
    a->clearControls();
    EXPECT_EQ(a->controlCount(), 0);
    EXPECT_EQ(b->findControl("name")->value(), "N");
}

// A copy keeps its values in the block it allocates with its operands: a value set
// later, a record copied out of the block, a value set from itself and values given to
// the copy must each stay right after the card that held them is gone (ASan watches).
TEST(ControlCard, ValuesOfACopyOutliveTheCardAndChangeAlone) {
    auto t = card("NODE", objResource);
    t->appendControl(operand("A", {.value = "template a"}));
    t->appendControl(operand("B", {.value = ""}));
    t->appendControl(operand("C", {.value = "template c"}));
    const std::string_view given[] = {"given a, longer than sixteen bytes", "", "c"};
    std::unique_ptr<QKControlCard> withValues(
        t->plainCopy(sControlDef::descriptions(t->firstControl()), given));
    EXPECT_EQ(t->firstControl()->value(), "template a");
    auto c = copyOf(*withValues);
    sControlDef* a = c->firstControl();
    // "given " is six characters, so the new value is "a, longer than sixteen bytes", read from
    // the old value while it is being replaced.
    a->setValue(a->valueView().substr(6)); // from its own bytes
    a->next()->setValue("b set");
    // copyData takes a record out of the card's block, so outA must hold its own value once c is
    // gone.
    const sControlDef outA = a->copyData();
    sControlDef outC = a->next()->next()->copyData();
    sControlDef moved(std::move(outC));
    c.reset();
    // Growing C on withValues must leave its other values where they are.
    withValues->firstControl()->next()->next()->setValue(std::string(100, 'x'));
    EXPECT_EQ(withValues->firstControl()->valueView(), given[0]);
    EXPECT_EQ(withValues->firstControl()->next()->valueView(), "");
    withValues.reset();
    EXPECT_EQ(outA.value(), "a, longer than sixteen bytes");
    EXPECT_EQ(moved.value(), "c");
    EXPECT_EQ(moved.operand(), "C");
    EXPECT_EQ(t->firstControl()->next()->next()->value(), "template c");
}

// Plain copies borrow their operands' descriptions from one list and live in one
// allocation with their records: each description must stay as it was for whoever holds
// it once the template, the list, the copy or the record it came from is changed or gone
// (ASan watches).
TEST(ControlCard, PlainCopiesKeepTheirDescriptionsWhateverGoesFirst) {
    auto t = card("NODE", objResource);
    t->setHelpPanelId(7);
    t->appendControl(operand("A", {.label = "Label A", .value = "template a"}));
    t->appendControl(operand("B", {.label = "Label B", .kind = kindCheckbox}));
    auto descriptions = sControlDef::descriptions(t->firstControl());
    const std::string_view values[] = {"a, longer than sixteen bytes", "Y"};
    std::unique_ptr<QKControlCard> p(t->plainCopy(descriptions, values));
    std::unique_ptr<QKControlCard> q(t->plainCopy(descriptions, values));
    // A plain copy keeps the template's help panel and one record per description.
    EXPECT_EQ(p->helpPanelId(), 7u);
    EXPECT_EQ(p->controlCount(), 2);
    // A label set on the template or on p is that card's own: q still reads the shared
    // description's Label A.
    t->firstControl()->setLabel("template's own");
    p->firstControl()->setLabel("p's own");
    EXPECT_EQ(q->firstControl()->label(), "Label A");
    sControlDef out = q->firstControl()->next()->copyData();
    // Moves the record out of q; the template, the list and q are all gone or emptied before
    // moved, out and copyOfQ are read.
    sControlDef moved(std::move(*q->firstControl()));
    auto copyOfQ = copyOf(*q);
    t.reset();
    descriptions = {};
    EXPECT_EQ(p->firstControl()->next()->operand(), "B");
    q.reset();
    EXPECT_EQ(out.kind(), kindCheckbox);
    EXPECT_EQ(out.value(), "Y");
    EXPECT_EQ(moved.label(), "Label A");
    EXPECT_EQ(moved.valueView(), values[0]);
    EXPECT_EQ(copyOfQ->firstControl()->label(), "Label A");
    // After clearing, an appended operand becomes the first and only record.
    p->clearControls();
    p->appendControl(operand("C", {.value = "c"}));
    EXPECT_EQ(p->firstControl()->operand(), "C");
    EXPECT_EQ(p->firstControl()->next(), nullptr);
}

// A card's records lie side by side, each saying whether the next one follows: growing
// the list moves them with their values (placed, set later, of odd and even lengths,
// one appended from the card itself), an assignment keeps a record's place, and a copy
// taken out of the card is followed by nothing (ASan watches).
TEST(ControlCard, OperandsStayInOrderWhenTheirBlockMoves) {
    auto t = card("NODE", objResource);
    for (const char* k : {"A", "B", "C"})
        t->appendControl(operand(k));
    const std::string_view values[] = {"a", "", "cc"};
    std::unique_ptr<QKControlCard> p(
        t->plainCopy(sControlDef::descriptions(t->firstControl()), values));
    auto fromCopy = copyOf(*p);
    // The plain copy and the objectCopy of it go through the same steps and must walk the same
    // list.
    for (QKControlCard* c : {p.get(), fromCopy.get()}) {
        c->firstControl()->next()->setValue("set later, longer than sixteen bytes");
        *c->firstControl()->next()->next() = operand("C2", {.value = "ccc"});
        // Appends the card's own first record while the block may grow; the expected list shows A
        // again fourth with its value.
        c->appendControl(*c->firstControl());
        c->appendControl(operand("E", {.value = "eeee"}));
        std::vector<std::pair<std::string, std::string>> walked;
        for (const sControlDef* d = c->firstControl(); d; d = d->next())
            walked.emplace_back(d->operand().str(), d->value().str());
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"A", "a"},
            {"B", "set later, longer than sixteen bytes"},
            {"C2", "ccc"},
            {"A", "a"},
            {"E", "eeee"}};
        EXPECT_EQ(walked, expected);
        EXPECT_EQ(c->controlCount(), 5);
        // A record copied out of the card has no successor, though the original's next() is B.
        const sControlDef out = *c->firstControl();
        EXPECT_EQ(out.next(), nullptr);
    }
    p.reset();
    // The objectCopy keeps its records after the plain copy it came from is gone.
    EXPECT_EQ(fromCopy->findControl("E")->value(), "eeee");
}

// A plain copy derives its tree text from its own values, never from the template's text,
// and what is set on it later (text, drag) stays its own.
TEST(ControlCard, PlainCopiesShowTheirOwnTextAndKeepWhatIsSetOnThem) {
    auto t = card("NODE", objResource);
    t->setIconText("Template's own text, longer than a short string");
    t->appendControl(operand("A", {.value = "template a"}));
    auto descriptions = sControlDef::descriptions(t->firstControl());
    const std::string_view named[] = {"N1"};
    const std::string_view unnamed[] = {""};
    std::unique_ptr<QKControlCard> p(t->plainCopy(descriptions, named));
    std::unique_ptr<QKControlCard> q(t->plainCopy(descriptions, unnamed));
    // The text is the description plus " - " and the first value, or the description alone when
    // that value is empty: Desc - N1 and Desc.
    EXPECT_EQ(p->iconText(), "Desc - N1");
    EXPECT_EQ(q->iconText(), "Desc");
    p->firstControl()->setValue("N2");
    // Setting the first value rebuilds the text.
    EXPECT_EQ(p->iconText(), "Desc - N2");
    q->setIconText("Set");
    // Drag operation and drop container are set on p alone; the loop below shows that neither the
    // template, q nor an objectCopy of p takes them.
    p->setDragOperation(2).setDropContainer(reinterpret_cast<TsCnrCtl*>(0x1234));
    EXPECT_EQ(q->iconText(), "Set");
    EXPECT_EQ(p->iconText(), "Desc - N2");
    EXPECT_EQ(t->iconText(), "Template's own text, longer than a short string");
    auto copy = copyOf(*p);
    for (const QKControlCard* other : {t.get(), q.get(), copy.get()}) {
        EXPECT_EQ(other->dragOperation(), 0u);
        EXPECT_EQ(other->dropContainer(), nullptr);
    }
    EXPECT_EQ(p->dragOperation(), 2u);
}

// Rules are tried in order and the first that applies wins in these cases: a root folder does
// nothing even with query and class; a card whose tree is built opens its editor; an expanded
// objTarqObject card of subtype 2 shows fields; an expanded card with a query does nothing more; a
// collapsed card with a query, or a class card with a class, gets children; otherwise nothing.
TEST(ControlCard, OpenActionByFirstRuleThatApplies) {
    using A = QKControlCard::OpenAction;
    struct Case {
        unsigned char type, subtype;
        bool expanded;
        const char* query;
        const char* cls;
        bool builtTree;
        A action;
    } cases[] = {
        {objRootFolder, 0, false, "Q", "C", true, A::none},
        {objResource, 0, false, "", "", true, A::openEditor},
        {objTarqObject, 2, true, "", "", false, A::showFields},
        {objResource, 0, true, "Q", "", false, A::none},
        {objResource, 0, false, "Q", "", false, A::getChildren},
        {objTarqClass, 0, false, "", "C", false, A::getChildren},
        {objResource, 0, false, "", "", false, A::none},
    };
    for (const Case& c : cases) {
        TsCnrTree tree;
        auto* k = new QKControlCard();
        k->setObjType(c.type, c.subtype).setTarqViewQuery(c.query).setTarqClass(c.cls);
        tree.add(k);
        tree.add(new QKControlCard(), k);
        tree.setExpanded(k, c.expanded);
        EXPECT_EQ(k->openAction(c.builtTree), c.action) << int(c.type) << c.expanded << c.builtTree;
    }
}

TEST(ControlCard, DropWithEditorOnCopyOpensTheEditorOnTheCopy) {
    static std::mutex m;
    static std::condition_variable cv;
    static QKControlCard* opened = nullptr;
    // editorOpener is a static hook that may run after objectCopy returns, so it records the card
    // under a mutex and the test waits for it.
    QKControlCard::editorOpener = [](QKControlCard* c) {
        std::lock_guard<std::mutex> lock(m);
        opened = c;
        cv.notify_all();
    };
    auto src = card("NODE", objResource);
    auto* drop = reinterpret_cast<TsCnrCtl*>(0x1234);
    src->setOpenEditorOnCopy(true).setDropContainer(drop);
    auto copy = copyOf(*src);
    // The editor flag is spent on the source by the copy, while the drop container passes to the
    // copy.
    EXPECT_FALSE(src->openEditorOnCopy());
    EXPECT_EQ(copy->dropContainer(), drop);
    {
        std::unique_lock<std::mutex> lock(m);
        // Waits up to ten seconds for the hook, which must have been given the copy, not the
        // source.
        EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [] { return opened != nullptr; }));
        EXPECT_EQ(opened, copy.get());
    }
    // Clears the static hook so later copies in other tests open no editor.
    QKControlCard::editorOpener = nullptr;
}

} // namespace
