// KORALT source of 200,000 statements (about 50 MB): read, imported, written and shown,
// each against a baseline that does the same memory work on the same bytes in the same
// run. Every figure is taken over several repetitions and reported as its min and
// median, warm (memory already held: the work repeated in this process) and, where
// first-touch memory matters, cold (a fresh process per repetition: this program starts
// itself again with --cold=NAME). At the end one line per figure:
//
//   ratio NAME VALUE
//
// NAME says what was measured, warm or cold, and min or median. Nothing here asserts a
// time; the machine may be shared, so compare figures of one run only.
#include "../tests/support/Operand.h"
#include "CardKeyProbes.h"
#include "model/QKControlCard.h"
#include "model/QKSourceImporter.h"
#include "model/QKSourceWriter.h"
#include "model/core/QKSourceReader.h"
#include "model/core/QKSourceText.h"
#include "tessel/core/TsCnrObj.h"
#include "tessel/core/TsResourceLibrary.h"
#include "tessel/core/TsThread.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsFrameWindow.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// KORALT_BENCH_STATEMENTS makes the source smaller, for a run under a profiler.
const int kStatements = [] {
    const char* n = std::getenv("KORALT_BENCH_STATEMENTS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 200000;
}();
constexpr int kTreeObjects = 100000;
constexpr int kRepetitions = 5;
// The ratios compare the CPU time of the calling thread on both sides: on a machine that
// others share, time spent waiting for a core would otherwise land on either side by
// chance. Page faults are the thread's own work and count. Blocking of the GUI thread is
// taken by the wall clock (QElapsedTimer) below.
struct Clock {
    struct time_point {
        double s;
    };
    static time_point now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return {double(t.tv_sec) + double(t.tv_nsec) * 1e-9};
    }
};

double seconds(Clock::time_point a, Clock::time_point b) {
    return b.s - a.s;
}

// Samples of each figure, by name ("read_vs_line_scan_warm"), one per repetition.
std::map<std::string, std::vector<double>>& samples() {
    static std::map<std::string, std::vector<double>> s;
    return s;
}

// The cores this process was given (taskset narrows them).
const std::vector<int>& givenCpus() {
    static const std::vector<int> cpus = [] {
        std::vector<int> c;
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) == 0)
            for (int i = 0; i < CPU_SETSIZE; ++i)
                if (CPU_ISSET(i, &set))
                    c.push_back(i);
        return c;
    }();
    return cpus;
}

// On a shared or virtual machine a core at times shares its cache with a neighbour outside
// this process, for minutes. Code that reuses its cache (reading, importing, writing) then
// runs about 1.5 times slower on it, while a streaming baseline (memchr, memcpy) hardly
// changes, so a run that stayed on one core reported that core's state: one mode or the
// other, by chance. Each warm sample is therefore taken on the next of the given cores in
// turn, both of its sides on the same core: the min is the figure on a core that has its
// cache to itself, the median the figure across the machine as it is. Pinned with taskset
// to one core, every sample is taken there.
const int kWarmSamples = std::max(kRepetitions, int(givenCpus().size()));

// A sample is the pair of two repetitions run back to back on its core, each side's faster
// one. A short baseline (a few ms of memchr or memcpy) that is interrupted once, or whose
// virtual core is held up by the host (counted as the thread's CPU time in a guest), would
// otherwise make a ratio look far better than it is, and that one would be the min; the
// work gets the same second chance.
constexpr int kPair = 2;

long faultsSoFar() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt + u.ru_majflt;
}

// One warm figure's repetitions. The first is a warm-up that is not kept: it is the first
// to touch the memory the work needs, which the cold figures measure, while its baseline
// runs on memory already touched. KORALT_BENCH_TRACE=1 prints each repetition's core,
// times and page faults, to tell a busy core from a change in the work.
class Repetitions {
public:
    static int iterations() { return 1 + kWarmSamples * kPair; }

