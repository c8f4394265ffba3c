#include "FakeFieldsSite.h"
#include "tarq/QKBusyWindow.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsApplication.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A request with its busy window on a thread of its own, as the main window starts it.
struct Request {
    Request(QKFieldsMainSite& site, int requestId, const char* text = "RTR-BOS-01")
        : id(requestId) {
        slot = registerFieldsRequest(id);
        auto ended = this->ended;
        auto fn = std::make_shared<QKBusyWindowThread>(nullptr, text, slot, site);
        TsThread::start([fn, ended] {
            fn->run();
            ended->store(true);
        });
    }
    QKBusyWindow* window() {
        QKBusyWindow* w = nullptr;
        TsApplication::waitUntil([&] {
            w = dynamic_cast<QKBusyWindow*>(slot->busyWindow().get());
            return w != nullptr;
        });
        return w;
    }
    bool waitEnded() {
        return TsApplication::waitUntil([&] { return ended->load(); });
    }
    int id;
    std::shared_ptr<QKFieldsRequestSlot> slot;
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
};

class BusyWindowTest : public ::testing::Test {
protected:
    void SetUp() override { TsApplication::ensure(); }
    FakeFieldsSite site;
};

TEST_F(BusyWindowTest, CancelBeforeTheReplyClosesAndMarksOnlyThatRequest) {
    Request a(site, 300), b(site, 301, "OTHER");
    QKBusyWindow* w = a.window();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(b.window(), nullptr);
    EXPECT_EQ(w->text(), "RTR-BOS-01");
    EXPECT_EQ(w->statusText().text(), TsStringTable::get(643));
    EXPECT_FALSE(w->cancelButton().isDefault());
    w->cancelButton().click();
    ASSERT_TRUE(a.waitEnded());
    EXPECT_EQ(site.statusLines(),
              std::vector<TsString>{"Retrieving fields from RTR-BOS-01 canceled."});
    EXPECT_EQ(isFieldsRequestCancelled(300), 1);
    EXPECT_EQ(isFieldsRequestCancelled(301), 0);
    // The job learns it after the reply, and the failure it reports only removes the entry.
    notifyFieldsRequest(300, fieldsRequestFailed);
    EXPECT_EQ(site.statusLines().size(), 1u);

    notifyFieldsRequest(301, fieldsRequestDone);
    ASSERT_TRUE(b.waitEnded());
}

TEST_F(BusyWindowTest, ReplyChangesTheTextAndDoneClosesWithoutMessage) {
    Request r(site, 310);
    QKBusyWindow* w = r.window();
    ASSERT_NE(w, nullptr);
    notifyFieldsRequest(310, fieldsRequestReplied);
    notifyFieldsRequest(310, fieldsRequestReplied);
    EXPECT_EQ(w->statusText().text(), TsStringTable::get(644));
    EXPECT_FALSE(w->isClosed());
    EXPECT_EQ(isFieldsRequestCancelled(310), 0);
    notifyFieldsRequest(310, fieldsRequestDone);
    ASSERT_TRUE(r.waitEnded());
    EXPECT_TRUE(r.slot->isCancelled() == false);
    EXPECT_TRUE(site.statusLines().empty());
    EXPECT_EQ(isFieldsRequestCancelled(310), 1); // gone from the table
}

TEST_F(BusyWindowTest, FailureActsAsCancel) {
    Request r(site, 320, "HUB-1");
    ASSERT_NE(r.window(), nullptr);
    notifyFieldsRequest(320, fieldsRequestFailed);
    ASSERT_TRUE(r.waitEnded());
    EXPECT_TRUE(r.slot->isCancelled());
    EXPECT_EQ(site.statusLines(), std::vector<TsString>{"Retrieving fields from HUB-1 canceled."});
}

TEST_F(BusyWindowTest, RequestThatEndsBeforeItsWindowExistsStillClosesIt) {
    auto slot = registerFieldsRequest(330);
    notifyFieldsRequest(330, fieldsRequestDone);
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
    auto slot = registerFieldsRequest(340);
    QKBusyWindow w(nullptr, "X", QKBusyWindow::frameId, slot, site);
    EXPECT_EQ(w.picture().bitmap(), 1u);
    std::vector<unsigned long> shown;
    for (int i = 0; i < 5; ++i) {
        w.animate();
        shown.push_back(w.picture().bitmap());
    }
    EXPECT_EQ(shown, (std::vector<unsigned long>{1, 4, 3, 2, 1}));
    TsEvent forward = TsEvent::command(QKBusyWindow::animateForward);
    EXPECT_TRUE(w.command(forward));
    shown.clear();
    for (int i = 0; i < 4; ++i) {
        w.animate();
        shown.push_back(w.picture().bitmap());
    }
    EXPECT_EQ(shown, (std::vector<unsigned long>{4, 1, 2, 3}));
    TsEvent other = TsEvent::command(4999);
    EXPECT_FALSE(w.command(other));
    notifyFieldsRequest(340, fieldsRequestDone);
    EXPECT_TRUE(w.isClosed());
}

} // namespace
