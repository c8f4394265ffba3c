/*
 * Exercises TsProfile, an INI-style settings file. Values are set under keys within named
 * applications (sections), written by flush() or the destructor, and read back with
 * case-insensitive names. The tests expect any value to survive a round trip, and hand-written
 * comments and unparsable lines to survive a rewrite. A missing file must be created with mode
 * 0600 along with its folders, and each write must replace the file whole, leaving no temporary
 * behind when it fails. parse and serialize are also checked directly for reaching a fixed point
 * after one rewrite.
 */
#include "support/TempDir.h"

#include "tessel/core/TsException.h"
#include "tessel/core/TsProfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(TsProfileTest, AwkwardValuesSurviveAWriteAndARead) {
    TempDir dir;
    const std::string path = dir.file("p.ini");
    // Each value is one a naive INI writer would lose or misread: empty, padded with spaces,
    // quoted, containing '=', backslashes, line breaks, comment or section markers, control bytes
    // or non-ASCII bytes. All must come back byte for byte.
    const std::string values[] = {
        "",
        "plain",
        " leading",
        "trailing ",
        "  ",
        "\"quoted\"",
        "\"",
        "a=b=c",
        "back\\slash\\",
        "two\nlines",
        "cr\r",
        "tab\there",
        "; not a comment",
        "# nor this",
        "[not a section]",
        "\x01\x7f",
        "K\xc3\xb6ralt",
        "\\x41",
    };
    {
        TsProfile p(path.c_str());
        // With a default application set, the calls below may omit the section name.
        p.setDefaultApplicationName("Koralt");
        for (std::size_t i = 0; i < std::size(values); ++i)
            p.addOrReplaceElementWithKey(TsString("K") + TsString(static_cast<int>(i)),
                                         TsString(values[i]));
        // The smallest 32-bit signed value, written so that no literal overflows.
        p.addOrReplaceElementWithKey("Negative", -2147483647L - 1);
        p.flush();
    }
    TsProfile p(path.c_str());
    p.setDefaultApplicationName("Koralt");
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(p.elementWithKey(TsString("K") + TsString(static_cast<int>(i))),
                  TsString(values[i]))
            << i;
    EXPECT_EQ(p.integerWithKey("Negative"), -2147483647L - 1);
    // The 18 values plus Negative make 19 keys, so no rewrite added duplicates.
    EXPECT_EQ(p.numberOfKeys(), std::size(values) + 1);
}

TEST(TsProfileTest, HandWrittenFileIsReadAndItsCommentsSurviveARewrite) {
    TempDir dir;
    const std::string path = dir.file("p.ini");
    // The file mixes CRLF and LF endings and puts a comment before any section. It also has spaces
    // around a key and its value, a value one past the largest 32-bit signed number, and a line
    // that is no entry at all.
    TempDir::write(path, "; my settings\r\n"
                         "[Other]\n"
                         "HostName=other\n"
                         "\n"
                         "[KORALT]\n"
                         "  hostname = myhost  \n"
                         "# port below\n"
                         "Port=6767\n"
                         "Split=abc\n"
                         "Big=2147483648\n"
                         "garbage line\n");
    {
        TsProfile p(path.c_str());
        p.setDefaultApplicationName("Koralt");
        // Names match regardless of case and surrounding spaces are trimmed, so "  hostname =
        // myhost  " answers HostName.
        EXPECT_EQ(p.elementWithKey("HostName"), "myhost");
        // The second argument names the application, so HOSTNAME in Other answers that section's
        // own value.
        EXPECT_EQ(p.elementWithKey("HOSTNAME", "other"), "other");
        EXPECT_EQ(p.integerWithKey("port"), 6767);
        EXPECT_THROW(p.elementWithKey("Missing"), TsAccessError);
        EXPECT_THROW(p.elementWithKey("HostName", "NoSuchApp"), TsAccessError);
        // integerWithKey refuses text that is not wholly a number, and refuses 2147483648 rather
        // than truncating it.
        EXPECT_THROW(p.integerWithKey("Split"), TsAccessError);
        EXPECT_THROW(p.integerWithKey("Big"), TsAccessError);
        EXPECT_EQ(p.numberOfApplications(), 2u);
        p.addOrReplaceElementWithKey("Port", 1234);
        p.addOrReplaceElementWithKey("New", "value");
        // A key containing '=' could not be read back as the same key, so it is refused.
        EXPECT_THROW(p.addOrReplaceElementWithKey("bad=key", "x"), TsInvalidParameter);
        p.flush();
    }
    // After the rewrite, the comments, the stray line and the other section's entries must all
    // still be in the text.
    const std::string text = TempDir::read(path);
    EXPECT_NE(text.find("; my settings"), std::string::npos);
    EXPECT_NE(text.find("# port below"), std::string::npos);
    EXPECT_NE(text.find("garbage line"), std::string::npos);
    EXPECT_NE(text.find("HostName=other"), std::string::npos);
    EXPECT_NE(text.find("Split=abc"), std::string::npos);
    // No default application is set on this instance, so each call names it, in a different case
    // from the header.
    TsProfile p(path.c_str());
    EXPECT_EQ(p.elementWithKey("hostname", "koralt"), "myhost");
    EXPECT_EQ(p.integerWithKey("Port", "Koralt"), 1234);
    EXPECT_EQ(p.elementWithKey("New", "Koralt"), "value");
}

