// QKSourceText: the text side of writing KORALT source, without cards or windows.
//
// The writer renders each built card as one statement: the first operand on the first
// line, every further operand on a line of its own indented by two blanks, the commas at
// the line ends, and operands longer than 67 characters broken with the concatenation
// marker (the concatenation character twice, then ','), which the reader joins again.
// A generated comment header of six lines opens the source.
//
//   std::string out;
//   QKStatementTextBuilder b(out, "VIEW", "\n", "|");
//   b.add("MAIN_ZYP_CARD", "V1", false);   // VIEW=V1
//   b.add("DISPLAY", "Y", true);           // ,\n  DISPLAY
//
// The card-based writer (model/QKSourceWriter.h) feeds a card's operands through a
// builder; everything here is plain text and is tested and benchmarked directly.
#pragma once

#include "tessel/core/TsString.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <string_view>

// Operands longer than this are broken over lines.
inline constexpr std::size_t kSourcePieceLength = 67;

// Whether the writer leaves an operand out: an empty value, or one of two double quotes;
// never the first operand when it carries the statement keyword and name.
inline bool operandLeftOut(std::string_view operandKeyword, std::string_view value, bool first) {
    if (first && operandKeyword == "MAIN_ZYP_CARD")
        return false; // the statement keyword leads, or the statement would match nothing
    return value.empty() || value == "\"\"";
}

// Where the piece of a long rendered operand that starts at byte `from` ends: after
// kSourcePieceLength characters, never inside a UTF-8 sequence.
std::size_t sourcePieceEnd(std::string_view rendered, std::size_t from);

// How the lines of a written source end: each place the source goes to takes its own.
enum class QKLineEnd { crLf, lf, cr };

// The characters of a line end; empty for a value outside the three.
std::string_view lineEndText(QKLineEnd lineEnd);

// Appends one statement's text to a string, operand by operand.
class QKStatementTextBuilder {
public:
    QKStatementTextBuilder(std::string& out, std::string_view statementKeyword,
                           std::string_view lineEnd, std::string_view separator);

    // Adds one operand: left out when its value is empty or two double quotes (unless it
    // is the statement's name, which leads the statement even when empty); a Checkbox
    // operand is written as its keyword alone; MAIN_ZYP_CARD stands for the statement
    // keyword and MAIN_ZYP_TYPE for TYPE. A value that the source cannot carry as it
    // stands is written quoted (model/core/QKSourceRules.h). knownCarried: the value is known
    // to be carried under some separator, so that only the rule that depends on the
    // separator is left to look at (the text is the same either way).
    void add(std::string_view operandKeyword, std::string_view value, bool checkbox,
             bool knownCarried = false);
    // The same operand written at `at`, which must have room for sizeBound(operandKeyword,
    // value) bytes, instead of appended: for a writer that makes room for many operands
    // at once and sets the size of its text when it is done. Returns the end of what was
    // written (`at` when the operand is left out).
    char* write(char* at, std::string_view operandKeyword, std::string_view value, bool checkbox,
                bool knownCarried = false);
    // Goes on with the next statement, keeping the marker and the buffers, so that one
    // builder writes a whole source.
    void restart(std::string_view statementKeyword) {
        keyword_ = statementKeyword;
        written_ = 0;
    }
    // What add() and write() write at most for an operand of this keyword and value, in
    // the current statement or in one of the given keyword.
    std::size_t sizeBound(std::string_view operandKeyword, std::string_view value) const {
        return sizeBound(keyword_, operandKeyword, value);
    }
    std::size_t sizeBound(std::string_view statementKeyword, std::string_view operandKeyword,
                          std::string_view value) const {
        // The longest head, "=", the value with the quotes it may need, and one marker
        // and line end per full piece.
        const std::size_t rendered =
            std::max(operandKeyword.size(), statementKeyword.size()) + 1 + value.size() + 2;
        return between_.size() + rendered + rendered / kSourcePieceLength * pieceEnd_.size();
    }

    // Writes the line end that closes a statement at `at` (room for lineEnd.size()).
    char* writeLineEnd(char* at) const;

private:
    enum class Role { name, type, other };
    char* writeRendered(char* at, std::string_view head, bool equals, std::string_view value,
                        bool valueAscii);
    char* writeBroken(char* at, std::string_view rendered, bool ascii);

    std::string& out_;
    std::string_view keyword_;
    std::string_view lineEnd_;
    std::string_view separator_;
    std::string pieceEnd_; // the concatenation marker and the line end
    std::string between_;  // ",", the line end and two blanks: what goes before an operand
    std::string rendered_;
    std::size_t written_ = 0;
};

// Order of day, month and year in a date.
enum class QKDateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

struct QKDateLayout {
    QKDateOrder order = QKDateOrder::MonthDayYear;
    std::string separator;
};

// Learns order and separator from a strftime date format such as "%d.%m.%Y"; a format
// it cannot read gives month-day-year and "/".
QKDateLayout dateOrderFromFormat(std::string_view format);

// Two-digit month, day and year in the given order, joined by the separator.
std::string formatHeaderDate(const std::tm& when, QKDateOrder order, std::string_view separator);

// The date, a blank and the time of the header's fifth line, in the user's locale
// (the process's LC_TIME).
std::string localHeaderDateTime(std::time_t now);

// Appends the six header lines, each followed by the line end.
void appendSourceHeader(std::string& out, std::string_view dateTime, const TsString& programVersion,
                        const TsString& languageVersion, std::string_view lineEnd);
