// The road of showing an object's fields, through the real main window, the busy window,
// the show-fields job, the fields window with its controller and koralt-hostd on a free
// loopback port: edit and send, send failures, unlink, delete and Find.
#include "gui/QKMainWindow.h"
#include "gui/QKMainWindowSites.h"
#include "host/QKFieldsSite.h"
#include "host/core/QKFieldsRequest.h"
#include "model/QKControlCard.h"
#include "model/core/QKIds.h"
#include "support/CardBuilder.h"
#include "model/core/QKTextIds.h"
#include "support/AppHarness.h"
#include "support/Jobs.h"
#include "support/SampleHost.h"
#include "tarq/QKBusyWindow.h"
#include "tarq/QKFieldFindDialog.h"
#include "tarq/QKFieldsWindow.h"
#include "tarq/QKFieldsWindowController.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/core/TsThread.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsFitToText.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/qt/TsFrameWindow.h"
#include "tessel/qt/TsMessageBox.h"
#include "tessel/testing/TsDialogScripts.h"
#include "tessel/testing/TsOperatorInput.h"

#include "hostd/HostdTarq.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>

namespace {

const char* const routerId = "00000000000A0001";

class ShowFieldsE2E : public AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        openWindow();
        host.reachFrom(*window);
        router = objectCard("RTR-BOS-01", routerId, "LtRouter");
        window->tarqTree()->addObject(router);
        // The operator works in the TARQ view of the shown window.
        window->show();
        if (window->settings().get(&QKSettings::personality) == QKPersonality::koralt)
            window->menuBar()->selectItem(cmdToTarqView);
        mainWindowSites(window.get()).fieldsWindows.setWatcher([this](QKFieldsWindowController& c) {
            std::lock_guard lock(mutex);
            controllers.push_back(c.shared());
        });
    }
    void TearDown() override {
        for (auto& c : sharedStates())
            if (auto* w = c->fieldsWindow().get())
                static_cast<QKFieldsWindow*>(w)->closeButton().click();
        TsApplication::waitUntil([this] {
            for (auto& c : sharedStates())
                if (c->fieldsWindow().get())
                    return false;
            return true;
        });
        if (window)
            mainWindowSites(window.get()).fieldsWindows.setWatcher(nullptr);
        host.stop();
        AppHarness::TearDown();
    }
    std::vector<std::shared_ptr<QKFieldsShared>> sharedStates() {
        std::lock_guard lock(mutex);
        return controllers;
    }
    // The busy window of the request started last, once it exists.
    QKBusyWindow* busyWindow() {
        auto request = window->fieldsRequests().latest();
        return request ? dynamic_cast<QKBusyWindow*>(request->busyWindow().get()) : nullptr;
    }
    std::shared_ptr<QKFieldsShared> sharedOf(QKFieldsWindow* w) {
        for (auto& c : sharedStates())
            if (c->fieldsWindow().get() == w)
                return c;
        return nullptr;
    }
    // The send that the window handed over last has ended (its boxes are shown by then).
    bool waitForSendEnd(QKFieldsWindow* w) {
        auto shared = sharedOf(w);
        return shared && TsApplication::waitUntil([&] { return !shared->send.sendRunning(); });
    }
    QKSendProgressWindow* progressWindow(QKFieldsWindow* w) {
        for (auto& c : sharedStates())
            if (c->fieldsWindow().get() == w)
                return dynamic_cast<QKSendProgressWindow*>(c->progressWindow().get());
        return nullptr;
    }

    static QKControlCard* objectCard(const char* name, const char* id, const char* cls) {
        return CardBuilder()
            .text(name)
            .description(name)
            .objectName(name)
            .objectId(id)
            .tarqClass(cls)
            .type(objTarqObject, objSubtypeTarqObject)
            .instance()
            .build();
    }

    // The operator's right click on the object; true when a menu opened.
    static bool openMenu(TsCnrCtl* container, TsCnrObj* object) {
        return tsClickObject(*container, object, TsClick::right) && tsPopupOpen();
    }
    // The operator makes the fields window tall enough to show every field.
    static void showAllFields(QKFieldsWindow* w) {
        w->sizeTo({w->size().width, 1400});
        TsApplication::processEvents();
    }
    // The operator's right click on the object and "Show fields in TARQ".
    void showFields(TsCnrCtl* container, TsCnrObj* object) {
        ASSERT_TRUE(openMenu(container, object));
        ASSERT_TRUE(tsChooseMenuItem(cmdShowFields));
    }
    // The fields window of the count-th show fields of this test, once it is shown.
    QKFieldsWindow* waitForFieldsWindow(std::size_t count = 1) {
        QKFieldsWindow* w = nullptr;
        auto request = window->fieldsRequests().latest();
        TsApplication::waitUntil([&] {
            auto states = sharedStates();
            if (states.size() < count || (request && request->wanted()))
                return false;
            w = dynamic_cast<QKFieldsWindow*>(states[count - 1]->fieldsWindow().get());
            return w != nullptr && w->isVisible();
        });
        return w;
    }
    static sFieldRow* row(QKFieldsWindow* w, const char* name) {
        for (sFieldRow* r = w->rows(); r; r = r->next)
            if (r->name == name)
                return r;
        return nullptr;
    }
    void type(QKFieldsWindow* w, const char* field, const char* text) {
        sFieldRow* r = row(w, field);
        ASSERT_NE(r, nullptr) << field;
        // What the operator's typing leaves: the new text, marked changed.
        r->valueControl->setText(text);
        if (auto* e = dynamic_cast<TsEntryField*>(r->valueControl))
            e->setChanged(true);
    }
    std::string stored(const char* field) {
        auto f = host.store().field(routerId, field);
        return f ? f->value : std::string("<none>");
    }

    SampleHost host; // its own: the tests set fields, unlink and delete
    QKControlCard* router = nullptr;
    std::mutex mutex;
    std::vector<std::shared_ptr<QKFieldsShared>> controllers;
};

