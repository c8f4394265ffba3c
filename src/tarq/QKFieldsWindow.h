// The fields window: the fields of one TARQ object as a scrollable grid, one row per
// field, with a value control chosen by the field's type.
//
// The operator edits the editable values and sends them (the controller sends them to
// the host), opens, unlinks or deletes the objects that reference fields point to from
// their containers' pop-up menus, and finds names and values with a Find dialog. Any
// number of fields windows may be open, each started by its controller on a thread of
// its own:
//
//   TsThread::start(std::make_shared<QKFieldsWindowThread>(report, record, controller,
//                                                          shared, request, site, host));
//
// The window builds itself from the object report, tells the request when it is shown
// (its busy window closes), and gives up unshown when the operator cancelled the request.
#pragma once

#include "host/QKTarqRequests.h"
#include "model/core/QKIds.h"
#include "tarq/core/QKFieldReport.h"
#include "tessel/qt/TsCanvas.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsCnrMenu.h"
#include "tessel/qt/TsControls.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/qt/TsFrameWindow.h"

#include <memory>
#include <vector>

struct QKFieldsShared;
struct QKFieldUpdateList;
class QKFieldsMainSite;
class QKHostSite;
class QKFieldFindDialog;

class QKFieldsWindow : public TsFrameWindow, public TsCommandHandler {
public:
    enum : unsigned long {
        frameId = frameFields,
        clientId = 2390,
        separatorId = 2391,
        buttonCanvasId = 2392,
        sendButtonId = 2393,
        helpButtonId = 2394,
        closeButtonId = cmdFieldsCloseButton,
        viewPortId = 2396,
        gridId = 2397,
        firstControlId = 3000,
        foundRowEvent = 0x40f,
    };

    // On the window's own thread. Builds and shows the window, or closes it unshown when
    // the request was cancelled meanwhile (then abandoned() answers true).
    // The sites are the main window's and outlive the window and the delete jobs it
    // starts, which report to host.
    QKFieldsWindow(const sObjectRecord& record, const TsString& report, unsigned long id,
                   std::shared_ptr<QKFieldsShared> shared, TsTargetHandle controller,
                   const std::shared_ptr<QKFieldsRequest>& request, QKFieldsMainSite& site,
                   QKHostSite& host);
    ~QKFieldsWindow() override;

    bool command(TsEvent& event) override;
    // User event 0x40f from a Find dialog: the grid row to show at the top.
    bool scrollToRow(TsEvent& event);
    bool anyChanged(sFieldRow* rows);
    QKFieldUpdateList buildUpdates(sFieldRow* rows);

    bool abandoned() const { return abandoned_; }
    sFieldRow* rows() const { return rows_; }
    TsMultiCellCanvas& grid() { return grid_; }
    TsViewPort& viewPort() { return viewPort_; }
    TsPushButton& sendButton() { return sendButton_; }
    TsPushButton& closeButton() { return closeButton_; }
    TsPushButton& helpButton() { return helpButton_; }
    // The Find dialog opened last (it may have closed since), or null.
    QKFieldFindDialog* lastFindDialog() const { return lastFindDialog_; }

private:
    class CloseHandler;
    class FoundRowHandler;

    void buildRow(sFieldRow* row, unsigned long& controlId, int gridRow);
    void sendChanges();
    void unlink();
    void closeWindow();
    void tellController();

    std::shared_ptr<QKFieldsShared> shared_;
    TsTargetHandle controller_;
    sFieldRow* rows_ = nullptr;
    TsString objectId_;
    TsString objectName_;
    TsString className_;
    bool abandoned_ = false;
    std::unique_ptr<CloseHandler> closeHandler_;
    std::unique_ptr<FoundRowHandler> foundRowHandler_;
    std::unique_ptr<TsCnrMenuHandler> menuHandler_;
    TsMultiCellCanvas client_;
    TsViewPort viewPort_;
    TsMultiCellCanvas grid_;
    TsSeparator separator_;
    TsSetCanvas buttons_;
    TsPushButton sendButton_;
    TsPushButton closeButton_;
    TsPushButton helpButton_;
    std::vector<std::unique_ptr<TsWindow>> controls_;
    std::vector<std::unique_ptr<TsWindow>> findDialogs_;
    QKFieldFindDialog* lastFindDialog_ = nullptr;
    QKFieldsMainSite& site_;
    QKHostSite& host_;
};

class QKFieldsWindowThread : public TsThreadFn {
public:
    QKFieldsWindowThread(const TsString& report, const sObjectRecord& record,
                         TsTargetHandle controller, std::shared_ptr<QKFieldsShared> shared,
                         std::shared_ptr<QKFieldsRequest> request, QKFieldsMainSite& site,
                         QKHostSite& host)
        : report_(report), record_(record), controller_(std::move(controller)),
          shared_(std::move(shared)), request_(std::move(request)), site_(site), host_(host) {}
    void run() override;

private:
    TsString report_;
    sObjectRecord record_;
    TsTargetHandle controller_;
    std::shared_ptr<QKFieldsShared> shared_;
    std::shared_ptr<QKFieldsRequest> request_;
    QKFieldsMainSite& site_;
    QKHostSite& host_;
};
