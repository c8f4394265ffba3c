// The TARQ store browsed the way an operator browses it: the real main window with the
// sample card definitions, koralt-hostd with its sample store on a free loopback port,
// and the trees' pop-up menus chosen with the mouse. Get names, show fields, delete,
// unlink, locate and set a field, in both personalities, and each with the host's
// failures giving a clear message and leaving the trees as they were.
#include "gui/QKMainWindow.h"
#include "gui/QKMainWindowSites.h"
#include "host/QKFieldsSite.h"
#include "host/QKObjectList.h"
#include "host/QKTarqJobs.h"
#include "host/QKTarqRequests.h"
#include "host/core/QKHostClient.h"
#include "model/QKControlCard.h"
#include "model/core/QKIds.h"
#include "support/AppHarness.h"
#include "support/FakeFieldsWindowSite.h"
#include "support/SampleHost.h"
#include "support/UnlinkRequest.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsFrameWindow.h"
#include "tessel/qt/TsMessageBox.h"
#include "tessel/testing/TsDialogScripts.h"
#include "tessel/testing/TsOperatorInput.h"

#include "support/ObjectsRequester.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace {

class TarqRoad : public AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        openWindow();
        window->show();
        loadSampleCards();
        host.reachFrom(*window, "*");
    }
    void TearDown() override {
        QKHost::setHostClientSettings(QKHost::sHostClientSettings());
        host.stop();
        AppHarness::TearDown();
    }

    QKControlCard* find(TsCnrCtl* tree, const char* text) {
        QKControlCard* found = nullptr;
        tree->tree().forEach([&](TsCnrObj* o) {
            if (!found && o->iconText() == text)
                found = dynamic_cast<QKControlCard*>(o);
        });
        return found;
    }
    std::vector<TsString> childTexts(TsCnrCtl* tree, TsCnrObj* parent) {
        std::vector<TsString> out;
        for (TsCnrObj* o : tree->childrenOf(parent))
            out.push_back(o->iconText());
        return out;
    }
    // Right-clicks the object and chooses the item of the menu that opens.
    void choose(TsCnrCtl* tree, TsCnrObj* obj, unsigned long item, unsigned long menu) {
        ASSERT_TRUE(tsClickObject(*tree, obj, TsClick::right));
        ASSERT_EQ(tsShownMenu().menuId, menu);
        ASSERT_TRUE(tsChooseMenuItem(item));
        ASSERT_FALSE(tsPopupOpen());
    }
    bool waitFor(const std::function<bool()>& cond) {
        return TsApplication::waitUntil(cond, 20000);
    }
    TsString status() { return window->statusCombo()->text(); }
    void toTarqView() { ASSERT_TRUE(window->menuBar()->selectItem(cmdToTarqView)); }
    // Waits until the jobs started so far have ended (they report on the status line
    // last; a short settle covers the GUI work after it).
    void settle() {
        for (int i = 0; i < 20; ++i)
            TsApplication::processEvents();
    }

    SampleHost host; // its own: the tests delete objects and set fields
    // Outlives the test body: a wait that fails there leaves the job that reports to it
    // something to report to until the harness has seen every job end.
    FakeFieldsWindowSite recorder;
};

TEST_F(TarqRoad, GetNamesOfATemplateByItsStoredQueryInKoralt) {
    TsCnrCtl* res = window->resourceTree();
    QKControlCard* router = find(res, "IP Router");
    ASSERT_NE(router, nullptr);
    choose(res, router, cmdGetChildren, menuQueryTemplate);
    ASSERT_TRUE(waitFor([&] { return res->isExpanded(router); })) << status().str();
    EXPECT_EQ(childTexts(res, router), (std::vector<TsString>{"IP Router - Boston core router",
                                                              "IP Router - New York edge router",
                                                              "IP Router - RTR-CHI-01"}));
    EXPECT_EQ(status(), "TARQ query found: 3");
    auto* rtr = static_cast<QKControlCard*>(res->childrenOf(router)[0]);
    EXPECT_EQ(rtr->objectName(), "RTR-BOS-01");
    EXPECT_EQ(rtr->objType().subtype, objSubtypeTarqObject);
    EXPECT_EQ(rtr->findControl(mainCardOperand)->value(), "Boston core router");

    // The object's own menu: show its fields; the report reaches the fields site.
    mainWindowSites(window.get()).setFieldsWindowSite(&recorder);
    choose(res, rtr, cmdShowFields, menuTarqObject);
    ASSERT_TRUE(waitFor([&] { return recorder.count == 1; }));
    mainWindowSites(window.get()).setFieldsWindowSite(nullptr);
    std::lock_guard l(recorder.m);
    EXPECT_TRUE(recorder.last.startsWith(
        "MRQV68001I 0 0 TARQView display of object RTR-BOS-01 (00000000000A0001)"));
    ASSERT_TRUE(waitFor([&] { return status() == "Retrieving fields from RTR-BOS-01 finished."; }))
        << status().str();
}