TEST_F(ShowFieldsE2E, ShowEditSendAndShowAgain) {
    host.faults().set("ZYPGetTARQFields", *hostd::Fault::parse("delay:300*1"));
    showFields(window->tarqTree(), router);
    // The busy window runs while the reply is on its way.
    ASSERT_TRUE(TsApplication::waitUntil([&] { return busyWindow() != nullptr; }));
    QKFieldsWindow* w = waitForFieldsWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(TsApplication::waitUntil([&] { return busyWindow() == nullptr; }));
    EXPECT_EQ(w->text(), "RTR-BOS-01 - TARQ Fields");
    ASSERT_NE(row(w, "SnmpPort"), nullptr);
    EXPECT_EQ(row(w, "SnmpPort")->valueControl->text(), "161");

    // Nothing changed yet.
    TsMessageBoxScript::answers({TsMessageBox::ok});
    w->sendButton().click();
    ASSERT_EQ(TsMessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(TsMessageBoxScript::shown()[0].text, TsStringTable::get(textNothingChanged));
    TsMessageBoxScript::stop();
    TsMessageBoxScript::answers({});

    type(w, "SnmpPort", "1161");
    type(w, "PollInterval", "600");
    w->sendButton().click();
    // The updates go out in the report's order, whichever that is.
    ASSERT_TRUE(TsApplication::waitUntil(
        [&] { return stored("PollInterval") == "600" && stored("SnmpPort") == "1161"; }));
    ASSERT_TRUE(waitForSendEnd(w));
    EXPECT_TRUE(TsMessageBoxScript::shown().empty());

    // Show fields again: a second window with the new values.
    w->closeButton().click();
    showFields(window->tarqTree(), router);
    QKFieldsWindow* again = waitForFieldsWindow(2);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(row(again, "SnmpPort")->valueControl->text(), "1161");
    EXPECT_EQ(row(again, "PollInterval")->valueControl->text(), "600");
}

// The window opens wide enough for every name and value of the object, whatever the
// font: "HOST-BOS-DB1" and its longer description whole, not their heads.
TEST_F(ShowFieldsE2E, OpensWideEnoughForEveryNameAndValue) {
    host.store().setField("00000000000A0020",
                          {"Description", "CHARVAR", "'Boston database server, second floor'"});
    auto* host = objectCard("HOST-BOS-DB1", "00000000000A0020", "LtHost");
    window->tarqTree()->addObject(host);
    // The operator clicks the new object once the tree shows it, then opens its menu.
    ASSERT_TRUE(TsApplication::waitUntil(
        [&] { return tsClickObject(*window->tarqTree(), host, TsClick::left); }));
    ASSERT_TRUE(openMenu(window->tarqTree(), host));
    ASSERT_TRUE(tsClickMenuItem(cmdShowFields));
    QKFieldsWindow* w = waitForFieldsWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_LE(w->size().width, tsDesktopSize().width) << "within the screen";
    showAllFields(w);
    int entries = 0;
    for (sFieldRow* r = w->rows(); r; r = r->next) {
        EXPECT_TRUE(tsTextWhollyShown(*dynamic_cast<TsEntryField*>(r->labelControl)))
            << r->name.str();
        if (auto* e = dynamic_cast<TsEntryField*>(r->valueControl)) {
            ++entries;
            EXPECT_TRUE(tsTextWhollyShown(*e)) << r->name.str() << ": " << e->text().str();
        }
    }
    EXPECT_EQ(row(w, "DisplayResourceName")->valueControl->text(), "HOST-BOS-DB1");
    EXPECT_GE(entries, 5);
}

TEST_F(ShowFieldsE2E, CancelBeforeTheReplyShowsNoFieldsWindow) {
    host.faults().set("ZYPGetTARQFields", *hostd::Fault::parse("delay:800*1"));
    const int jobs = runningJobs();
    showFields(window->tarqTree(), router);
    QKBusyWindow* busy = nullptr;
    ASSERT_TRUE(TsApplication::waitUntil([&] { return (busy = busyWindow()) != nullptr; }));
    busy->cancelButton().click();
    EXPECT_EQ(window->statusCombo()->text(), "Retrieving fields from RTR-BOS-01 canceled.");
    // The job ends once the reply has arrived and been dropped.
    ASSERT_TRUE(jobsEnded(jobs));
    EXPECT_TRUE(sharedStates().empty());
}

TEST_F(ShowFieldsE2E, ProgressCountsTheUpdatesAndCancelDropsTheRest) {
    showFields(window->tarqTree(), router);
    QKFieldsWindow* w = waitForFieldsWindow();
    ASSERT_NE(w, nullptr);
    // The first update is held long enough for the operator's steps until Cancel to fall
    // inside it, however loaded the machine.
    host.faults().set("ZYPSetTARQField", *hostd::Fault::parse("delay:2500"));
    struct Change {
        const char* field;
        const char* before;
        const char* after;
    };
    const Change changes[] = {{"Availability", "99.95", "98.5"},
                              {"PollInterval", "300", "900"},
                              {"SnmpPort", "161", "1300"}};
    for (const auto& c : changes)
        type(w, c.field, c.after);
    // The updates go out in the report's order: the first of them is the one in flight.
    const char* firstSent = nullptr;
    for (sFieldRow* r = w->rows(); r && !firstSent; r = r->next)
        for (const auto& c : changes)
            if (r->name == c.field)
                firstSent = c.field;
    ASSERT_NE(firstSent, nullptr);
    w->sendButton().click();
    QKSendProgressWindow* progress = nullptr;
    ASSERT_TRUE(
        TsApplication::waitUntil([&] { return (progress = progressWindow(w)) != nullptr; }));
    EXPECT_EQ(progress->text(), "RTR-BOS-01");
    EXPECT_EQ(progress->indicator().ticks(), 4);
    // Pressed again while the send runs: textUpdateRunning.
    TsMessageBoxScript::answers({TsMessageBox::ok});
    w->sendButton().click();
    ASSERT_EQ(TsMessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(TsMessageBoxScript::shown()[0].text, TsStringTable::get(textUpdateRunning));
    // Cancel during the first update: it goes out, the other two are dropped.
    progress->cancelButton().click();
    ASSERT_TRUE(waitForSendEnd(w));
    for (const auto& c : changes)
        EXPECT_EQ(stored(c.field), std::string(c.field) == firstSent ? c.after : c.before)
            << c.field;
    EXPECT_EQ(progressWindow(w), nullptr);

    // The next send gets a window of its own, which the send closes at its end.
    host.faults().clear("ZYPSetTARQField");
    w->sendButton().click();
    ASSERT_TRUE(waitForSendEnd(w));
    for (const auto& c : changes)
        EXPECT_EQ(stored(c.field), c.after) << c.field;
    EXPECT_TRUE(TsApplication::waitUntil([&] { return progressWindow(w) == nullptr; }));
}

TEST_F(ShowFieldsE2E, TheProgressArmMovesOneTickForEachUpdateSent) {
    showFields(window->tarqTree(), router);
    QKFieldsWindow* w = waitForFieldsWindow();
    ASSERT_NE(w, nullptr);
    // Each update waits on the host before it is stored, so the arm can be seen at rest
    // between two of them.
    host.faults().set("ZYPSetTARQField", *hostd::Fault::parse("delay:500"));
    const std::pair<const char*, const char*> changes[] = {
        {"Availability", "97.5"}, {"PollInterval", "450"}, {"SnmpPort", "1400"}};
    for (const auto& [field, value] : changes)
        type(w, field, value);
    auto storedCount = [&] {
        int n = 0;
        for (const auto& [field, value] : changes)
            n += stored(field) == value ? 1 : 0;
        return n;
    };
    w->sendButton().click();
    // The window is looked up at each look: it goes away on its own thread at the end.
    auto armOn = [&](int tick) {
        return TsApplication::waitUntil([&] {
            QKSendProgressWindow* p = progressWindow(w);
            return p && p->indicator().armTick() == tick;
        });
    };
    ASSERT_TRUE(TsApplication::waitUntil([&] { return progressWindow(w) != nullptr; }));
    EXPECT_EQ(progressWindow(w)->indicator().ticks(), 4);
    for (int tick = 1; tick <= 2; ++tick) {
        ASSERT_TRUE(armOn(tick)) << "tick " << tick;
        EXPECT_EQ(storedCount(), tick) << "the arm stands on the updates sent";
    }
    ASSERT_TRUE(waitForSendEnd(w));
    EXPECT_EQ(storedCount(), 3);
    EXPECT_TRUE(TsMessageBoxScript::shown().empty());
}

TEST_F(ShowFieldsE2E, AReportCutByTheHostSaysWhereAndHowLongItWas) {
    // The operator's maximum of lines cuts the report on the host.
    window->settings().setTarqViewSettings(SampleHost::user, SampleHost::password, "4", "");
    const std::string cut = hostd::objectReport(host.store(), host.store().findObject(routerId),
                                                *host.store().findClass("LtRouter"), 4);
    const auto at = cut.find("Total Lines: ");
    ASSERT_NE(at, std::string::npos);
    const long total = std::stol(cut.substr(at + 13));
    ASSERT_GT(total, 4);
    TsMessageBoxScript::answers({TsMessageBox::ok});
    showFields(window->tarqTree(), router);
    QKFieldsWindow* w = waitForFieldsWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(TsApplication::waitUntil([] { return !TsMessageBoxScript::shown().empty(); }));
    const auto box = TsMessageBoxScript::shown()[0];
    EXPECT_EQ(box.text, "Information from TARQView was truncated after 4 lines of a total of " +
                            std::to_string(total) + " lines.");
    EXPECT_EQ(box.icon, TsMessageBox::informationIcon);
    EXPECT_TRUE(w->isVisible()) << "the lines that came are shown";
}

TEST_F(ShowFieldsE2E, RefusedSetFieldReports575) {
    showFields(window->tarqTree(), router);
    QKFieldsWindow* w = waitForFieldsWindow();
    ASSERT_NE(w, nullptr);
    // The fault refuses the first update, which is the field that the report lists first.
    host.faults().set("ZYPSetTARQField", *hostd::Fault::parse("rc:8:TARQ is not running*1"));
    TsMessageBoxScript::answers({TsMessageBox::ok, TsMessageBox::ok});
    type(w, "SnmpPort", "1200");
    type(w, "PollInterval", "700");
    sFieldRow* first = w->rows();
    while (first && first->name != "SnmpPort" && first->name != "PollInterval")
        first = first->next;
    ASSERT_NE(first, nullptr);
    const bool snmpFirst = first->name == "SnmpPort";
    w->sendButton().click();
    ASSERT_TRUE(waitForSendEnd(w));
    auto boxes = TsMessageBoxScript::shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, TsStringTable::get(textUpdateNonZeroCode));
    EXPECT_EQ(stored("SnmpPort"), snmpFirst ? "161" : "1200");
    EXPECT_EQ(stored("PollInterval"), snmpFirst ? "700" : "300");

    // A value that hostd's own check refuses is no silent failure either.
    type(w, "SnmpPort", "1.5");
    w->sendButton().click();
    ASSERT_TRUE(waitForSendEnd(w));
    boxes = TsMessageBoxScript::shown();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, TsStringTable::get(textUpdateNonZeroCode));
    EXPECT_NE(stored("SnmpPort"), "1.5");
}

