#include "model/QKSourceWriter.h"

#include "model/QKControlCard.h"
#include "model/QKSourceImporter.h"
#include "model/core/QKSourceText.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsCnrObj.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/core/TsThread.h"

#include <typeinfo>

namespace {

void appendOperands(QKStatementTextBuilder& builder, const QKControlCard& card) {
    for (const sControlDef* c = card.firstControl(); c; c = c->next)
        builder.add(c->operand().view(), c->value.view(), c->kind() == kindCheckbox);
}

} // namespace

void appendStatementText(std::string& out, const QKControlCard& card, std::string_view lineEnd,
                         std::string_view separator) {
    QKStatementTextBuilder builder(out, card.statement().view(), lineEnd, separator);
    appendOperands(builder, card);
}

TsString statementText(const QKControlCard& card, std::string_view lineEnd,
                       std::string_view separator) {
    std::string out;
    appendStatementText(out, card, lineEnd, separator);
    return TsString(std::move(out));
}

namespace {

// The built trees hold cards and nothing else, two looks at each for a source: the exact
// type is told by one comparison, the full cast kept for anything derived.
const QKControlCard* asCard(const TsCnrObj* o) {
    return typeid(*o) == typeid(QKControlCard) ? static_cast<const QKControlCard*>(o)
                                               : dynamic_cast<const QKControlCard*>(o);
}

// An upper bound of what the trees' statements take, so that the text is allocated once.
std::size_t sizeBound(const TsCnrTree& tree, QKStatementTextBuilder& builder,
                      std::string_view lineEnd) {
    std::size_t n = 0;
    for (TsCnrCursor c(tree); c.current(); c.next()) {
        if (auto* card = asCard(c.current())) {
            builder.restart(card->statement().view());
            n += lineEnd.size();
            for (const sControlDef* d = card->firstControl(); d; d = d->next)
                n += builder.sizeBound(d->operand().view(), d->value.view());
        }
    }
    return n;
}

void appendTree(const TsCnrTree& tree, QKStatementTextBuilder& builder, std::string& out,
                std::string_view lineEnd) {
    for (TsCnrCursor c(tree); c.current(); c.next()) {
        if (auto* card = asCard(c.current())) {
            builder.restart(card->statement().view());
            appendOperands(builder, *card);
            out.append(lineEnd);
        }
    }
}

} // namespace

int appendSource(std::string& out, const TsCnrTree& first, const TsCnrTree& second,
                 const TsString& programVersion, const TsString& languageVersion, int lineEndMode,
                 std::string_view separator, std::time_t when) {
    const std::string_view lineEnd = lineEndForMode(lineEndMode);
    if (first.isEmpty() && second.isEmpty()) {
        out.append(TsStringTable::get(textNoBuiltObjects).view());
        return 0;
    }
    const std::string header = [&] {
        std::string h;
        appendSourceHeader(h, localHeaderDateTime(when), programVersion, languageVersion, lineEnd);
        return h;
    }();
    QKStatementTextBuilder builder(out, std::string_view(), lineEnd, separator);
    const std::size_t bound =
        header.size() + sizeBound(first, builder, lineEnd) + sizeBound(second, builder, lineEnd);
    if (out.capacity() < out.size() + bound)
        out.reserve(out.size() + bound);
    out.append(header);
    appendTree(first, builder, out, lineEnd);
    appendTree(second, builder, out, lineEnd);
    return 1;
}

TsString generateSource(const TsCnrTree& first, const TsCnrTree& second,
                        const TsString& programVersion, const TsString& languageVersion,
                        int lineEndMode, int& result, std::string_view separator,
                        std::time_t when) {
    std::string out;
    result = appendSource(out, first, second, programVersion, languageVersion, lineEndMode,
                          separator, when);
    return TsString(std::move(out));
}

TsString generateSource(QKSourceSite& site, const TsString& programVersion,
                        const TsString& languageVersion, int lineEndMode, int& result) {
    const TsString separator = site.separator();
    TsString text;
    tsOnGui([&] {
        text = generateSource(site.resourceBuildTree(), site.viewBuildTree(), programVersion,
                              languageVersion, lineEndMode, result, separator.view());
    });
    return text;
}
