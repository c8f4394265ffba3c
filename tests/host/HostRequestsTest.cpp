/*
 * Drives pingHost, stopHostServer, getHostFile, putHostFile and portNumber against a
 * LoopbackServer that records each request frame and answers from a script. The fake site captures
 * statuses, boxes, imports, posted commands and menu calls. payloadOf cuts the frame header, so
 * tests compare only the request text. Most tests are tables whose cases each get a fresh
 * HostFixtureScope and server.
 */
#include "support/FakeHostSite.h"
#include "support/LoopbackServer.h"

#include "host/QKHostRequests.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsStringTable.h"

#include <gtest/gtest.h>

namespace {
// The payload of a recorded request frame.
std::string payloadOf(const std::string& frame) {
    std::size_t headerEnd = 0;
    // frameLength sets headerEnd to where the header stops; its return value is ignored, so the
    // whole rest of the frame counts as payload.
    LoopbackServer::frameLength(frame, headerEnd);
    return frame.substr(headerEnd);
}
// One payload per recorded request, in the order the server received them.
std::vector<std::string> payloads(LoopbackServer& s) {
    std::vector<std::string> out;
    for (auto& r : s.requests())
        out.push_back(payloadOf(r));
    return out;
}
} // namespace

// The level is read from the third word of the reply. "abc" gives 0.0 and, like 1.04, brings the
// backlevel box; 1.05 and 2.0 do not, and words after the level are ignored.
TEST(HostRequestsTest, PingReadsTheServerLevel) {
    struct Case {
        const char* reply;
        float level;
        bool backlevelBox;
    };
    const Case cases[] = {{"0 x 1.04", 1.04f, true},
                          {"0 x 1.05", 1.05f, false},
                          {"0 x abc", 0.0f, true},
                          {"0 x 2.0 more", 2.0f, false}};
    for (const auto& c : cases) {
        HostFixtureScope fx;
        LoopbackServer server({{{serverFrame(c.reply)}}});
        EXPECT_EQ(pingHost(fx.site, "127.0.0.1", server.port(), "", "pw", 0), 0) << c.reply;
        ASSERT_EQ(fx.site.levels.size(), 1u);
        EXPECT_FLOAT_EQ(fx.site.levels[0], c.level);
        EXPECT_EQ(fx.site.boxes.size(), c.backlevelBox ? 1u : 0u) << c.reply;
        if (c.backlevelBox) {
            EXPECT_EQ(fx.site.boxes[0].text, TsStringTable::get(textServerBacklevel));
        }
        // A silent ping is neither logged nor shown.
        EXPECT_TRUE(fx.log.content.empty());
        EXPECT_TRUE(fx.site.statuses.empty());
        // With the empty user, the request keeps both separating spaces: "ZYPPing", then two
        // spaces, then the password.
        EXPECT_EQ(payloads(server), std::vector<std::string>{"ZYPPing  pw"});
    }
}

// closedPort gives a port nothing listens on. With QKPingNotifyUnavailable the ping returns 1,
// posts cmdHostUnavailable and stays silent. With QKPingLogged it shows two statuses and the
// failure box, and logs the request without its password.
TEST(HostRequestsTest, PingOfAnUnreachableHost) {
    int port = closedPort();
    {
        HostFixtureScope fx;
        EXPECT_EQ(pingHost(fx.site, "127.0.0.1", port, "u", "p", QKPingNotifyUnavailable), 1);
        EXPECT_EQ(fx.site.commands, std::vector<unsigned long>{cmdHostUnavailable});
        EXPECT_TRUE(fx.log.content.empty());
        EXPECT_TRUE(fx.site.statuses.empty());
        EXPECT_TRUE(fx.site.boxes.empty());
    }
    {
        HostFixtureScope fx;
        EXPECT_EQ(pingHost(fx.site, "127.0.0.1", port, "u", "p", QKPingLogged), 1);
        EXPECT_TRUE(fx.site.commands.empty());
        ASSERT_EQ(fx.site.statuses.size(), 2u);
        EXPECT_EQ(fx.site.statuses[0], "Searching for host 127.0.0.1...");
        EXPECT_TRUE(fx.site.statuses[1].startsWith("Server not found at host 127.0.0.1"));
        EXPECT_EQ(fx.site.boxes.size(), 1u); // the transaction's failure box
        EXPECT_NE(fx.log.content.find("ZYPPing u \n"), std::string::npos);
    }
}

