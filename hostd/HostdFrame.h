// Request and reply frames of the host protocol, as the server sees them.
//
// A client sends "ZYPClient <version> <length> <payload>" and never shuts down its side:
// the server knows where the request ends only from the announced length. The server
// answers "ZYPServer <word> <length> <payload>" and closes the connection. Reading is
// incremental, so the connection code can feed whatever a receive returned and a test or
// fuzzer can feed arbitrary bytes:
//
//   hostd::RequestReader reader(maxPayload);
//   while (reader.state() == hostd::RequestReader::NeedMore)
//       reader.feed(buffer, received);
//   if (reader.state() == hostd::RequestReader::Complete) use(reader.payload());
//   else refuse(reader.error());
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hostd {

inline constexpr std::string_view kRequestTag = "ZYPClient";
inline constexpr std::string_view kReplyTag = "ZYPServer";

class RequestReader {
public:
    enum State { NeedMore, Complete, Failed };
    // Failed requests say why, so that the server can answer in words the operator reads.
    enum Fault { NoFault, NotAFrame, BadLength, TooLarge };

    explicit RequestReader(std::size_t maxPayload) : maxPayload_(maxPayload) {}

    // Takes the next bytes from the connection. Bytes after the announced payload are
    // ignored: the client sends nothing after it.
    State feed(const char* data, std::size_t size);
    State feed(std::string_view bytes) { return feed(bytes.data(), bytes.size()); }

    State state() const { return state_; }
    Fault fault() const { return fault_; }
    // A message for the reply when the request failed, without a return code.
    std::string error() const;
    const std::string& version() const { return version_; }
    // The announced length, valid once the header has been read.
    std::size_t announcedLength() const { return length_; }
    bool headerDone() const { return headerDone_; }
    const std::string& payload() const { return payload_; }
    // Hands the payload over, leaving the reader empty of it.
    std::string takePayload() { return std::move(payload_); }

private:
    State fail(Fault f);
    void parseHeader();

    std::size_t maxPayload_;
    State state_ = NeedMore;
    Fault fault_ = NoFault;
    bool headerDone_ = false;
    std::string header_;
    std::string version_;
    std::size_t length_ = 0;
    std::string payload_;
};

// The whole reply frame. word stands where the client's frame has its version; the client
// reads and ignores it.
std::string replyFrame(std::string_view word, std::string_view payload);

// A request frame as the client builds it; for tests, benchmarks and the raw client.
std::string requestFrame(std::string_view version, std::string_view payload);

} // namespace hostd
