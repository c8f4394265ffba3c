/*
 * Runs the host jobs each on its own thread via TsThread::start, against the fixture site and a
 * loopback server. finished waits for a job's thread to end before its results are checked. The
 * tests check the requests sent and what the site received.
 */
#include "support/FakeHostSite.h"
#include "support/LoopbackServer.h"

#include "host/QKHostJobs.h"
#include "model/core/QKIds.h"

#include <gtest/gtest.h>

namespace {
// Waits, at most ten seconds, for a job's thread to end.
bool finished(const std::shared_ptr<TsThread>& t) {
    // 10000 waits of 1 ms give the ten seconds; ended is read again after the loop, so a timeout
    // yields false.
    for (int i = 0; i < 10000 && !t->ended(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return t->ended();
}
} // namespace

TEST(HostJobsTest, StartUpPingOfAnUnreachableHost) {
    HostFixtureScope fx;
    auto t = TsThread::start(
        std::make_shared<QKPingJob>(fx.site, "127.0.0.1", TsString(closedPort()), "u", "p", 2));
    ASSERT_TRUE(finished(t));
    EXPECT_EQ(fx.site.commands, std::vector<unsigned long>{cmdHostUnavailable});
    EXPECT_TRUE(fx.log.content.empty());
    EXPECT_TRUE(fx.site.statuses.empty());
}

TEST(HostJobsTest, FileJobsRunTheirRequests) {
    HostFixtureScope fx;
    fx.site.source = "S\r";
    fx.site.generated = true;
    // One scripted answer per job; each job is awaited before the next starts, so the requests
    // arrive in the order the jobs were run.
    LoopbackServer server(
        {{{serverFrame("0 saved")}}, {{serverFrame("0 SRC")}}, {{serverFrame("0 bye")}}});
    fx.site.portText = TsString(server.port());
    ASSERT_TRUE(finished(TsThread::start(
        std::make_shared<QKPutFileJob>(fx.site, "DD.M", true, QKSaveMode::collect))));
    ASSERT_TRUE(
        finished(TsThread::start(std::make_shared<QKGetFileJob>(fx.site, false, "A.B", false))));
    ASSERT_TRUE(finished(TsThread::start(std::make_shared<QKStopServerJob>(fx.site))));
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    // The collect put with its DD flag set sends ZYPPutXPWDDFileC followed by the fixture's user,
    // password, file name and source.
    EXPECT_NE(requests[0].find(" ZYPPutXPWDDFileC bob s3cret DD.M S\r"), std::string::npos);
    EXPECT_NE(requests[1].find(" ZYPGetFile bob s3cret A.B"), std::string::npos);
    EXPECT_NE(requests[2].find(" ZYPQuit"), std::string::npos);
    EXPECT_EQ(fx.site.statuses.back(), "bye");
}