    explicit Repetitions(benchmark::State& state) : state_(state) {
        CPU_ZERO(&given_);
        sched_getaffinity(0, sizeof given_, &given_);
    }
    // Threads and processes started later would otherwise stay on the last sample's core.
    ~Repetitions() { sched_setaffinity(0, sizeof given_, &given_); }
    Repetitions(const Repetitions&) = delete;
    Repetitions& operator=(const Repetitions&) = delete;

    // First thing in each iteration: moves the calling thread to this repetition's core.
    void next() {
        ++index_;
        const std::vector<int>& cpus = givenCpus();
        if (!cpus.empty()) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpus[std::size_t(std::max(index_, 0) / kPair) % cpus.size()], &one);
            sched_setaffinity(0, sizeof one, &one);
        }
        faults_ = faultsSoFar();
    }

    // name: the figure's words joined by '_', ending in warm.
    void ratio(const std::string& name, double work, double baseline) {
        state_.counters["ratio"] = baseline > 0 ? work / baseline : 0;
        keep(name, work, baseline);
    }
    // A figure of the work alone, in seconds, kept in milliseconds.
    void time(const std::string& name, double seconds) { keep(name, seconds, 0); }

private:
    void keep(const std::string& name, double work, double baseline) {
        const int m = index_;
        if (trace) {
            const long faults = faultsSoFar();
            std::fprintf(stderr,
                         "repetition %d %s cpu %d work_ms %.3f baseline_ms %.3f faults %ld%s\n",
                         m + 1, name.c_str(), sched_getcpu(), work * 1e3, baseline * 1e3,
                         faults - faults_, m < 0 ? " (warm-up, not kept)" : "");
            faults_ = faults;
        }
        if (m < 0)
            return;
        Side& best = pending_[name];
        if (m % kPair == 0)
            best = {work, baseline};
        best = {std::min(best.work, work), std::min(best.baseline, baseline)};
        if (m % kPair == kPair - 1)
            samples()[name].push_back(baseline > 0 ? best.work / best.baseline : best.work * 1e3);
    }

    struct Side {
        double work = 0, baseline = 0;
    };
    static inline const bool trace = std::getenv("KORALT_BENCH_TRACE") != nullptr;
    benchmark::State& state_;
    cpu_set_t given_;
    int index_ = -2; // the repetition under way: -1 the warm-up, then 0, 1, ...
    long faults_ = 0;
    std::map<std::string, Side> pending_;
};

// Templates of a resource, an aggregate, an aggregate child and a view, each with the
// operands a real card file gives them, and a lookup over them.
struct Templates {
    std::vector<std::unique_ptr<QKControlCard>> cards;
    QKControlCard* make(const char* description, const char* keyword, const char* type,
                        unsigned char objType) {
        auto card = std::make_unique<QKControlCard>(description, keyword, type, "", "", "", "", "",
                                                    false, sObjType{objType, 0});
        card->setIconId(iconResource);
        card->appendControl(operand(mainCardOperand, {.label = "Name", .choices = "x"}));
        if (*type)
            card->appendControl(
                operand(mainTypeOperand, {.label = "Type", .kind = kindTextRO, .choices = "x"}));
        card->appendControl(operand("DESC", {.label = "Description", .choices = "x"}));
        card->appendControl(operand("ANNOTATION", {.label = "Annotation", .choices = "x"}));
        card->appendControl(operand("LOCATION", {.label = "Location", .choices = "x"}));
        card->appendControl(
            operand("CREATE", {.label = "Create", .kind = kindSpin, .choices = "x"}));
        card->appendControl(operand("DISPLAY", {.label = "Display", .kind = kindCheckbox}));
        cards.push_back(std::move(card));
        return cards.back().get();
    }
    QKControlCard* host = make("IP Host", "IP_HOST", "ROUTER", objResource);
    QKControlCard* aggregate = make("Aggregate", "AGGREGATE", "GROUP", objAggregate);
    QKControlCard* child = make("Aggregate Child", "AGGCHILD", "", objAggregateChild);
    QKControlCard* view = make("View", "VIEW", "", objView);

