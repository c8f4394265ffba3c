// Finding things in the running program against koralt-hostd: the TARQ Query window, the
// Locate dialog and the tree Find dialog with its host search, opened with their keys and
// driven with their buttons, with the sample card definitions in the trees and the sample
// TARQ store on the host; and what each does when the host fails.
#include "gui/QKFindDialog.h"
#include "gui/QKMainWindow.h"
#include "gui/QKMainWindowSites.h"
#include "gui/QKSettings.h"
#include "gui/core/QKSettingsProfile.h"
#include "model/QKControlCard.h"
#include "model/core/QKIds.h"
#include "support/AppHarness.h"
#include "support/Jobs.h"
#include "support/SampleHost.h"
#include "tarq/QKLocateDialog.h"
#include "tarq/QKQueryWindow.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsFitToText.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/qt/TsMessageBox.h"
#include "tessel/testing/TsDialogScripts.h"
#include "tessel/testing/TsOperatorInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>

namespace {

class FindingTarq : public AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        startWindow();
    }
    void TearDown() override {
        AppHarness::TearDown();
        SampleHost::endOfTest();
    }
    // The running window's; each start of a window begins with empty ones.
    QKSearchHistories& histories() { return window->settings().histories(); }
    void startWindow() {
        openWindow();
        loadSampleCards();
        host.reachFrom(*window, "*");
        window->show();
        window->resourceTree()->clearSelection();
        window->tarqTree()->clearSelection();
    }
    void toTarqView() { ASSERT_TRUE(window->menuBar()->selectItem(cmdToTarqView)); }
    // In TARQView, Ctrl+Q and a query for the routers named RTR*: the query window once
    // it shows the first router found, else null.
    QKQueryWindow* queryRtrRouters() {
        toTarqView();
        tsPressKey(*window, "Ctrl+Q");
        auto* q = dynamic_cast<QKQueryWindow*>(window->openWindows().get(QKOpenWindow::query));
        if (!q)
            return nullptr;
        q->criterion(qcClassName).setText("LtRouter");
        q->criterion(qcObjectName).setText("RTR*");
        q->findFirstButton().click();
        return waitForSelection(window->tarqTree()).isEmpty() ? nullptr : q;
    }

    // The object name of the one object selected in a tree, once a search has selected
    // an object (not a template or folder); empty when none was selected in time.
    TsString waitForSelection(TsCnrCtl* tree) {
        TsString name;
        TsApplication::waitUntil(
            [&] {
                name = objectName(tree);
                return !name.isEmpty();
            },
            20000);
        return name;
    }
    // Ctrl+Q in TARQView and a query for the routers; the window once the first router
    // found is selected, else null.
    QKQueryWindow* queryRouters() {
        if (!window->menuBar()->selectItem(cmdToTarqView))
            return nullptr;
        tsPressKey(*window, "Ctrl+Q");
        auto* q = dynamic_cast<QKQueryWindow*>(window->openWindows().get(QKOpenWindow::query));
        if (!q)
            return nullptr;
        q->criterion(qcClassName).setText("LtRouter");
        q->findFirstButton().click();
        return waitForSelection(window->tarqTree()).isEmpty() ? nullptr : q;
    }
    bool waitForBoxes(std::size_t n) {
        return TsApplication::waitUntil([&] { return TsMessageBoxScript::shown().size() >= n; },
                                        20000);
    }
    static TsString objectName(TsCnrCtl* tree) {
        auto sel = tree->selectedObjects();
        auto* c = sel.size() == 1 ? dynamic_cast<QKControlCard*>(sel[0]) : nullptr;
        return c ? c->objectName() : TsString();
    }
    // Steps through the results with Find next until the end message; the names seen.
    std::vector<TsString> stepToTheEnd(TsPushButton& findNext, TsCnrCtl* tree) {
        std::vector<TsString> names{objectName(tree)};
        const std::size_t boxes = TsMessageBoxScript::shown().size();
        while (names.size() < 20) {
            tree->clearSelection();
            findNext.click();
            if (TsMessageBoxScript::shown().size() > boxes)
                break;
            names.push_back(objectName(tree));
        }
        return names;
    }

    SampleHost& host = SampleHost::shared();
};

