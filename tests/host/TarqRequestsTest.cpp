// The TARQ requests against koralt-hostd, placing into real trees: object lists in both
// personalities, get children, show fields, set field, delete and unlink, their
// failures, and the password kept out of everything shown or logged.
#include "TarqFixture.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"

#include "host/QKFieldsSite.h"
#include "host/QKObjectList.h"
#include "host/QKTarqJobs.h"
#include "host/QKTarqRequests.h"
#include "host/core/QKHostClient.h"
#include "support/ObjectsRequester.h"
#include "support/UnlinkRequest.h"
#include "tessel/core/TsStringTable.h"

#include <functional>
#include <memory>

namespace {

using TarqRequests = TarqFixture;

TEST_F(TarqRequests, KoraltPlacementRules) {
    // An object already under its template is reused and takes the new id.
    auto* known = static_cast<QKControlCard*>(router->objectCopy());
    known->setObjectName("RTR-OLD");
    known->setObjectId("OLDID");
    known->setIconText("IP Router - RTR-OLD");
    resourceCtl.addObject(known, router);

    // The reply is a header word and count, then seven fields per record: id, display name, object
    // name, class, type, aggregate child type and keyword. The expected rows show the display name
    // falling back to the object name when empty, as A2 does.
    QKQueryResults list =
        parseObjectList(fx.site, tarqSite,
                        "'Found:' 4 "
                        "A1 'Boston core' 'RTR-BOS' 'LtRouter' 'CORE' '' 'IP_ROUTER' "
                        "A2 '' 'RTR-CHI' 'LtRouter' ' CORE ' 'AGG' ' IP_ROUTER ' "
                        "A3 'x' 'RTR-OLD' 'LtRouter' 'CORE' '' 'IP_ROUTER' "
                        "A4 'Strange box' 'BOX-1' 'LtBox' 'ODD' '' 'NOPE'",
                        QKPersonality::koralt);
    // The first status line joins the header word and the count, so 'Found:' 4 gives "Found: 4".
    EXPECT_EQ(fx.site.statuses.front(), "Found: 4");
    ASSERT_EQ(list.size(), 4u);

    // One row per list entry, in reply order. Row 2 checks only text and id, because that entry
    // reuses the existing node.
    struct Expect {
        const char* text;
        const char* id;
        const char* first;
        const char* type;
        const char* cls;
        const char* aggChild;
    } expect[] = {
        {"IP Router - Boston core", "A1", "Boston core", "CORE", "LtRouter", ""},
        {"IP Router - RTR-CHI", "A2", "RTR-CHI", " CORE ", "LtRouter", "AGG"},
        {"IP Router - RTR-OLD", "A3", "", "", "", ""},
        {"Other resource - Strange box", "A4", "'BOX-1'", "ODD", "LtBox", ""},
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        QKControlCard* o = list[i].liveObject();
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->iconText(), expect[i].text);
        EXPECT_EQ(o->objectId(), expect[i].id);
        // The reused node keeps its own controls and class and takes only the new id A3, so its
        // other fields are not compared.
        if (i == 2) {
            EXPECT_EQ(o, known);
            continue;
        }
        // Under OTHER the first control holds the name still in its quotes, as "'BOX-1'" shows.
        // The router entries hold the bare display name.
        EXPECT_EQ(o->firstControl()->value(), expect[i].first);
        // A2's TYPE keeps its surrounding spaces, yet its keyword ' IP_ROUTER ', also padded,
        // still put it under the router template.
        EXPECT_EQ(o->findControl("TYPE")->value(), expect[i].type);
        EXPECT_EQ(o->tarqClass(), expect[i].cls);
        EXPECT_EQ(o->aggChildType(), expect[i].aggChild);
        EXPECT_EQ(o->objType().subtype, objSubtypeTarqObject);
        EXPECT_TRUE(o->isInstance());
        // In the koralt personality every entry, OTHER included, is placed in the resource
        // container.
        EXPECT_EQ(list[i].container, &resourceCtl);
    }
    // A record whose keyword NOPE matches no template lands under OTHER, which also keeps its
    // class in a CLASS control.
    EXPECT_EQ(list[3].object->findControl("CLASS")->value(), "LtBox");
    EXPECT_EQ(list[3].object->parent(), other);
    // Sorted by text once the reply was placed.
    EXPECT_EQ(texts(resourceCtl, router),
              (std::vector<TsString>{"IP Router - Boston core", "IP Router - RTR-CHI",
                                     "IP Router - RTR-OLD"}));
}

