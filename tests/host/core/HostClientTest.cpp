/*
 * Covers two layers: pure protocol helpers, and hostExchange run against a scripted loopback
 * server. The helpers frame requests as "ZYPClient <version> <payload length> <payload>", cut them
 * into 65000-byte send pieces, strip the "ZYPServer x <length>" header from replies, read return
 * codes, and drop the password from log text by its operand place. Each LoopbackServer takes one
 * script per exchange, used in the order the exchanges run, and records the requests it received.
 * The client settings are global, so ClientSettingsScope changes them for one test and puts them
 * back.
 */
#include "support/LoopbackServer.h"

#include "host/core/QKHostClient.h"
#include "host/core/QKHostProtocol.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsStringTable.h"

#include <gtest/gtest.h>

using namespace QKHost;

namespace {
// Shortens the receive time-out for one test and puts the settings back after it.
struct ClientSettingsScope {
    // A default member initializer runs before the constructor body. The old settings are
    // therefore captured before the constructor replaces them.
    sHostClientSettings saved = hostClientSettings();
    explicit ClientSettingsScope(sHostClientSettings s) { setHostClientSettings(s); }
    // The destructor restores the settings even when an ASSERT leaves the test early.
    ~ClientSettingsScope() { setHostClientSettings(saved); }
};

} // namespace

TEST(HostProtocolTest, RequestFrameAndSendPieces) {
    // The length field counts payload bytes: 7 for "ZYPQuit", and 0 for an empty payload. A blank
    // follows the length in both cases.
    EXPECT_EQ(frameRequest("5.1.0.1", ""), "ZYPClient 5.1.0.1 0 ");
    EXPECT_EQ(frameRequest("5.1.0.1", "ZYPQuit"), "ZYPClient 5.1.0.1 7 ZYPQuit");
    // Pieces are at most 65000 bytes and only the last is short: 65001 gives {65000, 1}, while 0
    // gives no pieces.
    EXPECT_EQ(sendPieces(0), std::vector<std::size_t>{});
    EXPECT_EQ(sendPieces(65000), std::vector<std::size_t>{65000});
    EXPECT_EQ(sendPieces(65001), (std::vector<std::size_t>{65000, 1}));
    EXPECT_EQ(sendPieces(130001), (std::vector<std::size_t>{65000, 65000, 1}));
}

// When the announced length and the bytes received differ in either direction, the reply is
// replaced by an "8 Host data truncated" text that carries both counts. A "-5" length is a
// mismatch, while "+5" reads as 5. Zero bytes inside a framed payload are kept. A text whose first
// word is not exactly ZYPServer passes unchanged, except that a lone "0" gains a trailing blank.
TEST(HostProtocolTest, ReplyFrames) {
    struct Case {
        std::string received;
        std::string reply;
        bool mismatch;
    };
    const Case cases[] = {
        {"ZYPServer x 5 hello", "hello", false},
        {"ZYPServer x 7 hello", "8 Host data truncated. Expected 7 bytes; received 5 bytes.", true},
        {"ZYPServer x 3 hello", "8 Host data truncated. Expected 3 bytes; received 5 bytes.", true},
        {"ZYPServer x -5 hello", "8 Host data truncated. Expected -5 bytes; received 5 bytes.",
         true},
        {"ZYPServer x +5 hello", "hello", false},
        {"ZYPServer x 9 0 a  b \r\n", "0 a  b \r\n", false},
        {std::string("ZYPServer x 5 a\0b\0c", 19), std::string("a\0b\0c", 5), false},
        {"ZYPServer x 0 ", "", false},
        {"0 done", "0 done", false},
        {"0", "0 ", false},
        {"ZYPServerX 1 2 3", "ZYPServerX 1 2 3", false},
        {" lead", " lead", false},
    };
    for (const auto& c : cases) {
        sReplyFrame f = unframeReply(TsString(c.received));
        EXPECT_EQ(f.reply.str(), c.reply) << c.received;
        EXPECT_EQ(f.lengthMismatch, c.mismatch) << c.received;
    }
    // No length is announced until the blank after the number has arrived, which matters when the
    // header comes in pieces. The first word must be ZYPServer. A negative length reads as 0, and
    // a number too large for unsigned long long saturates to its maximum.
    EXPECT_EQ(announcedLength("ZYPServer x 12"), std::nullopt);
    EXPECT_EQ(announcedLength("ZYPServer x 12 "), 12u);
    EXPECT_EQ(announcedLength("ZYPServer x -12 "), 0u);
    EXPECT_EQ(announcedLength("0 x 12 "), std::nullopt);
    EXPECT_EQ(announcedLength("ZYPServer x 99999999999999999999999 "),
              std::numeric_limits<unsigned long long>::max());
}