TEST_F(TarqRoad, GetNamesOfARootFolderWalksItsTemplates) {
    TsCnrCtl* res = window->resourceTree();
    QKControlCard* root = nullptr;
    for (TsCnrObj* o : res->childrenOf(nullptr))
        for (TsCnrObj* c : res->childrenOf(o))
            if (c->iconText() == "IP Router")
                root = static_cast<QKControlCard*>(o);
    ASSERT_NE(root, nullptr);
    choose(res, root, cmdGetChildren, menuTreeRoot);
    QKControlCard* hub = find(res, "IP Hub");
    QKControlCard* sw = find(res, "ATM Switch");
    ASSERT_TRUE(waitFor([&] {
        return !res->childrenOf(sw).empty() && !res->childrenOf(hub).empty();
    })) << status().str();
    EXPECT_EQ(childTexts(res, hub), (std::vector<TsString>{"IP Hub - Boston third floor hub"}));
    EXPECT_EQ(childTexts(res, sw), (std::vector<TsString>{"ATM Switch - ATM spine switch"}));
}

TEST_F(TarqRoad, ClassesObjectsAndDeletingTheOnlyChildInTarqView) {
    toTarqView();
    TsCnrCtl* tarq = window->tarqTree();
    QKControlCard* hub = find(tarq, "LtHub");
    ASSERT_NE(hub, nullptr);
    choose(tarq, hub, cmdGetChildren, menuTarqClass);
    ASSERT_TRUE(waitFor([&] { return tarq->isExpanded(hub); })) << status().str();
    EXPECT_EQ(childTexts(tarq, hub), (std::vector<TsString>{"HUB-BOS-3F"}));
    EXPECT_EQ(status(), "Objects of class LtHub: 1");

    // Deleting the only child of the expanded class: the class collapses.
    auto* only = static_cast<QKControlCard*>(tarq->childrenOf(hub).front());
    TsMessageBoxScript::answers({TsMessageBox::yes, TsMessageBox::ok});
    choose(tarq, only, cmdDeleteFromTarq, menuTarqObject);
    ASSERT_TRUE(waitFor([&] { return tarq->childrenOf(hub).empty(); })) << status().str();
    EXPECT_FALSE(tarq->isExpanded(hub));
    EXPECT_FALSE(host.store().findObject("00000000000A0010").has_value());
    EXPECT_EQ(window->currentObject(), nullptr) << "the deleted object stays no command's object";
    ASSERT_TRUE(waitFor([&] { return TsMessageBoxScript::shown().size() == 2; }));
    EXPECT_EQ(TsMessageBoxScript::shown()[0].text,
              "Are you sure you want to delete object HUB-BOS-3F from TARQ?");
    EXPECT_EQ(TsMessageBoxScript::shown()[1].text, "Object HUB-BOS-3F deleted.");
}

