// Fills the two tree lookups (resourceCardLookup, tarqClassLookup) from the template
// trees once the card-definitions loader has put its cards there.
#pragma once

#include "model/core/QKCardTables.h"

class TsCnrTree;

// Fills resourceCardLookup and tarqClassLookup from the two trees: one entry per keyword
// and type of every resource-tree card, one per TARQ-tree card with a class. Run once,
// after the templates are in the trees and before they are sorted.
void buildCardLookups(const TsCnrTree& resourceTree, TsCnrCtl* resourceCtl,
                      const TsCnrTree& tarqTree, TsCnrCtl* tarqCtl);
