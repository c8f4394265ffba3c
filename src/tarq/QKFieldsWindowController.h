// The fields-window controller: the partner of one fields window on the host side.
//
// The show-fields job hands an object's report to the controller factory it was handed
// as its fields-window site; the factory builds a controller on the job's thread, which
// opens the fields window on a thread of its own and then serves the window's commands
// on the job thread until the window closes:
//
//   QKFieldsControllerFactory fieldsWindows(site, host);  // the main window's adapter's
//   TsThread::start(std::make_shared<QKShowFieldsJob>(host, tarq, fieldsWindows, record, request));
//
//   cmdSendFields (posted)   send the changes that the window handed over, one set-field
//                            request each, under a send-progress window with Cancel;
//                            textUpdateNonZeroCode when one got a positive return code;
//   cmdCloseFields (posted)  close, or, while a send runs, close right after it;
//   cmdUnlink (sent)         start an unlink job with a copy of the window's unlink request.
//
// The window and the controller share the hand-over state and the unlink request
// (QKFieldsShared) by reference, so neither ever reaches into the other once it has gone.
#pragma once

#include "host/QKFieldsSite.h"
#include "host/QKTarqRequests.h"
#include "model/core/QKIds.h"
#include "tarq/core/QKFieldsSend.h"
#include "tessel/core/TsFont.h"
#include "tessel/qt/TsCanvas.h"
#include "tessel/qt/TsControls.h"
#include "tessel/qt/TsFrameWindow.h"
#include "tessel/qt/TsProgressIndicator.h"

#include <functional>
#include <memory>
#include <mutex>

class QKFieldsMainSite;
class QKHostSite;
class QKSendProgressWindow;

// What a fields window and its controller share.
struct QKFieldsShared {
    QKFieldsSendState send;
    // Filled by the window right before it sends cmdUnlink; copied by the controller.
    sUnlinkRequest unlinkRequest;
    // The fields window (set while it is built): the owner of the unlink jobs' boxes.
    void setFieldsWindow(TsFrameWindow* w);
    TsWindowHandle fieldsWindow();

    // The send-progress window while it exists. A send is numbered when it starts; its
    // window registers under that number and is refused (false) when that send has
    // ended already, so it closes itself instead of waiting for an end it missed. A
    // window clears only its own registration, never the next send's.
    int startSend();
    bool setProgressWindow(QKSendProgressWindow* w, int send);
    void clearProgressWindow(QKSendProgressWindow* w);
    TsWindowHandle progressWindow();
    // Ends the numbered send and answers the window to tell (empty when none).
    TsWindowHandle endSend(int send);

private:
    std::mutex mutex_;
    TsWindowHandle fieldsWindow_;
    int sendsStarted_ = 0;
    int sendsEnded_ = 0;
    QKSendProgressWindow* progressFrame_ = nullptr;
    TsWindowHandle progress_;
};

class QKFieldsWindowController : public TsEventTarget, public TsCommandHandler {
public:
    enum : unsigned long {};

    // On the show-fields job's thread: opens the fields window; run() then serves it
    // until the window and this controller have closed. The set-field, unlink and delete
    // requests of the window report to host.
    QKFieldsWindowController(const sObjectRecord& record, const TsString& report,
                             const std::shared_ptr<QKFieldsRequest>& request,
                             QKFieldsMainSite& site, QKHostSite& host);
    ~QKFieldsWindowController() override;
    void run();

    bool command(TsEvent& event) override;
    const std::shared_ptr<QKFieldsShared>& shared() const { return shared_; }

private:
    void sendUpdates();
    void close();

    std::shared_ptr<QKFieldsShared> shared_;
    QKFieldsMainSite& site_;
    QKHostSite& host_;
    bool closed_ = false;
};

// The send progress (frameFieldsProgress): counts the updates of one send and offers Cancel.
class QKSendProgressWindow : public TsFrameWindow, public TsCommandHandler {
public:
    enum : unsigned long {
        frameId = frameFieldsProgress,
        clientId = 2421,
        indicatorId = 2422,
        textId = 2423,
        cancelId = 2424,
    };
    QKSendProgressWindow(std::shared_ptr<QKFieldsShared> shared, const TsString& objectName,
                         int updateCount, int send, const TsFont& font);
    ~QKSendProgressWindow() override;

    bool command(TsEvent& event) override;
    const TsProgressIndicator& indicator() const { return indicator_; }
    TsPushButton& cancelButton() { return cancel_; }

private:
    std::shared_ptr<QKFieldsShared> shared_;
    int ticks_;
    int arm_ = 0;
    TsMultiCellCanvas client_;
    TsStaticText text_;
    TsProgressIndicator indicator_;
    TsPushButton cancel_;
};

class QKSendProgressThread : public TsThreadFn {
public:
    QKSendProgressThread(std::shared_ptr<QKFieldsShared> shared, const TsString& objectName,
                         int updateCount, int send, const TsFont& font)
        : shared_(std::move(shared)), objectName_(objectName), updateCount_(updateCount),
          send_(send), font_(font) {}
    void run() override;

private:
    std::shared_ptr<QKFieldsShared> shared_;
    TsString objectName_;
    int updateCount_;
    int send_;
    TsFont font_;
};

// What the show-fields request calls once an object's report has arrived: controllers
// whose windows reach the main window through the site, and whose requests report to
// host (both outlive the factory).
class QKFieldsControllerFactory : public QKFieldsWindowSite {
public:
    QKFieldsControllerFactory(QKFieldsMainSite& site, QKHostSite& host)
        : site_(site), host_(host) {}
    void runFieldsWindow(const sObjectRecord& record, const TsString& report,
                         const std::shared_ptr<QKFieldsRequest>& request) override;
    // Called with each controller before it runs (tests watch its windows through it).
    void setWatcher(std::function<void(QKFieldsWindowController&)> watcher);

private:
    QKFieldsMainSite& site_;
    QKHostSite& host_;
    std::mutex mutex_;
    std::function<void(QKFieldsWindowController&)> watcher_;
};
