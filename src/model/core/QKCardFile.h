// The card-definitions file (QKCards.DAT): a text of header lines, each followed by one
// value line, that declares the statement templates.
//
//   [DESCRIPTION]        starts a card (its title)
//   [STATEMENT]          comma-separated statement keywords
//   [STATEMENT TYPE]     comma-separated types, or "" for none
//   [OBJECT TYPE]        RESOURCE, AGGREGATE, AGGCHILD, VIEW, CONTROL or TARQCLASS
//   [AGGCHILD TYPE] [TARQVIEW QUERY] [TARQ CLASS]    further texts of the card
//   [CONTROL]            starts an operand (its label)
//   [TYPE] [CARD] [HELP] kind, keyword and help id of the operand
//   [CHOICE]             choices; completes the operand
//   [VERSION]            the language version
//
// Lines end with CR or LF; empty lines do not count. Headers are matched after upper-
// casing and stripping; the value is the next non-empty line, stripped. A header whose
// card or operand is not open is ignored, and its value line is then read as a line of
// its own. Anything else is ignored.
//
// parseCardDefinitions turns the text into plain records and makes no card, so that it
// runs anywhere (the loader, a fuzzer, a test). The loader turns the records into cards.
#pragma once

#include "model/core/QKCardTypes.h"

#include <string_view>
#include <vector>

// One card as read: its texts as written (the lists not yet split) and its completed
// operands in order.
struct sCardRecord {
    TsString description;
    TsString statements;
    TsString statementTypes; // "" already turned into empty
    TsString aggChildType;
    TsString tarqViewQuery;
    TsString tarqClass;
    unsigned char objectType = objNone;
    unsigned long iconId = 0;
    std::uint32_t helpPanelId = helpPanelResourceTypes;
    std::vector<sControlDef> operands;
    int line = 0; // line of its [DESCRIPTION]
};

// What the parser noticed and dropped, with the line where it happened. Line numbers
// count every line of the text, empty ones included.
struct sCardFileIssue {
    enum Kind {
        emptyDescription,  // the card's title was empty; the card was left out
        unknownObjectType, // the card has no object type the program knows; left out
        zeroByte,          // the text ends at a zero byte; what followed was not read
    };
    Kind kind;
    int line;
};

struct sCardFile {
    std::vector<sCardRecord> cards;
    TsString version;
    bool hasVersion = false;
    std::vector<sCardFileIssue> issues;
};

sCardFile parseCardDefinitions(std::string_view text);

struct sObjectType {
    unsigned char type = objNone;
    unsigned long icon = 0;
    std::uint32_t helpPanel = helpPanelResourceTypes;
};

// Type, icon and help panel for an [OBJECT TYPE] word (upper-cased by the caller); a word
// the program does not know gives objNone.
sObjectType objectTypeOf(const TsString& word);
// The default value of an operand when its [CHOICE] is read, by its kind.
TsString defaultValueOf(unsigned char kind, const TsString& choices);