// In the tarqView personality records go under class cards below classesRoot in the TARQ
// container. A class card is made on a class's first record and reused after that.
TEST_F(TarqRequests, TarqViewMakesEachNewClassOnce) {
    QKQueryResults list = parseObjectList(fx.site, tarqSite,
                                          "'Found:' 3 "
                                          "B1 'Hub one' 'HUB-1' 'LtHub' '' '' 'IP_HUB' "
                                          "B2 '' 'HUB-2' 'LtHub' '' '' 'IP_HUB' "
                                          "R1 '' 'RTR-1' 'LtRouter' 'CORE' '' 'IP_ROUTER'",
                                          QKPersonality::tarqView);
    ASSERT_EQ(list.size(), 3u);
    // Two LtHub records give one new class card. LtRouter's card already existed, so the root has
    // exactly two.
    EXPECT_EQ(texts(tarqCtl, classesRoot), (std::vector<TsString>{"LtHub", "LtRouter"}));
    QKControlCard* hubClass = findTarqClassCard("LtHub");
    ASSERT_NE(hubClass, nullptr);
    EXPECT_EQ(hubClass->objType(), (sObjType{objTarqClass, 0}));
    EXPECT_EQ(hubClass->iconId(), iconTarqClass);
    EXPECT_EQ(hubClass->helpPanelId(), helpPanelTarqClasses);
    EXPECT_EQ(hubClass->description(), "LtHub");
    EXPECT_EQ(texts(tarqCtl, hubClass), (std::vector<TsString>{"HUB-1", "HUB-2"}));
    // Here the node's text and description are the object name HUB-1; the display name 'Hub one'
    // is not used.
    QKControlCard* hub1 = list[0].object;
    EXPECT_EQ(hub1->parent(), hubClass);
    EXPECT_EQ(hub1->objType(), (sObjType{objTarqObject, objSubtypeTarqObject}));
    EXPECT_EQ(hub1->iconId(), iconResource);
    EXPECT_EQ(hub1->description(), "HUB-1");
    // R1 joins the existing router class card rather than a new one.
    EXPECT_EQ(list[2].object->parent(), routerClass);

    // A later reply finds the class it made.
    list = parseObjectList(fx.site, tarqSite, "'Found:' 1 B1 '' 'HUB-1' 'LtHub' '' '' ''",
                           QKPersonality::tarqView);
    // Same name in the same class returns the node already made, even with an empty keyword.
    EXPECT_EQ(list[0].object, hub1);
    EXPECT_EQ(texts(tarqCtl, classesRoot).size(), 2u);
}

TEST_F(TarqRequests, ListEntriesForgetObjectsThatWereDeleted) {
    // Any header word is accepted; 'F' is read the same as 'Found:'.
    QKQueryResults list = parseObjectList(fx.site, tarqSite,
                                          "'F' 2 A1 '' 'R1' 'LtRouter' 'CORE' '' 'IP_ROUTER' "
                                          "A2 '' 'R2' 'LtRouter' 'CORE' '' 'IP_ROUTER'",
                                          QKPersonality::koralt);
    ASSERT_EQ(list.size(), 2u);
    // After this delete the entry's object pointer dangles.
    resourceCtl.deleteObject(list[0].object);
    // A new object may take the freed address; the entry still knows.
    auto* fresh = static_cast<QKControlCard*>(router->objectCopy());
    resourceCtl.addObject(fresh, router);
    EXPECT_EQ(list[0].liveObject(), nullptr);
    EXPECT_NE(list[1].liveObject(), nullptr);
}

