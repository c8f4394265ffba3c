/*
 * Parses a card definition text into card records. The text is cut at the first NUL and split into
 * numbered non-empty lines, and each recognised bracketed header takes the next non-empty line as
 * its value. A Parser holds the open card and the open operand between headers: [DESCRIPTION]
 * starts a card, and [CONTROL] through [CHOICE] build one operand that [CHOICE] files into that
 * card. The card itself is filed at the next description or at the end of the text. A zero byte,
 * an empty description or an unknown object type goes into the result's issues with its line
 * number, and parsing goes on.
 */
#include "model/core/QKCardFile.h"

#include "model/core/QKCardKeys.h"

#include <climits>
#include <optional>

namespace {

struct Line {
    std::string_view text;
    int number;
};

// The non-empty lines of the text, with their numbers counted over all lines; lastLine
// receives the number of the line that the text ends in.
std::vector<Line> splitLines(std::string_view text, int* lastLine = nullptr) {
    std::vector<Line> lines;
    int number = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        bool end = i == text.size();
        if (!end && text[i] != '\r' && text[i] != '\n')
            continue;
        if (i > start)
            lines.push_back({text.substr(start, i - start), number});
        // CR LF is one line end; a lone CR or LF is one too.
        if (!end && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        ++number;
        start = i + 1;
    }
    if (lastLine)
        *lastLine = number - 1;
    return lines;
}

enum class Header {
    none,
    description,
    statement,
    statementType,
    objectType,
    version,
    aggChildType,
    tarqViewQuery,
    tarqClass,
    control,
    type,
    card,
    help,
    choice
};

Header headerOf(std::string_view line) {
    // Headers match after stripping blanks and upper-casing, so " [Card] " is [CARD]; any other
    // line is Header::none.
    TsString h(line);
    h.strip().upperCase();
    static const std::pair<const char*, Header> headers[] = {
        {"[DESCRIPTION]", Header::description},
        {"[STATEMENT]", Header::statement},
        {"[STATEMENT TYPE]", Header::statementType},
        {"[OBJECT TYPE]", Header::objectType},
        {"[VERSION]", Header::version},
        {"[AGGCHILD TYPE]", Header::aggChildType},
        {"[TARQVIEW QUERY]", Header::tarqViewQuery},
        {"[TARQ CLASS]", Header::tarqClass},
        {"[CONTROL]", Header::control},
        {"[TYPE]", Header::type},
        {"[CARD]", Header::card},
        {"[HELP]", Header::help},
        {"[CHOICE]", Header::choice},
    };
    for (const auto& [text, header] : headers)
        if (h == text)
            return header;
    return Header::none;
}

// Headers that fill the open card; without an open card they are ignored.
bool needsCard(Header h) {
    return h == Header::statement || h == Header::statementType || h == Header::objectType ||
           h == Header::aggChildType || h == Header::tarqViewQuery || h == Header::tarqClass ||
           h == Header::control;
}

// Headers that fill the open operand; they are ignored until a [CONTROL] has opened one.
bool needsOperand(Header h) {
    return h == Header::type || h == Header::card || h == Header::help || h == Header::choice;
}

unsigned char kindOf(const TsString& word) {
    // Words are compared exactly and case-sensitively; any other word, "textro" included, makes a
    // plain text control.
    if (word == "TextRO")
        return kindTextRO;
    if (word == "Spin")
        return kindSpin;
    if (word == "Checkbox")
        return kindCheckbox;
    return kindText;
}

std::int32_t helpIdOf(const TsString& value) {
    // A value outside the 32-bit range gives 0 rather than a truncated id, e.g. 3000000000 becomes
    // 0.
    long id = value.asInt();
    return id < INT_MIN || id > INT_MAX ? 0 : static_cast<std::int32_t>(id);
}

class Parser {
public:
    sCardFile result;

    void run(std::string_view text) {
        // Everything from the first NUL on is dropped. The issue names the line the NUL sits on,
        // counted in the text before it, e.g. 2 for "x\ny\0z".
        std::size_t zero = text.find('\0');
        if (zero != std::string_view::npos) {
            text = text.substr(0, zero);
            int line = 0;
            splitLines(text, &line);
            result.issues.push_back({sCardFileIssue::zeroByte, line});
        }
        std::vector<Line> lines = splitLines(text);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            Header h = headerOf(lines[i].text);
            // A header that finds nothing to fill is skipped on its own, so the line after it is
            // read as a possible header, not as its value.
            if (h == Header::none || (needsCard(h) && !card_) || (needsOperand(h) && !operand_))
                continue; // not a header here: the line is ignored, the next one read anew
            int line = lines[i].number;
            TsString value;
            // The value is the next non-empty line whatever it holds, even header text; a header
            // on the last line gets an empty value.
            if (i + 1 < lines.size())
                value = TsString(lines[++i].text).strip();
            apply(h, value, line);
        }
        fileCard();
    }

private:
    std::optional<sCardRecord> card_;
    std::optional<sControlDef> operand_;