TEST_F(FindingTarq, QueryByClassAndNameStepsThroughTheObjectsFound) {
    QKQueryWindow* q = queryRtrRouters();
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->findNextButton().isDefault());
    std::vector<TsString> names = stepToTheEnd(q->findNextButton(), window->tarqTree());
    EXPECT_EQ(std::set<TsString>(names.begin(), names.end()),
              (std::set<TsString>{"RTR-BOS-01", "RTR-NYC-01", "RTR-CHI-01"}));
    EXPECT_EQ(names.size(), 3u);
    ASSERT_EQ(TsMessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(TsMessageBoxScript::shown()[0].text, "No (more) TARQ objects meet query criteria.");
    EXPECT_EQ(TsMessageBoxScript::shown()[0].title, "TARQ Query");
    EXPECT_FALSE(q->findNextButton().isEnabled());
    EXPECT_EQ(histories().query[qcClassName][0], "LtRouter");
    EXPECT_EQ(histories().query[qcObjectName][0], "RTR*");

    // Browsing again, a changed criterion and Find next query anew, recording it once.
    window->tarqTree()->clearSelection();
    q->findFirstButton().click();
    ASSERT_FALSE(waitForSelection(window->tarqTree()).isEmpty());
    EXPECT_EQ(histories().query[qcObjectName][1], "") << "the same query records nothing";
    q->criterion(qcObjectName).setText("RTR-NYC*");
    window->tarqTree()->clearSelection();
    q->findNextButton().click();
    EXPECT_EQ(waitForSelection(window->tarqTree()), "RTR-NYC-01");
    EXPECT_EQ(histories().query[qcObjectName][0], "RTR-NYC*");
    EXPECT_EQ(histories().query[qcObjectName][1], "RTR*");
    EXPECT_EQ(histories().query[qcObjectName][2], "");
}

// Find next with a changed criterion that the host could not be sent is refused before
// it enters the history; the query that is sent after it is recorded.
TEST_F(FindingTarq, AQueryRefusedOnFindNextStaysOutOfTheHistory) {
    QKQueryWindow* q = queryRtrRouters();
    ASSERT_NE(q, nullptr);
    ASSERT_TRUE(q->findNextButton().isEnabled());

    q->criterion(qcObjectName).setText("RTR\"*");
    q->findNextButton().click();
    ASSERT_TRUE(waitForBoxes(1));
    EXPECT_TRUE(TsMessageBoxScript::shown()[0].text.includes("holds a double quote"))
        << TsMessageBoxScript::shown()[0].text;
    EXPECT_EQ(histories().query[qcObjectName][0], "RTR*");
    EXPECT_EQ(histories().query[qcObjectName][1], "");
    EXPECT_EQ(q->criterion(qcObjectName).items(), (std::vector<TsString>{"RTR*"}));

    q->criterion(qcObjectName).setText("RTR-NYC*");
    window->tarqTree()->clearSelection();
    q->findFirstButton().click();
    EXPECT_EQ(waitForSelection(window->tarqTree()), "RTR-NYC-01");
    EXPECT_EQ(histories().query[qcObjectName][0], "RTR-NYC*");
    EXPECT_EQ(histories().query[qcObjectName][1], "RTR*");
}

TEST_F(FindingTarq, QueryHistoriesSurviveARestart) {
    startInOwnFolder({.profile = true});
    closeWindow();
    startWindow();
    tsPressKey(*window, "Ctrl+Q");
    auto* q = dynamic_cast<QKQueryWindow*>(window->openWindows().get(QKOpenWindow::query));
    ASSERT_NE(q, nullptr);
    q->criterion(qcClassName).setText("LtHub");
    q->firstOperator().setText("<>");
    q->criterion(qcField).setText("SnmpPort");
    q->findFirstButton().click();
    ASSERT_TRUE(TsApplication::waitUntil([&] { return q->findFirstButton().isEnabled(); }, 20000));
    // F3 and Yes: the exit saves the settings.
    TsMessageBoxScript::answers({TsMessageBox::yes});
    tsPressKey(*window, "F3");
    closeWindow();

    startWindow();
    tsPressKey(*window, "Ctrl+Q");
    q = dynamic_cast<QKQueryWindow*>(window->openWindows().get(QKOpenWindow::query));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->criterion(qcClassName).text(), "LtHub");
    EXPECT_EQ(q->criterion(qcField).text(), "SnmpPort");
    EXPECT_EQ(q->firstOperator().text(), "<>");
    EXPECT_EQ(q->criterion(qcObjectName).items().size(), 0u) << "an empty entry is not listed";
}