// In each case the first record of a name makes or finds the node and later records of that name
// reuse it. The last record's id is the one that stays, and every entry of that name points at the
// one node.
TEST_F(TarqRequests, RepeatedNamesInOneReplyShareOneNode) {
    // Already under the OTHER template before each reply.
    auto* known = static_cast<QKControlCard*>(other->objectCopy());
    known->setObjectName("BOX-OLD");
    known->setIconText("Other resource - BOX-OLD");
    resourceCtl.addObject(known, other);

    struct Case {
        const char* what;
        QKPersonality personality;
        const char* records;
        // A function, because the LtSwitch class card exists only after that case's reply has been
        // parsed.
        std::function<QKControlCard*()> parent;
        // In case two the text comes from the first record ('one') while the id comes from the
        // last (O2), beside the untouched BOX-OLD.
        std::vector<TsString> children; // texts under the parent afterwards, sorted
        std::vector<TsString> ids;      // their object ids
        // In case four, H1/H2/H3 give {0, 1, 0}: the third entry points back at the HUB-A node
        // made by the first.
        std::vector<std::size_t> entry; // the child that list entry i stands for
    } cases[] = {
        {"a new name twice under its template: the first makes the node, the last id stays",
         QKPersonality::koralt,
         "N1 'first' 'RTR-NEW' 'LtRouter' 'CORE' '' 'IP_ROUTER' "
         "N2 'second' 'RTR-NEW' 'LtRouter' 'CORE' '' 'IP_ROUTER'",
         [&] { return router; },
         {"IP Router - first"},
         {"N2"},
         {0, 0}},
        {"a new name twice under OTHER, the keywords sorting against the reply",
         QKPersonality::koralt,
         "O1 'one' 'BOX-NEW' 'LtBox' 'ODD' '' 'ZULU' O2 'two' 'BOX-NEW' 'LtBox' 'ODD' '' 'ALPHA'",
         [&] { return other; },
         {"Other resource - BOX-OLD", "Other resource - one"},
         {"OLD", "O2"},
         {1, 1}},
        {"a known name twice under OTHER",
         QKPersonality::koralt,
         "K1 '' 'BOX-OLD' 'LtBox' 'ODD' '' 'ZULU' K2 '' 'BOX-OLD' 'LtBox' 'ODD' '' 'ALPHA'",
         [&] { return other; },
         {"Other resource - BOX-OLD"},
         {"K2"},
         {0, 0}},
        {"a name, another, the first again",
         QKPersonality::koralt,
         "H1 '' 'HUB-A' 'LtHub' '' '' 'IP_HUB' H2 '' 'HUB-B' 'LtHub' '' '' 'IP_HUB' "
         "H3 '' 'HUB-A' 'LtHub' '' '' 'IP_HUB'",
         [&] { return hub; },
         {"IP Hub - HUB-A", "IP Hub - HUB-B"},
         {"H3", "H2"},
         {0, 1, 0}},
        {"TARQView: a new name twice in a new class",
         QKPersonality::tarqView,
         "T1 '' 'SW-1' 'LtSwitch' '' '' '' T2 '' 'SW-1' 'LtSwitch' '' '' ''",
         [&] { return findTarqClassCard("LtSwitch"); },
         {"SW-1"},
         {"T2"},
         {0, 0}},
        {"TARQView: a new name twice in a known class, between others",
         QKPersonality::tarqView,
         "R1 'x' 'RTR-9' 'LtRouter' '' '' '' R2 '' 'RTR-1' 'LtRouter' '' '' '' "
         "R3 'y' 'RTR-9' 'LtRouter' '' '' ''",
         [&] { return routerClass; },
         {"RTR-1", "RTR-9"},
         {"R2", "R3"},
         {1, 0, 1}},
    };
    for (const auto& c : cases) {
        known->setObjectId("OLD");
        // The header claims 9 records while each case has two or three. Only placement is checked
        // here, not the status.
        TsString reply = "'Found:' 9 ";
        reply += c.records;
        QKQueryResults list = parseObjectList(fx.site, tarqSite, reply, c.personality);
        QKControlCard* parent = c.parent();
        ASSERT_NE(parent, nullptr) << c.what;
        // tarqView cases place into the TARQ container; koralt cases place into the resource
        // container.
        TsCnrCtl& ctl = c.personality == QKPersonality::tarqView ? tarqCtl : resourceCtl;
        EXPECT_EQ(texts(ctl, parent), c.children) << c.what;
        std::vector<TsString> ids;
        // Ids are read in tree order, which matches the sorted text order of children.
        for (TsCnrObj* o : ctl.tree().childrenOf(parent))
            ids.push_back(static_cast<QKControlCard*>(o)->objectId());
        EXPECT_EQ(ids, c.ids) << c.what;
        ASSERT_EQ(list.size(), c.entry.size()) << c.what;
        for (std::size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i].liveObject(), child(ctl, parent, c.entry[i]))
                << c.what << ", entry " << i;
        // The children are copied first because deleting changes the tree's list. Known is kept,
        // so the next case starts from the same single OTHER child.
        for (TsCnrObj* o : std::vector<TsCnrObj*>(ctl.tree().childrenOf(parent)))
            if (o != known)
                ctl.deleteObject(o);
    }
}

// QKChildIndex is built from a parent's current children. added() records nodes not yet in the
// tree. find(name, id) returns the match and gives it the id. A find that meets a node deleted
// from the tree returns null and marks the index stale until rebuild().
TEST_F(TarqRequests, ChildIndexKnowsTheChildrenItMadeBeforeTheyAreInTheTree) {
    auto* kept = static_cast<QKControlCard*>(router->objectCopy());
    kept->setObjectName("KEPT");
    resourceCtl.addObject(kept, router);
    auto* gone = static_cast<QKControlCard*>(router->objectCopy());
    gone->setObjectName("GONE");
    resourceCtl.addObject(gone, router);
    QKChildIndex index(resourceCtl.tree().childrenOf(router), router);
    // The unique_ptr owns MADE because it never enters the tree and must be freed by the test.
    auto made = std::unique_ptr<QKControlCard>(static_cast<QKControlCard*>(router->objectCopy()));
    made->setObjectName("MADE");
    index.added(made.get());
    EXPECT_EQ(index.find("MADE", "1"), made.get()) << "waiting outside the tree";
    EXPECT_FALSE(index.stale());

    // The operator deletes a child between two batches.
    resourceCtl.deleteObject(gone);
    // GONE was deleted from the tree after the index was built, so no dangling pointer comes back.
    EXPECT_EQ(index.find("GONE", "2"), nullptr);
    ASSERT_TRUE(index.stale());
    // Rebuilding from the tree's current children keeps what added() recorded, as the MADE lookup
    // below shows.
    index.rebuild(resourceCtl.tree().childrenOf(router));
    EXPECT_FALSE(index.stale());
    EXPECT_EQ(index.find("KEPT", "3"), kept);
    EXPECT_EQ(index.find("MADE", "4"), made.get()) << "the tree does not hold it yet";
    // find set the id passed with it on the node it returned.
    EXPECT_EQ(made->objectId(), "4");
    EXPECT_EQ(index.find("GONE", "5"), nullptr);
}

