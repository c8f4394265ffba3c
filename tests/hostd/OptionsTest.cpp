/*
 * Checks parseCommandLine, which turns an argument list into command-line settings, or returns
 * nothing and fills in the error string. Each test feeds flags and reads back where their values
 * land among the server, handler and top-level fields, then lists inputs that must be refused.
 */
#include "hostd/HostdOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(OptionsTest, ReadsTheCommandLine) {
    std::string error;
    // A flag's value is the next argument. --enable-faults takes no value and turns on the
    // handler's control requests.
    auto cl = hostd::parseCommandLine({"--port", "0", "--data", "d", "--level", "1.04",
                                       "--enable-faults", "--fault", "ZYPPing=rc:8",
                                       "--max-request", "10", "--read-timeout", "50"},
                                      error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->server.port, 0);
    EXPECT_EQ(cl->dataDir, "d");
    EXPECT_EQ(cl->server.handler.level, "1.04");
    EXPECT_TRUE(cl->server.handler.controlRequests);
    ASSERT_EQ(cl->faults.size(), 1u);
    // The --fault value is split at '=' into the request word and the fault to inject for it.
    EXPECT_EQ(cl->faults[0].first, "ZYPPing");
    EXPECT_EQ(cl->server.maxRequestBytes, 10u);
    EXPECT_EQ(cl->server.readTimeoutMs, 50);
}

TEST(OptionsTest, ReadsTheStoreUsersAndLimits) {
    std::string error;
    auto cl = hostd::parseCommandLine({"--store", "/tmp/s", "--allow-user", "op2", "--allow-user",
                                       "op3", "--max-reply", "100", "--write-timeout", "70",
                                       "--workers", "2", "--max-connections", "20000"},
                                      error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->storeDir, "/tmp/s");
    EXPECT_EQ(cl->allowedUsers, (std::vector<std::string>{"op2", "op3"}));
    EXPECT_EQ(cl->server.maxReplyBytes, 100u);
    EXPECT_EQ(cl->server.writeTimeoutMs, 70);
    EXPECT_EQ(cl->server.workers, 2);
    EXPECT_EQ(cl->server.maxConnections, 20000);
    // Each of these must be refused: zero workers, a zero reply cap, and --store or --allow-user
    // with no value after them.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--workers", "0"}, {"--store"}, {"--allow-user"}, {"--max-reply", "0"}})
        EXPECT_FALSE(hostd::parseCommandLine(bad, error)) << bad[0];
}

TEST(OptionsTest, ReadsTheSharedLimits) {
    std::string error;
    auto cl = hostd::parseCommandLine({"--max-connections-per-user", "300", "--max-held-replies",
                                       "5000", "--max-statements", "40"},
                                      error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->server.maxConnectionsPerUser, 300);
    EXPECT_EQ(cl->server.maxHeldReplyBytes, 5000u);
    EXPECT_EQ(cl->server.handler.limits.maxStatements, 40u);
    // A zero per-user connection cap, a non-numeric held-reply budget and a zero statement limit
    // are each refused.
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--max-connections-per-user", "0"},
                                               {"--max-held-replies", "x"},
                                               {"--max-statements", "0"}})
        EXPECT_FALSE(hostd::parseCommandLine(bad, error)) << bad[0];
}

// --fault is refused unless --enable-faults is given as well, and its value needs both a request
// word and a known kind around the '='.
TEST(OptionsTest, RefusesMistakesAndFaultsThatWereNotEnabled) {
    const std::vector<std::vector<std::string>> bad = {
        {"--port"},
        {"--port", "70000"},
        {"--port", "x"},
        {"--frobnicate"},
        {"--fault", "ZYPPing=rc:8"}, // not enabled
        {"--enable-faults", "--fault", "ZYPPing"},
        {"--enable-faults", "--fault", "=hang"},
        {"--enable-faults", "--fault", "ZYPPing=boom"},
        {"--read-timeout", "0"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(hostd::parseCommandLine(args, error)) << args[0];
        // Each refusal here must also fill in the error text.
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    // With no arguments at all the parse succeeds, and control requests stay off by default.
    EXPECT_FALSE(hostd::parseCommandLine({}, error)->server.handler.controlRequests);
}

} // namespace
