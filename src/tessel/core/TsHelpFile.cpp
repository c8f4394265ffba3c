/*
 * Splits help-file text into numbered panels, finds a panel by number, orders panels by title and
 * breaks a panel's text into paragraphs and as-written blocks. parse appends each ordinary line to
 * the panel opened last, then trims every panel's text; tsHelpBlocks works on that trimmed text.
 */
#include "tessel/core/TsHelpFile.h"

#include <algorithm>

namespace {
// Example: "\n  \n  foo\n\n" gives "  foo". start moves past each newline until the first
// non-blank character, then trailing blanks and newlines are popped, so all-blank text becomes
// empty.
void trimBlankLines(TsString& text) {
    std::string& s = text.str();
    std::size_t start = 0;
    // Leading blank lines go; the indentation of the first text line stays.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n')
            start = i + 1;
        else if (!TsString::isSpace(s[i]))
            break;
    }
    s.erase(0, start);
    while (!s.empty() && TsString::isSpace(s.back()))
        s.pop_back();
}
} // namespace

TsHelpFile TsHelpFile::parse(std::string_view text) {
    TsHelpFile file;
    TsHelpPanel* current = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t eol = text.find('\n', pos);
        std::string_view line = text.substr(pos, eol == text.npos ? text.npos : eol - pos);
        pos = eol == text.npos ? text.size() : eol + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // A panel line whose number is missing or negative opens no panel. It falls through and is
        // kept as text of the current panel.
        if (line.substr(0, 7) == ".panel ") {
            TsString head(line.substr(7));
            // "NUMBER NAME<TAB>TITLE": the name is for the build, which makes code's names
            // of the panels from it; the title is what the operator sees.
            TsString title = head.afterWord(1);
            const std::size_t tab = line.find('\t', 7);
            // The tab form is used only when the part before the tab has nothing after its second
            // word; otherwise the title stays the text after the number.
            if (tab != std::string_view::npos) {
                TsString key(line.substr(7, tab - 7));
                if (key.afterWord(2).stripped().isEmpty()) {
                    title = TsString(line.substr(tab + 1));
                    head = key;
                }
            }
            std::optional<long> id = head.word(1).toInt();
            if (id && *id >= 0) {
                file.panels_.push_back({static_cast<unsigned long>(*id), title.stripped(), {}});
                current = &file.panels_.back();
                continue;
            }
        }
        // Only a "#" in the first column marks a comment; an indented one is panel text.
        if (!current || (!line.empty() && line[0] == '#'))
            continue;
        current->text += line;
        current->text += '\n';
    }
    for (auto& p : file.panels_)
        trimBlankLines(p.text);
    return file;
}

const TsHelpPanel* TsHelpFile::panel(unsigned long id) const {
    for (auto it = panels_.rbegin(); it != panels_.rend(); ++it)
        if (it->id == id)
            return &*it;
    return nullptr;
}

std::vector<const TsHelpPanel*> TsHelpFile::index() const {
    std::vector<const TsHelpPanel*> out;
    for (auto& p : panels_)
        out.push_back(&p);
    // stable_sort keeps file order among titles that differ only in case.
    std::stable_sort(out.begin(), out.end(),
                     [](auto* a, auto* b) { return a->title.lower() < b->title.lower(); });
    return out;
}

std::vector<TsHelpBlock> tsHelpBlocks(const TsString& text) {
    std::vector<TsHelpBlock> blocks;
    bool open = false; // the last block takes the next line of its kind
    std::string_view rest = text.view();
    while (!rest.empty()) {
        const std::size_t eol = rest.find('\n');
        std::string_view line = rest.substr(0, eol);
        rest = eol == rest.npos ? std::string_view() : rest.substr(eol + 1);
        std::size_t end = line.size();
        while (end > 0 && TsString::isSpace(line[end - 1]))
            --end;
        line = line.substr(0, end);
        if (line.empty()) {
            open = false;
            continue;
        }
        const bool asWritten = TsString::isSpace(line.front());
        // A new block starts after a blank line, at the first line, or where the line's kind
        // changes. Example: "Foo\nbar\n  x" gives paragraph "Foo bar" and as-written block "  x",
        // whose leading blanks stay because only trailing ones are cut.
        if (!open || blocks.back().asWritten != asWritten) {
            blocks.push_back({asWritten, TsString(line)});
            open = true;
            continue;
        }
        blocks.back().text += asWritten ? "\n" : " ";
        blocks.back().text += TsString(line);
    }
    return blocks;
}
