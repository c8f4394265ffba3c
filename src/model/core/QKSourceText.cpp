#include "model/core/QKSourceText.h"

#include "model/core/QKCopyBytes.h"

#include "model/core/QKSourceReader.h"
#include "model/core/QKSourceRules.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsStringTable.h"

#include <langinfo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

std::string_view lineEndText(QKLineEnd lineEnd) {
    switch (lineEnd) {
    case QKLineEnd::crLf:
        return "\r\n";
    case QKLineEnd::lf:
        return "\n";
    case QKLineEnd::cr:
        return "\r";
    }
    return {};
}

QKStatementTextBuilder::QKStatementTextBuilder(std::string& out, std::string_view statementKeyword,
                                               std::string_view lineEnd, std::string_view separator)
    : out_(out), keyword_(statementKeyword), lineEnd_(lineEnd),
      separator_(separator.empty() ? kDefaultSeparator : separator),
      pieceEnd_(concatenationMarker(separator)) {
    pieceEnd_.append(lineEnd);
    between_.append(",").append(lineEnd).append("  ");
}

namespace {

// Eight bytes at a time: one test for the high bits of all of them.
bool plainAscii(std::string_view text) {
    const char* p = text.data();
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t x;
        std::memcpy(&x, p + i, sizeof x);
        high |= x;
    }
    for (; i < text.size(); ++i)
        high |= static_cast<unsigned char>(p[i]);
    return (high & 0x8080808080808080ull) == 0;
}

} // namespace

std::size_t sourcePieceEnd(std::string_view rendered, std::size_t from) {
    // Plain ASCII, the usual case, is one byte a character: the piece ends a fixed length
    // on, found without a look at each character.
    if (from >= rendered.size())
        return from;
    const std::size_t window = std::min(rendered.size() - from, kSourcePieceLength);
    if (plainAscii(rendered.substr(from, window)) &&
        (from + window == rendered.size() ||
         (static_cast<unsigned char>(rendered[from + window]) & 0xC0) != 0x80))
        return from + window;
    std::size_t at = from;
    for (std::size_t characters = 0; at < rendered.size() && characters < kSourcePieceLength;
         ++characters) {
        ++at;
        while (at < rendered.size() && (static_cast<unsigned char>(rendered[at]) & 0xC0) == 0x80)
            ++at;
    }
    return at;
}

namespace {

// Copies the text to `at` and answers its end.
[[gnu::always_inline]] inline char* put(char* at, std::string_view text) {
    return copyBytes(at, text.data(), text.size());
}

constexpr std::string_view kNameOperand = "MAIN_ZYP_CARD";
constexpr std::string_view kTypeOperand = "MAIN_ZYP_TYPE";

} // namespace

void QKStatementTextBuilder::add(std::string_view operandKeyword, std::string_view value,
                                 bool checkbox, bool knownCarried) {
    const std::size_t size = out_.size();
    out_.resize(size + sizeBound(operandKeyword, value));
    const char* end = write(out_.data() + size, operandKeyword, value, checkbox, knownCarried);
    out_.resize(std::size_t(end - out_.data()));
}

char* QKStatementTextBuilder::write(char* at, std::string_view operandKeyword,
                                    std::string_view value, bool checkbox, bool knownCarried) {
    if (operandLeftOut(operandKeyword, value, written_ == 0))
        return at;
    // Both special keywords are 13 bytes long: one length test tells most operands.
    const bool special = operandKeyword.size() == kNameOperand.size();
    const Role role = special && operandKeyword == kNameOperand   ? Role::name
                      : special && operandKeyword == kTypeOperand ? Role::type
                                                                  : Role::other;
    // The rendered operand is head, "=" (unless a Checkbox) and the value.
    const std::string_view head = role == Role::name   ? keyword_
                                  : role == Role::type ? std::string_view("TYPE")
                                                       : operandKeyword;
    if (checkbox)
        return role == Role::other ? writeRendered(at, head, false, {}, true)
                                   : writeRendered(at, head, true, value, plainAscii(value));
    // Known carried, a value need not be looked at byte by byte; a long one is looked at
    // for ASCII only, which tells how it breaks.
    const bool known = knownCarried && !operandValueEndsInMarker(value, separator_);
    QKValueTraits traits;
    if (head.size() + 1 + value.size() <= kSourcePieceLength) {
        // The usual operand, short enough for its line: its value is copied into place
        // while it is looked at, and stays there when it is carried as it stands.
        const std::size_t lead = (written_ > 0 ? between_.size() : 0) + head.size() + 1;
        if (known) {
            put(at + lead, value);
            traits = {true, true};
        } else {
            traits = operandValueTraits(value, separator_, at + lead);
        }
        if (traits.carried) {
            if (written_++ > 0)
                at = put(at, between_);
            at = put(at, head);
            *at = '=';
            return at + 1 + value.size();
        }
    } else {
        traits =
            known ? QKValueTraits{true, plainAscii(value)} : operandValueTraits(value, separator_);
        if (traits.carried)
            return writeRendered(at, head, true, value, traits.ascii);
    }
    // A value that would read back otherwise, or take the next operand with it, is
    // written in the quoted form that the editor and the importer give it (quotes are
    // ASCII: the value's bytes tell whether the quoted form is).
    const std::string carried = carriedOperandValue(value, separator_);
    if (carried.empty() && !(written_ == 0 && role == Role::name))
        return at;
    return writeRendered(at, head, true, carried, traits.ascii);
}

