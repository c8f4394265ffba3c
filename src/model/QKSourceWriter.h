// QKSourceWriter: renders the built cards as KORALT source.
//
// appendStatementText renders one card as one statement (no trailing line end); generateSource
// renders both built trees behind the generated comment header, each tree depth first,
// parents before their members, so that the importer rebuilds the same nesting. Its
// output is what the local save writes, what the generated-source window shows and what
// put-file sends to the host; the reader reads it back.
//
//   QKGeneratedSource source = generateSource(resourceTree, viewTree, "5.1.0.1", "2.3",
//   QKLineEnd::lf); if (!source.generated) ...   // source.text is "*** No built objects to
//   process!"
//
// The text rules themselves (operand rendering, breaking, header) are in
// model/core/QKSourceText.h.
#pragma once

#include "model/core/QKSourceReader.h"
#include "model/core/QKSourceText.h"
#include "tessel/core/TsString.h"

#include <ctime>
#include <string>
#include <string_view>

class QKControlCard;
class QKSourceSite;
class TsCnrCtl;
class TsCnrTree;

// The card's statement text, appended to out.
void appendStatementText(std::string& out, const QKControlCard& card, std::string_view lineEnd,
                         std::string_view separator = kDefaultSeparator);

// Source text, and whether the trees held anything to generate it from: when both are
// empty, the text is the "nothing to process" line alone and there is nothing to save.
struct QKGeneratedSource {
    TsString text;
    bool generated = false;
};

// The source of two trees with the header dated `when`. Reads the trees on the calling
// thread, which must be the one that owns them.
QKGeneratedSource generateSource(const TsCnrTree& first, const TsCnrTree& second,
                                 const TsString& programVersion, const TsString& languageVersion,
                                 QKLineEnd lineEnd, std::string_view separator = kDefaultSeparator,
                                 std::time_t when = std::time(nullptr));

// The same source appended to out, which may already hold the memory it needs (the
// text is reserved at once from an upper bound of its size otherwise). Returns whether
// the trees held anything (generated above).
bool appendSource(std::string& out, const TsCnrTree& first, const TsCnrTree& second,
                  const TsString& programVersion, const TsString& languageVersion,
                  QKLineEnd lineEnd, std::string_view separator = kDefaultSeparator,
                  std::time_t when = std::time(nullptr));

// The source of the site's two built trees (resource build tree first), from any thread:
// the trees are read on the GUI thread in one step, with the site's separator.
QKGeneratedSource generateSource(QKSourceSite& site, const TsString& programVersion,
                                 const TsString& languageVersion, QKLineEnd lineEnd);