TEST_F(ShowFieldsE2E, UnlinkAndDeleteFromAnItemsMenu) {
    showFields(window->tarqTree(), router);
    QKFieldsWindow* w = waitForFieldsWindow();
    ASSERT_NE(w, nullptr);
    sFieldRow* peers = row(w, "Peers");
    ASSERT_NE(peers, nullptr);
    auto* cnr = dynamic_cast<TsCnrCtl*>(peers->valueControl);
    ASSERT_NE(cnr, nullptr);
    auto items = cnr->childrenOf(nullptr);
    ASSERT_FALSE(items.empty());
    const std::size_t before = items.size();
    TsCnrObj* peer = items.front();
    auto* peerCard = static_cast<QKControlCard*>(peer);
    const std::string peerId = peerCard->objectId().str();

    TsMessageBoxScript::answers({TsMessageBox::yes, TsMessageBox::ok});
    showAllFields(w);
    ASSERT_TRUE(openMenu(cnr, peer));
    EXPECT_EQ(tsShownMenu().menuId, menuFieldsLink);
    ASSERT_TRUE(tsChooseMenuItem(cmdUnlink));
    ASSERT_TRUE(TsApplication::waitUntil([&] { return cnr->childrenOf(nullptr).size() < before; }));
    // The unlink ends with its report box, which comes after the item has gone.
    ASSERT_TRUE(TsApplication::waitUntil([] { return TsMessageBoxScript::shown().size() == 2; }));
    bool stillLinked = false;
    for (const auto& l : host.store().links(routerId))
        stillLinked = stillLinked || (l.field == "Peers" && l.otherId == peerId);
    EXPECT_FALSE(stillLinked);

    // Delete the object the Region field points to.
    sFieldRow* region = row(w, "Region");
    ASSERT_NE(region, nullptr);
    auto* regionCnr = dynamic_cast<TsCnrCtl*>(region->valueControl);
    ASSERT_NE(regionCnr, nullptr);
    TsCnrObj* regionObj = regionCnr->childrenOf(nullptr).front();
    const std::string regionId = static_cast<QKControlCard*>(regionObj)->objectId().str();
    TsMessageBoxScript::stop();
    TsMessageBoxScript::answers({TsMessageBox::yes, TsMessageBox::ok});
    ASSERT_TRUE(openMenu(regionCnr, regionObj));
    ASSERT_TRUE(tsClickMenuItem(cmdDeleteFromTarq));
    ASSERT_TRUE(TsApplication::waitUntil([&] { return !host.store().findObject(regionId); }));
    // The delete, too, ends with its report box.
    ASSERT_TRUE(TsApplication::waitUntil([] { return TsMessageBoxScript::shown().size() == 2; }));
}