TEST(HostProtocolTest, ReturnCodeAndLevel) {
    // rest skips every blank after the code, so "-4  file" leaves "file…". A code that is not a
    // number reads as 0. The ping level is the second word read as a float, and it is 0 when that
    // word is missing or not a number.
    auto w = splitReturnCode("-4  file exists\r\nmore");
    EXPECT_EQ(w.code, "-4");
    EXPECT_EQ(w.rest, "file exists\r\nmore");
    EXPECT_EQ(returnCodeValue("-8"), -8);
    EXPECT_EQ(returnCodeValue("abc"), 0);
    EXPECT_FLOAT_EQ(pingServerLevel("x 1.04 rest"), 1.04f);
    EXPECT_FLOAT_EQ(pingServerLevel("x abc"), 0.0f);
    EXPECT_FLOAT_EQ(pingServerLevel(""), 0.0f);
}

// removeWord drops the n-th word, counted from 1, together with the separators after it. Tab, CR
// and LF separate words like a blank does. Removing the last word keeps the blank before it. An n
// of 0, or one past the last word, leaves the text unchanged.
TEST(HostProtocolTest, RemoveWordAndSecretOperand) {
    struct Case {
        const char* request;
        std::size_t n;
        const char* logged;
    };
    const Case cases[] = {
        {"ZYPGetFile bob pw A.B", 3, "ZYPGetFile bob A.B"},
        {"ZYPPing bob pw", 3, "ZYPPing bob "},
        {"ZYPPing bob", 3, "ZYPPing bob"},
        {"ZYPQuit", 0, "ZYPQuit"},
        {"a\tb\r\nc d", 2, "a\tc d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(removeWord(c.request, c.n), c.logged) << c.request;

    // By operand place: an empty user or a blank inside a value cannot move the
    // password into view.
    struct Req {
        QKHostRequest r;
        const char* text;
        const char* logged;
    };
    // An empty user leaves two blanks, and the password is still the one removed. A password
    // holding a blank goes out whole. getFileRequest sends N-U-L-L for an empty user or password,
    // and its dd flag picks ZYPGetDDFile. Text inside a put file's source is never touched, even
    // when it looks like the password.
    const Req reqs[] = {
        {pingRequest("bob", "pw"), "ZYPPing bob pw", "ZYPPing bob "},
        {pingRequest("", "pw"), "ZYPPing  pw", "ZYPPing  "},
        {pingRequest("bob", "two words"), "ZYPPing bob two words", "ZYPPing bob "},
        {getFileRequest("", "pw", "A.B", false), "ZYPGetFile N-U-L-L pw A.B",
         "ZYPGetFile N-U-L-L A.B"},
        {getFileRequest("b o", "p w", "DD.M", true), "ZYPGetDDFile b o p w DD.M",
         "ZYPGetDDFile b o DD.M"},
        {getFileRequest("bob", "", "X", false), "ZYPGetFile bob N-U-L-L X", "ZYPGetFile bob X"},
        {stopRequest(), "ZYPQuit", "ZYPQuit"},
        {putFileRequest(QKSaveMode::run, false, true, "u", "pw", "F", "SRC pw\r"),
         "ZYPPutRunFileC u pw F SRC pw\r", "ZYPPutRunFileC u F SRC pw\r"},
    };
    for (const auto& c : reqs) {
        EXPECT_EQ(c.r.text(), c.text);
        EXPECT_EQ(c.r.logText(), c.logged) << c.text;
    }
}

TEST(HostProtocolTest, PutWords) {
    // The table is indexed by save-mode value 0 to 2, then by the dd flag, which adds "DD", then
    // by the last flag, which appends "C".
    const char* expected[3][2][2] = {
        {{"ZYPPutFile", "ZYPPutFileC"}, {"ZYPPutDDFile", "ZYPPutDDFileC"}},
        {{"ZYPPutRunFile", "ZYPPutRunFileC"}, {"ZYPPutRunDDFile", "ZYPPutRunDDFileC"}},
        {{"ZYPPutXPWFile", "ZYPPutXPWFileC"}, {"ZYPPutXPWDDFile", "ZYPPutXPWDDFileC"}},
    };
    for (int mode = 0; mode < 3; ++mode)
        for (int dd = 0; dd < 2; ++dd)
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ(putWord(static_cast<QKSaveMode>(mode), dd, c), expected[mode][dd][c]);
    // A save-mode value outside 0 to 2 falls back to the plain ZYPPutFile word.
    EXPECT_EQ(putWord(static_cast<QKSaveMode>(7), false, false), "ZYPPutFile");
}

TEST(HostClientTest, RepliesFromAScriptedServer) {
    // The 40000 bytes run a through z over and over, so receives joined out of order would not
    // match.
    std::string big(40000, 'x');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('a' + i % 26);
    struct Case {
        const char* name;
        LoopbackAnswer script;
        std::string reply;
        int rc;
    };
    // The reply text reports truncation with rc 0. rc is 8 for a close with no data, for an empty
    // payload, and for an announced length past the default cap of 268435456 bytes. In "more than
    // announced", the frame says 20000 while 40000 bytes arrive.
    const Case cases[] = {
        {"framed", {{serverFrame("hello")}}, "hello", 0},
        {"truncated",
         {{"ZYPServer x 7 hello"}},
         "8 Host data truncated. Expected 7 bytes; received 5 bytes.",
         0},
        {"headerless", {{"0 done"}}, "0 done", 0},
        {"one word", {{"0"}}, "0 ", 0},
        {"header in pieces", {{"ZYPServ", "er x 5 he", "llo"}}, "hello", 0},
        {"more than announced",
         {{serverFrame(big.substr(0, 20000)), big.substr(20000)}},
         "8 Host data truncated. Expected 20000 bytes; received 40000 bytes.",
         0},
        {"large reply joined in order", {{serverFrame(big)}}, big, 0},
        {"empty close", {{}}, "8 No data returned.", 8},
        {"empty payload", {{"ZYPServer x 0 "}}, "8 No data returned.", 8},
        {"absurd length",
         {{"ZYPServer x 99999999999999999 0 "}},
         "8 The host's reply is larger than 268435456 bytes; the request was abandoned.",
         8},
    };
    // All scripts go to one server up front and are used in table order. The exchange loop must
    // therefore walk the same table in the same order.
    std::vector<LoopbackAnswer> scripts;
    for (const auto& c : cases)
        scripts.push_back(c.script);
    LoopbackServer server(scripts);
    for (const auto& c : cases) {
        sHostReply reply = hostExchange("127.0.0.1", server.port(), "ZYPPing u p");
        EXPECT_EQ(reply.rc, c.rc) << c.name;
        EXPECT_EQ(reply.text.str(), c.reply) << c.name;
    }
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), std::size(cases));
    // 11 is the length of "ZYPPing u p", the payload behind the client's header.
    EXPECT_EQ(requests[0], "ZYPClient 5.1.0.1 11 ZYPPing u p");
}

