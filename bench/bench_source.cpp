// KORALT source of 200,000 statements (about 50 MB), read and imported, and written
// again, each set against a baseline on the same bytes in the same iteration:
//   - reading (and importing) against a bare line scan (memchr for every line end);
//   - writing against copying the same number of bytes.
// Each run reports its ratio as the counter "ratio"; the ratios are printed again at
// the end. Nothing here asserts a time.
#include "model/QKControlCard.h"
#include "model/QKSourceImporter.h"
#include "model/QKSourceWriter.h"
#include "model/core/QKSourceReader.h"
#include "model/core/QKSourceText.h"
#include "tessel/core/TsCnrObj.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kStatements = 200000;
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

std::map<std::string, double>& ratios() {
    static std::map<std::string, double> r;
    return r;
}

sControlDef operand(const char* label, const char* keyword, unsigned char kind) {
    sControlDef c;
    c.label = label;
    c.operand = keyword;
    c.kind = kind;
    c.choices = kind == kindCheckbox ? "" : "x";
    return c;
}

// Templates of a resource, an aggregate, an aggregate child and a view, each with the
// operands a real card file gives them, and a lookup over them.
struct Templates {
    std::vector<std::unique_ptr<QKControlCard>> cards;
    QKControlCard* make(const char* description, const char* keyword, const char* type,
                        unsigned char objType) {
        auto card = std::make_unique<QKControlCard>(description, keyword, type, "", "", "", "", "",
                                                    0, sObjType{objType, 0});
        card->appendControl(operand("Name", mainCardOperand, kindText));
        if (*type)
            card->appendControl(operand("Type", mainTypeOperand, kindTextRO));
        card->appendControl(operand("Description", "DESC", kindText));
        card->appendControl(operand("Annotation", "ANNOTATION", kindText));
        card->appendControl(operand("Location", "LOCATION", kindText));
        card->appendControl(operand("Create", "CREATE", kindSpin));
        card->appendControl(operand("Display", "DISPLAY", kindCheckbox));
        cards.push_back(std::move(card));
        return cards.back().get();
    }
    QKControlCard* host = make("IP Host", "IP_HOST", "ROUTER", objResource);
    QKControlCard* aggregate = make("Aggregate", "AGGREGATE", "GROUP", objAggregate);
    QKControlCard* child = make("Aggregate Child", "AGGCHILD", "", objAggregateChild);
    QKControlCard* view = make("View", "VIEW", "", objView);

    QKTemplateLookup lookup() {
        return [this](const TsString& k, const TsString& t) -> QKControlCard* {
            for (auto& c : cards)
                if (c->statement() == k && c->statementType() == t)
                    return c.get();
            return nullptr;
        };
    }
};

Templates& templates() {
    static Templates t;
    return t;
}

// The source text: resources and aggregates with their children, then views; every
// statement about 250 bytes, one operand of them broken over two lines.
const std::string& sourceText() {
    static const std::string text = [] {
        std::string out;
        out.reserve(std::size_t(kStatements) * 260);
        char name[32];
        for (int i = 0; i < kStatements; ++i) {
            const int kind = i % 10;
            std::snprintf(name, sizeof name, "NODE%07d", i);
            const char* keyword = kind == 0  ? "AGGREGATE"
                                  : kind < 5 ? "AGGCHILD"
                                  : kind < 9 ? "IP_HOST"
                                             : "VIEW";
            QKStatementTextBuilder b(out, keyword, "\n", "|");
            b.add("MAIN_ZYP_CARD", name, false);
            if (kind == 0)
                b.add("MAIN_ZYP_TYPE", "GROUP", false);
            else if (kind >= 5 && kind < 9)
                b.add("MAIN_ZYP_TYPE", "ROUTER", false);
            b.add("DESC", "'Node of the campus network, building 7, floor 3, wing B'", false);
            b.add("ANNOTATION",
                  "Maintained by the network operations group; escalate to the duty "
                  "manager outside office hours",
                  false);
            b.add("LOCATION", "/CAMPUS/B7/F3/WB/RACK12/", false);
            b.add("DISPLAY", "Y", true);
            out.append("\n");
        }
        return out;
    }();
    return text;
}

std::size_t lineScan(const std::string& text) {
    std::size_t lines = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const void* nl = std::memchr(p, '\n', std::size_t(end - p));
        if (!nl)
            break;
        ++lines;
        p = static_cast<const char*>(nl) + 1;
    }
    return lines;
}

void report(benchmark::State& state, const char* name, double work, double baseline) {
    const double ratio = baseline > 0 ? work / baseline : 0;
    state.counters["ratio"] = ratio;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sourceText().size()));
    ratios()[name] = ratio;
}

void BM_ReadSource(benchmark::State& state) {
    const std::string& text = sourceText();
    double work = 0, baseline = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(lineScan(text));
        auto t1 = Clock::now();
        QKStatementList list;
        parseStatementText(text, list.head());
        benchmark::DoNotOptimize(list.first());
        list = QKStatementList();
        auto t2 = Clock::now();
        baseline += seconds(t0, t1);
        work += seconds(t1, t2);
        state.SetIterationTime(seconds(t1, t2));
    }
    report(state, "read / line scan", work, baseline);
}

void BM_ReadAndImportSource(benchmark::State& state) {
    const std::string& text = sourceText();
    const QKTemplateLookup lookup = templates().lookup();
    double work = 0, baseline = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(lineScan(text));
        auto t1 = Clock::now();
        TsCnrTree resources, views;
        {
            QKStatementList list;
            parseStatementText(text, list.head());
            QKImportPlan plan = planImport(list.first(), lookup);
            plan.applyTo(resources, views);
        }
        auto t2 = Clock::now();
        if (resources.count() + views.count() != std::size_t(kStatements))
            state.SkipWithError("import lost statements");
        baseline += seconds(t0, t1);
        work += seconds(t1, t2);
        state.SetIterationTime(seconds(t1, t2));
    }
    report(state, "read and import / line scan", work, baseline);
}

void BM_WriteSource(benchmark::State& state) {
    TsCnrTree resources, views;
    {
        QKStatementList list;
        parseStatementText(sourceText(), list.head());
        planImport(list.first(), templates().lookup()).applyTo(resources, views);
    }
    double work = 0, baseline = 0;
    for (auto _ : state) {
        int any = 0;
        auto t0 = Clock::now();
        TsString text = generateSource(resources, views, "5.1.0.1", "1.0", 1, any);
        auto t1 = Clock::now();
        std::string copy(text.size(), '\0');
        std::memcpy(copy.data(), text.data(), text.size());
        benchmark::DoNotOptimize(copy.data());
        auto t2 = Clock::now();
        work += seconds(t0, t1);
        baseline += seconds(t1, t2);
        state.SetIterationTime(seconds(t0, t1));
    }
    report(state, "write / copy", work, baseline);
}

BENCHMARK(BM_ReadSource)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadAndImportSource)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteSource)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::printf("source: %d statements, %zu bytes\n", kStatements, sourceText().size());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, ratio] : ratios())
        std::printf("ratio %-28s %8.1f\n", name.c_str(), ratio);
    return 0;
}