// The unlink's job asks its question for the fields window; the operator closes that
// window before the box is built. The box shows without an owner, and the job's end
// reaches nothing of the window.
TEST_F(ShowFieldsE2E, AFieldsWindowClosedBeforeItsUnlinkBoxShowsIsNotReached) {
    // Workers of the main window that run throughout.
    const int before = TsThread::runningWorkers();
    showFields(window->tarqTree(), router);
    QKFieldsWindow* w = waitForFieldsWindow();
    ASSERT_NE(w, nullptr);
    auto shared = sharedOf(w);
    auto* cnr = dynamic_cast<TsCnrCtl*>(row(w, "Peers")->valueControl);
    ASSERT_NE(cnr, nullptr);
    TsCnrObj* peer = cnr->childrenOf(nullptr).front();
    const std::string peerId = static_cast<QKControlCard*>(peer)->objectId().str();

    std::atomic<bool> held{false};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    TsMessageBoxScript::beforeShow([&held, released] {
        if (!TsThread::isGuiThread() && !held.exchange(true))
            released.wait();
    });
    TsMessageBoxScript::answers({TsMessageBox::yes, TsMessageBox::ok});
    showAllFields(w);
    ASSERT_TRUE(openMenu(cnr, peer));
    ASSERT_TRUE(tsChooseMenuItem(cmdUnlink));
    ASSERT_TRUE(TsApplication::waitUntil([&] { return held.load(); }));

    // Gone for good: of the fields window's threads only the held job still runs.
    auto& close = w->closeButton();
    tsClick(close, close.size().width / 2, close.size().height / 2);
    ASSERT_TRUE(TsApplication::waitUntil([&] {
        return !shared->fieldsWindow().alive() && TsThread::runningWorkers() == before + 1;
    }));
    release.set_value();

    ASSERT_TRUE(TsApplication::waitUntil([] { return TsMessageBoxScript::shown().size() == 2; }));
    for (const auto& box : TsMessageBoxScript::shown())
        EXPECT_FALSE(box.hasOwner) << box.text.str();
    ASSERT_TRUE(TsApplication::waitUntil([&] { return TsThread::runningWorkers() == before; }));
    for (const auto& l : host.store().links(routerId))
        EXPECT_FALSE(l.field == "Peers" && l.otherId == peerId);
}