    QKTemplateLookup lookup() {
        return [this](std::string_view k, std::string_view t) -> QKControlCard* {
            for (auto& c : cards)
                if (c->statement().view() == k && c->statementType().view() == t)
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

// ---- reading, importing, writing: warm ----

void BM_ReadSource(benchmark::State& state) {
    const std::string& text = sourceText();
    Repetitions reps(state);
    for (auto _ : state) {
        reps.next();
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(lineScan(text));
        auto t1 = Clock::now();
        {
            QKStatementList list;
            parseStatementText(text, list.head());
            benchmark::DoNotOptimize(list.first());
        }
        auto t2 = Clock::now();
        state.SetIterationTime(seconds(t1, t2));
        reps.ratio("read_vs_line_scan_warm", seconds(t1, t2), seconds(t0, t1));
    }
}

void BM_ReadAndImportSource(benchmark::State& state) {
    const std::string& text = sourceText();
    const QKTemplateLookup lookup = templates().lookup();
    Repetitions reps(state);
    for (auto _ : state) {
        reps.next();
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
        state.SetIterationTime(seconds(t1, t2));
        reps.ratio("read_import_vs_line_scan_warm", seconds(t1, t2), seconds(t0, t1));
        state.PauseTiming();
        resources.deleteAll();
        views.deleteAll();
        state.ResumeTiming();
    }
}

struct BuiltTrees {
    TsCnrTree resources, views;
    BuiltTrees() {
        QKStatementList list;
        parseStatementText(sourceText(), list.head());
        planImport(list.first(), templates().lookup()).applyTo(resources, views);
    }
};

void BM_WriteSourceWarm(benchmark::State& state) {
    static BuiltTrees trees;
    std::string out, copy;
    appendSource(out, trees.resources, trees.views, "5.1.0.1", "1.0", QKLineEnd::lf, "|", 0);
    copy.resize(out.size());
    Repetitions reps(state);
    for (auto _ : state) {
        reps.next();
        const std::size_t held = out.capacity();
        out.clear(); // keeps its memory
        auto t0 = Clock::now();
        appendSource(out, trees.resources, trees.views, "5.1.0.1", "1.0", QKLineEnd::lf, "|", 0);
        auto t1 = Clock::now();
        std::memcpy(copy.data(), out.data(), out.size());
        benchmark::DoNotOptimize(copy.data());
        auto t2 = Clock::now();
        if (out.capacity() != held)
            state.SkipWithError("the writer did not stay in the memory it held");
        state.SetIterationTime(seconds(t0, t1));
        reps.ratio("write_vs_copy_warm", seconds(t0, t1), seconds(t1, t2));
    }
}

// Linear? The same flat list of cards at half and at full length.
void BM_WriteFlatSiblings(benchmark::State& state) {
    const int n = int(state.range(0));
    TsCnrTree flat, none;
    for (int i = 0; i < n; ++i) {
        auto* c = static_cast<QKControlCard*>(templates().host->objectCopy());
        c->setControlValue(mainCardOperand, "R" + TsString(i));
        flat.add(c);
    }
    std::string out;
    Repetitions reps(state);
    for (auto _ : state) {
        reps.next();
        out.clear();
        auto t0 = Clock::now();
        appendSource(out, flat, none, "5.1.0.1", "1.0", QKLineEnd::lf, "|", 0);
        auto t1 = Clock::now();
        state.SetIterationTime(seconds(t0, t1));
        reps.time("write_flat_" + std::to_string(n) + "_ms_warm", seconds(t0, t1));
    }
}

// ---- hashFind on the card-file keys against std::unordered_map::find ----

void BM_HashFindCardKeys(benchmark::State& state) {
    const CardKeyProbes keys;
    Repetitions reps(state);
    for (auto _ : state) {
        reps.next();
        const auto t = keys.time(2000, [] { return Clock::now().s; });
        state.SetIterationTime(t.table);
        reps.ratio("hashFind_vs_record_keyed_unordered_map_find_warm", t.table, t.recordMap);
        reps.ratio("hashFind_vs_unordered_map_find_warm", t.table, t.stringMap);
    }
}

// ---- the tree control against a bare QTreeWidget ----

struct Window {
    TsFrameWindow frame{600, nullptr, nullptr, TsFrameWindow::dialogStyle};
    TsCnrCtl cnr{601, &frame};
    Window() { frame.setClient(&cnr); }
};

QIcon resourceIcon() {
    QPixmap pm;
    const auto data = TsResourceLibrary::icons()->iconData(iconResource);
    pm.loadFromData(reinterpret_cast<const uchar*>(data.data()), uint(data.size()));
    return QIcon(pm);
}

std::vector<TsCnrPlacement> objectsUnder(TsCnrObj* parent) {
    std::vector<TsCnrPlacement> batch;
    batch.reserve(kTreeObjects);
    for (int i = 0; i < kTreeObjects; ++i)
        batch.push_back({new TsCnrObj("OBJ" + TsString(i), iconResource), parent});
    return batch;
}

// The bare widget: the same rows under one parent, with the same icon, text and data.
void fillBare(QTreeWidget& bare, const QIcon& icon) {
    auto* parent = new QTreeWidgetItem(QStringList{"Template"});
    bare.addTopLevelItem(parent);
    QList<QTreeWidgetItem*> rows;
    rows.reserve(kTreeObjects);
    for (int i = 0; i < kTreeObjects; ++i) {
        auto* it = new QTreeWidgetItem();
        it->setText(0, QStringLiteral("OBJ%1").arg(i));
        it->setIcon(0, icon);
        it->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(quintptr(it)));
        rows.append(it);
    }
    parent->addChildren(rows);
    parent->setExpanded(true);
}

void BM_TreeControlFill(benchmark::State& state) {
    Window w;
    QTreeWidget bare;
    const QIcon icon = resourceIcon();
    Repetitions reps(state);
    for (auto _ : state) {
        reps.next();
        state.PauseTiming();
        TsCnrObj* parent = w.cnr.addObject(new TsCnrObj("Template", iconResource));
        std::vector<TsCnrPlacement> batch = objectsUnder(parent);
        state.ResumeTiming();
        auto t0 = Clock::now();
        w.cnr.addObjects(std::move(batch));
        w.cnr.expand(parent);
        auto t1 = Clock::now();
        fillBare(bare, icon);
        auto t2 = Clock::now();
        state.SetIterationTime(seconds(t0, t1));
        reps.ratio("tree_control_fill_vs_QTreeWidget_warm", seconds(t0, t1), seconds(t1, t2));

        // Emptied at once and freed in slices afterwards: all of it counts.
        auto t3 = Clock::now();
        w.cnr.deleteAllObjects();
        while (w.cnr.isFreeing())
            TsApplication::processEvents();
        auto t4 = Clock::now();
        bare.clear();
        auto t5 = Clock::now();
        reps.ratio("tree_control_empty_vs_QTreeWidget_clear_warm", seconds(t3, t4),
                   seconds(t4, t5));
    }
}

// Each iteration is one repetition, timed by hand, after one that warms up.
benchmark::internal::Benchmark* repeated(benchmark::internal::Benchmark* b) {
    return b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Repetitions::iterations());
}

BENCHMARK(BM_ReadSource)->Apply([](auto* b) { repeated(b); });
BENCHMARK(BM_ReadAndImportSource)->Apply([](auto* b) { repeated(b); });
BENCHMARK(BM_WriteSourceWarm)->Apply([](auto* b) { repeated(b); });
BENCHMARK(BM_WriteFlatSiblings)->Arg(50000)->Arg(100000)->Apply([](auto* b) { repeated(b); });
BENCHMARK(BM_HashFindCardKeys)->Apply([](auto* b) { repeated(b); });
BENCHMARK(BM_TreeControlFill)->Apply([](auto* b) { repeated(b); });

// ---- cold: one measurement in a fresh process ----

long maxRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The built trees of a window and what the loader needs of the main window.
struct BenchSite : QKSourceSite {
    Window resources, views;
    TsCnrTree& resourceBuildTree() override { return resources.cnr.tree(); }
    TsCnrTree& viewBuildTree() override { return views.cnr.tree(); }
    TsString separator() override { return "|"; }
    void enableMenus(bool) override {}
    void showRightOpening(bool) override {}
    void setStatusText(const TsString& t) override { status = t; }
    void setSourceFileName(const TsString&) override {}
    void setSourceModified(bool) override {}
    void showInformation(const TsString&, const TsString&) override {}
    void lockBuiltTrees(bool locked) override {
        resources.cnr.setOperatorLocked(locked);
        views.cnr.setOperatorLocked(locked);
    }
    TsString status;
};

std::string sourceFile() {
    const std::string path = "/tmp/koralt-bench-source-" + std::to_string(getpid()) + ".QKS";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(sourceText().data(), 1, sourceText().size(), f);
    std::fclose(f);
    return path;
}

// Opens the source as the program does (a loader thread, the trees filled on the GUI
// thread) while the GUI thread's timer notes the longest time between its ticks: by the
// wall clock, and by the GUI thread's own CPU time, which leaves out the time the thread
// waited for a core of this shared machine.
void coldOpen() {
    const std::string path = sourceFile();
    BenchSite site;
    TsApplication::processEvents();
    const long before = maxRssKb();
    const double size = double(sourceText().size());
    double longest = 0, longestCpu = 0;
    Clock::time_point cpuAt = Clock::now();
    QElapsedTimer gap;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, double(gap.nsecsElapsed()) / 1e6);
        gap.restart();
        const Clock::time_point now = Clock::now();
        longestCpu = std::max(longestCpu, seconds(cpuAt, now) * 1e3);
        cpuAt = now;
    });
    std::atomic<bool> done{false};
    QElapsedTimer wall;
    wall.start();
    gap.start();
    cpuAt = Clock::now();
    tick.start();
    TsThread::start([&] {
        loadSourceFile(site, std::fopen(path.c_str(), "rb"), TsString(path), 0,
                       templates().lookup());
        done = true;
    });
    TsApplication::waitUntil([&] { return done.load(); }, 600000);
    const double openSeconds = double(wall.nsecsElapsed()) / 1e9;
    const long after = maxRssKb();
    std::printf("cold open_peak_memory_vs_file_size %.3f\n", double(after - before) * 1024 / size);
    std::printf("cold open_longest_gui_block_ms %.3f\n", longest);
    std::printf("cold open_longest_gui_block_cpu_ms %.3f\n", longestCpu);
    std::printf("cold open_seconds_wall %.3f\n", openSeconds);
    // Emptying the trees, as a new open does, on the GUI thread: the step that empties
    // them and the freeing that follows, while the timer goes on noting the longest gap.
    TsApplication::processEvents();
    longest = longestCpu = 0;
    QElapsedTimer e;
    e.start();
    const Clock::time_point emptyCpu = Clock::now();
    site.resources.cnr.deleteAllObjects();
    site.views.cnr.deleteAllObjects();
    const double step = double(e.nsecsElapsed()) / 1e6;
    const double stepCpu = seconds(emptyCpu, Clock::now()) * 1e3;
    TsApplication::waitUntil(
        [&] { return !site.resources.cnr.isFreeing() && !site.views.cnr.isFreeing(); }, 600000);
    tick.stop();
    std::printf("cold empty_trees_step_ms %.3f\n", step);
    std::printf("cold empty_trees_step_cpu_ms %.3f\n", stepCpu);
    std::printf("cold empty_trees_longest_gui_block_ms %.3f\n", std::max(step, longest));
    std::printf("cold empty_trees_longest_gui_block_cpu_ms %.3f\n", std::max(stepCpu, longestCpu));
    std::printf("cold empty_trees_seconds_wall %.3f\n", double(e.nsecsElapsed()) / 1e9);
    std::remove(path.c_str());
}