TEST(TsProfileTest, MissingFileIsEmptyAndIsCreatedPrivatelyWithItsFolders) {
    TempDir dir;
    // Two folder levels are missing: construction must not fail, and the write must create them.
    const std::string path = dir.file("a/b/Koralt.INI");
    {
        TsProfile p(path.c_str());
        EXPECT_EQ(p.numberOfApplications(), 0u);
        EXPECT_FALSE(p.containsApplication("Koralt"));
        p.addOrReplaceElementWithKey("Key", "v", "Koralt");
    } // the destructor writes what was not flushed
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Only the owner may read or write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The exact text is a header, one entry, LF endings and nothing else.
    EXPECT_EQ(TempDir::read(path), "[Koralt]\nKey=v\n");
}

TEST(TsProfileTest, AWriteReplacesTheFileWholeAndAFailedOneLeavesNoDebris) {
    TempDir dir;
    const std::string path = dir.file("p.ini");
    TempDir::write(path, "[Koralt]\nKey=old\n");
    // A second name for the old file: a write in place would change what it shows.
    ASSERT_EQ(::link(path.c_str(), dir.file("snapshot").c_str()), 0);
    {
        TsProfile p(path.c_str());
        p.addOrReplaceElementWithKey("Key", "new", "Koralt");
        p.flush();
    }
    // The hard link still shows the old text, so flush put a new file at the path instead of
    // writing into the old one.
    EXPECT_EQ(TempDir::read(dir.file("snapshot")), "[Koralt]\nKey=old\n");
    EXPECT_EQ(TempDir::read(path), "[Koralt]\nKey=new\n");

    TsProfile p(path.c_str());
    p.addOrReplaceElementWithKey("Key", "newer", "Koralt");
    std::filesystem::remove(path);
    std::filesystem::create_directory(path); // the file cannot be replaced now
    // A directory in place of the file makes the replacement fail, and flush reports it as
    // TsAccessError.
    EXPECT_THROW(p.flush(), TsAccessError);
    std::filesystem::remove(path);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1u); // only the snapshot: no temporary file left behind
}

TEST(TsProfileTest, AFolderInPlaceOfTheFileCannotBeOpened) {
    TempDir dir;
    // The constructor reads the path at once, so a directory fails there and not at the first
    // lookup.
    EXPECT_THROW(TsProfile(dir.path().string().c_str()), TsAccessError);
}

TEST(TsProfileTest, OddFilesSettleAfterOneRewrite) {
    // The last input is built with an explicit length so that its embedded NUL byte is kept.
    const std::string inputs[] = {
        "junk\r\r\nk=v\r\n", // stray carriage returns
        "[0=\"a\\x5Db\"\n",  // no entry may turn into a header
        "[ spaced ]\n k = \" v \" \n",
        "[]\nk=v\n[Koralt]\nk=w\n", // a nameless section keeps its entries
        std::string("n\0ul=\x01\n", 8),
    };
    for (const std::string& in : inputs) {
        // One parse and serialize may normalise an odd file, but a second round must change
        // nothing more, so repeated saves never drift.
        std::string once = TsProfile::serialize(TsProfile::parse(in));
        EXPECT_EQ(TsProfile::serialize(TsProfile::parse(once)), once) << in;
    }
    // A section with an empty name still holds its own entry, kept apart from the Koralt section
    // that follows.
    auto sections = TsProfile::parse("[]\nk=v\n[Koralt]\nk=w\n");
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[1].lines[0].value, "w");
}
