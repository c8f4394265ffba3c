// koralt-hostd with the sample data (examples/hostd) and a test user on a free loopback
// port. The program's shared one starts the first time a test asks for it and stops when
// the program ends: the tests that only read the sample data use it instead of starting a
// server each. A test that changes the store makes a SampleHost of its own, so that the
// next test still finds the sample data as it is on disk.
//
//   SampleHost& host = SampleHost::shared();
//   host.reachFrom(*window);                  // host settings and TARQ logon of the window
//   host.faults().set("ZYPQuery", ...);      // cleared again by endOfTest()
//   SampleHost::endOfTest();                 // in TearDown: the next test sees no faults
//
//   SampleHost own;                           // deletes objects, sets fields, saves files
//   own.store().field(...);
//
// Own ones: TarqRequests' tests that delete, set fields or unlink; HostRequestsHostdTest
// (saves files, stops its server); tests/e2e TarqRoad and ShowFieldsE2E (delete, set fields
// and unlink through the windows). Servers that are not the sample host at all stay as
// they are: HostClientHostdTest in tests/host/core (no sample data, and the
// thread-sanitized build runs it without the windows' libraries), TarqProtocolTest (a
// store without a server) and the server's own tests in tests/hostd (counts, throttling,
// restarts, trust).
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
    template <class Window> void reachFrom(Window& window, const char* wildcard = "") const {
        window.settings().setHostSettings(hostName, portText(), "|");
        window.settings().setTarqViewSettings(user, password, "15000", wildcard);
    }

    // Only for a SampleHost of the test's own: the shared one stays as the sample data
    // and the program's start left it.
    hostd::Store& store() { return server_.store(); }
    hostd::Server& server() { return server_; }
    // Before the windows go: a job still waiting for a reply ends at once.
    void stop() { server_.stop(); }

    SampleHost() {
        server_.loadData(KORALT_SOURCE_DIR "/examples/hostd");
        server_.users().add(user, password);
        server_.start();
    }
    SampleHost(const SampleHost&) = delete;
    SampleHost& operator=(const SampleHost&) = delete;

private:
    hostd::Server server_;
};