// In every case the return value stays 0. "0 a\0b\0\0c" announces 8 bytes but keeps 3 ("0 a").
// Unframed, "0 ok\0more" becomes "0 ok". A zero byte at the payload's start keeps 0 bytes.
TEST(HostClientTest, AZeroByteEndsItsReceive) {
    // A short reply arrives in one receive: what follows the zero byte in it is dropped.
    const struct {
        const char* name;
        std::string sent;
        std::string reply;
    } cases[] = {
        {"framed", serverFrame(std::string("0 a\0b\0\0c", 8)),
         "8 Host data truncated. Expected 8 bytes; received 3 bytes."},
        {"without a frame", std::string("0 ok\0more", 9), "0 ok"},
        {"at the start of the payload", serverFrame(std::string("\0 ok", 4)),
         "8 Host data truncated. Expected 4 bytes; received 0 bytes."},
    };
    std::vector<LoopbackAnswer> scripts;
    for (const auto& c : cases)
        scripts.push_back({{c.sent}});
    LoopbackServer server(scripts);
    for (const auto& c : cases) {
        sHostReply reply = hostExchange("127.0.0.1", server.port(), "x");
        EXPECT_EQ(reply.rc, 0) << c.name;
        EXPECT_EQ(reply.text.str(), c.reply) << c.name;
    }
}

