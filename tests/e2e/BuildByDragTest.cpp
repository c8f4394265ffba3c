// A small network built the way an operator builds it: templates of the sample card
// definitions dragged into the built trees, operands filled in the card editor that each
// drop opens, the source generated and compared with the expected file, and the source
// read back into the same trees.
#include "gui/QKCardEditor.h"
#include "gui/QKDragDrop.h"
#include "gui/QKEditingSetup.h"
#include "gui/QKMainWindow.h"
#include "model/QKCardLoader.h"
#include "model/QKControlCard.h"
#include "model/QKSourceImporter.h"
#include "model/QKSourceWriter.h"
#include "support/AppHarness.h"
#include "support/FakeCardLoaderSite.h"
#include "support/FakeSourceSite.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/testing/TsOperatorInput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

QKControlCard* findTemplate(TsCnrCtl* tree, const char* description) {
    QKControlCard* found = nullptr;
    tree->tree().forEach([&](TsCnrObj* o) {
        auto* c = dynamic_cast<QKControlCard*>(o);
        if (!found && c && c->description() == description && c->objType().type != objRootFolder)
            found = c;
    });
    return found;
}

// Waits for the editor that a drop opened, fills the operands given by keyword and
// confirms it with OK.
void fillEditor(std::initializer_list<std::pair<const char*, const char*>> values) {
    QKCardEditorWindow* e = nullptr;
    ASSERT_TRUE(TsApplication::waitUntil([&] {
        auto v = QKCardEditorWindow::openEditors();
        e = v.empty() ? nullptr : v.front();
        return e != nullptr;
    })) << "no editor opened";
    for (auto [keyword, value] : values) {
        std::size_t i = 0;
        sControlDef* d = e->card()->firstControl();
        while (d && d->operand() != keyword)
            d = d->next(), ++i;
        ASSERT_NE(d, nullptr) << keyword;
        if (d->kind() == kindCheckbox)
            static_cast<TsCheckBox*>(e->inputControl(i))->select(TsString(value) == "Y");
        else
            e->inputControl(i)->setText(value);
    }
    e->okButton().click();
    ASSERT_TRUE(TsApplication::waitUntil([] { return QKCardEditorWindow::openEditors().empty(); }));
}

// Every node of a tree as "depth text", in order.
std::vector<std::string> shape(const TsCnrTree& tree) {
    std::vector<std::string> out;
    tree.forEach([&](TsCnrObj* o) {
        int depth = 0;
        for (TsCnrObj* p = o->parent(); p; p = p->parent())
            ++depth;
        out.push_back(std::to_string(depth) + " " + o->iconText().str());
    });
    return out;
}

TsString readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return TsString(s.str());
}

// The statements of a source as "KEY=value" lines, one statement per entry.
std::vector<std::string> statements(const TsString& source) {
    sStatement* head = nullptr;
    parseStatementText(source.view(), head, "|");
    std::vector<std::string> out;
    for (sStatement* s = head; s; s = s->next) {
        std::string line;
        for (sKeyValue* kv = s->first; kv; kv = kv->next)
            line += std::string(kv->key) + "=" + std::string(kv->value) + " ";
        out.push_back(line);
    }
    freeStatements(head);
    return out;
}

using BuildByDrag = AppHarness;