// A field name the operator queried by goes into the field combos' choices, and each combo
// widens to show it whole, whatever the font: "PollInterval", not its head.
TEST_F(FindingTarq, FieldCombosWidenForTheFieldsQueriedBy) {
    tsPressKey(*window, "Ctrl+Q");
    auto* q = dynamic_cast<QKQueryWindow*>(window->openWindows().get(QKOpenWindow::query));
    ASSERT_NE(q, nullptr);
    for (std::size_t k : {qcField, qcFollowField, qcConnectedField})
        q->criterion(k).setText(k == qcField ? "PollInterval" : "DisplayResourceName");
    q->criterion(qcValue).setText("300");
    q->findFirstButton().click();
    ASSERT_TRUE(TsApplication::waitUntil([&] { return q->findFirstButton().isEnabled(); }, 20000));
    TsApplication::processEvents();
    for (std::size_t k : {qcField, qcFollowField, qcConnectedField}) {
        EXPECT_EQ(q->criterion(k).items().size(), 1u) << k;
        EXPECT_TRUE(tsTextWhollyShown(q->criterion(k))) << q->criterion(k).text().str();
    }
    EXPECT_LE(q->size().width, tsDesktopSize().width);
}

TEST_F(FindingTarq, LocateFindsByNameInBothFields) {
    struct Case {
        const char* field;
        const char* typed;
        bool tarqView;
        const char* name;
    };
    const Case cases[] = {{"DisplayResourceName", "rtr-bos-01", false, "RTR-BOS-01"},
                          {"LocateName", "rtr-nyc-01", true, "RTR-NYC-01"}};
    for (const Case& c : cases) {
        if (c.tarqView)
            toTarqView();
        TsCnrCtl* tree = c.tarqView ? window->tarqTree() : window->resourceTree();
        tsPressKey(*window, "Ctrl+L");
        auto* d = dynamic_cast<QKLocateDialog*>(window->openWindows().get(QKOpenWindow::locate));
        ASSERT_NE(d, nullptr);
        d->fieldBox().setText(c.field);
        d->nameBox().setText(c.typed);
        tree->clearSelection();
        tsPressKey(d->nameBox(), "Enter");
        EXPECT_EQ(waitForSelection(tree), c.name) << c.field;
        EXPECT_EQ(window->openWindows().locateMemory().name, TsString(c.typed).upper());
        EXPECT_EQ(histories().locate[0], c.typed);
        // Only one object holds the name: the next step says so with the name as typed.
        tree->clearSelection();
        d->findNextButton().click();
        ASSERT_TRUE(waitForBoxes(1));
        EXPECT_EQ(TsMessageBoxScript::shown().back().text,
                  TsString("No (more) occurrences of \"") + c.typed + "\".");
        EXPECT_EQ(TsMessageBoxScript::shown().back().title, "TARQ Locate");
        TsMessageBoxScript::stop();
        TsMessageBoxScript::answers({});
        d->cancelButton().click();
    }
}

TEST_F(FindingTarq, TreeFindReachesAnObjectThatWasOnlyOnTheHost) {
    auto inTree = [&](const char* name) {
        bool found = false;
        window->resourceTree()->tree().forEach([&](TsCnrObj* o) {
            auto* c = dynamic_cast<QKControlCard*>(o);
            found = found || (c && c->objectName() == name);
        });
        return found;
    };
    ASSERT_FALSE(inTree("RTR-CHI-01"));
    tsPressKey(*window, "Ctrl+F");
    auto* d = dynamic_cast<QKFindDialog*>(window->openWindows().get(QKOpenWindow::find));
    ASSERT_NE(d, nullptr);
    d->searchTarqBox().select();
    d->leftSideButton().click();
    // The host matches the pattern; no text in the tree holds it, so only the host's
    // answer can stop the search at the object.
    d->findBox().setText("RTR-CH*");
    d->findFirstButton().click();
    EXPECT_EQ(waitForSelection(window->resourceTree()), "RTR-CHI-01");
    EXPECT_TRUE(inTree("RTR-CHI-01"));
    EXPECT_EQ(window->statusCombo()->text(), "Found RTR-CH*");
    EXPECT_TRUE(d->findFirstButton().isEnabled());
    EXPECT_TRUE(d->findNextButton().isDefault());
    EXPECT_TRUE(window->settings().get(&QKSettings::findSearchTarq));
}

