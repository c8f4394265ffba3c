/*
 * Reads menus and accelerator tables from a line-based text into TsMenuItemDef trees and
 * TsAccelDef lists, and loads them from TsResources by id under "menus/ID.txt" and "accel/ID.txt".
 * Both parsers go through forEachLine, which drops blank and comment lines but still counts them,
 * so the line number that fail puts in each TsResourceError matches the text.
 */
#include "TsMenuResource.h"

#include "TsException.h"
#include "TsResources.h"

#include <charconv>
#include <optional>

namespace {

[[noreturn]] void fail(std::size_t line, const char* what) {
    throw TsResourceError(TsString("menu resource line ") +
                          TsString(static_cast<unsigned long>(line)) + ": " + what);
}

// Only plain decimal digits pass. from_chars takes no sign for an unsigned type, the whole token
// must be consumed so "12a" fails, and more than ten characters or a value beyond unsigned long is
// refused.
std::optional<unsigned long> parseId(std::string_view s) {
    if (s.empty() || s.size() > 10)
        return std::nullopt;
    unsigned long out = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec != std::errc() || p != s.data() + s.size())
        return std::nullopt;
    return out;
}

// \t and \n become tab and newline, any other escaped character stands for itself, and a backslash
// at the very end is kept.
TsString unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            out += n == 't' ? '\t' : n == 'n' ? '\n' : n;
        } else {
            out += s[i];
        }
    }
    return TsString(std::move(out));
}

// Only blanks separate tokens, and just one blank after a token is consumed. So for "item 5  Open"
// the text left after the id is " Open", with its leading blank.
std::string_view nextToken(std::string_view& rest) {
    std::size_t b = rest.find_first_not_of(' ');
    if (b == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(b);
    std::size_t e = rest.find(' ');
    std::string_view tok = rest.substr(0, e);
    rest = e == std::string_view::npos ? std::string_view() : rest.substr(e + 1);
    return tok;
}

template <class Fn> void forEachLine(std::string_view text, Fn fn) {
    std::size_t lineNo = 0;
    while (!text.empty()) {
        std::size_t e = text.find('\n');
        std::string_view line = text.substr(0, e);
        text = e == std::string_view::npos ? std::string_view() : text.substr(e + 1);
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::size_t first = line.find_first_not_of(' ');
        if (first == std::string_view::npos || line[first] == '#')
            continue;
        fn(lineNo, line, first);
    }
}

} // namespace

std::vector<TsMenuItemDef> TsMenuResource::parseMenu(std::string_view text) {
    std::vector<TsMenuItemDef> top;
    // Open submenus by depth; a pointer into a vector is refreshed after each push.
    std::vector<std::vector<TsMenuItemDef>*> stack{&top};
    forEachLine(text, [&](std::size_t lineNo, std::string_view line, std::size_t indent) {
        if (indent % 2 != 0)
            fail(lineNo, "indentation is not a multiple of two blanks");
        std::size_t depth = indent / 2;
        // Example: after "submenu 1 File" at indent 0 the stack holds top and File's children.
        // Indent 2 is then allowed and indent 4 is not, and an entry back at indent 0 shrinks the
        // stack, closing File.
        if (depth + 1 > stack.size())
            fail(lineNo, "entry is indented below no submenu");
        // Truncating before the push drops every pointer into children of entries that the push
        // could move, which keeps the pointers that remain valid.
        stack.resize(depth + 1);
        std::string_view rest = line.substr(indent);
        std::string_view kind = nextToken(rest);
        TsMenuItemDef def;
        if (kind == "item")
            def.kind = TsMenuItemDef::Item;
        else if (kind == "check")
            def.kind = TsMenuItemDef::Check;
        else if (kind == "submenu")
            def.kind = TsMenuItemDef::Submenu;
        else if (kind == "separator")
            def.kind = TsMenuItemDef::Separator;
        else
            fail(lineNo, "unknown entry kind");
        std::string_view idText = nextToken(rest);
        // A separator's id is optional and anything after it is ignored. Other entries need an id
        // and take the rest of the line, possibly empty, as their text.
        if (def.kind == TsMenuItemDef::Separator) {
            if (!idText.empty()) {
                std::optional<unsigned long> id = parseId(idText);
                if (!id)
                    fail(lineNo, "separator id is not a number");
                def.id = *id;
            }
        } else {
            std::optional<unsigned long> id = parseId(idText);
            if (!id)
                fail(lineNo, "entry id is not a number");
            def.id = *id;
            def.text = unescape(rest);
        }
        auto* list = stack.back();
        list->push_back(std::move(def));
        // Only a submenu opens a level, so a deeper entry right after an item or check fails the
        // depth test above.
        if (list->back().kind == TsMenuItemDef::Submenu)
            stack.push_back(&list->back().children);
    });
    return top;
}

std::vector<TsAccelDef> TsMenuResource::parseAccelerators(std::string_view text) {
    std::vector<TsAccelDef> out;
    forEachLine(text, [&](std::size_t lineNo, std::string_view line, std::size_t indent) {
        std::string_view rest = line.substr(indent);
        // Indentation is ignored here, and a tab at the start means an empty key. Example:
        // "F1\t301" gives key "F1" and command 301.
        std::size_t tab = rest.find('\t');
        if (tab == std::string_view::npos || tab == 0)
            fail(lineNo, "expected KEY<TAB>COMMAND");
        TsAccelDef d;
        d.key = TsString(rest.substr(0, tab));
        d.key.strip();
        TsString cmd(rest.substr(tab + 1));
        cmd.strip();
        std::optional<unsigned long> command = parseId(cmd.view());
        if (d.key.isEmpty() || !command)
            fail(lineNo, "command is not a number");
        d.command = *command;
        out.push_back(std::move(d));
    });
    return out;
}

namespace {
std::string menuName(unsigned long id) {
    return "menus/" + std::to_string(id) + ".txt";
}
std::string accelName(unsigned long id) {
    return "accel/" + std::to_string(id) + ".txt";
}
} // namespace

// The text found is discarded; only the found flag is answered.
bool TsMenuResource::hasMenu(unsigned long id) {
    bool found = false;
    TsResources::find(menuName(id), &found);
    return found;
}

bool TsMenuResource::hasAccelerators(unsigned long id) {
    bool found = false;
    TsResources::find(accelName(id), &found);
    return found;
}

std::vector<TsMenuItemDef> TsMenuResource::loadMenu(unsigned long id) {
    bool found = false;
    auto text = TsResources::find(menuName(id), &found);
    if (!found)
        throw TsResourceError(TsString("no menu resource ") + TsString(id));
    return parseMenu(text);
}

std::vector<TsAccelDef> TsMenuResource::loadAccelerators(unsigned long id) {
    bool found = false;
    auto text = TsResources::find(accelName(id), &found);
    if (!found)
        throw TsResourceError(TsString("no accelerator resource ") + TsString(id));
    return parseAccelerators(text);
}

// Searches depth first, testing each entry before its children, so the first match in file order
// wins. A separator never matches, even when it carries the id.
const TsMenuItemDef* TsMenuResource::findItem(const std::vector<TsMenuItemDef>& menu,
                                              unsigned long id) {
    for (const auto& d : menu) {
        if (d.id == id && d.kind != TsMenuItemDef::Separator)
            return &d;
        if (const auto* c = findItem(d.children, id))
            return c;
    }
    return nullptr;
}
