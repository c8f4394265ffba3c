// Placing a host reply of 100,000 objects of one class into the TARQ tree (the reply read
// on a worker, the tree changed on the GUI thread in slices), against inserting the same
// 100,000 rows with the same icon into a bare QTreeWidget in the same run. While the
// worker places the reply, the GUI thread's longest stretch without serving its event
// loop is measured too (goal: at most 50 ms).
//
// Each iteration runs both sides on fresh trees; the first iteration of the process is
// reported apart as "cold" (first touch of the memory), the others as "warm", each as the
// min and median of the ratio over the iterations.
#include "host/QKHostSite.h"
#include "host/QKObjectList.h"
#include "host/QKTarqSite.h"
#include "model/QKControlCard.h"
#include "model/core/QKCardTables.h"
#include "tessel/core/TsThread.h"
#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsFrameWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QPixmap>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int objectCount =
    std::getenv("BENCH_TARQ_N") ? std::atoi(std::getenv("BENCH_TARQ_N")) : 100000;

struct BenchSite : QKTarqSite {
    TsCnrCtl* tarq = nullptr;
    QKPersonality personality() override { return QKPersonality::tarqView; }
    TsString maxLines() override { return "15000"; }
    TsString wildcard() override { return "*"; }
    bool helpAvailable() override { return true; }
    TsCnrCtl* resourceCtl() override { return nullptr; }
    TsCnrCtl* tarqCtl() override { return tarq; }
};

const TsString& replyText() {
    static const TsString text = [] {
        std::string t = "'Objects of class LtBench:' " + std::to_string(objectCount);
        char id[32];
        for (int i = 0; i < objectCount; ++i) {
            std::snprintf(id, sizeof id, "%016X", 0xB0000000u + unsigned(i));
            const std::string name = "OBJ-" + std::to_string(i);
            t += ' ';
            t += id;
            t += " 'Bench object " + std::to_string(i) + "' '" + name +
                 "' 'LtBench' 'CORE' '' 'IP_ROUTER'";
        }
        return TsString(std::move(t));
    }();
    return text;
}

struct Sample {
    double ratio;
    double blockedMs;
};
std::vector<Sample>& samples() {
    static std::vector<Sample> s;
    return s;
}

// The reply placed by a worker while the GUI thread serves its loop; returns seconds,
// and the longest time the loop went unserved.
double placeReply(double& blockedMs) {
    TsFrameWindow frame{600, nullptr, nullptr, TsFrameWindow::dialogStyle};
    TsCnrCtl tarq{2013, &frame};
    frame.setClient(&tarq);
    frame.show();
    createCardTables();
    auto* root =
        new QKControlCard("TARQ Classes", "", "", "", "", "", "", "", false, {objRootFolder, 0});
    tarq.addObject(root);
    tarqClassesRoot = root;
    auto* cls =
        new QKControlCard("LtBench", "", "", "", "", "LtBench", "", "", false, {objTarqClass, 0});
    cls->setIconText("LtBench");
    cls->setIconId(iconTarqClass);
    tarq.addObject(cls, root);
    addTarqClassCard("LtBench", &tarq, cls, TsCnrObjRef(cls));
    BenchSite site;
    site.tarq = &tarq;
    QKQuietHostSite status;
    QApplication::processEvents();

    QElapsedTimer gap;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, gap.restart()); });
    QKQueryResults list;
    QElapsedTimer clock;
    clock.start();
    gap.start();
    tick.start();
    auto worker = TsThread::start(
        [&] { list = parseObjectList(status, site, replyText(), QKPersonality::tarqView); });
    TsApplication::waitUntil([&] { return worker->ended(); }, 600000);
    const double seconds = clock.nsecsElapsed() / 1e9;
    tick.stop();
    blockedMs = double(longest);
    if (list.size() != std::size_t(objectCount) ||
        cls->children().size() != std::size_t(objectCount))
        std::fprintf(stderr, "placed %zu of %d\n", cls->children().size(), objectCount);
    tarqClassesRoot = nullptr;
    createCardTables();
    return seconds;
}

// The same rows into a bare QTreeWidget: one item per object under one parent, with the
// object's text and an icon.
double bareTree() {
    QTreeWidget view;
    view.setHeaderHidden(true);
    view.show();
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::darkCyan);
    const QIcon icon(pixmap);
    auto* root = new QTreeWidgetItem(&view, QStringList("TARQ Classes"));
    auto* parent = new QTreeWidgetItem(root, QStringList("LtBench"));
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < objectCount; ++i) {
        auto* item = new QTreeWidgetItem(parent, QStringList(QString("OBJ-%1").arg(i)));
        item->setIcon(0, icon);
    }
    parent->sortChildren(0, Qt::AscendingOrder);
    QApplication::processEvents();
    return clock.nsecsElapsed() / 1e9;
}

void BM_PlaceReplyOf100000Objects(benchmark::State& state) {
    TsApplication::ensure();
    (void)replyText();
    for (auto _ : state) {
        const double baseline = bareTree();
        double blocked = 0;
        const double work = placeReply(blocked);
        state.SetIterationTime(work);
        samples().push_back({baseline > 0 ? work / baseline : 0, blocked});
        state.counters["ratio"] = samples().back().ratio;
        state.counters["gui_blocked_ms"] = blocked;
    }
}
BENCHMARK(BM_PlaceReplyOf100000Objects)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void printSummary() {
    auto& s = samples();
    if (s.empty())
        return;
    std::printf("ratio %-34s %8.2f  (gui blocked %.0f ms)\n", "tarq_place_100k_cold", s[0].ratio,
                s[0].blockedMs);
    std::vector<Sample> warm(s.begin() + 1, s.end());
    if (warm.empty())
        return;
    std::sort(warm.begin(), warm.end(),
              [](const Sample& a, const Sample& b) { return a.ratio < b.ratio; });
    double worstBlock = 0;
    for (const Sample& w : warm)
        worstBlock = std::max(worstBlock, w.blockedMs);
    std::printf("ratio %-34s %8.2f\n", "tarq_place_100k_warm_min", warm.front().ratio);
    std::printf("ratio %-34s %8.2f\n", "tarq_place_100k_warm_median", warm[warm.size() / 2].ratio);
    std::printf("max   %-34s %8.0f ms\n", "tarq_place_100k_gui_blocked", worstBlock);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
