/*
 * Gives the windows their site: the one installed by setTarqWindowSite, or, while none is or after
 * null is installed, a built-in lone site with no trees, no owner and no help, whose histories
 * live in its own arrays for the run.
 */
#include "tarq/QKTarqWindowSite.h"

namespace {
// Keeps the windows usable without a main window: histories live for the run only.
class LoneSite : public QKTarqWindowSite {
public:
    int personality() override { return 0; }
    TsCnrCtl* resourceCtl() override { return nullptr; }
    TsCnrCtl* tarqCtl() override { return nullptr; }
    TsString* locateHistory() override { return locate_; }
    QKQueryHistoryRows queryHistory() override { return query_; }
    TsString* queryConjHistory() override { return conj_; }
    sQuerySettings querySettings() override { return {"", "", "15000", "*"}; }
    TsFont mainFont() override { return TsFont(); }
    TsWindow* owner() override { return nullptr; }
    void associateHelp(TsFrameWindow*) override {}
    void showHelp(TsWindow*, unsigned long) override {}
    void windowClosing(TsWindow*) override {}

private:
    TsString locate_[15];
    TsString query_[kQueryCriteriaCount][kQueryHistoryDepth];
    // Both operators start as "=", matching the Query window's own starting operators.
    TsString conj_[2] = {"=", "="};
};

QKTarqWindowSite* installed = nullptr;
} // namespace

QKTarqWindowSite& tarqWindowSite() {
    static LoneSite lone;
    return installed ? *installed : lone;
}

void setTarqWindowSite(QKTarqWindowSite* site) {
    installed = site;
}