TEST_F(BuildByDrag, NetworkFromTemplatesSavesAndReadsBack) {
    // The generated header carries the local time of the save.
    setenv("TZ", "UTC", 1);
    tzset();
    QKMainWindow& main = openWindow();
    FakeCardLoaderSite cards(*main.resourceTree(), *main.tarqTree());
    cards.problemFails = true;
    loadCardDefinitions(cards, (fs::path(KORALT_SOURCE_DIR) / "examples" / "QKCards.DAT").string());
    attachEditing(&main);
    main.show();
    TsCnrCtl* res = main.resourceTree();
    TsCnrCtl* build = main.resourceBuildTree();
    TsCnrCtl* views = main.viewBuildTree();
    main.document().setModified(false);

    auto drop = [](TsCnrCtl* from, TsCnrObj* card, TsCnrCtl* to, TsCnrObj* onto) {
        auto out = tsDragObject(*from, card, *to, onto);
        EXPECT_NE(out.operation, tsDragNone);
        EXPECT_TRUE(out.result);
    };
    auto last = [](TsCnrCtl* tree, TsCnrObj* parent) {
        auto kids = tree->childrenOf(parent);
        return kids.empty() ? nullptr : static_cast<QKControlCard*>(kids.back());
    };

    // An aggregate with a router as its aggregate child.
    drop(res, findTemplate(res, "Aggregate"), build, nullptr);
    fillEditor({{"MAIN_ZYP_CARD", "CAMPUS"}, {"TYPE", "SITE"}, {"DESC", "Main campus"}});
    QKControlCard* aggregate = last(build, nullptr);
    drop(res, findTemplate(res, "IP Router"), build, aggregate);
    fillEditor({{"MAIN_ZYP_CARD", "R1"}, {"WEIGHT", "3"}});
    QKControlCard* child = last(build, aggregate);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->objType().type, objAggregateChild);
    EXPECT_EQ(child->iconText(), "Aggregate Child - R1");

    // A resource of its own, then a view holding a selective control and a copy of it.
    drop(res, findTemplate(res, "IP Router"), build, nullptr);
    fillEditor({{"MAIN_ZYP_CARD", "R2"}, {"MAIN_ZYP_TYPE", "EDGE"}, {"DESC", "Edge router"}});
    QKControlCard* router = last(build, nullptr);
    drop(res, findTemplate(res, "Network Map View"), views, nullptr);
    fillEditor({{"MAIN_ZYP_CARD", "MAP1"}, {"MAIN_ZYP_TYPE", "MAP"}});
    QKControlCard* view = last(views, nullptr);
    drop(res, findTemplate(res, "Domain"), views, view);
    fillEditor({{"MAIN_ZYP_CARD", "WEST"}});
    drop(build, router, views, view); // a built statement is copied without an editor
    EXPECT_EQ(views->childrenOf(view).size(), 2u);
    EXPECT_EQ(main.document().modified(), 1);

    // A copy that is gone before its editor thread runs gets no editor.
    auto* gone = static_cast<QKControlCard*>(findTemplate(res, "IP Hub")->objectCopy());
    delete gone;
    std::atomic<int> openedGone{-1};
    TsThread::start([&] { openedGone = QKCardEditorWindow::openIfPresent(gone, main) ? 1 : 0; });
    ASSERT_TRUE(TsApplication::waitUntil([&] { return openedGone.load() >= 0; }));
    EXPECT_EQ(openedGone.load(), 0);

    const QKGeneratedSource generated =
        generateSource(build->tree(), views->tree(), "5.1.0.1", cards.version, QKLineEnd::lf, "|",
                       std::time_t(1700000000));
    ASSERT_TRUE(generated.generated);
    const TsString& source = generated.text;
    const fs::path expected =
        fs::path(KORALT_SOURCE_DIR) / "tests" / "e2e" / "data" / "drag_build.QKS";
    if (std::getenv("KORALT_WRITE_EXPECTED"))
        std::ofstream(expected, std::ios::binary) << source.str();
    EXPECT_EQ(source.str(), readFile(expected).str());

    // Read back into fresh trees: the same statements in the same places.
    sStatement* head = nullptr;
    ASSERT_EQ(parseStatementText(source.view(), head, "|"), 0);
    FakeSourceSite reread;
    reread.informationFails = true;
    EXPECT_EQ(instantiateStatements(reread, head), 0);
    freeStatements(head);
    EXPECT_EQ(shape(reread.res), shape(build->tree()));
    EXPECT_EQ(shape(reread.views), shape(views->tree()));
    // The statements read back from the trees' new source are those that were saved
    // (the reader gives every keyword its canonical spelling).
    const TsString again = generateSource(reread.res, reread.views, "5.1.0.1", cards.version,
                                          QKLineEnd::lf, "|", std::time_t(1700000000))
                               .text;
    EXPECT_EQ(statements(again), statements(source));
}

} // namespace