TEST_F(TarqRequests, MalformedListKeepsWhatCameBeforeAndSaysSo) {
    // The second record ends in an unclosed quote, so parsing stops there.
    QKQueryResults list = parseObjectList(
        fx.site, tarqSite, "'F' 2 A1 '' 'R1' 'LtRouter' 'CORE' '' 'IP_ROUTER' A2 'broken",
        QKPersonality::koralt);
    // The first record stays placed and listed.
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(lastStatus(), TsStringTable::format(textObjectListUnreadable, "2"));
}

// The Requester from the support code collects each delivered list and counts failures. Each
// reply() hands the job a destination.
TEST_F(TarqRequests, LocateDeliversTheListOrTellsTheRequester) {
    Requester window;
    locateObjects(fx.site, tarqSite, "RTR-BOS-01", "DisplayResourceName", QKPersonality::koralt,
                  window.reply());
    ASSERT_EQ(window.lists.size(), 1u);
    // The list holds node texts, here the template's prefix and the display name.
    EXPECT_EQ(window.lists[0], (std::vector<TsString>{"IP Router - Boston core router"}));

    // Header alone: an empty list is still delivered.
    locateObjects(fx.site, tarqSite, "NOTHING-LIKE-IT", "DisplayResourceName",
                  QKPersonality::koralt, window.reply());
    ASSERT_EQ(window.lists.size(), 2u);
    EXPECT_TRUE(window.lists[1].empty());

    // A refused list is destroyed by the job (the leak check would say otherwise).
    QKResultsReply refused = window.reply();
    window.refuse();
    locateObjects(fx.site, tarqSite, "RTR-NYC-01", "DisplayResourceName", QKPersonality::koralt,
                  refused);
    // Nothing was delivered, so the count stays at 2.
    EXPECT_EQ(window.lists.size(), 2u);

    // The host's failure: status line, box titled TARQ Locate, 4236.
    host().faults().set("ZYPLocate", *hostd::Fault::parse("rc:8:No TARQ today"));
    locateObjects(fx.site, tarqSite, "RTR", "DisplayResourceName", QKPersonality::koralt,
                  window.reply());
    EXPECT_EQ(window.failures, 1);
    ASSERT_FALSE(fx.site.boxes.empty());
    EXPECT_EQ(fx.site.boxes.back().title, "TARQ Locate");
    // The status line shows the same text as the box.
    EXPECT_EQ(lastStatus(), fx.site.boxes.back().text);
}

// Each fault is set for every host call. A locate, a query and a get children then each fail
// without delivering lists or changing either tree's object count.
TEST_F(TarqRequests, TransportFailuresLeaveTheTreesAsTheyWere) {
    Requester window;
    tarqSite.personalityValue = QKPersonality::tarqView;
    const std::size_t before = resourceCtl.objectCount() + tarqCtl.objectCount();
    int expectedFailures = 0;
    // The previous settings are kept so they can be restored after the loop.
    QKHost::sHostClientSettings settings = QKHost::hostClientSettings();
    QKHost::sHostClientSettings quick = settings;
    // A 300 ms receive timeout ends the hang case quickly.
    quick.receiveTimeoutMs = 300;
    QKHost::setHostClientSettings(quick);
    // Whether a reply came back at all: the failure of a reply is the locate's to show,
    // a failed exchange has shown its own box.
    const struct {
        const char* fault;
        bool replied;
    } cases[] = {{"truncated", true}, {"empty", false}, {"hang", false}, {"rc:12:Refused", true}};
    for (const auto& [fault, replied] : cases) {
        host().faults().set("*", *hostd::Fault::parse(fault));
        locateObjects(fx.site, tarqSite, "RTR*", "DisplayResourceName", QKPersonality::koralt,
                      window.reply());
        EXPECT_EQ(window.failures, ++expectedFailures) << fault;
        ASSERT_FALSE(fx.site.boxes.empty()) << fault;
        // A host reply that reports failure gets a TARQ Locate box. A failed exchange gets the
        // Visual KORALT box instead.
        EXPECT_EQ(fx.site.boxes.back().title, replied ? "TARQ Locate" : "Visual KORALT") << fault;
        EXPECT_TRUE(window.lists.empty() || window.lists.back().empty()) << fault;
        const std::size_t lists = window.lists.size();
        // "TESTER" and "s3cret" open the query; s3cret is the password, also set on the site later
        // in this file.
        queryObjects(fx.site, tarqSite,
                     "\"TESTER\" \"s3cret\" \"100\" \"*\" \"HUB*\" \"\" \"\" \"\" \"\" \"=\" "
                     "\"\" \"\" \"\" \"=\" \"\"",
                     QKPersonality::tarqView, window.reply());
        EXPECT_EQ(window.failures, ++expectedFailures) << fault;
        // The failed query appended no list.
        EXPECT_EQ(window.lists.size(), lists) << fault;
        // Statuses are cleared so lastStatus can only be what retrieveNodeChildren wrote.
        fx.site.statuses.clear();
        EXPECT_NE(retrieveNodeChildren(fx.site, tarqSite, routerClass, &tarqCtl), 0) << fault;
        EXPECT_FALSE(lastStatus().isEmpty()) << fault;
        EXPECT_EQ(resourceCtl.objectCount() + tarqCtl.objectCount(), before) << fault;
    }
    // Restores the settings saved above.
    QKHost::setHostClientSettings(settings);
}

