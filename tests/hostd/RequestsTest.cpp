/*
 * Exercises RequestHandler, which takes a payload of blank-separated fields (a request word,
 * usually then a user, a password, a file name and any text) and answers with a payload that
 * begins with a return code, checked here by prefix. A fixture seeds a Store with one data set
 * carrying the generated-source header, one without it, and one DD member. The tests read the
 * store directly after each request. Further tests cover the statement limit, fault control, the
 * reported level, header recognition and the hashed password file.
 */
#include "hostd/HostdAuth.h"
#include "hostd/HostdRequests.h"

#include <gtest/gtest.h>

namespace {

// Seventy-two stars, the header line, then seventy-two stars, all with CR line ends: the shape
// that the check-first puts answer with -4.
const std::string kStars(72, '*');
const std::string kOurs = kStars +
                          "\r* Visual KORALT Output - modifications to this source will "
                          "be lost.\r" +
                          kStars + "\rVIEW=V1\r";

// store, users and faults are declared before handler, so they exist when it is built from them.
// The handler's writes land in this same store, which the tests then inspect.
class RequestsTest : public ::testing::Test {
protected:
    RequestsTest() {
        users.add("TESTER", "secret");
        store.putDataset("OPER.OURS", kOurs);
        store.putDataset("SYS1.PARMLIB", "SYSNAME=PRD1\n");
        store.putMember("KORALT", "NET1", "AGG=A1\n");
    }
    std::string ask(const std::string& payload) { return handler.handle(payload).payload; }

