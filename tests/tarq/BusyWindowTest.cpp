/*
 * Tests the busy window that stands in for a fields request until its reply is handled. Each
 * Request runs a QKBusyWindowThread on a thread of its own, and the window and the test share one
 * QKFieldsRequest slot. The test drives that slot with notify() (replied, done, failed) or clicks
 * Cancel. It then checks the window's status text, the lines the fake main site received, and
 * whether the slot is still wanted. A window is only reachable once its thread has put it into the
 * slot, so window() polls for it.
 */
#include "support/FakeFieldsMainSite.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tarq/QKBusyWindow.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsApplication.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A request with its busy window on a thread of its own, as the main window starts it.
struct Request {
    explicit Request(QKFieldsMainSite& site, const char* text = "RTR-BOS-01") {
        // The in-class initializers have already run, so slot and ended are set here. The lambda
        // holds its own copy of the flag, so the thread can still set it after the Request is
        // gone.
        auto ended = this->ended;
        auto fn = std::make_shared<QKBusyWindowThread>(nullptr, text, slot, site);
        TsThread::start([fn, ended] {
            fn->run();
            ended->store(true);
        });
    }
    QKBusyWindow* window() {
        QKBusyWindow* w = nullptr;
        // Polls until the thread has made the window. A timed-out wait leaves w null, which each
        // test asserts against.
        TsApplication::waitUntil([&] {
            w = dynamic_cast<QKBusyWindow*>(slot->busyWindow().get());
            return w != nullptr;
        });
        return w;
    }
    bool waitEnded() {
        return TsApplication::waitUntil([&] { return ended->load(); });
    }
    std::shared_ptr<QKFieldsRequest> slot = std::make_shared<QKFieldsRequest>();
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
};

class BusyWindowTest : public ::testing::Test {
protected:
    void SetUp() override { TsApplication::ensure(); }
    FakeFieldsMainSite site;
};

TEST_F(BusyWindowTest, CancelBeforeTheReplyClosesAndMarksOnlyThatRequest) {
    // Both requests report to the same site, so the single status line and wanted() show that a
    // cancel touches only its own request.
    Request a(site), b(site, "OTHER");
    QKBusyWindow* w = a.window();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(b.window(), nullptr);
    EXPECT_EQ(w->text(), "RTR-BOS-01");
    EXPECT_EQ(w->statusText().text(), TsStringTable::get(textRetrievingTarq));
    EXPECT_FALSE(w->cancelButton().isDefault());
    w->cancelButton().click();
    ASSERT_TRUE(a.waitEnded());
    EXPECT_EQ(site.statusLines(),
              std::vector<TsString>{"Retrieving fields from RTR-BOS-01 canceled."});
    EXPECT_FALSE(a.slot->wanted());
    EXPECT_TRUE(b.slot->wanted());
    // The job learns it after the reply, and the failure it reports only ends the request.
    a.slot->notify(QKFieldsProgress::failed);
    EXPECT_EQ(site.statusLines().size(), 1u);

    // b still needs done to end its thread before the test returns.
    b.slot->notify(QKFieldsProgress::done);
    ASSERT_TRUE(b.waitEnded());
}

TEST_F(BusyWindowTest, ReplyChangesTheTextAndDoneClosesWithoutMessage) {
    Request r(site);
    QKBusyWindow* w = r.window();
    ASSERT_NE(w, nullptr);
    r.slot->notify(QKFieldsProgress::replied);
    // A second replied leaves the window showing textPreparingDisplay and open; only done closes
    // it.
    r.slot->notify(QKFieldsProgress::replied);
    EXPECT_EQ(w->statusText().text(), TsStringTable::get(textPreparingDisplay));
    EXPECT_FALSE(w->isClosed());
    EXPECT_TRUE(r.slot->wanted());
    r.slot->notify(QKFieldsProgress::done);
    ASSERT_TRUE(r.waitEnded());
    EXPECT_TRUE(r.slot->isCancelled() == false);
    EXPECT_TRUE(site.statusLines().empty());
    EXPECT_FALSE(r.slot->wanted()); // ended
}

TEST_F(BusyWindowTest, FailureActsAsCancel) {
    Request r(site, "HUB-1");
    ASSERT_NE(r.window(), nullptr);
    r.slot->notify(QKFieldsProgress::failed);
    ASSERT_TRUE(r.waitEnded());
    EXPECT_TRUE(r.slot->isCancelled());
    EXPECT_EQ(site.statusLines(), std::vector<TsString>{"Retrieving fields from HUB-1 canceled."});
}

TEST_F(BusyWindowTest, RequestThatEndsBeforeItsWindowExistsStillClosesIt) {
    auto slot = std::make_shared<QKFieldsRequest>();
    // The slot is done before its thread runs. run() must still return, and with no cancel message
    // on the site.
    slot->notify(QKFieldsProgress::done);
    std::atomic<bool> ended{false};
    auto fn = std::make_shared<QKBusyWindowThread>(nullptr, "LATE", slot, site);
    TsThread::start([fn, &ended] {
        fn->run();
        ended = true;
    });
    ASSERT_TRUE(TsApplication::waitUntil([&] { return ended.load(); }));
    EXPECT_TRUE(site.statusLines().empty());
}

TEST_F(BusyWindowTest, PicturesRunBackwardsFromPictureOne) {
    auto slot = std::make_shared<QKFieldsRequest>();
    // Built on the test thread, with no thread running it, so animate() and command() are called
    // directly.
    QKBusyWindow w(nullptr, "X", QKBusyWindow::frameId, slot, site);
    EXPECT_EQ(w.picture().bitmap(), 1u);
    std::vector<unsigned long> shown;
    for (int i = 0; i < 5; ++i) {
        w.animate();
        shown.push_back(w.picture().bitmap());
    }
    // Backwards from picture one: the first step shows 1, then 4, 3, 2 and back to 1.
    EXPECT_EQ(shown, (std::vector<unsigned long>{1, 4, 3, 2, 1}));
    TsEvent forward = TsEvent::command(QKBusyWindow::animateForward);
    EXPECT_TRUE(w.command(forward));
    shown.clear();
    for (int i = 0; i < 4; ++i) {
        w.animate();
        shown.push_back(w.picture().bitmap());
    }
    // After animateForward the pictures rise and wrap from 4 to 1.
    EXPECT_EQ(shown, (std::vector<unsigned long>{4, 1, 2, 3}));
    TsEvent other = TsEvent::command(4999);
    // A command id the window does not know is not taken: command() returns false.
    EXPECT_FALSE(w.command(other));
    slot->notify(QKFieldsProgress::done);
    EXPECT_TRUE(w.isClosed());
}

} // namespace
