#include "model/QKSourceWriter.h"

#include "model/QKControlCard.h"
#include "model/QKSourceImporter.h"
#include "model/core/QKSourceText.h"
#include "tessel/core/TsCnrObj.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/core/TsThread.h"

void appendStatementText(std::string& out, const QKControlCard& card, std::string_view lineEnd,
                         std::string_view separator) {
    const TsString keyword = card.statement();
    QKStatementTextBuilder builder(out, keyword.view(), lineEnd, separator);
    for (const sControlDef* c = card.firstControl(); c; c = c->next)
        builder.add(c->operand.view(), c->value.view(), c->kind == kindCheckbox);
}

TsString statementText(const QKControlCard& card, std::string_view lineEnd,
                       std::string_view separator) {
    std::string out;
    appendStatementText(out, card, lineEnd, separator);
    return TsString(std::move(out));
}

namespace {

void appendTree(std::string& out, const TsCnrTree& tree, std::string_view lineEnd,
                std::string_view separator) {
    for (TsCnrCursor c(tree); c.current(); c.next()) {
        if (auto* card = dynamic_cast<const QKControlCard*>(c.current())) {
            appendStatementText(out, *card, lineEnd, separator);
            out.append(lineEnd);
        }
    }
}

} // namespace

TsString generateSource(const TsCnrTree& first, const TsCnrTree& second,
                        const TsString& programVersion, const TsString& languageVersion,
                        int lineEndMode, int& result, std::string_view separator,
                        std::time_t when) {
    const std::string_view lineEnd = lineEndForMode(lineEndMode);
    result = 1;
    if (first.isEmpty() && second.isEmpty()) {
        result = 0;
        return TsStringTable::get(336);
    }
    std::string out;
    appendSourceHeader(out, localHeaderDateTime(when), programVersion, languageVersion, lineEnd);
    appendTree(out, first, lineEnd, separator);
    appendTree(out, second, lineEnd, separator);
    return TsString(std::move(out));
}

TsString generateSource(QKSourceSite& site, const TsString& programVersion,
                        const TsString& languageVersion, int lineEndMode, int& result) {
    const TsString separator = site.separator();
    TsString text;
    TsThread::runOnGui([&] {
        text = generateSource(site.resourceBuildTree(), site.viewBuildTree(), programVersion,
                              languageVersion, lineEndMode, result, separator.view());
    });
    return text;
}