TEST_F(TarqRequests, QueryRefusesATextItCannotSendWhole) {
    Requester window;
    // The password carries an embedded quote, so the text cannot be sent as whole quoted fields
    // and is refused.
    queryObjects(fx.site, tarqSite, "\"TESTER\" \"s3\"cret\"", QKPersonality::tarqView,
                 window.reply());
    EXPECT_EQ(window.failures, 1);
    EXPECT_EQ(lastStatus(), TsStringTable::get(textQueryQuoteRefused));
    // The host log is empty, so the refusal came before any exchange.
    EXPECT_TRUE(fx.log.content.empty()) << "nothing was sent";

    queryObjects(fx.site, tarqSite,
                 "\"TESTER\" \"s3cret\" \"100\" \"*\" \"HUB*\" \"\" \"\" \"\" \"\" \"=\" \"\" "
                 "\"\" \"\" \"=\" \"\"",
                 QKPersonality::tarqView, window.reply());
    ASSERT_EQ(window.lists.size(), 1u);
    // In tarqView the delivered text is the object name alone.
    EXPECT_EQ(window.lists[0], (std::vector<TsString>{"HUB-BOS-3F"}));
    // Checks the fixture's records for the password s3cret.
    expectPasswordNowhere();
}

TEST_F(TarqRequests, GetChildrenOfAClassExpandsItSorted) {
    tarqSite.personalityValue = QKPersonality::tarqView;
    // Getting children of a class card fetches its objects, places them sorted and expands the
    // card.
    retrieveChildrenOfSelection(fx.site, tarqSite, sObjectRecord(routerClass, &tarqCtl));
    EXPECT_EQ(texts(tarqCtl, routerClass),
              (std::vector<TsString>{"RTR-BOS-01", "RTR-CHI-01", "RTR-NYC-01"}));
    EXPECT_TRUE(routerClass->isExpanded());
    EXPECT_EQ(lastStatus(), "Objects of class LtRouter: 3");
    // The first status announces the retrieval; the last gives the count.
    EXPECT_EQ(fx.site.statuses.front(), "Retrieving objects from class LtRouter");
    // Asked again: nodes of the same name are reused.
    retrieveChildrenOfSelection(fx.site, tarqSite, sObjectRecord(routerClass, &tarqCtl));
    EXPECT_EQ(texts(tarqCtl, routerClass).size(), 3u);
}

// In koralt only objects whose keyword matches the template's keyword become children, whatever
// the host returns for the class.
TEST_F(TarqRequests, GetChildrenInKoraltCountsOnlyItsKeyword) {
    // LtHost holds one object of keyword IP_HOST; the hub template asks for IP_HUB.
    hub->setTarqClass("LtHost");
    // The call succeeds and reports 0 objects, since LtHost's one object carries a different
    // keyword.
    EXPECT_EQ(retrieveNodeChildren(fx.site, tarqSite, hub, &resourceCtl), 0);
    EXPECT_EQ(lastStatus(), "Objects of class LtHost: 0");
    EXPECT_TRUE(texts(resourceCtl, hub).empty());
    hub->setTarqClass("LtHub");
    EXPECT_EQ(retrieveNodeChildren(fx.site, tarqSite, hub, &resourceCtl), 0);
    EXPECT_EQ(lastStatus(), "Objects of class LtHub: 1");
    QKControlCard* c = child(resourceCtl, hub, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->iconText(), "IP Hub - Boston third floor hub");
    // The child takes the class of the node it was fetched for.
    EXPECT_EQ(c->tarqClass(), "LtHub") << "the node's class";
    EXPECT_EQ(c->firstControl()->value(), "Boston third floor hub");
}

// Getting children of a folder walks its templates in order. A hard host failure on one template
// ends the walk, so templates after it get nothing.
TEST_F(TarqRequests, FolderWalkStopsAtTheFirstHardFailure) {
    // The root folder's templates: router (LtRouter), hub (LtHub), other (none).
    hub->setTarqClass("LtUnknown"); // the host answers 8 for it
    // This template is added after the hub, so it comes later in the walk.
    auto* last =
        add(resourceCtl, resourceRoot, "Switch", "ATM_SWITCH", "", "LtSwitch", objResource);
    retrieveChildrenOfSelection(fx.site, tarqSite, sObjectRecord(resourceRoot, &resourceCtl));
    EXPECT_FALSE(texts(resourceCtl, router).empty());
    EXPECT_TRUE(texts(resourceCtl, last).empty()) << "the walk stopped at the hub";
}