    hostd::Store store;
    hostd::Users users;
    hostd::FaultTable faults;
    hostd::RequestHandler handler{store, users, faults, {}};
};

struct Case {
    std::string request;
    std::string replyStart; // the reply begins with this
};

TEST_F(RequestsTest, AnswersEachRequestWord) {
    // User ids match regardless of case, and file names are upper-cased. An empty user or the
    // N-U-L-L placeholder is reported as (none), and an empty password gets 12. A 65-character
    // name counts as missing. An unknown or empty word is echoed back between blanks with code 8.
    const Case cases[] = {
        {"ZYPPing TESTER secret", "0 Level 1.05 "},
        {"ZYPPing tester secret", "0 Level 1.05 "}, // user ids ignore case
        {"ZYPPing TESTER wrong", "12 Logon rejected: user TESTER "},
        {"ZYPPing  secret", "12 Logon rejected: user (none) "}, // empty user: two blanks
        {"ZYPPing TESTER ", "12 "},
        {"ZYPGetFile TESTER secret OPER.OURS", "0 " + kOurs},
        {"ZYPGetFile TESTER secret oper.ours", "0 " + kOurs}, // names are upper case
        {"ZYPGetDDFile TESTER secret KORALT.NET1", "0 AGG=A1\n"},
        {"ZYPGetFile TESTER secret NO.SUCH", "8 File NO.SUCH was not found"},
        {"ZYPGetDDFile TESTER secret KORALT", "8 File KORALT is not of the form DDNAME.MEMBER"},
        {"ZYPGetDDFile TESTER secret .NET1", "8 File .NET1 is not of the form"},
        {"ZYPGetFile TESTER secret ", "8 File name is missing"},
        {"ZYPGetFile TESTER secret " + std::string(65, 'A'), "8 File name is missing"},
        {"ZYPGetFile N-U-L-L N-U-L-L OPER.OURS", "12 Logon rejected: user (none) "},
        {"ZYPGetFile TESTER wrong OPER.OURS", "12 "},
        {"ZYPPutFile TESTER wrong X.Y AGG=A", "12 "},
        {"ZYPQuit", "0 Host server stopping."},
        {"ZYPFault * hang", "8 Request ZYPFault is not known"}, // control is off
        {"ZYPPingX TESTER secret", "8 Request ZYPPingX is not known"},
        {"", "8 Request  is not known"},
    };
    for (const auto& c : cases) {
        std::string reply = ask(c.request);
        EXPECT_EQ(reply.substr(0, c.replyStart.size()), c.replyStart) << c.request << "\n" << reply;
    }
    // Of these requests, only ZYPQuit asks the server to stop.
    EXPECT_TRUE(handler.handle("ZYPQuit").stopServer);
    EXPECT_FALSE(handler.handle("ZYPPing TESTER secret").stopServer);
}

TEST_F(RequestsTest, CheckFirstTellsOurFilesFromOthersAndWritesNothing) {
    // The C forms only check: -4 when the file begins with the generated header, and -8 for any
    // other existing file, DD members included. The three reads afterwards show that nothing was
    // written.
    const Case cases[] = {
        {"ZYPPutFileC TESTER secret OPER.OURS VIEW=V2", "-4 "},
        {"ZYPPutRunFileC TESTER secret OPER.OURS VIEW=V2", "-4 "},
        {"ZYPPutFileC TESTER secret SYS1.PARMLIB VIEW=V2", "-8 "},
        {"ZYPPutXPWFileC TESTER secret SYS1.PARMLIB VIEW=V2", "-8 "},
        {"ZYPPutDDFileC TESTER secret KORALT.NET1 VIEW=V2", "-8 "},
        {"ZYPPutRunDDFileC TESTER secret KORALT.NET1 VIEW=V2", "-8 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ask(c.request).substr(0, c.replyStart.size()), c.replyStart) << c.request;
    EXPECT_EQ(*store.getDataset("OPER.OURS"), kOurs);
    EXPECT_EQ(*store.getDataset("SYS1.PARMLIB"), "SYSNAME=PRD1\n");
    EXPECT_EQ(*store.getMember("KORALT", "NET1"), "AGG=A1\n");
}

TEST_F(RequestsTest, PutWritesTheTextAsSentAndGetReadsItBack) {
    // Blanks, doubled blanks and CR line ends must come back byte for byte.
    const std::string text = "AGG=A1,\r  DESC='two  blanks' \r";
    // A new file is written by the check-first form; the plain form overwrites.
    EXPECT_EQ(ask("ZYPPutFileC TESTER secret NEW.FILE " + text).substr(0, 2), "0 ");
    EXPECT_EQ(ask("ZYPGetFile TESTER secret NEW.FILE"), "0 " + text);
    // The plain form overwrites even a file without the header, which the check-first form
    // answered with -8.
    EXPECT_EQ(ask("ZYPPutFile TESTER secret SYS1.PARMLIB VIEW=V9").substr(0, 2), "0 ");
    EXPECT_EQ(*store.getDataset("SYS1.PARMLIB"), "VIEW=V9");
    EXPECT_EQ(ask("ZYPPutDDFile TESTER secret KORALT.NET2 VIEW=V3").substr(0, 2), "0 ");
    EXPECT_EQ(ask("ZYPGetDDFile TESTER secret KORALT.NET2"), "0 VIEW=V3");
    // Data sets and DD members are kept apart even when the names look alike.
    EXPECT_EQ(ask("ZYPGetFile TESTER secret KORALT.NET2").substr(0, 2), "8 ");
}

TEST_F(RequestsTest, NamesAreKeysNotPathsOrSql) {
    // A relative path, a quote followed by a semicolon, and an absolute path are each stored and
    // read back under exactly that name. OPER.OURS reading back unchanged afterwards shows that
    // none of them reached another entry.
    const std::string names[] = {"../../etc/passwd", "A';DROP_TABLE_dataset;--", "/tmp/x"};
    for (const auto& name : names) {
        EXPECT_EQ(ask("ZYPPutFile TESTER secret " + name + " VIEW=V1").substr(0, 2), "0 ") << name;
        EXPECT_EQ(ask("ZYPGetFile TESTER secret " + name), "0 VIEW=V1") << name;
    }
    EXPECT_EQ(ask("ZYPGetFile TESTER secret OPER.OURS"), "0 " + kOurs);
}

TEST_F(RequestsTest, RunReadsTheSourceAndAnswersWithWhatItFound) {
    // AGG=A1, continued by the indented TYPE line, is one statement, counted and written back as
    // AGGREGATE. So the source holds 3 statements, two AGGREGATE and one VIEW, and the comment
    // counts for none.
    const std::string src = "* comment\rAGG=A1,\r  TYPE=net\rVIEW=V1\rAGGREGATE=A2\r";
    std::string run = ask("ZYPPutRunFile TESTER secret RUN.ME " + src);
    EXPECT_EQ(run.substr(0, 2), "0 ") << run;
    EXPECT_NE(run.find("3 statements (AGGREGATE 2, VIEW 1)"), std::string::npos) << run;
    EXPECT_NE(run.find("\r  AGGREGATE=A1"), std::string::npos) << run;
    // The run saves the text as sent, not the expanded form shown in its reply.
    EXPECT_EQ(*store.getDataset("RUN.ME"), src);

    // The XPW form makes one collection for each AGGREGATE name, A1 and A2, and lists them.
    std::string xpw = ask("ZYPPutXPWDDFile TESTER secret KORALT.COLL " + src);
    EXPECT_NE(xpw.find("0 File KORALT.COLL saved; 2 collections created"), std::string::npos)
        << xpw;
    EXPECT_NE(xpw.find("A1, A2."), std::string::npos) << xpw;

    // Both get code 4: a run of a comment-only source, and an XPW save of a source with no
    // AGGREGATE.
    EXPECT_EQ(ask("ZYPPutRunFile TESTER secret RUN.ME * only a comment\r").substr(0, 2), "4 ");
    EXPECT_EQ(ask("ZYPPutXPWFile TESTER secret RUN.ME VIEW=V1\r").substr(0, 2), "4 ");
}

// Reading a file's statements costs a record for each: a put that reads its file takes no
// more statements than the limit, and one that holds more is refused before it is saved.
TEST_F(RequestsTest, PutsThatReadTheirFileReadNoMoreStatementsThanTheLimit) {
    hostd::HandlerOptions few;
    // With a limit of 3, three passes because the continued AGG counts once. four is refused; its
    // last lines mix a CR LF ending with a plain CR.
    few.limits.maxStatements = 3;
    hostd::RequestHandler limited(store, users, faults, few);
    const std::string three = "* comment\rAGG=A1,\r  TYPE=net\rVIEW=V1\r";
    const std::string four = "AGG=A1\rVIEW=V1\rVIEW=V2\r\nVIEW=V3";
    // Data set or member: either way the file's name finds it.
    auto saved = [&](const std::string& name) {
        std::size_t dot = name.find('.');
        return store.getDataset(name) || store.getMember(name.substr(0, dot), name.substr(dot + 1));
    };
    struct {
        std::string word, password, file, text;
        std::string replyStart;
        bool saved;
    } cases[] = {
        {"ZYPPutRunFile", "secret", "R.THREE", three, "0 File R.THREE saved and read", true},
        {"ZYPPutRunFile", "secret", "R.FOUR", four, "8 File R.FOUR holds more than the 3 ", false},
        {"ZYPPutXPWDDFile", "secret", "KORALT.FOUR", four, "8 File KORALT.FOUR holds", false},
        {"ZYPPutXPWFile", "wrong", "X.FOUR", four, "12 ", false},
        // A plain save reads nothing.
        {"ZYPPutFile", "secret", "P.FOUR", four, "0 ", true},
    };
    for (const auto& c : cases) {
        std::string reply =
            limited.handle(c.word + " TESTER " + c.password + " " + c.file + " " + c.text).payload;
        EXPECT_EQ(reply.substr(0, c.replyStart.size()), c.replyStart) << c.file << "\n" << reply;
        EXPECT_EQ(saved(c.file), c.saved) << c.file;
    }
    // The attack's size with the default limit: a million and a half tiny statements.
    std::string many;
    // 1,400,000 two-byte statements, sent through the fixture's handler with default limits, must
    // exceed the default limit and be refused before MANY.X is stored.
    for (int i = 0; i < 1400000; ++i)
        many += "A\r";
    EXPECT_EQ(ask("ZYPPutXPWFile TESTER secret MANY.X " + many).substr(0, 24),
              "8 File MANY.X holds more");
    EXPECT_FALSE(store.getDataset("MANY.X"));
}

TEST_F(RequestsTest, ControlRequestSetsFaultsOnlyWhenEnabled) {
    // With control requests on, ZYPFault sets a fault in the shared FaultTable and take reports
    // its kind. A bogus kind is answered with 8, and clear for * removes the hang that was set for
    // every word.
    hostd::HandlerOptions on;
    on.controlRequests = true;
    hostd::RequestHandler control(store, users, faults, on);
    EXPECT_EQ(control.handle("ZYPFault ZYPPing rc:8*1").payload, "0 Fault for ZYPPing: rc:8*1.");
    EXPECT_EQ(faults.take("ZYPPing").kind, hostd::Fault::ReturnCode);
    EXPECT_EQ(control.handle("ZYPFault ZYPPing bogus").payload.substr(0, 2), "8 ");
    control.handle("ZYPFault * hang");
    control.handle("ZYPFault * clear");
    EXPECT_EQ(faults.take("ZYPGetFile").kind, hostd::Fault::None);
}

TEST_F(RequestsTest, LevelIsConfigurable) {
    // setLevel changes the level that ZYPPing reports from the default 1.05 checked earlier.
    handler.setLevel("1.04");
    EXPECT_EQ(ask("ZYPPing TESTER secret").substr(0, 12), "0 Level 1.04");
}

TEST(ProgramSourceTest, RecognisesOnlyTheGeneratedHeaderAtTheTop) {
    // The header is recognised with CR, CR LF or LF line ends and after leading blank lines. It is
    // refused with 71 stars, a different second line, the header below other text, the header
    // without stars, or an empty text.
    const std::string stars(72, '*');
    const std::string header =
        "* Visual KORALT Output - modifications to this source will be lost.";
    struct {
        std::string text;
        bool ours;
    } cases[] = {
        {stars + "\r" + header + "\r" + stars + "\rVIEW=V1\r", true},
        {stars + "\r\n" + header + "\r\n", true},
        {"\n\n" + stars + "\n" + header, true},
        {stars + "\r* Something else\r", false},
        {std::string(71, '*') + "\r" + header + "\r", false},
        {"VIEW=V1\r" + stars + "\r" + header + "\r", false},
        {header + "\r", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hostd::isProgramSource(c.text), c.ours) << c.text;
}

TEST(UsersTest, ChecksHashedPasswords) {
    hostd::Users u;
    // loadText takes the text and a source name and skips # comments and blank lines. A user line
    // is a name, a tab, and a hash from hashPassword, here given 1000 as its second argument.
    u.loadText("# comment\n\nBOB\t" + hostd::Users::hashPassword("pw one", 1000) + "\n", "t");
    EXPECT_TRUE(u.check("bob", "pw one"));
    EXPECT_TRUE(u.check("BOB", "pw one")); // now from what the first logon remembered
    EXPECT_FALSE(u.check("bob", "pw two"));
    // A trailing blank makes a different password.
    EXPECT_FALSE(u.check("bob", "pw one "));
    // A new password replaces the old one at once, remembered logons included.
    u.add("bob", "pw two");
    EXPECT_FALSE(u.check("bob", "pw one"));
    EXPECT_TRUE(u.check("bob", "pw two"));
    EXPECT_FALSE(u.check("", ""));
    EXPECT_FALSE(u.check("alice", "pw one"));
    // A line whose second field is not a hash is refused with runtime_error.
    EXPECT_THROW(u.loadText("CAROL\tplain-password\n", "users.txt"), std::runtime_error);
    try {
        u.loadText("\nCAROL plain\n", "users.txt");
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("users.txt:2"), std::string::npos) << e.what();
    }
}

} // namespace