    void apply(Header h, const TsString& value, int line) {
        switch (h) {
        case Header::description:
            fileCard();
            // An empty description leaves no card open, so the card headers that follow are
            // ignored until the next description.
            if (value.isEmpty()) {
                result.issues.push_back({sCardFileIssue::emptyDescription, line});
                break;
            }
            card_.emplace();
            card_->description = value;
            card_->line = line;
            break;
        // The version is kept whether or not a card is open; a later [VERSION] replaces an earlier
        // one.
        case Header::version:
            result.version = value;
            result.hasVersion = true;
            break;
        case Header::statement:
            card_->statements = value;
            break;
        case Header::statementType:
            // A value of empty quotes stands for no statement types.
            card_->statementTypes = isEmptyQuotes(value) ? TsString() : value;
            break;
        case Header::objectType: {
            const sObjectType t = objectTypeOf(value.upper());
            card_->objectType = t.type;
            card_->iconId = t.icon;
            card_->helpPanelId = t.helpPanel;
            break;
        }
        case Header::aggChildType:
            card_->aggChildType = value;
            break;
        case Header::tarqViewQuery:
            card_->tarqViewQuery = value;
            break;
        case Header::tarqClass:
            card_->tarqClass = value;
            break;
        case Header::control:
            // A new [CONTROL] replaces an operand that never reached its [CHOICE].
            operand_.emplace();
            operand_->setLabel(value);
            break;
        case Header::type:
            operand_->setKind(kindOf(value));
            break;
        case Header::card:
            operand_->setOperand(value);
            break;
        case Header::help:
            operand_->setHelpId(helpIdOf(value));
            break;
        case Header::choice:
            // [CHOICE] closes the operand: its default value comes from the choices and the kind
            // set so far, so only a [TYPE] seen before it shapes that default.
            operand_->setChoices(value);
            operand_->setValue(defaultValueOf(operand_->kind(), value));
            // card_ is always set here: an operand is only opened under a card, and fileCard
            // clears both together.
            if (!operand_->label().isEmpty() && !operand_->choices().isEmpty())
                card_->operands.push_back(*operand_);
            operand_.reset();
            break;
        case Header::none:
            break;
        }
    }

    // Ends the open card; an operand still open was never completed and goes with it.
    void fileCard() {
        operand_.reset();
        if (!card_)
            return;
        // A card still of object type objNone is reported at its description's line and dropped.
        if (card_->objectType == objNone)
            result.issues.push_back({sCardFileIssue::unknownObjectType, card_->line});
        else
            result.cards.push_back(std::move(*card_));
        card_.reset();
    }
};

} // namespace

sObjectType objectTypeOf(const TsString& word) {
    static const struct {
        const char* word;
        sObjectType type;
    } table[] = {
        {"RESOURCE", {objResource, iconResource, helpPanelResourceTypes}},
        {"AGGREGATE", {objAggregate, iconAggregate, helpPanelResourceTypes}},
        {"AGGCHILD", {objAggregateChild, iconAggregateChild, helpPanelResourceTypes}},
        {"VIEW", {objView, iconView, helpPanelResourceTypes}},
        {"CONTROL", {objControl, iconControl, helpPanelResourceTypes}},
        {"TARQCLASS", {objTarqClass, iconTarqClass, helpPanelTarqClasses}},
    };
    // Words are compared as given, and the parser passes them upper-cased; an unknown word returns
    // a default sObjectType.
    for (const auto& t : table)
        if (word == t.word)
            return t.type;
    return sObjectType();
}

TsString defaultValueOf(unsigned char kind, const TsString& choices) {
    switch (kind) {
    case kindSpin: {
        std::size_t bar = choices.indexOf('|');
        // A non-zero indexOf result keeps the left bar - 1 characters as the first choice; zero
        // keeps the whole string.
        TsString first = bar ? choices.left(bar - 1) : choices;
        return isEmptyQuotes(first) ? TsString() : first;
    }
    case kindCheckbox:
        // A checkbox starts with its choices upper-cased as its value.
        return choices.upper();
    default:
        return isEmptyQuotes(choices) ? TsString() : choices;
    }
}

sCardFile parseCardDefinitions(std::string_view text) {
    // The parser is local and its result is moved out; any card still open was already filed at
    // the end of run.
    Parser p;
    p.run(text);
    return std::move(p.result);
}