// Reading and writing into fresh memory against a baseline that touches as much fresh
// memory: the line scan with one copy of the text, and copying the written text.
void coldReadWrite() {
    const std::string& text = sourceText();
    auto t0 = Clock::now();
    {
        std::unique_ptr<char[]> fresh(new char[text.size()]);
        std::memcpy(fresh.get(), text.data(), text.size());
        benchmark::DoNotOptimize(fresh.get());
        benchmark::DoNotOptimize(lineScan(text));
    }
    auto t1 = Clock::now();
    QKStatementList list;
    parseStatementText(text, list.head());
    auto t2 = Clock::now();
    std::printf("cold read_vs_line_scan_and_copy %.3f\n", seconds(t1, t2) / seconds(t0, t1));
    TsCnrTree resources, views;
    planImport(list.first(), templates().lookup()).applyTo(resources, views);
    auto t2b = Clock::now();
    std::printf("cold read_import_vs_line_scan_and_copy %.3f\n",
                seconds(t1, t2b) / seconds(t0, t1));
    list = QKStatementList();
    auto t3 = Clock::now();
    TsString written =
        generateSource(resources, views, "5.1.0.1", "1.0", QKLineEnd::lf, "|", 0).text;
    auto t4 = Clock::now();
    std::unique_ptr<char[]> copy(new char[written.size()]);
    std::memcpy(copy.get(), written.data(), written.size());
    benchmark::DoNotOptimize(copy.get());
    auto t5 = Clock::now();
    std::printf("cold write_vs_copy %.3f\n", seconds(t3, t4) / seconds(t4, t5));
}

