/*
 * Checks the request reader that splits a client frame into the tag ZYPClient, a version, a
 * decimal payload length and a blank, followed by exactly that many payload bytes. It also checks
 * the helpers that build request and reply frames. Each table case gives the bytes to feed, the
 * state and fault the reader must end in, and the payload when the frame is complete.
 */
#include "hostd/HostdFrame.h"

#include <gtest/gtest.h>

using hostd::RequestReader;

namespace {

// The name becomes the test's suffix. The payload is compared only when the state is Complete, so
// the failing cases leave it empty.
struct FrameCase {
    const char* name;
    std::string bytes;
    RequestReader::State state;
    RequestReader::Fault fault;
    std::string payload;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

class RequestReaderTest : public ::testing::TestWithParam<FrameCase> {};

// Each case is fed whole and byte by byte: the connection code hands over whatever one
// receive returned, so the result must not depend on where the bytes were split.
TEST_P(RequestReaderTest, ReadsExactlyTheAnnouncedPayload) {
    const FrameCase& c = GetParam();
    for (bool byteByByte : {false, true}) {
        // Each pass gets a fresh reader capped at 100 payload bytes, which the OverTheCap (101)
        // and AtTheCap (100) cases straddle.
        RequestReader r(100);
        if (byteByByte)
            for (char ch : c.bytes)
                r.feed(&ch, 1);
        else
            r.feed(c.bytes);
        EXPECT_EQ(r.state(), c.state) << (byteByByte ? "byte by byte" : "whole");
        EXPECT_EQ(r.fault(), c.fault);
        if (c.state == RequestReader::Complete) {
            EXPECT_EQ(r.payload(), c.payload);
        }
    }
}

// The explicit length of 3 keeps the NUL in the string; built from the literal alone, the string
// would stop at the first character.
const std::string kNul("a\0b", 3);

// Leading zeros count against neither the payload cap nor the header's own size limit, since
// seventy zeros followed by 3 still completes. Twenty nines, beyond what a 64-bit integer holds,
// give TooLarge, not BadLength. A version that never reaches a blank is refused as NotAFrame
// rather than left waiting.
INSTANTIATE_TEST_SUITE_P(
    Frames, RequestReaderTest,
    ::testing::Values(FrameCase{"Plain", "ZYPClient 5.1.0.1 11 ZYPPing a b",
                                RequestReader::Complete, RequestReader::NoFault, "ZYPPing a b"},
                      FrameCase{"EmptyPayload", "ZYPClient 5.1.0.1 0 ", RequestReader::Complete,
                                RequestReader::NoFault, ""},
                      FrameCase{"BlanksAndLineEndsKept", "ZYPClient 5.1.0.1 6 a \r b ",
                                RequestReader::Complete, RequestReader::NoFault, "a \r b "},
                      FrameCase{"NulInPayload", "ZYPClient 5.1.0.1 3 " + kNul,
                                RequestReader::Complete, RequestReader::NoFault, kNul},
                      FrameCase{"BytesAfterPayloadIgnored", "ZYPClient 5.1.0.1 2 abcdef",
                                RequestReader::Complete, RequestReader::NoFault, "ab"},
                      FrameCase{"PayloadShort", "ZYPClient 5.1.0.1 20 abc", RequestReader::NeedMore,
                                RequestReader::NoFault, ""},
                      FrameCase{"HeaderIncomplete", "ZYPClient 5.1.0.1 2", RequestReader::NeedMore,
                                RequestReader::NoFault, ""},
                      FrameCase{"WrongTag", "GET / HTTP/1.1\r\n\r\n", RequestReader::Failed,
                                RequestReader::NotAFrame, ""},
                      FrameCase{"ServerTag", "ZYPServer x 2 ab", RequestReader::Failed,
                                RequestReader::NotAFrame, ""},
                      FrameCase{"LengthNotANumber", "ZYPClient 5.1.0.1 1x ab",
                                RequestReader::Failed, RequestReader::BadLength, ""},
                      FrameCase{"NegativeLength", "ZYPClient 5.1.0.1 -1 ab", RequestReader::Failed,
                                RequestReader::BadLength, ""},
                      FrameCase{"EmptyVersion", "ZYPClient  5 abcde", RequestReader::Failed,
                                RequestReader::BadLength, ""},
                      FrameCase{"OverTheCap", "ZYPClient 5.1.0.1 101 ", RequestReader::Failed,
                                RequestReader::TooLarge, ""},
                      FrameCase{"HugeLength", "ZYPClient 5.1.0.1 99999999999999999999 ",
                                RequestReader::Failed, RequestReader::TooLarge, ""},
                      FrameCase{"ZeroPaddedLength", "ZYPClient 5.1.0.1 000000000000007 abcdefg",
                                RequestReader::Complete, RequestReader::NoFault, "abcdefg"},
                      FrameCase{"ZeroPaddedPastTheHeaderCap",
                                "ZYPClient 5.1.0.1 " + std::string(70, '0') + "3 abc",
                                RequestReader::Complete, RequestReader::NoFault, "abc"},
                      FrameCase{"ZeroPaddedOverTheCap",
                                "ZYPClient 5.1.0.1 00000000000000000101 ",
                                RequestReader::Failed, RequestReader::TooLarge, ""},
                      FrameCase{"AtTheCap", "ZYPClient 5.1.0.1 100 " + std::string(100, 'x'),
                                RequestReader::Complete, RequestReader::NoFault,
                                std::string(100, 'x')},
                      FrameCase{"EndlessVersion", "ZYPClient " + std::string(200, 'v'),
                                RequestReader::Failed, RequestReader::NotAFrame, ""}),
    [](const auto& info) { return info.param.name; });

TEST(ReplyFrameTest, FramesAsTheClientReadsIt) {
    // A reply frame is ZYPServer, the given field, the payload length and a blank. An empty
    // payload still ends in that blank, just as in the EmptyPayload request case.
    EXPECT_EQ(hostd::replyFrame("W", "hello"), "ZYPServer W 5 hello");
    EXPECT_EQ(hostd::replyFrame("W", ""), "ZYPServer W 0 ");
    EXPECT_EQ(hostd::requestFrame("5.1.0.1", ""), "ZYPClient 5.1.0.1 0 ");
}

// Only the header is fed: the reader refuses as soon as it reads a length of 11 against a cap of
// 10, without waiting for the payload, and its error text names the cap.
TEST(ReplyFrameTest, RefusalNamesTheCap) {
    RequestReader r(10);
    r.feed("ZYPClient 5.1.0.1 11 ");
    EXPECT_NE(r.error().find("10 bytes"), std::string::npos);
}

} // namespace
