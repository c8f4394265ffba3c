/*
 * Checks that Fault::parse turns a fault spec into its kind, argument, text and count, and refuses
 * specs that are malformed or out of range. It also checks that describe() writes a spec that
 * parses back to the same fault. FaultTable is then checked: a fault set for one request word wins
 * over one set for "*", a counted fault runs out after that many takes, and clearAll leaves only
 * None.
 */
#include "hostd/HostdFaults.h"

#include <gtest/gtest.h>

using hostd::Fault;

namespace {

// One expected parse result per spec; the fields after valid are checked only when the spec
// parses, and a count of -1 stands for a spec with no "*n" suffix.
struct ParseCase {
    const char* spec;
    bool valid;
    Fault::Kind kind;
    long argument;
    const char* text;
    int count;
};

TEST(FaultTest, ParsesEveryKindAndRefusesTheRest) {
    // "rc:12:a*b" shows that a star followed by something other than a number stays in the text,
    // so the count stays -1.
    const ParseCase cases[] = {
        {"truncated", true, Fault::Truncated, 0, "", -1},
        {"noheader", true, Fault::NoHeader, 0, "", -1},
        {"empty", true, Fault::EmptyClose, 0, "", -1},
        {"hang", true, Fault::Hang, 0, "", -1},
        {"nul", true, Fault::NulByte, 0, "", -1},
        {"rc:-4", true, Fault::ReturnCode, -4, "", -1},
        {"rc:8:Host is down*2", true, Fault::ReturnCode, 8, "Host is down", 2},
        {"rc:12:a*b", true, Fault::ReturnCode, 12, "a*b", -1},
        {"delay:250*1", true, Fault::Delay, 250, "", 1},
        {"delay:-1", false, Fault::None, 0, "", -1},
        {"delay:9999999", false, Fault::None, 0, "", -1},
        {"delay", false, Fault::None, 0, "", -1},
        {"rc:x", false, Fault::None, 0, "", -1},
        {"hang:5", false, Fault::None, 0, "", -1},
        {"empty*0", false, Fault::None, 0, "", -1},
        {"explode", false, Fault::None, 0, "", -1},
        {"", false, Fault::None, 0, "", -1},
    };
    for (const auto& c : cases) {
        auto f = Fault::parse(c.spec);
        ASSERT_EQ(f.has_value(), c.valid) << c.spec;
        if (!f)
            continue;
        EXPECT_EQ(f->kind, c.kind) << c.spec;
        EXPECT_EQ(f->argument, c.argument) << c.spec;
        EXPECT_EQ(f->text, c.text) << c.spec;
        EXPECT_EQ(f->count, c.count) << c.spec;
        // What describe() writes reads back as the same fault.
        auto again = Fault::parse(f->describe());
        ASSERT_TRUE(again) << f->describe();
        EXPECT_EQ(again->kind, f->kind);
        EXPECT_EQ(again->argument, f->argument);
        EXPECT_EQ(again->text, f->text);
    }
}

TEST(FaultTest, WordBeatsStarAndCountsRunOut) {
    hostd::FaultTable t;
    t.set("*", *Fault::parse("delay:5"));
    // With "*2", the first two takes of ZYPPing get this fault, and the third falls back to "*".
    t.set("ZYPPing", *Fault::parse("rc:8*2"));
    EXPECT_EQ(t.take("ZYPPing").kind, Fault::ReturnCode);
    EXPECT_EQ(t.take("ZYPPing").kind, Fault::ReturnCode);
    EXPECT_EQ(t.take("ZYPPing").kind, Fault::Delay); // used up: the "*" fault applies
    EXPECT_EQ(t.take("ZYPGetFile").kind, Fault::Delay);
    t.clearAll();
    EXPECT_EQ(t.take("ZYPGetFile").kind, Fault::None);
}

} // namespace
