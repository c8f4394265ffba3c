/*
 * Parses the joined argument line. Each pass jumps to the next '/', takes the word after it as the
 * option and the next word as its value, and records /H, /P and /M into QKCommandLine.
 */
#include "gui/core/QKCommandLine.h"

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Removes and returns the text up to the next blank; leading blanks are dropped.
TsString takeWord(std::string_view& rest) {
    while (!rest.empty() && isBlank(rest.front()))
        rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && !isBlank(rest[end]))
        ++end;
    TsString word(rest.substr(0, end));
    rest.remove_prefix(end);
    return word;
}

} // namespace

QKCommandLine parseCommandLine(const TsString& commandLine) {
    QKCommandLine line;
    std::string_view rest = commandLine.view();
    // Blanks after the last value are no option: without this every line that main
    // builds would end in an empty, unknown option.
    auto skipBlanks = [&] {
        while (!rest.empty() && isBlank(rest.front()))
            rest.remove_prefix(1);
    };
    skipBlanks();
    while (!rest.empty()) {
        TsString option, value;
        std::size_t slash = rest.find('/');
        // Text left with no '/' in it ends the scan as an empty option, which marks allKnown
        // false.
        if (slash == std::string_view::npos) {
            rest = {};
        } else {
            rest.remove_prefix(slash + 1);
            std::size_t end = 0;
            while (end < rest.size() && !isBlank(rest[end]))
                ++end;
            // The option runs to the next blank, so /HOST is the unknown option HOST, and its
            // value is still consumed.
            option = TsString(rest.substr(0, end));
            rest.remove_prefix(end);
            value = takeWord(rest);
        }
        option.upperCase();
        if (option == "H")
            line.host = value;
        else if (option == "P")
            line.port = value;
        else if (option == "M")
            line.personality = value;
        else
            line.allKnown = false;
        skipBlanks();
    }
    return line;
}

TsString joinCommandLine(int argc, const char* const* argv) {
    TsString line;
    // Index 0, the program name, is skipped, and without arguments the line is empty. An argument
    // holding a blank is split at it when parsed.
    for (int i = 1; i < argc; ++i) {
        line += argv[i];
        line += ' ';
    }
    return line;
}

QKPersonality personalityFromOption(const TsString& option, QKPersonality loaded) {
    if (option.isEmpty())
        return loaded;
    // upper() yields a copy, and charAt(1) is its first letter, so "tarq" picks T.
    switch (option.upper().charAt(1)) {
    case 'K':
        return QKPersonality::koralt;
    case 'T':
        return QKPersonality::tarqView;
    default:
        return loaded;
    }
}