TEST_F(FindingTarq, HostFailuresLeaveWindowsThatCanSearchAgain) {
    // Locate: a return code from the host.
    host.faults().set("ZYPLocate", *hostd::Fault::parse("rc:8:TARQ is not running.*1"));
    tsPressKey(*window, "Ctrl+L");
    auto* d = dynamic_cast<QKLocateDialog*>(window->openWindows().get(QKOpenWindow::locate));
    ASSERT_NE(d, nullptr);
    d->nameBox().setText("RTR-BOS-01");
    d->findFirstButton().click();
    ASSERT_TRUE(waitForBoxes(1));
    EXPECT_EQ(TsMessageBoxScript::shown()[0].title, "TARQ Locate");
    EXPECT_TRUE(TsMessageBoxScript::shown()[0].text.includes("TARQ is not running."));
    ASSERT_TRUE(TsApplication::waitUntil([&] { return d->findFirstButton().isEnabled(); }, 20000));
    EXPECT_TRUE(d->findFirstButton().isDefault());
    EXPECT_FALSE(d->findNextButton().isEnabled());
    window->resourceTree()->clearSelection();
    d->findFirstButton().click();
    EXPECT_EQ(waitForSelection(window->resourceTree()), "RTR-BOS-01")
        << "the next search goes through";

    // Query: the host cuts its reply short.
    host.faults().set("ZYPQuery", *hostd::Fault::parse("truncated*1"));
    tsPressKey(*window, "Ctrl+Q");
    auto* q = dynamic_cast<QKQueryWindow*>(window->openWindows().get(QKOpenWindow::query));
    ASSERT_NE(q, nullptr);
    q->criterion(qcObjectName).setText("HUB*");
    q->findFirstButton().click();
    ASSERT_TRUE(TsApplication::waitUntil([&] { return q->findFirstButton().isEnabled(); }, 20000));
    EXPECT_FALSE(q->hasPendingList());
    window->resourceTree()->clearSelection();
    q->findFirstButton().click();
    EXPECT_EQ(waitForSelection(window->resourceTree()), "HUB-BOS-3F");

    // Tree Find's host search: the server closes without a word.
    host.faults().set("ZYPLocate", *hostd::Fault::parse("empty*1"));
    tsPressKey(*window, "Ctrl+F");
    auto* f = dynamic_cast<QKFindDialog*>(window->openWindows().get(QKOpenWindow::find));
    ASSERT_NE(f, nullptr);
    f->searchTarqBox().select();
    f->findBox().setText("NOSUCH");
    f->findFirstButton().click();
    ASSERT_TRUE(TsApplication::waitUntil([&] { return f->findFirstButton().isEnabled(); }, 20000));
    EXPECT_TRUE(f->findFirstButton().isDefault());
    EXPECT_FALSE(f->findNextButton().isEnabled());
    const std::size_t before = TsMessageBoxScript::shown().size();
    f->findFirstButton().click();
    ASSERT_TRUE(waitForBoxes(before + 1));
    EXPECT_EQ(TsMessageBoxScript::shown().back().text, "No (more) occurrences of \"NOSUCH\".");
}

TEST_F(FindingTarq, AResultDeletedMeanwhileIsPassedOver) {
    QKQueryWindow* q = queryRouters();
    ASSERT_NE(q, nullptr);
    const TsString first = window->tarqTree()->selectedObjects()[0]->iconText();
    // The operator deletes the other routers from the tree: select them, Delete, Yes.
    TsCnrCtl* tree = window->tarqTree();
    tree->clearSelection();
    tree->tree().forEach([&](TsCnrObj* o) {
        auto* c = dynamic_cast<QKControlCard*>(o);
        if (c && c->objectName().startsWith("RTR-") && o->iconText() != first)
            tree->setSelected(o);
    });
    ASSERT_EQ(tree->selectedObjects().size(), 2u);
    tree->setFocus();
    TsMessageBoxScript::answers({TsMessageBox::yes});
    tsPressKey(*tree, "Delete");
    ASSERT_EQ(TsMessageBoxScript::shown().size(), 1u);
    q->findNextButton().click();
    ASSERT_EQ(TsMessageBoxScript::shown().size(), 2u);
    EXPECT_EQ(TsMessageBoxScript::shown()[1].text, "No (more) TARQ objects meet query criteria.");
}