TEST(HostClientTest, ReceivesAfterTheOneWithAZeroByteAreKept) {
    // Larger than one receive: the first loses what follows its zero byte, the later
    // ones are joined on.
    std::string payload = "0 " + std::string(10, 'x') + '\0' + std::string(40000, 'y');
    LoopbackServer server({{{serverFrame(payload)}}});
    sHostReply reply = hostExchange("127.0.0.1", server.port(), "x");
    EXPECT_EQ(reply.rc, 0);
    const std::string expected =
        "8 Host data truncated. Expected " + std::to_string(payload.size()) + " bytes; received ";
    ASSERT_EQ(reply.text.str().rfind(expected, 0), 0u) << reply.text;
    const long received = std::stol(reply.text.str().substr(expected.size()));
    // receiveSize is the client's receive size, and the bounds follow from it. At most one
    // receive's bytes can be lost, so the count stays above size minus receiveSize. The first
    // receive loses its zero byte and what followed it, so the count stays below size minus 1.
    EXPECT_GT(received, static_cast<long>(payload.size()) - receiveSize) << reply.text;
    EXPECT_LT(received, static_cast<long>(payload.size()) - 1) << reply.text;
}

TEST(HostClientTest, RequestFramesArriveWhole) {
    // Payloads that make a frame with no payload bytes, a frame of exactly one send
    // piece, one byte over it, and one of several pieces.
    const std::size_t header = frameRequest("5.1.0.1", std::string(65000, 'p')).size() - 65000;
    std::vector<std::string> payloads;
    for (std::size_t n : {std::size_t(0), 65000 - header, 65001 - header, std::size_t(200001)}) {
        std::string p(n, 'q');
        // Ending each payload with 'Z' makes a lost or misplaced last piece show up in the
        // comparison.
        if (n)
            p.back() = 'Z';
        payloads.push_back(p);
    }
    std::vector<LoopbackAnswer> scripts(payloads.size(), LoopbackAnswer{{serverFrame("0 ok")}});
    LoopbackServer server(scripts);
    for (const auto& p : payloads) {
        sHostReply reply = hostExchange("localhost", server.port(), TsString(p));
        EXPECT_EQ(reply.rc, 0) << p.size();
        EXPECT_EQ(reply.text, "0 ok");
    }
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), payloads.size());
    EXPECT_EQ(requests[0], "ZYPClient 5.1.0.1 0 ");
    EXPECT_EQ(requests[1].size(), 65000u);
    EXPECT_EQ(requests[2].size(), 65001u);
    for (std::size_t i = 0; i < payloads.size(); ++i)
        EXPECT_EQ(requests[i], frameRequest("5.1.0.1", TsString(payloads[i])).str()) << i;
}

TEST(HostClientTest, TransportFailures) {
    sHostReply reply;
    // A refused connection returns -1 and names ECONNREFUSED. A name that cannot be resolved
    // returns 8 instead.
    int port = closedPort();
    reply = hostExchange("127.0.0.1", port, "ZYPQuit");
    EXPECT_EQ(reply.rc, -1);
    EXPECT_TRUE(
        reply.text.startsWith("8 Server not found at host 127.0.0.1, port " + std::to_string(port) +
                              "; socket connect failed.  Errno: " + std::to_string(ECONNREFUSED)))
        << reply.text;

    // Names under .invalid are reserved and never resolve.
    reply = hostExchange("nosuch.invalid", 3270, "ZYPQuit");
    EXPECT_EQ(reply.rc, 8);
    EXPECT_TRUE(reply.text.startsWith(
        "8 Server not found at host nosuch.invalid, port 3270; socket connect failed."))
        << reply.text;

    // Ports 0, -1 and 65536 lie outside 1 to 65535. They are refused with textPortInvalid from the
    // string table, and no connect is attempted.
    for (int bad : {0, -1, 65536}) {
        reply = hostExchange("127.0.0.1", bad, "ZYPQuit");
        EXPECT_EQ(reply.rc, 8);
        EXPECT_EQ(reply.text,
                  "8 " + TsStringTable::format(textPortInvalid, TsString(bad), "127.0.0.1"))
            << bad;
    }
}

