// The busy window of a show-fields request: while an object's fields are fetched and the
// fields window is built, it tells the operator that the request runs, shows a small
// looping animation and offers Cancel.
//
// One belongs to each request in progress and runs on a thread of its own, started by
// the main window when it adds the request:
//
//   auto request = requests.add();
//   TsThread::start(std::make_shared<QKBusyWindowThread>(nullptr, text, request, site));
//
// The other threads reach it only through the request, which hands it the progress:
// failed (handled like Cancel), replied (its text changes to "Preparing for display..."),
// done (it closes). It reaches them through the request's cancel flag and the status
// line.
#pragma once

#include "host/core/QKFieldsRequest.h"
#include "model/core/QKIds.h"
#include "tessel/core/TsReply.h"
#include "tessel/qt/TsBitmapControl.h"
#include "tessel/qt/TsCanvas.h"
#include "tessel/qt/TsControls.h"
#include "tessel/qt/TsFrameWindow.h"
#include "tessel/qt/TsTimer.h"

#include <memory>

class QKFieldsMainSite;

// The picture control: one of the program's bitmaps, replaced tick by tick.
class QKAnimatedBitmap : public TsBitmapControl {
public:
    QKAnimatedBitmap(unsigned long id, TsWindow* parent) : TsBitmapControl(id, parent) {}
};

class QKBusyWindow : public TsFrameWindow, public TsCommandHandler {
public:
    enum : unsigned long {
        frameId = frameBusy,
        clientId = 2451,
        textId = 2453,
        cancelId = 2454,
        pictureCanvasId = 2455,
        pictureId = 2456,
        buttonCanvasId = 2458,
        animateForward = 1035,
        animateBackward = 1036,
    };
    static constexpr unsigned long tickMs = 150;

    // Builds and shows the window, registers it with the request and returns at once;
    // run() runs the calling thread's loop until the window has closed.
    // The site is the main window's (its font and status line); it outlives the window.
    QKBusyWindow(TsWindow* owner, const TsString& text, unsigned long id,
                 std::shared_ptr<QKFieldsRequest> request, QKFieldsMainSite& site);
    ~QKBusyWindow() override;

    void run();

    bool command(TsEvent& event) override;
    // The timer's tick: shows the next picture.
    void animate();

    int forward() const { return forward_; }
    TsStaticText& statusText() { return text_; }
    QKAnimatedBitmap& picture() { return picture_; }
    TsPushButton& cancelButton() { return cancel_; }

private:
    void cancel();
    void progress(QKFieldsProgress p);

    QKFieldsMainSite& site_;
    TsString objectText_;
    int pictureIndex_ = 0;
    int forward_ = 0;
    std::shared_ptr<QKFieldsRequest> request_;
    TsSetCanvas client_;
    TsStaticText text_;
    TsMultiCellCanvas pictureCanvas_;
    QKAnimatedBitmap picture_;
    TsSetCanvas buttons_;
    TsPushButton cancel_;
    TsTimer timer_;
    TsReplySlot<QKFieldsProgress> progress_;
};

class QKBusyWindowThread : public TsThreadFn {
public:
    QKBusyWindowThread(TsWindow* owner, const TsString& text,
                       std::shared_ptr<QKFieldsRequest> request, QKFieldsMainSite& site)
        : owner_(owner), text_(text), request_(std::move(request)), site_(site) {}
    void run() override;

private:
    TsWindow* owner_;
    TsString text_;
    std::shared_ptr<QKFieldsRequest> request_;
    QKFieldsMainSite& site_;
};