// The stop request is the bare ZYPQuit; the second status is the reply with its leading "0 "
// removed.
TEST(HostRequestsTest, StopServer) {
    HostFixtureScope fx;
    LoopbackServer server({{{serverFrame("0 Host server stopping.")}}});
    fx.site.portText = TsString(server.port());
    stopHostServer(fx.site);
    EXPECT_EQ(payloads(server), std::vector<std::string>{"ZYPQuit"});
    EXPECT_EQ(fx.site.statuses,
              (std::vector<TsString>{"Stopping host server...", "Host server stopping."}));
}

// clear is passed to getHostFile and expected back as the import's flag, and dd selects
// ZYPGetDDFile over ZYPGetFile. result is what the fake import returns, merge sets the site's
// merge mode, and modified is the expected sourceModified.
TEST(HostRequestsTest, GetFile) {
    struct Case {
        const char* name;
        bool clear;
        bool dd;
        const char* reply;
        QKImportResult result;
        bool merge;
        const char* request;
        std::vector<TsString> statuses;
        bool imported;
        bool noStatementsBox;
        int modified;
    };
    // An empty user is sent as N-U-L-L. ParseFailed and NoneMatched still import, then add a "no
    // KORALT language statements" status and an Open File box. A nonzero reply code shows the
    // host's text, imports nothing and expects sourceModified -1.
    const Case cases[] = {
        {"open",
         true,
         false,
         "0 SRC TEXT",
         QKImportResult::Imported,
         false,
         "ZYPGetFile N-U-L-L s3cret A.B",
         {"Open file A.B started.", "Open file A.B finished."},
         true,
         false,
         0},
        {"merge DD",
         false,
         true,
         "0 SRC",
         QKImportResult::Imported,
         true,
         "ZYPGetDDFile N-U-L-L s3cret A.B",
         {"Open file A.B started.", "Open file A.B finished."},
         true,
         false,
         1},
        {"not source",
         true,
         false,
         "0 junk",
         QKImportResult::ParseFailed,
         false,
         "ZYPGetFile N-U-L-L s3cret A.B",
         {"Open file A.B started.", "Open file A.B finished.",
          "File A.B contains no KORALT language statements."},
         true,
         true,
         0},
        {"no template matched",
         true,
         false,
         "0 X",
         QKImportResult::NoneMatched,
         false,
         "ZYPGetFile N-U-L-L s3cret A.B",
         {"Open file A.B started.", "Open file A.B finished.",
          "File A.B contains no KORALT language statements."},
         true,
         true,
         0},
        {"host failure",
         true,
         false,
         "12 No such dataset",
         QKImportResult::Imported,
         false,
         "ZYPGetFile N-U-L-L s3cret A.B",
         {"Open file A.B started.", "No such dataset"},
         false,
         false,
         -1},
    };
    for (const auto& c : cases) {
        HostFixtureScope fx;
        fx.site.user = "";
        fx.site.importResult = c.result;
        fx.site.merge = c.merge;
        LoopbackServer server({{{serverFrame(c.reply)}}});
        fx.site.portText = TsString(server.port());
        getHostFile(fx.site, c.clear, "A.B", c.dd);
        EXPECT_EQ(payloads(server), std::vector<std::string>{c.request}) << c.name;
        EXPECT_EQ(fx.site.statuses, c.statuses) << c.name;
        EXPECT_EQ(fx.site.imports.size(), c.imported ? 1u : 0u) << c.name;
        if (c.imported) {
            // The imported text is the reply after its first word, the return code.
            EXPECT_EQ(fx.site.imports[0].first, TsString(c.reply).afterWord(1));
            EXPECT_EQ(fx.site.imports[0].second, c.clear);
        }
        EXPECT_EQ(fx.site.boxes.size(), c.noStatementsBox ? 1u : 0u) << c.name;
        if (c.noStatementsBox) {
            EXPECT_EQ(fx.site.boxes[0].title, "Open File");
        }
        EXPECT_EQ(fx.site.sourceModified, c.modified) << c.name;
        // Menus are switched off and the opening indicator on around the request in every case,
        // host failure included, and both are restored in reverse order.
        EXPECT_EQ(fx.site.calls,
                  (std::vector<std::string>{"menus off", "opening on", "opening off", "menus on"}));
        EXPECT_EQ(fx.log.content.find("s3cret"), std::string::npos);
    }
}