TEST(HostClientTest, ServerThatHangsEndsInAClearFailure) {
    sHostClientSettings s;
    s.receiveTimeoutMs = 200;
    ClientSettingsScope scope(s);
    // The first exchange gets only part of a frame announcing 10 bytes, and the second gets
    // nothing. Both end in the same time-out text, with a 200 ms setting shown as "1 seconds".
    LoopbackServer server({{{"ZYPServer x 10 part"}, true}, {{}, true}});
    sHostReply reply = hostExchange("127.0.0.1", server.port(), "ZYPPing u p");
    EXPECT_EQ(reply.rc, 8);
    EXPECT_EQ(reply.text, "8 The host sent nothing for 1 seconds; the request was abandoned.");
    reply = hostExchange("127.0.0.1", server.port(), "ZYPPing u p");
    EXPECT_EQ(reply.rc, 8);
    EXPECT_EQ(reply.text, "8 The host sent nothing for 1 seconds; the request was abandoned.");
}

// 40000 bytes take several receives. The count of at least 4 includes the last receive, which
// finds the close, and the output must hold nothing but these lines.
TEST(HostClientTest, TraceLineAfterEveryReceive) {
    LoopbackServer server({{{serverFrame(std::string(40000, 'r'))}}});
    testing::internal::CaptureStdout();
    hostExchange("127.0.0.1", server.port(), "x");
    std::string out = testing::internal::GetCapturedStdout();
    // Every receive writes one line, the closing receive too.
    std::size_t lines = 0;
    // Moving one past the match start keeps the same line from being counted twice.
    for (std::size_t p = 0; (p = out.find("WaitForData returned rc=0.\n", p)) != out.npos; ++p)
        ++lines;
    EXPECT_GE(lines, 4u);
    EXPECT_EQ(out.size(), lines * std::strlen("WaitForData returned rc=0.\n"));
}

// Eight threads, each served by its own script. Every thread must receive the whole "0 reply" with
// rc 0.
TEST(HostClientTest, ConcurrentExchangesKeepTheirOwnReplies) {
    constexpr int n = 8;
    std::vector<LoopbackAnswer> scripts;
    for (int i = 0; i < n; ++i)
        scripts.push_back({{serverFrame("0 reply")}});
    LoopbackServer server(scripts);
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&] {
            sHostReply reply = hostExchange("127.0.0.1", server.port(), "ZYPQuit");
            if (reply.rc == 0 && reply.text == "0 reply")
                ++good;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(good.load(), n);
}

// The cap is 1000 bytes. A frame announcing 1001 is refused. A headerless 5002-byte reply is
// refused once it grows past the cap. "0 " followed by 998 bytes is exactly 1000 and is kept.
TEST(HostClientTest, ReplySizeIsCapped) {
    sHostClientSettings s;
    s.maxReplyBytes = 1000;
    ClientSettingsScope scope(s);
    // A reply that announces too much, one without a header that runs past the cap, and
    // one just inside it.
    LoopbackServer server({{{serverFrame(std::string(1001, 'a'))}},
                           {{"0 " + std::string(5000, 'b')}},
                           {{"0 " + std::string(998, 'c')}}});
    const std::string tooLarge =
        "8 The host's reply is larger than 1000 bytes; the request was abandoned.";
    sHostReply reply = hostExchange("127.0.0.1", server.port(), "x");
    EXPECT_EQ(reply.rc, 8);
    EXPECT_EQ(reply.text.str(), tooLarge);
    reply = hostExchange("127.0.0.1", server.port(), "x");
    EXPECT_EQ(reply.rc, 8);
    EXPECT_EQ(reply.text.str(), tooLarge);
    reply = hostExchange("127.0.0.1", server.port(), "x");
    EXPECT_EQ(reply.rc, 0);
    EXPECT_EQ(reply.text.size(), 1000u);
}
