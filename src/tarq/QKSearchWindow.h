// QKSearchWindow: what the TARQ Locate dialog and Query window share as windows. Both
// hand a search to a job on a thread of its own, take the results it delivers to their
// reply slot (cmdRequestFailed when the request failed), and then show one object found
// per Find next, passing over objects deleted meanwhile; both forget their results when
// the personality changes, and both close by Cancel or Esc.
//
// A window derives from it, names its own control and command ids, and says what is its
// own: how a search starts, whether Find next must search again, and the message when
// no result is left. Its jobs report to the host and TARQ request sites it was handed.
//
//   class QKLocateDialog : public QKSearchWindow {
//       QKLocateDialog(QKTarqWindowSite& site, QKHostSite& host, QKTarqSite& tarq,
//                      QKLocateMemory& memory)
//           : QKSearchWindow(site, host, tarq, frameLocate, locateIds, memory.results) {
//           ...                        // controls
//           open();                    // sized, centred, shown
//       }
//       void findFirst() override {
//           ...; QKPersonality p = beginSearch();
//           TsThread::start(std::make_shared<QKLocateJob>(hostRequests(), tarqRequests(), ...,
//                                                         p, resultsReply()));
//       }
//   };
#pragma once

#include "host/QKTarqRequests.h"
#include "tarq/QKSearchSteps.h"
#include "tessel/core/TsReply.h"
#include "tessel/qt/TsFrameWindow.h"

class QKHostSite;
class QKTarqSite;
class QKTarqWindowSite;
class TsCnrCtl;

// The ids a search window answers to besides the ones they all share.
struct QKSearchIds {
    unsigned long findFirst;
    unsigned long findNext;
    unsigned long cancel;
    unsigned long help;
    // Find next with changed input: the search starts again.
    unsigned long findAgain;
    unsigned long helpPanel;
    // The string of the title its messages carry.
    unsigned long title;
};

class QKSearchWindow : public TsFrameWindow, public TsCommandHandler {
public:
    ~QKSearchWindow() override;

    // Forgets the pending results.
    void freeResults();
    // Find first is enabled and the default button; Find next is disabled.
    void resetButtons();

    TsPushButton& findFirstButton() { return findButtons().findFirst; }
    TsPushButton& findNextButton() { return findButtons().findNext; }

    TsCnrCtl* targetTree() const { return targetTree_; }
    bool hasPendingList() const { return pending_.pending(); }

protected:
    // The sites are the main window's, which outlive its windows and their jobs. The
    // results are the window's own and go with them.
    QKSearchWindow(QKTarqWindowSite& site, QKHostSite& host, QKTarqSite& tarq, unsigned long id,
                   const QKSearchIds& ids);
    // The results outlive the window in the place given, so the next window finds them.
    QKSearchWindow(QKTarqWindowSite& site, QKHostSite& host, QKTarqSite& tarq, unsigned long id,
                   const QKSearchIds& ids, QKPendingResults& pending);

    QKTarqWindowSite& site() const { return site_; }
    // What a search job reports to.
    QKHostSite& hostRequests() const { return host_; }
    QKTarqSite& tarqRequests() const { return tarq_; }

    // Ends the constructor of the window: the find buttons in their first state, the
    // window sized to its controls, centred, tied to help and shown.
    void open();

    // Frees a list still pending, takes the personality and its tree for the results,
    // and disables the find buttons; the personality to hand the job.
    QKPersonality beginSearch();
    // Where the job of a search hands its results.
    QKResultsReply resultsReply() const { return results_.replyTo(); }

    // A message titled as the window.
    void tell(const TsString& text, bool warning);

    virtual QKFindButtons findButtons() = 0;
    virtual void findFirst() = 0;
    // Find next: true when the input differs from the last search, which then starts
    // again.
    virtual bool inputChanged() = 0;
    virtual TsString noMoreResultsText() = 0;
    // A command of the window's own.
    virtual void ownCommand(unsigned long) {}

    bool command(TsEvent& event) final;

private:
    void resultsArrived(QKQueryResults results);
    void showNextResult();
    void closeWindow();

    QKTarqWindowSite& site_;
    QKHostSite& host_;
    QKTarqSite& tarq_;
    QKSearchIds ids_;
    QKPendingResults ownPending_;
    QKPendingResults& pending_;
    // Closing the window refuses what its jobs still deliver.
    TsReplySlot<QKQueryResults> results_;
    TsCnrCtl* targetTree_ = nullptr;
    QKPersonality personality_ = QKPersonality::koralt;
};
