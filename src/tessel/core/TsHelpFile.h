// TsHelpFile: the help panels of a help file, by number.
//
// A help file is plain text. A line ".panel NUMBER TITLE" starts a panel; so does
// ".panel NUMBER NAME<TAB>TITLE", where NAME is what code calls the panel (the build makes
// the names from it). The lines up to the next panel line are its text, with the blank
// lines at both ends dropped. Lines before the first panel and lines starting with "#" are
// comments. The help window shows one panel at a time, a contents page (panels in file
// order) and an index (panels by title).
//
//   TsHelpFile help = TsHelpFile::parse(text);
//   if (const TsHelpPanel* p = help.panel(102)) show(p->title, p->text);
#pragma once

#include "tessel/core/TsString.h"

#include <string_view>
#include <vector>

struct TsHelpPanel {
    unsigned long id = 0;
    TsString title;
    TsString text;
};

// A panel's text as the help window lays it out: a paragraph is a run of lines that start
// at the margin, written with hard line breaks that the window wraps anew; a line that
// starts with a blank (a table, an example) keeps its place and its breaks. Blank lines
// separate paragraphs.
struct TsHelpBlock {
    bool asWritten = false; // the lines as written (indented ones)
    TsString text;          // a paragraph's lines joined with blanks, or the lines as written
    bool operator==(const TsHelpBlock&) const = default;
};
std::vector<TsHelpBlock> tsHelpBlocks(const TsString& text);

class TsHelpFile {
public:
    static TsHelpFile parse(std::string_view text);

    // The panel with the number, or none. A later panel of the same number wins.
    const TsHelpPanel* panel(unsigned long id) const;
    // In file order.
    const std::vector<TsHelpPanel>& panels() const { return panels_; }
    // Titles in alphabetical order, without regard to case.
    std::vector<const TsHelpPanel*> index() const;

private:
    std::vector<TsHelpPanel> panels_;
};