// replies holds one scripted answer per request, answers feeds the boxes, and words lists the
// request verbs expected in order. Save sends ZYPPutFileC, run ZYPPutRunFileC, collect with DD
// ZYPPutXPWDDFileC, and save with DD ZYPPutDDFileC. An undefined mode value such as 7 sends the
// save verb.
TEST(HostRequestsTest, PutFileAsksBeforeOverwriting) {
    struct Case {
        const char* name;
        QKSaveMode mode;
        bool dd;
        std::vector<std::string> replies;
        std::vector<TsAnswer> answers;
        std::vector<std::string> words;
        std::vector<TsString> statuses;
        int boxes;
    };
    // -4 and -8 bring a question. Yes resends the verb without its final C; no or cancel end with
    // a canceled status. A second -4 after yes asks nothing more, and its text becomes the status.
    const Case cases[] = {
        {"saved",
         QKSaveMode::save,
         false,
         {"0 ok"},
         {},
         {"ZYPPutFileC"},
         {"Save file F started.", "Save file F finished."},
         0},
        {"exists, Yes",
         QKSaveMode::run,
         false,
         {"-4 exists", "0 ok"},
         {TsAnswer::yes},
         {"ZYPPutRunFileC", "ZYPPutRunFile"},
         {"Save file F started.", "Save file F finished."},
         1},
        {"exists, No",
         QKSaveMode::collect,
         true,
         {"-4 exists"},
         {TsAnswer::no},
         {"ZYPPutXPWDDFileC"},
         {"Save file F started.", "Save file F canceled."},
         1},
        {"other file, Cancel",
         QKSaveMode::save,
         true,
         {"-8 other"},
         {TsAnswer::cancel},
         {"ZYPPutDDFileC"},
         {"Save file F started.", "Save file F canceled."},
         1},
        {"exists twice",
         QKSaveMode::save,
         false,
         {"-4 a", "-4 still there"},
         {TsAnswer::yes},
         {"ZYPPutFileC", "ZYPPutFile"},
         {"Save file F started.", "still there"},
         1},
        {"host failure",
         static_cast<QKSaveMode>(7),
         false,
         {"12 disk full"},
         {},
         {"ZYPPutFileC"},
         {"Save file F started.", "disk full"},
         0},
    };
    for (const auto& c : cases) {
        HostFixtureScope fx;
        fx.site.source = "QKS SOURCE\rLINE2\r";
        fx.site.generated = true;
        fx.site.answers.assign(c.answers.begin(), c.answers.end());
        std::vector<LoopbackAnswer> scripts;
        for (auto& r : c.replies)
            scripts.push_back({{serverFrame(r)}});
        LoopbackServer server(scripts);
        fx.site.portText = TsString(server.port());
        putHostFile(fx.site, "F", c.dd, c.mode);
        auto sent = payloads(server);
        ASSERT_EQ(sent.size(), c.words.size()) << c.name;
        for (std::size_t i = 0; i < sent.size(); ++i)
            EXPECT_EQ(sent[i], c.words[i] + " bob s3cret F QKS SOURCE\rLINE2\r") << c.name;
        EXPECT_EQ(fx.site.statuses, c.statuses) << c.name;
        EXPECT_EQ(static_cast<int>(fx.site.boxes.size()), c.boxes) << c.name;
        EXPECT_EQ(fx.site.calls,
                  (std::vector<std::string>{"menus off", "saving on", "saving off", "menus on"}));
        EXPECT_EQ(fx.log.content.find("s3cret"), std::string::npos);
    }
}