// A view card's stored query holds no password; the site's password is joined to it before
// sending. A password with a quote is refused before anything is sent.
TEST_F(TarqRequests, StoredQueryRefusesAPasswordThatBreaksItsQuotes) {
    auto* view = add(resourceCtl, resourceRoot, "Hubs", "IP_HUB", "", "", objResource);
    view->setTarqViewQuery("\"\" \"\" \"LtHub\" \"\" \"\" \"=\" \"\" \"\" \"\" \"=\" \"\"");
    fx.site.pass = "a\"b";
    EXPECT_NE(retrieveNodeChildren(fx.site, tarqSite, view, &resourceCtl), 0);
    EXPECT_TRUE(fx.log.content.empty());
    EXPECT_EQ(lastStatus(), TsStringTable::get(textQueryQuoteRefused));
    fx.site.pass = "s3cret";
    EXPECT_EQ(retrieveNodeChildren(fx.site, tarqSite, view, &resourceCtl), 0);
    // The status before the last announces the query with the view's name.
    EXPECT_EQ(fx.site.statuses[fx.site.statuses.size() - 2], "Querying TARQ for Hubs objects...");
    expectPasswordNowhere();
}

TEST_F(TarqRequests, DeleteTheOnlyChildOfAnExpandedFolder) {
    ownHost();
    tarqSite.personalityValue = QKPersonality::tarqView;
    retrieveChildrenOfSelection(fx.site, tarqSite, sObjectRecord(routerClass, &tarqCtl));
    // Leave one child.
    while (tarqCtl.tree().childrenOf(routerClass).size() > 1)
        tarqCtl.deleteObject(child(tarqCtl, routerClass, 1));
    QKControlCard* only = child(tarqCtl, routerClass, 0);
    ASSERT_TRUE(routerClass->isExpanded());
    const TsString id = only->objectId();

    // Answering no to the confirmation leaves the object in the host store.
    fx.site.answers = {TsAnswer::no};
    deleteObject(fx.site, sObjectRecord(only, &tarqCtl), TsWindowHandle());
    EXPECT_TRUE(host().store().findObject(id.str()).has_value());

    // Yes confirms the delete; ok closes the finished box.
    fx.site.answers = {TsAnswer::yes, TsAnswer::ok};
    deleteObject(fx.site, sObjectRecord(only, &tarqCtl), TsWindowHandle());
    EXPECT_FALSE(host().store().findObject(id.str()).has_value());
    EXPECT_TRUE(tarqCtl.tree().childrenOf(routerClass).empty());
    // Losing its last child collapses the class card.
    EXPECT_FALSE(routerClass->isExpanded());
    // Three boxes: the declined confirmation, the accepted one, and the result.
    ASSERT_EQ(fx.site.boxes.size(), 3u);
    EXPECT_EQ(fx.site.boxes[1].title, "TARQ object delete");
    // The confirmation has its second button as the default.
    EXPECT_EQ(fx.site.boxes[1].defaultButton, 2);
    // "deleted" has 7 characters, so the result text ends with that word.
    EXPECT_EQ(fx.site.boxes[2].text.indexOf("deleted"), fx.site.boxes[2].text.length() - 7);
    EXPECT_FALSE(fx.site.boxes[2].ownedByMain);
}

TEST_F(TarqRequests, DeleteFailureLeavesTheTree) {
    // The host store holds no object with this id, so the host delete fails.
    auto* ghost = static_cast<QKControlCard*>(routerClass->objectCopy());
    ghost->setObjectId("00000000000AFFFF");
    ghost->setObjectName("GHOST");
    tarqCtl.addObject(ghost, routerClass);
    fx.site.answers = {TsAnswer::yes, TsAnswer::ok};
    deleteObject(fx.site, sObjectRecord(ghost, &tarqCtl), TsWindowHandle());
    // The node stays in the tree after the failure.
    EXPECT_TRUE(tarqCtl.tree().contains(ghost));
    EXPECT_EQ(fx.site.boxes.back().icon, sHostBox::Information);
}