char* QKStatementTextBuilder::writeRendered(char* at, std::string_view head, bool equals,
                                            std::string_view value, bool valueAscii) {
    if (written_ > 0)
        at = put(at, between_);
    ++written_;
    const std::size_t length = head.size() + (equals ? 1 : 0) + value.size();
    if (length <= kSourcePieceLength) { // nothing to break: straight into the text
        at = put(at, head);
        if (equals)
            *at++ = '=';
        return put(at, value);
    }
    rendered_.resize(length);
    char* r = put(rendered_.data(), head);
    if (equals)
        *r++ = '=';
    put(r, value);
    return writeBroken(at, rendered_, valueAscii && plainAscii(head));
}

char* QKStatementTextBuilder::writeBroken(char* at, std::string_view rendered, bool ascii) {
    // Plain ASCII, the usual case, is one byte a character: the pieces are of one length.
    for (std::size_t from = 0; from < rendered.size();) {
        const std::size_t end = ascii ? std::min(rendered.size(), from + kSourcePieceLength)
                                      : sourcePieceEnd(rendered, from);
        at = put(at, rendered.substr(from, end - from));
        if (end < rendered.size())
            at = put(at, pieceEnd_);
        from = end;
    }
    return at;
}

char* QKStatementTextBuilder::writeLineEnd(char* at) const {
    return put(at, lineEnd_);
}

QKDateLayout dateOrderFromFormat(std::string_view format) {
    QKDateLayout layout;
    // Not `= "/"`: GCC 12, once this is inlined, takes the literal's copy for an
    // overlapping one and warns (-Wrestrict) in optimised builds.
    layout.separator.assign(1, '/');
    // The fields in the order they appear, and the text between the first two.
    std::vector<char> fields;
    std::string between;
    for (std::size_t i = 0; i < format.size() && fields.size() < 3; ++i) {
        if (format[i] != '%') {
            if (fields.size() == 1)
                between += format[i];
            continue;
        }
        std::size_t j = i + 1;
        while (j < format.size() &&
               std::string_view("EO-_0^#").find(format[j]) != std::string_view::npos)
            ++j;
        if (j >= format.size())
            break;
        const char c = format[j];
        i = j;
        switch (c) {
        case 'd':
        case 'e':
            fields.push_back('d');
            break;
        case 'm':
        case 'b':
        case 'h':
        case 'B':
            fields.push_back('m');
            break;
        case 'y':
        case 'Y':
        case 'C':
        case 'G':
        case 'g':
            fields.push_back('y');
            break;
        case 'D':
            return dateOrderFromFormat("%m/%d/%y");
        case 'F':
            return dateOrderFromFormat("%Y-%m-%d");
        default:
            break;
        }
    }
    if (fields.size() < 3)
        return layout;
    if (fields[0] == 'd' && fields[1] == 'm')
        layout.order = QKDateOrder::DayMonthYear;
    else if (fields[0] == 'y')
        layout.order = QKDateOrder::YearMonthDay;
    if (!between.empty())
        layout.separator = between;
    return layout;
}

std::string formatHeaderDate(const std::tm& when, QKDateOrder order, std::string_view separator) {
    auto two = [](int v) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02d", ((v % 100) + 100) % 100);
        return std::string(buf);
    };
    const std::string m = two(when.tm_mon + 1);
    const std::string d = two(when.tm_mday);
    const std::string y = two(when.tm_year + 1900);
    const std::string s(separator);
    switch (order) {
    case QKDateOrder::DayMonthYear:
        return d + s + m + s + y;
    case QKDateOrder::YearMonthDay:
        return y + s + m + s + d;
    case QKDateOrder::MonthDayYear:
        break;
    }
    return m + s + d + s + y;
}

std::string localHeaderDateTime(std::time_t now) {
    std::tm when{};
    localtime_r(&now, &when);
    const QKDateLayout layout = dateOrderFromFormat(nl_langinfo(D_FMT));
    char time[128] = {0};
    std::strftime(time, sizeof time, "%X", &when);
    return formatHeaderDate(when, layout.order, layout.separator) + " " + time;
}

void appendSourceHeader(std::string& out, std::string_view dateTime, const TsString& programVersion,
                        const TsString& languageVersion, std::string_view lineEnd) {
    const std::string stars(72, '*');
    out.append(stars).append(lineEnd);
    out.append("* ").append(TsStringTable::get(textSourceHeaderWarning).view()).append(lineEnd);
    out.append(stars).append(lineEnd);
    out.append("* ").append(TsStringTable::get(textSourceGeneratedAt).view()).append(lineEnd);
    out.append("* ").append(dateTime).append(" ");
    out.append(TsStringTable::format(textProductVersions, programVersion, languageVersion).view())
        .append(lineEnd);
    out.append(stars).append(lineEnd);
}