// The operator closes the fields window while its unlink question is open: the box goes
// with the window, and the job goes on as if it had been cancelled instead of waiting for
// an answer that can no longer come.
TEST_F(ShowFieldsE2E, AFieldsWindowClosedUnderItsUnlinkQuestionEndsTheJob) {
    const int before = TsThread::runningWorkers();
    showFields(window->tarqTree(), router);
    QKFieldsWindow* w = waitForFieldsWindow();
    ASSERT_NE(w, nullptr);
    auto* cnr = dynamic_cast<TsCnrCtl*>(row(w, "Peers")->valueControl);
    ASSERT_NE(cnr, nullptr);
    TsCnrObj* peer = cnr->childrenOf(nullptr).front();
    const std::string peerId = static_cast<QKControlCard*>(peer)->objectId().str();
    TsMessageBoxScript::stop(); // the box waits for the operator
    showAllFields(w);
    ASSERT_TRUE(openMenu(cnr, peer));
    ASSERT_TRUE(tsChooseMenuItem(cmdUnlink));
    ASSERT_TRUE(TsApplication::waitUntil([] { return TsMessageBoxScript::showing() == 1; }));

    auto& close = w->closeButton();
    tsClick(close, close.size().width / 2, close.size().height / 2);
    EXPECT_TRUE(TsApplication::waitUntil([&] { return TsThread::runningWorkers() == before; }));
    EXPECT_EQ(TsMessageBoxScript::showing(), 0);
    bool linked = false;
    for (const auto& l : host.store().links(routerId))
        linked = linked || (l.field == "Peers" && l.otherId == peerId);
    EXPECT_TRUE(linked);
}