TEST_F(FindingTarq, AClassDeletedFromTheTreeComesBackWhenTheHostNamesIt) {
    toTarqView();
    TsCnrCtl* tree = window->tarqTree();
    auto classNode = [&]() -> TsCnrObj* {
        TsCnrObj* found = nullptr;
        tree->tree().forEach([&](TsCnrObj* o) {
            if (o->iconText() == "LtRouter")
                found = o;
        });
        return found;
    };
    ASSERT_NE(classNode(), nullptr);
    tree->clearSelection();
    tree->setSelected(classNode());
    tree->setFocus();
    TsMessageBoxScript::answers({TsMessageBox::yes});
    tsPressKey(*tree, "Delete");
    ASSERT_EQ(classNode(), nullptr);

    // Locating a router looks its class up: the deleted card is passed over and the class
    // node made anew.
    tsPressKey(*window, "Ctrl+L");
    auto* d = dynamic_cast<QKLocateDialog*>(window->openWindows().get(QKOpenWindow::locate));
    ASSERT_NE(d, nullptr);
    d->fieldBox().setText("LocateName");
    d->nameBox().setText("RTR-NYC-01");
    tsPressKey(d->nameBox(), "Enter");
    EXPECT_EQ(waitForSelection(tree), "RTR-NYC-01");
    TsCnrObj* again = classNode();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(tree->selectedObjects()[0]->parent(), again);
    EXPECT_EQ(findTarqClassCard("LtRouter"), again);
}

TEST_F(FindingTarq, AClosedDialogGetsNothingFromItsJob) {
    host.faults().set("ZYPLocate", *hostd::Fault::parse("delay:800*1"));
    const int jobs = runningJobs();
    tsPressKey(*window, "Ctrl+L");
    auto* d = dynamic_cast<QKLocateDialog*>(window->openWindows().get(QKOpenWindow::locate));
    ASSERT_NE(d, nullptr);
    d->nameBox().setText("RTR-BOS-01");
    d->findFirstButton().click();
    d->cancelButton().click();
    EXPECT_EQ(window->openWindows().get(QKOpenWindow::locate), nullptr);
    // The job still places the object in the tree, and shows nothing.
    auto placed = [&] {
        bool found = false;
        window->resourceTree()->tree().forEach([&](TsCnrObj* o) {
            auto* c = dynamic_cast<QKControlCard*>(o);
            found = found || (c && c->objectName() == "RTR-BOS-01");
        });
        return found;
    };
    EXPECT_TRUE(TsApplication::waitUntil(placed, 20000));
    ASSERT_TRUE(jobsEnded(jobs));
    EXPECT_FALSE(window->openWindows().locateMemory().results.pending())
        << "the list was destroyed by the job, not left pending";
    EXPECT_TRUE(TsMessageBoxScript::shown().empty());
    EXPECT_TRUE(window->resourceTree()->selectedObjects().empty());
}

} // namespace

