// koralt-hostd with the sample data (examples/hostd) and a test user on a free loopback
// port, started the first time a test of the program asks for it and stopped when the
// program ends: the tests that only read the sample data share it instead of starting a
// server each.
//
//   SampleHost& host = SampleHost::shared();
//   host.reachFrom(*window);                  // host settings and TARQ logon of the window
//   host.faults().set("ZYPQuery", ...);      // cleared again by endOfTest()
//   SampleHost::endOfTest();                 // in TearDown: the next test sees no faults
//
// A test that changes the store, or needs a server of its own to count on, starts its own:
// tests/host/TarqFixture.h and HostRequestsHostdTest (they delete objects, set fields and
// save files), tests/e2e TarqRoad and ShowFieldsE2E (the same through the windows),
// tests/host/core HostClientHostdTest (no sample data, and the thread-sanitized build runs
// it without the windows' libraries), TarqProtocolTest (a store without a server), and the
// server's own tests in tests/hostd (counts, throttling, restarts, trust).
#pragma once

#include "tessel/core/TsString.h"

#include "hostd/HostdServer.h"

#include <string>

class SampleHost {
public:
    static constexpr const char* hostName = "127.0.0.1";
    static constexpr const char* user = "TESTER";
    static constexpr const char* password = "s3cret";

    static SampleHost& shared() {
        static SampleHost host;
        return host;
    }
    // Faults a test set stay with the server: a test that sets any clears them at its end,
    // also when it failed before its requests used them up.
    static void endOfTest() { shared().faults().clearAll(); }

    int port() const { return server_.port(); }
    TsString portText() const { return TsString(server_.port()); }
    hostd::FaultTable& faults() { return server_.faults(); }

    // The host settings and TARQ logon that reach this host from a main window.
    template <class Window>
    void reachFrom(Window& window, const char* wildcard = "") const {
        window.setHostSettings(hostName, portText(), "|");
        window.setTarqViewSettings(user, password, "15000", wildcard);
    }

    SampleHost(const SampleHost&) = delete;
    SampleHost& operator=(const SampleHost&) = delete;

private:
    SampleHost() {
        server_.loadData(KORALT_SOURCE_DIR "/examples/hostd");
        server_.users().add(user, password);
        server_.start();
    }
    hostd::Server server_;
};