// A -4 reply gets a question icon with button 2 as default, and -8 gets a warning icon with button
// 1 as default. Both boxes share the title and the Yes/No/Cancel buttons.
TEST(HostRequestsTest, PutFileQuestions) {
    struct Case {
        const char* reply;
        const char* text;
        sHostBox::Icon icon;
        int defaultButton;
    };
    const Case cases[] = {{"-4 x",
                           "File already exists at the host; its contents appear to be another "
                           "Visual KORALT file.  Overwrite it?",
                           sHostBox::Question, 2},
                          {"-8 x",
                           "File already exists at the host; its contents appear to be something "
                           "other than Visual KORALT.  It may be a system file!  Overwrite it?",
                           sHostBox::Warning, 1}};
    for (const auto& c : cases) {
        HostFixtureScope fx;
        fx.site.source = "S";
        fx.site.generated = true;
        LoopbackServer server({{{serverFrame(c.reply)}}});
        fx.site.portText = TsString(server.port());
        putHostFile(fx.site, "F", false, QKSaveMode::save);
        ASSERT_EQ(fx.site.boxes.size(), 1u);
        EXPECT_EQ(fx.site.boxes[0].title, "Warning: host file exists");
        EXPECT_EQ(fx.site.boxes[0].text, c.text);
        EXPECT_EQ(fx.site.boxes[0].buttons, sHostBox::YesNoCancel);
        EXPECT_EQ(fx.site.boxes[0].icon, c.icon);
        EXPECT_EQ(fx.site.boxes[0].defaultButton, c.defaultButton);
    }
}

// With no generated source nothing reaches the server, but the menu and saving calls still bracket
// the attempt.
TEST(HostRequestsTest, NothingToSaveSendsNothing) {
    HostFixtureScope fx;
    LoopbackServer server(std::vector<LoopbackAnswer>{});
    fx.site.portText = TsString(server.port());
    fx.site.generated = false;
    putHostFile(fx.site, "F", false, QKSaveMode::run);
    EXPECT_TRUE(server.requests().empty());
    ASSERT_EQ(fx.site.boxes.size(), 1u);
    EXPECT_EQ(fx.site.boxes[0].text, "There is nothing to save!");
    EXPECT_EQ(fx.site.boxes[0].icon, sHostBox::Error);
    EXPECT_EQ(fx.site.calls,
              (std::vector<std::string>{"menus off", "saving on", "saving off", "menus on"}));
}

TEST(HostRequestsTest, PortTexts) {
    struct Case {
        const char* text;
        int port;
    };
    // 0: a port the client refuses.
    const Case cases[] = {{"3270", 3270}, {" 80 ", 80}, {"65535", 65535}, {"1", 1},
                          {"", 0},        {"abc", 0},   {"67a", 0},       {"6 7", 0},
                          {"-5", 0},      {"0", 0},     {"65536", 0},     {"99999999999", 0}};
    for (const auto& c : cases) {
        const int port = portNumber(c.text);
        // Any result outside 1..65535 counts as 0. Surrounding spaces are allowed, while inner
        // spaces, letters, signs, 0 and values past 65535 are refused.
        EXPECT_EQ(port >= 1 && port <= 65535 ? port : 0, c.port) << c.text;
    }
}
