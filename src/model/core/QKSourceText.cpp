#include "model/core/QKSourceText.h"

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

std::string_view lineEndForMode(int mode) {
    switch (mode) {
    case 0:
        return "\r\n";
    case 1:
        return "\n";
    case 2:
        return "\r";
    default:
        return {};
    }
}

QKStatementTextBuilder::QKStatementTextBuilder(std::string& out, std::string_view statementKeyword,
                                               std::string_view lineEnd, std::string_view separator)
    : out_(out), keyword_(statementKeyword), lineEnd_(lineEnd),
      separator_(separator.empty() ? kDefaultSeparator : separator),
      marker_(concatenationMarker(separator)) {
    between_.append(",").append(lineEnd_).append("  ");
}

bool operandLeftOut(std::string_view operandKeyword, std::string_view value, bool first) {
    if (first && operandKeyword == "MAIN_ZYP_CARD")
        return false; // the statement keyword leads, or the statement would match nothing
    return value.empty() || value == "\"\"";
}

std::size_t sourcePieceEnd(std::string_view rendered, std::size_t from) {
    // Plain ASCII, the usual case, is one byte a character: the piece ends a fixed length
    // on, found without a look at each character.
    if (from >= rendered.size())
        return from;
    const std::size_t window = std::min(rendered.size() - from, kSourcePieceLength);
    const char* p = rendered.data() + from;
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= window; i += 8) {
        std::uint64_t x;
        std::memcpy(&x, p + i, sizeof x);
        high |= x;
    }
    for (; i < window; ++i)
        high |= static_cast<unsigned char>(p[i]);
    const bool ascii = (high & 0x8080808080808080ull) == 0;
    if (ascii && (from + window == rendered.size() ||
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

void QKStatementTextBuilder::add(std::string_view operandKeyword, std::string_view value,
                                 bool checkbox) {
    if (operandLeftOut(operandKeyword, value, written_ == 0))
        return;
    // A value that would read back otherwise, or take the next operand with it, is
    // written in the quoted form that the editor and the importer give it.
    std::string carried;
    if (!checkbox && !operandValueCarried(value, separator_)) {
        carried = carriedOperandValue(value, separator_);
        if (carried.empty() && !(written_ == 0 && operandKeyword == "MAIN_ZYP_CARD"))
            return;
        value = carried;
    }
    // The rendered operand is head, "=" (unless a Checkbox) and tail.
    std::string_view head = operandKeyword;
    std::string_view equals = "=";
    std::string_view tail = value;
    if (operandKeyword == "MAIN_ZYP_CARD") {
        head = keyword_;
    } else if (operandKeyword == "MAIN_ZYP_TYPE") {
        head = "TYPE";
    } else if (checkbox) {
        equals = tail = std::string_view();
    }
    if (written_ > 0)
        out_.append(between_);
    if (head.size() + equals.size() + tail.size() <= kSourcePieceLength) {
        // Nothing to break: straight into the text.
        out_.append(head).append(equals).append(tail);
    } else {
        rendered_.assign(head).append(equals).append(tail);
        appendBroken(rendered_);
    }
    ++written_;
}

std::size_t QKStatementTextBuilder::sizeBound(std::string_view operandKeyword,
                                              std::string_view value) const {
    const std::size_t rendered =
        std::max(operandKeyword.size(), keyword_.size() + 5) + 1 + value.size();
    const std::size_t breaks = rendered / kSourcePieceLength;
    return 1 + lineEnd_.size() + 2 + rendered + breaks * (marker_.size() + lineEnd_.size());
}

void QKStatementTextBuilder::appendBroken(std::string_view rendered) {
    for (std::size_t at = 0; at < rendered.size();) {
        const std::size_t end = sourcePieceEnd(rendered, at);
        out_.append(rendered.substr(at, end - at));
        if (end < rendered.size())
            out_.append(marker_).append(lineEnd_);
        at = end;
    }
}

void dateOrderFromFormat(std::string_view format, QKDateOrder& order, std::string& separator) {
    order = QKDateOrder::MonthDayYear;
    // Not `= "/"`: GCC 12, once this is inlined, takes the literal's copy for an
    // overlapping one and warns (-Wrestrict) in optimised builds.
    separator.assign(1, '/');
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
            dateOrderFromFormat("%m/%d/%y", order, separator);
            return;
        case 'F':
            dateOrderFromFormat("%Y-%m-%d", order, separator);
            return;
        default:
            break;
        }
    }
    if (fields.size() < 3)
        return;
    if (fields[0] == 'd' && fields[1] == 'm')
        order = QKDateOrder::DayMonthYear;
    else if (fields[0] == 'y')
        order = QKDateOrder::YearMonthDay;
    if (!between.empty())
        separator = between;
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
    QKDateOrder order;
    std::string separator;
    dateOrderFromFormat(nl_langinfo(D_FMT), order, separator);
    char time[128] = {0};
    std::strftime(time, sizeof time, "%X", &when);
    return formatHeaderDate(when, order, separator) + " " + time;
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