int runCold(const std::string& what) {
    TsApplication::ensure();
    if (what == "open")
        coldOpen();
    else
        coldReadWrite();
    std::fflush(stdout);
    std::_Exit(0); // the figures are out; a fresh process needs no tidy end
}

// Runs this program again once per repetition and collects what it prints.
void collectCold(const char* self, const std::string& what) {
    for (int r = 0; r < kRepetitions; ++r) {
        const std::string command = std::string(self) + " --cold=" + what;
        std::FILE* p = popen(command.c_str(), "r");
        if (!p)
            return;
        char line[256];
        while (std::fgets(line, sizeof line, p)) {
            char name[128];
            double value;
            if (std::sscanf(line, "cold %127s %lf", name, &value) == 2)
                samples()[std::string(name) + "_cold"].push_back(value);
        }
        pclose(p);
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    bool cold = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--cold=", 7) == 0)
            return runCold(argv[i] + 7);
        if (std::strcmp(argv[i], "--no-cold") == 0) {
            cold = false;
            std::memmove(argv + i, argv + i + 1, sizeof(char*) * std::size_t(argc - i));
            --argc;
            --i;
        }
    }
    // Warm means memory the process already holds: freed blocks, however large, stay with
    // the heap instead of going back to the system, so that a repetition does not pay
    // again for the first touch of its pages. The cold figures pay for it in a fresh
    // process.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TsApplication::ensure();
    std::printf("source: %d statements, %zu bytes; warm: %d samples over %zu cores in turn, "
                "each the faster of %d repetitions per side; cold: %d processes; shared "
                "machine: compare figures of one run only\n",
                kStatements, sourceText().size(), kWarmSamples, givenCpus().size(), kPair,
                kRepetitions);
    benchmark::RunSpecifiedBenchmarks();
    if (cold) {
        collectCold(argv[0], "readwrite");
        collectCold(argv[0], "open");
    }
    benchmark::Shutdown();
    for (const auto& [name, values] : samples()) {
        if (values.empty())
            continue;
        const double lo = *std::min_element(values.begin(), values.end());
        std::printf("ratio %s_min %.3f\n", name.c_str(), lo);
        std::printf("ratio %s_median %.3f\n", name.c_str(), median(values));
    }
    return 0;
}
