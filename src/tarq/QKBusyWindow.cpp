/*
 * Builds the busy window of a show-fields request, animates its picture on a timer, and closes the
 * window on Cancel, on a failed progress or on done. The constructor lays out and shows the
 * window, then attaches its reply slot to the request. After that, progress values arrive through
 * progress(). Cancel and failure both go through cancel(), which reports on the status line,
 * cancels the request and closes. QKBusyWindowThread builds the window on its own thread and runs
 * that thread's loop until the window closes.
 */
#include "tarq/QKBusyWindow.h"

#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tarq/QKFieldsMainSite.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsDesktop.h"

#include <algorithm>

namespace {

// Counts both ends, so the ids from bitmapBusyFirst to bitmapBusyLast are taken as one consecutive
// run.
constexpr int pictureCount = bitmapBusyLast - bitmapBusyFirst + 1;
// The window is centred only across the desktop; its top stays this far from the desktop's top.
constexpr int topOffset = 100;

} // namespace

QKBusyWindow::QKBusyWindow(TsWindow* owner, const TsString& text, unsigned long id,
                           std::shared_ptr<QKFieldsRequest> request, QKFieldsMainSite& site)
    : TsFrameWindow(id, nullptr, owner, TsFrameWindow::titleBar), site_(site), objectText_(text),
      request_(std::move(request)), client_(clientId, this, TsSetCanvas::vertical),
      text_(textId, &client_), pictureCanvas_(pictureCanvasId, &client_),
      picture_(pictureId, &pictureCanvas_), buttons_(buttonCanvasId, &client_),
      cancel_(cancelId, &buttons_), progress_(*this, [this](QKFieldsProgress p) { progress(p); }) {
    handleEventsFor(this);
    setText(objectText_);
    setClient(&client_);
    client_.setBackgroundColor(TsColor::paleGray());
    client_.setFont(site_.mainFont());

    // The text gets the room of the wider of its two texts, so the window keeps its size
    // when the second one replaces the first.
    text_.setAlignment(TsStaticText::centered);
    text_.setText(TsStringTable::get(textPreparingDisplay));
    TsSize preparing = tsSmallestSize(text_);
    // This text is set last, so it is the one shown first. A replied progress later switches the
    // window to the preparing text.
    text_.setText(TsStringTable::get(textRetrievingTarq));
    TsSize retrieving = tsSmallestSize(text_);
    text_.setMinimumSize({std::max(preparing.width, retrieving.width),
                          std::max(preparing.height, retrieving.height)});
    picture_.setBitmap(bitmapBusyFirst);
    pictureCanvas_.addToCell(&picture_, 2, 1);
    pictureCanvas_.setColumnWidth(1, 0, true).setColumnWidth(3, 0, true);
    cancel_.setText(TsStringTable::get(textCancelPlainButton));
    cancel_.setDefault(false);

    // Sized only after every text and minimum is set, so the smallest size covers the minimum set
    // above.
    sizeTo(tsSmallestSize(*this));
    tsMoveWindow(this, (tsDesktopSize().width - size().width) / 2, topOffset);
    pictureIndex_ = 0;
    // At 0 the picture steps backward until an animateForward command arrives.
    forward_ = 0;
    // The timer is stopped by cancel(), by done, after run() and in the destructor.
    timer_.start(tickMs, [this] { animate(); });
    setFocus();
    show();

    // From now on the request's progress reaches this window. An end that came before
    // the window existed is acted on here.
    if (auto ended = request_ ? request_->attachBusyWindow(progress_.replyTo()) : std::nullopt)
        tsOnGui([&] { progress(*ended); });
}

QKBusyWindow::~QKBusyWindow() {
    retire();
    timer_.stop();
}

void QKBusyWindow::run() {
    TsThread::current()->runMessageLoopWhileOwning();
    // Stopped again in case the window closed by some other path.
    timer_.stop();
}

bool QKBusyWindow::command(TsEvent& event) {
    switch (event.id) {
    case cancelId:
        cancel();
        return true;
    // These commands only set the direction; the next tick uses it.
    case animateForward:
        forward_ = 1;
        return true;
    case animateBackward:
        forward_ = 0;
        return true;
    default:
        return false;
    }
}

void QKBusyWindow::progress(QKFieldsProgress p) {
    switch (p) {
    case QKFieldsProgress::failed:
        cancel();
        break;
    // The reply has come in, so the window now tells that the display is being prepared.
    case QKFieldsProgress::replied:
        text_.setText(TsStringTable::get(textPreparingDisplay));
        break;
    // The fields window is already shown, so the window closes without the status message that
    // Cancel writes.
    case QKFieldsProgress::done:
        timer_.stop();
        closeNow();
        break;
    }
}

void QKBusyWindow::animate() {
    // A tick that comes after the window has closed does nothing.
    if (isClosed())
        return;
    // Shows the current picture, then steps the index. Going backward adds pictureCount before
    // subtracting, so 0 wraps to the last picture: with, say, 8 pictures, (0+8-1)%8 = 7.
    picture_.setBitmap(bitmapBusyFirst + static_cast<unsigned long>(pictureIndex_));
    if (forward_)
        pictureIndex_ = (pictureIndex_ + 1) % pictureCount;
    else
        pictureIndex_ = (pictureIndex_ + pictureCount - 1) % pictureCount;
}

void QKBusyWindow::cancel() {
    // The object's text replaces %1, and the result goes to the main window's status line.
    TsString message = TsStringTable::get(textRetrievingFieldsCanceled);
    message.change("%1", objectText_.view());
    site_.setStatusText(message);
    // Without a request, only the window closes.
    if (request_)
        request_->cancel();
    timer_.stop();
    closeNow();
}

void QKBusyWindowThread::run() {
    QKBusyWindow window(owner_, text_, QKBusyWindow::frameId, request_, site_);
    window.run();
}
