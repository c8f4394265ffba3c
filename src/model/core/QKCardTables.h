// The three lookup tables that find template cards again after loading.
//
//   statementTable      (keyword, type) -> template; the importer turns statements into
//                       cards with it. Duplicates are refused: the first card read wins.
//   resourceCardLookup  (keyword, type) -> template in the resource tree, with that tree;
//                       the host reply parser hangs host objects under their templates.
//   tarqClassLookup     TARQ class -> class card in the TARQ tree, with that tree; host
//                       jobs add classes they meet, the query window lists the names.
// In the last two both of two equal entries stay and a lookup finds the later one.
// The operator may delete a class card from the TARQ tree or empty the tree: each class
// entry watches its card, and a lookup passes over an entry whose card has gone or left
// its tree, and drops it. Those lookups read the cards, so they run on the GUI thread,
// where cards are deleted.
//
// The card-definitions loader creates and fills them; host jobs read and extend them on
// their own threads. Each table has a mutex, and every access, lookups included (a
// lookup reorders its chain), holds it. The helpers below take the lock themselves:
//
//   if (QKControlCard* t = findStatementTemplate("IP_ROUTER", "CORE")) ...
//
// Code that walks a table with hashFindFirst takes the table's mutex around the walk.
// The cards are borrowed: the trees own them. The tables know cards only as pointers,
// so this part has no tree and no window; buildCardLookups (QKCardLookup.h) fills two
// of them from the trees.
#pragma once

#include "model/core/QKCardKeys.h"
#include "model/core/QKHashTable.h"

#include <mutex>
#include <vector>

class QKControlCard;
class TsCnrCtl;

// Program-wide on purpose: there is one set of card definitions per run, filled by the
// loader thread and met by cards, the importer, host replies and the windows of every
// layer, each under the table's mutex. Handing one object through all of them would add a
// parameter to nearly every card operation for no second set that could ever exist.
extern sHashTable* statementTable;
extern sHashTable* resourceCardLookup;
extern sHashTable* tarqClassLookup;
extern std::mutex statementTableMutex;
extern std::mutex resourceCardLookupMutex;
extern std::mutex tarqClassLookupMutex;

// Creates the three tables empty (100 buckets each, default flags, duplicates allowed in
// the two lookups), dropping any earlier ones.
void createCardTables();

// Enters a key into statementTable; false (the first card keeps it) when it is there.
bool enterStatementKey(const TsString& keyword, const TsString& type, QKControlCard* card);
QKControlCard* findStatementTemplate(std::string_view keyword, std::string_view type);
// The resource-tree template for a keyword and type, and the tree it lives in.
QKControlCard* findResourceTemplate(const TsString& keyword, const TsString& type,
                                    TsCnrCtl** container = nullptr);
QKControlCard* findTarqClassCard(const TsString& tarqClass, TsCnrCtl** container = nullptr);
// Enters a resource-tree template under a keyword and type.
bool addResourceTemplate(const TsString& keyword, const TsString& type, TsCnrCtl* container,
                         QKControlCard* card);
// Enters a class card (the loader's, or one that a host reply brought); node is the same
// card as a tree object (none only for a stand-in that is no tree object).
bool addTarqClassCard(const TsString& tarqClass, TsCnrCtl* container, QKControlCard* card,
                      TsCnrObjRef node);
// Every class name of tarqClassLookup whose card is still in its tree, in table order.
std::vector<TsString> tarqClassNames();
