#include "model/QKSourceWriter.h"

#include "model/QKControlCard.h"
#include "model/QKSourceImporter.h"
#include "model/core/QKSourceText.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsCnrObj.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/core/TsThread.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

namespace {

std::string_view valueOf(const sControlDef& d) {
    return d.valueView();
}

void appendOperands(QKStatementTextBuilder& builder, const QKControlCard& card) {
    for (const sControlDef* c = card.firstControl(); c; c = c->next())
        builder.add(c->operand().view(), valueOf(*c), c->kind() == kindCheckbox, c->valueCarried());
}

} // namespace

void appendStatementText(std::string& out, const QKControlCard& card, std::string_view lineEnd,
                         std::string_view separator) {
    QKStatementTextBuilder builder(out, card.statement().view(), lineEnd, separator);
    appendOperands(builder, card);
}

namespace {

// The built trees hold cards and nothing else, two looks at each for a source: the exact
// type is told by one comparison, the full cast kept for anything derived.
const QKControlCard* asCard(const TsCnrObj* o) {
    return typeid(*o) == typeid(QKControlCard) ? static_cast<const QKControlCard*>(o)
                                               : dynamic_cast<const QKControlCard*>(o);
}

// Writes a source straight into the memory of its text. Room is made a block at a time
// ahead of the writing (std::string fills what it adds, so a block small enough to stay
// in the cache is filled just before it is written over), and the text is cut to what
// was written at the end. When the memory the text holds runs out, it is reserved once
// from an upper bound of everything still to write; a text that holds enough already
// is written without that walk over the trees.
class SourceOutput {
public:
    SourceOutput(std::string& out, const TsCnrTree& first, const TsCnrTree& second,
                 QKStatementTextBuilder& builder, std::string_view lineEnd)
        : out_(out), first_(first), second_(second), builder_(builder), lineEnd_(lineEnd),
          used_(out.size()) {}

    void writeHeader(std::string_view header) {
        char* at = room(header.size(), [&] {
            return header.size() + boundFrom(TsCnrCursor(first_)) + boundFrom(TsCnrCursor(second_));
        });
        std::memcpy(at, header.data(), header.size());
        used_ += header.size();
    }

    void writeTree(const TsCnrTree& tree) {
        for (TsCnrCursor c(tree); c.current(); c.next()) {
            const QKControlCard* card = asCard(c.current());
            if (!card)
                continue;
            const std::string_view keyword = card->statement().view();
            // Everything still to write, should the memory held run out here.
            auto rest = [&] {
                return boundFrom(c) + (&tree == &first_ ? boundFrom(TsCnrCursor(second_)) : 0);
            };
            builder_.restart(keyword);
            for (const sControlDef* d = card->firstControl(); d; d = d->next()) {
                const std::string_view operand = d->operand().view();
                const std::string_view value = valueOf(*d);
                char* at = room(builder_.sizeBound(keyword, operand, value), rest);
                at = builder_.write(at, operand, value, d->kind() == kindCheckbox,
                                    d->valueCarried());
                used_ = std::size_t(at - out_.data());
            }
            char* at = room(lineEnd_.size(), rest);
            used_ = std::size_t(builder_.writeLineEnd(at) - out_.data());
        }
    }

    void finish() { out_.resize(used_); }

private:
    static constexpr std::size_t kBlock = 1024;

    std::size_t cardBound(const QKControlCard& card, std::string_view keyword) const {
        std::size_t n = lineEnd_.size();
        for (const sControlDef* d = card.firstControl(); d; d = d->next())
            n += builder_.sizeBound(keyword, d->operand().view(), valueOf(*d));
        return n;
    }

    // What the cards from the cursor's on take at most.
    std::size_t boundFrom(TsCnrCursor c) const {
        std::size_t n = 0;
        for (; c.current(); c.next())
            if (const QKControlCard* card = asCard(c.current()))
                n += cardBound(*card, card->statement().view());
        return n;
    }

    // Room for n bytes at the end of what is written; rest() bounds everything still to
    // write, n included.
    template <class Rest> char* room(std::size_t n, const Rest& rest) {
        if (out_.size() - used_ < n) [[unlikely]]
            grow(n, rest);
        return out_.data() + used_;
    }
    template <class Rest> [[gnu::noinline]] void grow(std::size_t n, const Rest& rest) {
        if (out_.capacity() - used_ < n) {
            out_.resize(used_);
            out_.reserve(used_ + rest());
        }
        out_.resize(std::min(out_.capacity(), used_ + std::max(n, kBlock)));
    }

    std::string& out_;
    const TsCnrTree& first_;
    const TsCnrTree& second_;
    QKStatementTextBuilder& builder_;
    std::string_view lineEnd_;
    std::size_t used_;
};

} // namespace

bool appendSource(std::string& out, const TsCnrTree& first, const TsCnrTree& second,
                  const TsString& programVersion, const TsString& languageVersion,
                  QKLineEnd lineEndKind, std::string_view separator, std::time_t when) {
    const std::string_view lineEnd = lineEndText(lineEndKind);
    if (first.isEmpty() && second.isEmpty()) {
        out.append(TsStringTable::get(textNoBuiltObjects).view());
        return false;
    }
    std::string header;
    appendSourceHeader(header, localHeaderDateTime(when), programVersion, languageVersion, lineEnd);
    QKStatementTextBuilder builder(out, std::string_view(), lineEnd, separator);
    SourceOutput text(out, first, second, builder, lineEnd);
    text.writeHeader(header);
    text.writeTree(first);
    text.writeTree(second);
    text.finish();
    return true;
}

QKGeneratedSource generateSource(const TsCnrTree& first, const TsCnrTree& second,
                                 const TsString& programVersion, const TsString& languageVersion,
                                 QKLineEnd lineEnd, std::string_view separator, std::time_t when) {
    std::string out;
    const bool generated =
        appendSource(out, first, second, programVersion, languageVersion, lineEnd, separator, when);
    return {TsString(std::move(out)), generated};
}

QKGeneratedSource generateSource(QKSourceSite& site, const TsString& programVersion,
                                 const TsString& languageVersion, QKLineEnd lineEnd) {
    const TsString separator = site.separator();
    return tsOnGui([&] {
        return generateSource(site.resourceBuildTree(), site.viewBuildTree(), programVersion,
                              languageVersion, lineEnd, separator.view());
    });
}