TEST_F(TarqRequests, SetFieldRules) {
    ownHost();
    TsString id = "00000000000A0001";
    TsString cls = "LtRouter";
    // id and class are passed by reference and may be rewritten.
    EXPECT_EQ(setObjectField(fx.site, id, "RTR-BOS-01", cls, "SnmpPort", "INTEGER", "162"), 0);
    // With a 16-character id the call replaces the class with N-U-L-L, and no class is sent.
    EXPECT_EQ(cls, "N-U-L-L") << "a 16-character id sends no class";
    EXPECT_EQ(lastStatus(),
              "Saving field SnmpPort to RTR-BOS-01 received TARQ return/reason codes: 0/0");
    EXPECT_EQ(host().store().field("00000000000A0001", "SnmpPort")->value, "162");
    // The type goes quoted and the value unquoted in what was sent.
    EXPECT_NE(fx.log.content.find("'INTEGER' 162"), std::string::npos);

    TsString empty;
    TsString cls2 = "LtRouter";
    // An empty id fails. The call writes "0" back into it and leaves the class alone.
    EXPECT_NE(setObjectField(fx.site, empty, "X", cls2, "SnmpPort", "INTEGER", "1"), 0);
    EXPECT_EQ(empty, "0");
    EXPECT_EQ(cls2, "LtRouter");

    // The server's own refusal, without TARQ codes, is no success, even with a negative
    // return code word (the send counts positive codes only). TARQ's codes behind a
    // non-zero word are shown, and their return code counts.
    const TsString codesShown =
        "Saving field SnmpPort to RTR-BOS-01 received TARQ return/reason codes: ";
    // Return code -4 yields 8, because only positive codes count as failure. Behind rc 8 the TARQ
    // codes 12/34 make the result 12; behind rc 4 the codes 0/7 make it 0.
    const struct {
        const char* fault;
        int code;
        TsString status;
    } answers[] = {
        {"rc:12:Not now", 12, "Not now"},
        {"rc:-4:Not now", 8, "Not now"},
        {"rc:8:MRQV68001I 12 34 Field is read-only", 12, TsString(codesShown) += "12/34"},
        {"rc:4:MRQV68001I 0 7 Stored with a warning", 0, TsString(codesShown) += "0/7"},
        {"empty", 8, "No data returned."},
    };
    for (const auto& a : answers) {
        host().faults().set("ZYPSetTARQField", *hostd::Fault::parse(a.fault));
        TsString id3 = "00000000000A0001";
        // An empty class with a 16-character id.
        TsString cls3;
        EXPECT_EQ(setObjectField(fx.site, id3, "RTR-BOS-01", cls3, "SnmpPort", "INTEGER", "163"),
                  a.code)
            << a.fault;
        EXPECT_EQ(lastStatus(), a.status) << a.fault;
    }
    expectPasswordNowhere();
}

// Stands in for a show-fields request's busy window: keeps the progress it is told.
struct ProgressRecorder : TsEventTarget {
    // Hands the request the slot's reply address, so progress reaches this recorder.
    explicit ProgressRecorder(QKFieldsRequest& request) {
        request.attachBusyWindow(progress.replyTo());
    }
    // Retires the target in the destructor body, before seen and progress are destroyed.
    ~ProgressRecorder() override { retire(); }
    std::vector<QKFieldsProgress> seen;
    // Appends each progress value in arrival order.
    TsReplySlot<QKFieldsProgress> progress{*this,
                                           [this](QKFieldsProgress p) { seen.push_back(p); }};
};

// A show-fields request on a card copy hands one report to the fields site. Its busy window sees
// replied then done, and the status reports the end.
TEST_F(TarqRequests, ShowFieldsHandsTheReportOn) {
    auto* copy = static_cast<QKControlCard*>(routerClass->objectCopy());
    copy->setObjectId("00000000000A0001");
    copy->setObjectName("RTR-BOS-01");
    const int before = fieldsSite.count.load();
    auto shown = std::make_shared<QKFieldsRequest>();
    ProgressRecorder shownBusy(*shown);
    showObjectFields(fx.site, tarqSite, fieldsSite, sObjectRecord(copy, &tarqCtl), shown);
    EXPECT_EQ(fieldsSite.count.load(), before + 1);
    EXPECT_TRUE(fieldsSite.last.startsWith("MRQV68001I 0 0 TARQView display of object"));
    EXPECT_EQ(shownBusy.seen,
              (std::vector<QKFieldsProgress>{QKFieldsProgress::replied, QKFieldsProgress::done}));
    EXPECT_EQ(lastStatus(), "Retrieving fields from RTR-BOS-01 finished.");

    // Gone from TARQ: failed and the host's words.
    copy->setObjectId("00000000000AFFFF");
    auto gone = std::make_shared<QKFieldsRequest>();
    ProgressRecorder goneBusy(*gone);
    showObjectFields(fx.site, tarqSite, fieldsSite, sObjectRecord(copy, &tarqCtl), gone);
    EXPECT_EQ(goneBusy.seen, std::vector<QKFieldsProgress>{QKFieldsProgress::failed});
    EXPECT_EQ(fx.site.boxes.back().text, TsStringTable::get(textObjectGone));

    // Cancelled meanwhile: nothing more.
    auto cancelled = std::make_shared<QKFieldsRequest>();
    ProgressRecorder cancelledBusy(*cancelled);
    // Cancelled before the job runs: no box and no progress at all.
    cancelled->cancel();
    const std::size_t boxes = fx.site.boxes.size();
    showObjectFields(fx.site, tarqSite, fieldsSite, sObjectRecord(copy, &tarqCtl), cancelled);
    EXPECT_EQ(fx.site.boxes.size(), boxes);
    EXPECT_TRUE(cancelledBusy.seen.empty());
    // The copy was never added to a tree, so the test frees it.
    delete copy;
    expectPasswordNowhere();
}

