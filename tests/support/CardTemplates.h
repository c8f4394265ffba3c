// A main window for one test (AppHarness.h), with the card templates that the tests'
// source is made of: an aggregate (AGGREGATE), its child (AGGCHILD) and a view (VIEW), each
// with its key operand and DESC, entered in the statement lookup as a card file would
// enter them.
#pragma once

#include "model/QKCardLookup.h"
#include "model/QKControlCard.h"
#include "support/CardBuilder.h"
#include "model/core/QKIds.h"
#include "support/AppHarness.h"
#include "support/Operand.h"

#include <initializer_list>
#include <memory>
#include <tuple>
#include <vector>

class MainWindowWithTemplates : public AppHarness {
protected:
    void SetUp() override { setUpWindow(); }

    // extra: operands every template gets after its key and DESC; textDefault: the default
    // value of the key and DESC.
    void setUpWindow(std::initializer_list<sControlDef> extra = {}, const char* textDefault = "") {
        AppHarness::SetUp();
        openWindow();
        for (auto [description, keyword, type] :
             {std::tuple{"Aggregate", "AGGREGATE", objAggregate},
              std::tuple{"Child", "AGGCHILD", objAggregateChild},
              std::tuple{"View", "VIEW", objView}}) {
            CardBuilder builder(keyword);
            builder.description(description).type(type);
            builder.operand(mainCardOperand, {.choices = textDefault});
            builder.operand("DESC", {.choices = textDefault});
            for (const sControlDef& c : extra)
                builder.operand(c);
            std::unique_ptr<QKControlCard> card = builder.owned();
            enterStatementKey(keyword, "", card.get());
            templates.push_back(std::move(card));
        }
    }

    std::vector<std::unique_ptr<QKControlCard>> templates;
};
