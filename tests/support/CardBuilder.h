// Cards for tests: templates as a card file gives them, built statements, folders and
// TARQ nodes, said in the words of the card rather than the constructor's nine places.
//
//   CardBuilder("AGGREGATE").description("Aggregate").type(objAggregate)
//       .operand(mainCardOperand).operand("DESC", {.choices = "x"}).owned();
//   CardBuilder().text("RTR-CHI-01").objectName("RTR-CHI-01").tarqClass("LtRouter")
//       .type(objTarqObject, objSubtypeTarqObject).instance().build();   // for a tree
//
// A card with a description is made as the card file's templates are (its tree text is
// the description until text() says otherwise). One without is made as a host reply's
// nodes are: empty, then given what was said.
#pragma once

#include "model/QKControlCard.h"
#include "support/Operand.h"

#include <memory>
#include <utility>
#include <vector>

class CardBuilder {
public:
    explicit CardBuilder(const char* statement = "") : statement_(statement) {}

    CardBuilder& description(const char* t) { return set(description_, t); }
    CardBuilder& statementType(const char* t) { return set(statementType_, t); }
    CardBuilder& tarqViewQuery(const char* t) { return set(tarqViewQuery_, t); }
    CardBuilder& aggChildType(const char* t) { return set(aggChildType_, t); }
    CardBuilder& tarqClass(const char* t) { return set(tarqClass_, t); }
    CardBuilder& objectName(const char* t) { return set(objectName_, t); }
    CardBuilder& objectId(const char* t) { return set(objectId_, t); }
    CardBuilder& fieldId(const char* t) { return set(fieldId_, t); }
    CardBuilder& type(unsigned char type, unsigned char subtype = 0) {
        type_ = {type, subtype};
        return *this;
    }
    CardBuilder& instance() {
        instance_ = true;
        return *this;
    }
    // The text in the tree.
    CardBuilder& text(const char* t) { return set(text_, t); }
    CardBuilder& icon(unsigned long id) {
        icon_ = id;
        return *this;
    }
    CardBuilder& operand(const char* keyword, const OperandParts& parts = {}) {
        return operand(::operand(keyword, parts));
    }
    CardBuilder& operand(const sControlDef& d) {
        operands_.push_back(d);
        return *this;
    }

    // A new card, for a tree (or the caller) to own.
    QKControlCard* build() const {
        QKControlCard* c;
        if (description_.isEmpty()) {
            c = new QKControlCard();
            const std::pair<const TsString&, QKControlCard& (QKControlCard::*)(const TsString&)>
                texts[] = {{statement_, &QKControlCard::setStatement},
                           {statementType_, &QKControlCard::setStatementType},
                           {tarqViewQuery_, &QKControlCard::setTarqViewQuery},
                           {aggChildType_, &QKControlCard::setAggChildType},
                           {tarqClass_, &QKControlCard::setTarqClass},
                           {objectName_, &QKControlCard::setObjectName},
                           {fieldId_, &QKControlCard::setFieldId}};
            for (const auto& [text, setter] : texts)
                if (!text.isEmpty())
                    (c->*setter)(text);
            c->setObjType(type_.type, type_.subtype);
            if (instance_)
                c->setInstance();
        } else {
            c = new QKControlCard(description_, statement_, statementType_, tarqViewQuery_,
                                  aggChildType_, tarqClass_, objectName_, fieldId_, instance_,
                                  type_);
        }
        if (!objectId_.isEmpty())
            c->setObjectId(objectId_);
        if (!text_.isEmpty())
            c->setIconText(text_);
        if (icon_)
            c->setIconId(icon_);
        for (const sControlDef& d : operands_)
            c->appendControl(d);
        return c;
    }
    std::unique_ptr<QKControlCard> owned() const { return std::unique_ptr<QKControlCard>(build()); }

private:
    CardBuilder& set(TsString& field, const char* t) {
        field = t;
        return *this;
    }

    TsString statement_, description_, statementType_, tarqViewQuery_, aggChildType_,
        tarqClass_, objectName_, objectId_, fieldId_, text_;
    sObjType type_;
    bool instance_ = false;
    unsigned long icon_ = 0;
    std::vector<sControlDef> operands_;
};