TEST_F(TarqRequests, UnlinkRemovesTheOtherItem) {
    ownHost();
    // A container standing for a fields window's link list.
    TsCnrCtl links{3000, &frame};
    // The support helper builds the request from the two peers in links.
    sUnlinkRequest r = unlinkPeers(links);
    fx.site.answers = {TsAnswer::yes, TsAnswer::ok};
    // Success removes the other item from links, and the finished box belongs to the window.
    EXPECT_EQ(unlinkObjects(fx.site, r, TsWindowHandle(&frame)), 0);
    EXPECT_EQ(links.objectCount(), 0u);
    EXPECT_EQ(fx.site.boxes.back().text, "Unlink of objects RTR-BOS-01 and RTR-NYC-01 finished.");
    EXPECT_TRUE(fx.site.boxes.back().ownedByWindow);
    EXPECT_EQ(lastStatus(),
              "Unlinking objects RTR-BOS-01 and RTR-NYC-01 received TARQ return/reason codes: 0/0");

    // Not linked any more: the codes in a box, nothing removed.
    auto* again = CardBuilder().description("RTR-NYC-01").build();
    links.addObject(again);
    r.setOther(&links, again);
    fx.site.answers = {TsAnswer::yes, TsAnswer::ok};
    unlinkObjects(fx.site, r, TsWindowHandle(&frame));
    EXPECT_EQ(links.objectCount(), 1u);
    // The codes text begins exactly where "received" first appears in the box.
    EXPECT_EQ(fx.site.boxes.back().text.indexOf("received TARQ return/reason codes: 8/8"),
              fx.site.boxes.back().text.indexOf("received"));

    // No reply at all: the exchange's own words in the window's box and on the status
    // line, its code handed back, nothing removed.
    host().faults().set("*", *hostd::Fault::parse("empty"));
    // Three answers are queued: the confirmation plus room for two boxes.
    fx.site.answers = {TsAnswer::yes, TsAnswer::ok, TsAnswer::ok};
    // The exchange's own code 8 comes back, and nothing is removed.
    EXPECT_EQ(unlinkObjects(fx.site, r, TsWindowHandle(&frame)), 8);
    EXPECT_EQ(links.objectCount(), 1u);
    EXPECT_EQ(fx.site.boxes.back().text, "No data returned.");
    EXPECT_TRUE(fx.site.boxes.back().ownedByWindow);
    EXPECT_EQ(lastStatus(), "No data returned.");
    expectPasswordNowhere();
}

} // namespace

namespace {

// The jobs on their own threads, the GUI thread serving the trees meanwhile.
TEST_F(TarqRequests, JobsRunBesideTheGuiThread) {
    tarqSite.personalityValue = QKPersonality::tarqView;
    // Each wait allows 20000 ms for the thread to end; a timeout fails the expectation without
    // stopping the test.
    auto wait = [](std::shared_ptr<TsThread> t) {
        EXPECT_TRUE(TsApplication::waitUntil([&] { return t->ended(); }, 20000));
    };
    // The job fetches routerClass's three objects while this thread keeps serving the trees.
    wait(TsThread::start(std::make_shared<QKGetChildrenJob>(fx.site, tarqSite,
                                                            sObjectRecord(routerClass, &tarqCtl))));
    EXPECT_EQ(texts(tarqCtl, routerClass).size(), 3u);

    Requester window;
    wait(TsThread::start(std::make_shared<QKLocateJob>(fx.site, tarqSite, "HUB-BOS-3F",
                                                       "DisplayResourceName",
                                                       QKPersonality::tarqView, window.reply())));
    ASSERT_EQ(window.lists.size(), 1u);
    EXPECT_EQ(window.lists[0], (std::vector<TsString>{"HUB-BOS-3F"}));

    // A requester that closed before the reply gets nothing; the objects are placed.
    auto gone = std::make_unique<Requester>();
    auto job =
        std::make_shared<QKLocateJob>(fx.site, tarqSite, "ATM-SPINE-1", "DisplayResourceName",
                                      QKPersonality::tarqView, gone->reply());
    gone.reset();
    wait(TsThread::start(job));
    // Placement still happens: the reply's LtSwitch class card now exists.
    EXPECT_NE(findTarqClassCard("LtSwitch"), nullptr);

    // A card copy of the first router child, so the job reads fields of a known object.
    auto* copy = static_cast<QKControlCard*>(child(tarqCtl, routerClass, 0)->objectCopy());
    const int before = fieldsSite.count.load();
    // A fresh request; the fields site count rises by one report.
    wait(TsThread::start(std::make_shared<QKShowFieldsJob>(fx.site, tarqSite, fieldsSite,
                                                           sObjectRecord(copy, &tarqCtl),
                                                           std::make_shared<QKFieldsRequest>())));
    EXPECT_EQ(fieldsSite.count.load(), before + 1);
}

} // namespace