TEST_F(ShowFieldsE2E, FindWalksTheGridAndTwoWindowsSendAtOnce) {
    auto* nyc = objectCard("RTR-NYC-01", "00000000000A0002", "LtRouter");
    window->tarqTree()->addObject(nyc);
    showFields(window->tarqTree(), router);
    QKFieldsWindow* first = waitForFieldsWindow(1);
    ASSERT_NE(first, nullptr);
    showFields(window->tarqTree(), nyc);
    QKFieldsWindow* second = waitForFieldsWindow(2);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);

    // Find's key opens the Find dialog; a name found is highlighted.
    ASSERT_TRUE(tsPressKey(*first, "Ctrl+F"));
    ASSERT_TRUE(TsApplication::waitUntil([&] { return first->lastFindDialog() != nullptr; }));
    QKFieldFindDialog* find = first->lastFindDialog();
    find->searchText().setText("snmpport");
    find->findFirstButton().click();
    sFieldRow* snmp = row(first, "SnmpPort");
    EXPECT_EQ(snmp->labelControl->backgroundColor(), (TsColor{0, 255, 255}));
    EXPECT_TRUE(find->findNextButton().isEnabled());
    TsMessageBoxScript::answers({TsMessageBox::ok});
    find->findNextButton().click();
    EXPECT_EQ(snmp->labelControl->backgroundColor(), TsColor::paleGray());

    // Both windows send at the same time, each to its own object.
    type(first, "SnmpPort", "2001");
    type(second, "SnmpPort", "2002");
    first->sendButton().click();
    second->sendButton().click();
    ASSERT_TRUE(TsApplication::waitUntil([&] {
        auto a = host.store().field(routerId, "SnmpPort");
        auto b = host.store().field("00000000000A0002", "SnmpPort");
        return a && b && a->value == "2001" && b->value == "2002";
    }));
}

// The operator ends the program while a send waits for a slow host and a second show
// fields waits for its report: the jobs end with the main window, none reaches it after.
TEST_F(ShowFieldsE2E, ClosingTheProgramEndsTheJobsInFlight) {
    showFields(window->tarqTree(), router);
    QKFieldsWindow* w = waitForFieldsWindow();
    ASSERT_NE(w, nullptr);
    host.faults().set("ZYPSetTARQField", *hostd::Fault::parse("delay:5000"));
    host.faults().set("ZYPGetTARQFields", *hostd::Fault::parse("delay:5000"));
    type(w, "SnmpPort", "1400");
    w->sendButton().click();
    ASSERT_TRUE(TsApplication::waitUntil([&] { return progressWindow(w) != nullptr; }));
    showFields(window->tarqTree(), router);
    ASSERT_TRUE(TsApplication::waitUntil([&] { return busyWindow() != nullptr; }));
    ASSERT_GT(TsThread::runningWorkers(), 0);

    window.reset();
    EXPECT_EQ(TsThread::runningWorkers(), 0);
    // Nothing that answered a box on the jobs' way out.
    EXPECT_TRUE(TsMessageBoxScript::shown().empty());
}

} // namespace
