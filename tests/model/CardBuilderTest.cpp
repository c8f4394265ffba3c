// The tests' card builder makes the card that the constructor and setters make by hand,
// both ways it builds one: a template with its description, and a host reply's node
// filled in after it is made. Tests that build their cards with it rely on that.
#include "model/QKControlCard.h"
#include "model/core/QKIds.h"
#include "support/CardBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Everything a card carries, as one text.
std::string everything(const QKControlCard& c) {
    // Joins every text field the card exposes, each closed by '|', so two cards compare equal only
    // when each field matches in the same order, and a failure prints both cards as readable text.
    std::string out;
    for (const TsString* t : {&c.description(), &c.statement(), &c.statementType(),
                              &c.tarqViewQuery(), &c.aggChildType(), &c.tarqClass(),
                              &c.objectName(), &c.objectId(), &c.fieldId()})
        out += t->str() + "|";
    // The type is written as type.subtype, so a builder that set the two bytes the other way round
    // would not compare equal.
    out += std::to_string(c.objType().type) + "." + std::to_string(c.objType().subtype) + " ";
    out += std::to_string(c.isInstance()) + " " + c.iconText().str() + " " +
           std::to_string(c.iconId());
    // Follows next() until null, so the order and number of operands count as well as their
    // contents.
    for (const sControlDef* d = c.firstControl(); d; d = d->next())
        out += " [" + d->operand().str() + " " + d->label().str() + " " +
               std::to_string(d->kind()) + " " + d->value().str() + " " + d->choices().str() + "]";
    return out;
}

struct Case {
    const char* name;
    // Plain function pointers are enough because the lambdas below capture nothing; each call
    // makes a new card.
    std::unique_ptr<QKControlCard> (*byHand)();
    std::unique_ptr<QKControlCard> (*built)();
};

const Case kCases[] = {
    {"template",
     [] {
         // The constructor takes description, statement, statement type, query, aggregate child
         // type, class, object name, field id, instance flag and type in that order; the object id
         // is not among them and comes from its setter.
         auto c = std::make_unique<QKControlCard>("Router", "IP_ROUTER", "CORE", "Q", "N/A",
                                                  "LtRouter", "R", "F", true,
                                                  sObjType{objResource, objSubtypeTarqObject});
         c->setObjectId("0A");
         c->setIconText("Router - R1");
         c->setIconId(iconResource);
         c->appendControl(operand(mainCardOperand, {.label = "Name", .value = "R1"}));
         c->appendControl(operand("TIER", {.kind = kindSpin, .value = "X", .choices = "X|Y"}));
         return c;
     },
     [] {
         return CardBuilder("IP_ROUTER")
             .description("Router")
             .statementType("CORE")
             .tarqViewQuery("Q")
             .aggChildType("N/A")
             .tarqClass("LtRouter")
             .objectName("R")
             .objectId("0A")
             .fieldId("F")
             .type(objResource, objSubtypeTarqObject)
             .instance()
             .text("Router - R1")
             .icon(iconResource)
             .operand(mainCardOperand, {.label = "Name", .value = "R1"})
             .operand("TIER", {.kind = kindSpin, .value = "X", .choices = "X|Y"})
             .owned();
     }},
    {"reply node",
     [] {
         // A reply node starts from the default card and gets every value from setters, so it has
         // no description; the builder below likewise never calls description().
         auto c = std::make_unique<QKControlCard>();
         c->setIconText("RTR-CHI-01");
         c->setStatement("S").setStatementType("T").setTarqViewQuery("Q").setAggChildType("N/A");
         c->setObjectName("RTR-CHI-01").setObjectId("00000000000A0003").setFieldId("F");
         c->setTarqClass("LtRouter");
         c->setObjType(objTarqObject, objSubtypeTarqObject);
         c->setInstance();
         return c;
     },
     [] {
         return CardBuilder("S")
             .statementType("T")
             .tarqViewQuery("Q")
             .aggChildType("N/A")
             .text("RTR-CHI-01")
             .objectName("RTR-CHI-01")
             .objectId("00000000000A0003")
             .fieldId("F")
             .tarqClass("LtRouter")
             .type(objTarqObject, objSubtypeTarqObject)
             .instance()
             .owned();
     }},
};

TEST(CardBuilder, MakesWhatTheConstructorAndSettersMake) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Compares by value through everything(), since two separately made cards are never the
        // same object.
        EXPECT_EQ(everything(*c.built()), everything(*c.byHand()));
    }
}

} // namespace