namespace {

TEST_F(FindingTarq, ASwitchOfPersonalityDropsTheListAndReadiesTheButtons) {
    // Locate browsing in the KORALT personality; then to TARQView.
    tsPressKey(*window, "Ctrl+L");
    auto* d = dynamic_cast<QKLocateDialog*>(window->openWindows().get(QKOpenWindow::locate));
    ASSERT_NE(d, nullptr);
    d->nameBox().setText("RTR*");
    d->findFirstButton().click();
    ASSERT_FALSE(waitForSelection(window->resourceTree()).isEmpty());
    ASSERT_TRUE(d->hasPendingList());
    ASSERT_TRUE(d->findNextButton().isDefault());

    // Query browsing in TARQView; then back to KORALT.
    QKQueryWindow* q = queryRouters();
    EXPECT_FALSE(d->hasPendingList()) << "TARQView";
    EXPECT_FALSE(d->findNextButton().isEnabled()) << "TARQView";
    EXPECT_TRUE(d->findFirstButton().isEnabled()) << "TARQView";
    EXPECT_TRUE(d->findFirstButton().isDefault()) << "TARQView";
    ASSERT_NE(q, nullptr);
    ASSERT_TRUE(q->hasPendingList());
    ASSERT_TRUE(q->findNextButton().isDefault());

    ASSERT_TRUE(window->menuBar()->selectItem(cmdToKoralt));
    EXPECT_FALSE(q->hasPendingList()) << "KORALT";
    EXPECT_FALSE(q->findNextButton().isEnabled()) << "KORALT";
    EXPECT_TRUE(q->findFirstButton().isEnabled()) << "KORALT";
    EXPECT_TRUE(q->findFirstButton().isDefault()) << "KORALT";
    EXPECT_TRUE(TsMessageBoxScript::shown().empty());
}

TEST_F(FindingTarq, AReplyWhileAListIsPendingIsNotTakenButStepsOn) {
    QKQueryWindow* q = queryRouters();
    ASSERT_NE(q, nullptr);
    // The host's order of the routers.
    const std::vector<TsString> order = stepToTheEnd(q->findNextButton(), window->tarqTree());
    ASSERT_EQ(order.size(), 3u);
    TsMessageBoxScript::stop();
    TsMessageBoxScript::answers({});

    // A slow query; switching the personality there and back readies the window while it
    // runs, and a second query goes out beside it.
    host.faults().set("ZYPQuery", *hostd::Fault::parse("delay:1500*1"));
    q->findFirstButton().click();
    ASSERT_FALSE(q->findFirstButton().isEnabled());
    ASSERT_TRUE(window->menuBar()->selectItem(cmdToKoralt));
    toTarqView();
    ASSERT_TRUE(q->findFirstButton().isEnabled());
    window->tarqTree()->clearSelection();
    q->findFirstButton().click();
    // The first list to come is shown from its start; the other is not taken but moves the
    // shown one on by one.
    EXPECT_TRUE(
        TsApplication::waitUntil([&] { return objectName(window->tarqTree()) == order[1]; }, 10000))
        << "shown: " << objectName(window->tarqTree()).str();
    EXPECT_TRUE(q->hasPendingList());
    window->tarqTree()->clearSelection();
    q->findNextButton().click();
    EXPECT_EQ(objectName(window->tarqTree()), order[2]);
    q->findNextButton().click();
    ASSERT_EQ(TsMessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(TsMessageBoxScript::shown()[0].text, "No (more) TARQ objects meet query criteria.");
}

TEST_F(FindingTarq, LocateFindNextAfterChangingOnlyTheFieldShowsTheNextResult) {
    tsPressKey(*window, "Ctrl+L");
    auto* d = dynamic_cast<QKLocateDialog*>(window->openWindows().get(QKOpenWindow::locate));
    ASSERT_NE(d, nullptr);
    d->fieldBox().setText("DisplayResourceName");
    d->nameBox().setText("RTR*");
    d->findFirstButton().click();
    const TsString first = waitForSelection(window->resourceTree());
    ASSERT_TRUE(first.startsWith("RTR-"));
    // No object holds the name in this field: a new search would find nothing.
    d->fieldBox().setText("iPAddress");
    window->resourceTree()->clearSelection();
    d->findNextButton().click();
    const TsString next = waitForSelection(window->resourceTree());
    EXPECT_TRUE(next.startsWith("RTR-")) << next.str();
    EXPECT_NE(next, first);
    EXPECT_TRUE(TsMessageBoxScript::shown().empty());
    EXPECT_EQ(histories().locate[0], "RTR*");
}

TEST_F(FindingTarq, TreeFindNextDropsTheHostsResults) {
    tsPressKey(*window, "Ctrl+F");
    auto* d = dynamic_cast<QKFindDialog*>(window->openWindows().get(QKOpenWindow::find));
    ASSERT_NE(d, nullptr);
    d->searchTarqBox().select();
    d->leftSideButton().click();
    // The host finds three routers; no text in the tree holds the pattern itself.
    d->findBox().setText("RTR-*");
    d->findFirstButton().click();
    const TsString first = waitForSelection(window->resourceTree());
    ASSERT_TRUE(first.startsWith("RTR-"));
    ASSERT_TRUE(d->hasHostResults());
    // From here on only the text is matched.
    window->resourceTree()->clearSelection();
    d->findNextButton().click();
    EXPECT_FALSE(d->hasHostResults());
    ASSERT_EQ(TsMessageBoxScript::shown().size(), 1u)
        << "found " << objectName(window->resourceTree()).str();
    EXPECT_EQ(TsMessageBoxScript::shown()[0].text, "No (more) occurrences of \"RTR-*\".");
    EXPECT_TRUE(window->resourceTree()->selectedObjects().empty());
}

} // namespace