TEST_F(TarqRoad, LocatePlacesInEitherPersonalityAndNewClassesAppear) {
    Requester dialog;
    auto run = [&](std::shared_ptr<TsThreadFn> job) {
        auto t = TsThread::start(std::move(job));
        EXPECT_TRUE(waitFor([&] { return t->ended(); }));
    };
    QKMainWindowSites& sites = mainWindowSites(window.get());
    run(std::make_shared<QKLocateJob>(sites.host, sites.tarq, "PRN-LASER-1", "DisplayResourceName",
                                      QKPersonality::koralt, dialog.reply()));
    ASSERT_EQ(dialog.lists.size(), 1u);
    EXPECT_EQ(dialog.lists[0], (std::vector<TsString>{"Other Resource - Boston printer"}));
    QKControlCard* printer = find(window->resourceTree(), "Other Resource - Boston printer");
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->findControl("CLASS")->value(), "LtPrinter");
    EXPECT_EQ(printer->firstControl()->value(), "'PRN-LASER-1'");

    run(std::make_shared<QKLocateJob>(sites.host, sites.tarq, "NET-10-1", "DisplayResourceName",
                                      QKPersonality::tarqView, dialog.reply()));
    ASSERT_EQ(dialog.lists.size(), 2u);
    EXPECT_EQ(dialog.lists[1], (std::vector<TsString>{"NET-10-1"}));
    QKControlCard* subnet = find(window->tarqTree(), "LtSubnet");
    ASSERT_NE(subnet, nullptr);
    EXPECT_EQ(subnet->objType().type, objTarqClass);
    EXPECT_EQ(findTarqClassCard("LtSubnet"), subnet);
}

TEST_F(TarqRoad, SetFieldAndUnlinkAgainstTheStore) {
    QKHostSite& site = mainWindowSites(window.get()).host;
    TsString id = "00000000000A0001";
    TsString cls = "LtRouter";
    int rc = -1;
    auto t = TsThread::start([&] {
        rc = setObjectField(site, id, "RTR-BOS-01", cls, "PollInterval", "SMALLINT", "60");
    });
    ASSERT_TRUE(waitFor([&] { return t->ended(); }));
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(host.store().field("00000000000A0001", "PollInterval")->value, "60");

    // A fields window's link list stands in for the window the unlink comes from.
    TsFrameWindow fields{frameFields, nullptr, nullptr, TsFrameWindow::dialogStyle};
    TsCnrCtl links{3000, &fields};
    sUnlinkRequest r = unlinkPeers(links);
    TsMessageBoxScript::answers({TsMessageBox::yes, TsMessageBox::ok});
    auto u = TsThread::start(std::make_shared<QKUnlinkJob>(site, r, &fields));
    ASSERT_TRUE(waitFor([&] { return u->ended(); }));
    EXPECT_EQ(links.objectCount(), 0u);
    EXPECT_EQ(status(),
              "Unlinking objects RTR-BOS-01 and RTR-NYC-01 received TARQ return/reason codes: 0/0");
}

TEST_F(TarqRoad, HostFailuresGiveAMessageAndLeaveTheTrees) {
    QKHost::sHostClientSettings quick;
    quick.receiveTimeoutMs = 500;
    QKHost::setHostClientSettings(quick);
    toTarqView();
    TsCnrCtl* tarq = window->tarqTree();
    QKControlCard* router = find(tarq, "LtRouter");
    ASSERT_NE(router, nullptr);
    const unsigned long before = tarq->objectCount();
    for (const char* fault : {"truncated", "empty", "hang", "rc:12:TARQ is not running"}) {
        host.faults().set("*", *hostd::Fault::parse(fault));
        // Whatever boxes a failure brings answer with their one button, OK.
        TsMessageBoxScript::stop();
        TsMessageBoxScript::answers({});
        window->setStatusText("-");
        choose(tarq, router, cmdGetChildren, menuTarqClass);
        ASSERT_TRUE(waitFor([&] { return status() != "-" && !status().startsWith("Retrieving"); }))
            << fault;
        settle();
        EXPECT_EQ(tarq->objectCount(), before) << fault;
        EXPECT_FALSE(status().startsWith("Objects of class")) << fault << ": " << status().str();
        EXPECT_FALSE(tarq->isExpanded(router)) << fault;
    }
    host.faults().clearAll();
    for (const auto& b : TsMessageBoxScript::shown())
        EXPECT_EQ(b.text.indexOf("s3cret"), 0u);
}

} // namespace
