/*
 * Walks both template trees once. Each resource-tree card enters one resource-template entry per
 * keyword and type pair of its statement lists. Each TARQ-tree card whose class is not empty
 * enters one class entry, which carries a reference to the card.
 */
#include "model/QKCardLookup.h"

#include "model/QKControlCard.h"
#include "tessel/core/TsCnrObj.h"

void buildCardLookups(const TsCnrTree& resourceTree, TsCnrCtl* resourceCtl,
                      const TsCnrTree& tarqTree, TsCnrCtl* tarqCtl) {
    resourceTree.forEach([&](TsCnrObj* obj) {
        // Any tree object that is not a card, such as a plain folder, enters nothing.
        auto* card = dynamic_cast<QKControlCard*>(obj);
        if (!card)
            return;
        for (const auto& [keyword, type] :
             statementKeyPairs(card->statement(), card->statementType()))
            addResourceTemplate(keyword, type, resourceCtl, card);
    });
    tarqTree.forEach([&](TsCnrObj* obj) {
        auto* card = dynamic_cast<QKControlCard*>(obj);
        if (card && !card->tarqClass().isEmpty())
            addTarqClassCard(card->tarqClass(), tarqCtl, card, TsCnrObjRef(card));
    });
}
