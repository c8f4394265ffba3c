#include "model/QKCardLoader.h"

#include "model/QKCardLookup.h"
#include "model/QKControlCard.h"
#include "model/core/QKCardFile.h"
#include "model/core/QKCardKeys.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsCnrObj.h"
#include "tessel/core/TsResourceLibrary.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsCnrCtl.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

enum : unsigned long {};

// Reads the whole file; nothing when it cannot be opened or read.
std::optional<std::string> readFile(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    if (!file)
        return std::nullopt;
    std::string text;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file.get())) > 0)
        text.append(buf, n);
    if (std::ferror(file.get()))
        return std::nullopt;
    return text;
}

QKControlCard* makeRoot(unsigned long textId, unsigned long icon, std::uint32_t help) {
    auto* root = new QKControlCard(TsStringTable::get(textId), "", "", "", "", "", "", "", false,
                                   {objRootFolder, 0});
    root->setIconId(icon);
    root->setHelpPanelId(help);
    return root;
}

// The cards of one load, made on the worker and not yet in any tree.
struct Batch {
    QKControlCard* viewRoot;
    QKControlCard* networkRoot;
    QKControlCard* controlsRoot;
    QKControlCard* classesRoot;
    std::vector<std::pair<QKControlCard*, QKControlCard*>>
        resourceCards; // (root, card) in file order
    std::vector<QKControlCard*> classCards;
    QKControlCard* aggChild = nullptr;
    QKControlCard* other = nullptr;
};

QKControlCard* makeTemplate(const sCardRecord& r) {
    auto* c = new QKControlCard(r.description, r.statements, r.statementTypes, r.tarqViewQuery,
                                r.aggChildType, r.tarqClass, "", "", false, {r.objectType, 0});
    c->setIconId(r.iconId);
    c->setHelpPanelId(r.helpPanelId);
    for (const sControlDef& d : r.operands)
        c->appendControl(d);
    return c;
}

// Gives a template its statement keyword and type, and enters its keys. A key that is
// already there stays with the card that entered it first.
void enterStatementKeys(QKControlCard* c) {
    bool aggChild = c->objType().type == objAggregateChild;
    std::vector<TsString> keywords = splitCardList(c->statement());
    std::vector<TsString> types = splitCardList(c->statementType());
    for (const auto& [keyword, type] :
         statementKeyPairs(c->statement(), c->statementType(), !aggChild))
        enterStatementKey(keyword, type, c);
    c->setStatement(keywords.empty() ? TsString() : keywords.front());
    c->setStatementType(aggChild || types.empty() || isEmptyQuotes(types.front()) ? TsString()
                                                                                  : types.front());
}

void fileCard(Batch& b, QKControlCard* c, const TsString& statementList) {
    switch (c->objType().type) {
    case objTarqClass:
        b.classCards.push_back(c);
        return;
    case objView:
        b.resourceCards.emplace_back(b.viewRoot, c);
        break;
    case objControl:
        b.resourceCards.emplace_back(b.controlsRoot, c);
        break;
    default:
        b.resourceCards.emplace_back(b.networkRoot, c);
        break;
    }
    enterStatementKeys(c);
    std::vector<TsString> keywords = splitCardList(statementList);
    if (c->objType().type == objResource && !keywords.empty() && keywords.back() == "OTHER")
        b.other = c;
    if (c->objType().type == objAggregateChild)
        b.aggChild = c;
}

// Adds the batch to the trees in one go per tree, fills the two lookups from them, and
// sorts. Runs on the GUI thread.
void fillTrees(QKCardLoaderSite& site, Batch& b) {
    TsCnrTree& res = site.resourceTree();
    TsCnrTree& tarq = site.tarqTree();
    res.holdUpdates(true);
    tarq.holdUpdates(true);
    for (QKControlCard* root : {b.viewRoot, b.networkRoot, b.controlsRoot})
        res.add(root);
    tarq.add(b.classesRoot);
    for (auto& [root, card] : b.resourceCards)
        res.add(card, root);
    for (QKControlCard* card : b.classCards)
        tarq.add(card, b.classesRoot);

    viewObjectsRoot = b.viewRoot;
    networkResourcesRoot = b.networkRoot;
    selectiveControlsRoot = b.controlsRoot;
    tarqClassesRoot = b.classesRoot;
    aggChildTemplate = b.aggChild;
    otherResourceTemplate = b.other;

    buildCardLookups(res, site.resourceCtl(), tarq, site.tarqCtl());
    res.sortByText();
    tarq.sortByText();
    tarq.setExpanded(b.classesRoot, true);
    res.clearSelection();
    res.setSelected(b.networkRoot, true);
    res.setCursored(b.networkRoot);
    tarq.holdUpdates(false);
    res.holdUpdates(false);
}

void reportIssues(QKCardLoaderSite& site, const std::string& path,
                  const std::vector<sCardFileIssue>& issues) {
    for (const sCardFileIssue& i : issues) {
        // Cards of an unknown object type are left out without a word, as they always were.
        if (i.kind == sCardFileIssue::emptyDescription)
            site.setStatusText(
                TsStringTable::format(textCardWithoutDescription, path, TsString(i.line)));
        else if (i.kind == sCardFileIssue::zeroByte)
            site.setStatusText(TsStringTable::format(textCardsZeroByte, path, TsString(i.line)));
    }
}

} // namespace

void loadCardDefinitions(QKCardLoaderSite& site, const std::string& path) {
    site.enableMenus(false);
    // Opened once for the run; without it the trees simply show no pictures.
    (void)TsResourceLibrary::icons();
    createCardTables();

    std::optional<std::string> text = readFile(path);
    std::optional<sCardFile> file;
    if (text)
        file = parseCardDefinitions(*text);
    if (file && file->hasVersion)
        site.setLanguageVersion(file->version);

    if (!file || file->cards.empty()) {
        // Without templates the program still runs; the operator must know why the
        // trees are empty. The menus come back first: the message waits for an answer.
        site.enableMenus(true);
        site.showProblem(TsStringTable::format(file ? textNoCards : textCardsUnreadable, path));
        return;
    }

    site.showLeftOpening(true);
    Batch b;
    b.viewRoot = makeRoot(textViewObjects, iconViewRoot, helpPanelResourceTypes);
    b.networkRoot = makeRoot(textNetworkResources, iconResourceRoot, helpPanelResourceTypes);
    b.controlsRoot = makeRoot(textSelectiveControls, iconControlRoot, helpPanelResourceTypes);
    b.classesRoot = makeRoot(textTarqClasses, iconTarqClassRoot, helpPanelTarqClasses);
    for (const sCardRecord& r : file->cards)
        fileCard(b, makeTemplate(r), r.statements);

    tsOnGui([&] { fillTrees(site, b); });
    site.showLeftOpening(false);
    reportIssues(site, path, file->issues);
    site.enableMenus(true);
}

std::shared_ptr<TsThread> startCardDefinitionsLoader(QKCardLoaderSite& site) {
    return TsThread::start([&site] { loadCardDefinitions(site); });
}
