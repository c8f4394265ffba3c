/*
 * Builds and runs one fields window. It parses the field report into rows, builds a read-only name
 * control and a value control (entry field, multi-line edit or container) for each row in a grid,
 * sizes and shows the window, and tells the request it is done. Edited values become an update
 * list handed to the shared send state. The controller is told by posted or sent commands to send,
 * unlink or close. The window owns the rows, its controls and its Find dialogs and frees them in
 * its destructor. QKFieldsWindowThread builds it and runs the thread's loop unless the build was
 * abandoned.
 */
#include "tarq/QKFieldsWindow.h"

#include "host/QKTarqJobs.h"
#include "host/core/QKFieldsRequest.h"
#include "model/QKControlCard.h"
#include "model/QKMessage.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tarq/QKFieldFindDialog.h"
#include "tarq/QKFieldsMainSite.h"
#include "tarq/QKFieldsWindowController.h"
#include "tarq/core/QKFieldsRules.h"
#include "tarq/core/QKFieldsSend.h"
#include "tessel/core/TsIds.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsDesktop.h"
#include "tessel/qt/TsFitToText.h"
#include "tessel/qt/TsGridScroll.h"
#include "tessel/qt/TsHelpWindow.h"
#include "tessel/qt/TsMessageBox.h"

namespace {

// Used as the size of the padding columns, the top row, the button row and each field row.
constexpr int defaultCell = 5;
// Every this many rows built, the constructor asks the request again whether the window is still
// wanted.
constexpr int cancelCheckEvery = 10;

// Shows a string-table text as a program message with only an OK button.
void message(TsWindow* owner, unsigned long text) {
    showProgramMessage(owner, TsStringTable::get(text), TsMessageBox::okButton,
                       TsMessageBox::informationIcon);
}

// The card a container shows for an item of a reference field.
QKControlCard* itemCard(const sReportItem& item) {
    // Returned to buildRow, which adds it to the row's container and keeps the added object in the
    // item's cell.
    auto* card = new QKControlCard();
    card->setIconText(item.text);
    card->setIconId(item.icon);
    card->setObjType(objTarqObject, objSubtypeTarqObject);
    card->setDescription(item.text);
    card->setTarqClass(item.tarqClass);
    card->setFieldId(item.fieldId);
    card->setObjectId(item.objectId);
    // Deleting or showing an item names it by its object name.
    if (item.kind != sReportItem::classItem)
        card->setObjectName(item.text);
    card->setInstance();
    card->setHelpPanelId(item.helpPanelId);
    return card;
}

// A row counts as changed only when its type is editable and its value control is an entry field
// or multi-line edit with the changed flag set. Containers never count.
bool isChangedControl(const sFieldRow* r) {
    if (!r->valueControl || !isEditableFieldType(r->typeCode))
        return false;
    if (auto* e = dynamic_cast<TsEntryField*>(r->valueControl))
        return e->isChanged();
    if (auto* m = dynamic_cast<TsMultiLineEdit*>(r->valueControl))
        return m->isChanged();
    return false;
}

} // namespace

// Posts the close to the controller when the operator closes the window from its title
// bar; the close goes on.
class QKFieldsWindow::CloseHandler : public TsHandler {
public:
    explicit CloseHandler(QKFieldsWindow* w) : window_(w) {}
    bool dispatchHandlerEvent(TsEvent& e) override {
        if (e.kind == TsEvent::Close)
            window_->tellController();
        return false;
    }

private:
    QKFieldsWindow* window_;
};

// Handles the Find dialog's foundRowEvent by scrolling to the posted grid row; every other event
// passes on.
class QKFieldsWindow::FoundRowHandler : public TsHandler {
public:
    explicit FoundRowHandler(QKFieldsWindow* w) : window_(w) {}
    bool dispatchHandlerEvent(TsEvent& e) override {
        return e.kind == TsEvent::User && e.id == foundRowEvent && window_->scrollToRow(e);
    }

private:
    QKFieldsWindow* window_;
};

QKFieldsWindow::QKFieldsWindow(const sObjectRecord& record, const TsString& report,
                               unsigned long id, std::shared_ptr<QKFieldsShared> shared,
                               TsTargetHandle controller,
                               const std::shared_ptr<QKFieldsRequest>& request,
                               QKFieldsMainSite& site, QKHostSite& host)
    : TsFrameWindow(id), shared_(std::move(shared)), controller_(std::move(controller)),
      closeHandler_(std::make_unique<CloseHandler>(this)),
      foundRowHandler_(std::make_unique<FoundRowHandler>(this)), client_(clientId, this),
      viewPort_(viewPortId, &client_), grid_(gridId, &viewPort_), separator_(separatorId, &client_),
      buttons_(buttonCanvasId, &client_), sendButton_(sendButtonId, &buttons_),
      closeButton_(closeButtonId, &buttons_), helpButton_(helpButtonId, &buttons_), site_(site),
      host_(host) {
    handleEventsFor(this);
    closeHandler_->handleEventsFor(this);
    foundRowHandler_->handleEventsFor(this);
    shared_->setFieldsWindow(this);

    TsString title;
    // Without an object card, the id, name and class stay empty, and the title begins with just
    // the separator.
    if (const QKControlCard* card = record.object) {
        objectId_ = card->objectId();
        objectName_ = card->objectName();
        className_ = card->tarqClass();
        title = card->iconText();
    }
    setText(title + " - " + TsStringTable::get(textFieldsTitle));
    setClient(&client_);
    client_.addToCell(&viewPort_, 1, 1).addToCell(&separator_, 1, 2).addToCell(&buttons_, 1, 3);
    client_.setColumnWidth(1, 0, true).setRowHeight(1, 0, true).setRowHeight(2, 1);
    client_.setRowHeight(3, defaultCell);
    separator_.setMinimumSize({0, 0});
    sendButton_.setText(TsStringTable::get(textSendChangesButton));
    closeButton_.setText(TsStringTable::get(textCloseButton));
    helpButton_.setText(TsStringTable::get(textHelpButton));
    // Columns 1, 3 and 5 are padding; names go in column 2 and values in column 4. Row 1 is top
    // padding.
    grid_.setColumnWidth(1, defaultCell).setColumnWidth(3, defaultCell);
    grid_.setColumnWidth(4, 0, true).setColumnWidth(5, defaultCell);
    grid_.setRowHeight(1, defaultCell);
    // Made before any rows are built, so each container can be handed to it as it is made.
    menuHandler_ = site_.makeItemMenuHandler();

    // From here this window owns the parsed rows; the destructor frees them with freeFieldRows.
    const sFieldReport parsed = parseFieldReport(report);
    rows_ = parsed.rows;

    // Without a request, the window is always wanted.
    auto unwanted = [&] { return request && !request->wanted(); };
    bool cancelled = unwanted();
    if (site_.helpAvailable())
        site_.associateHelp(this);
    // Control ids run on from firstControlId, one for each label and one for each value, in row
    // order.
    unsigned long controlId = firstControlId;
    std::vector<bool> twoRows;
    // Decided for every row up front, because fieldGridRows works out each row's grid position,
    // and the spacer row, from the whole list.
    for (sFieldRow* r = rows_; r; r = r->next)
        twoRows.push_back(fieldControlSpec(r->typeCode).twoRows());
    int spacer = 0;
    std::vector<int> gridRows = fieldGridRows(twoRows, &spacer);
    int n = 0;
    // Wantedness is checked after rows 10, 20 and so on. Once it is false, the loop stops and the
    // remaining rows stay unbuilt.
    for (sFieldRow* r = rows_; r && !cancelled; r = r->next, ++n) {
        buildRow(r, controlId, gridRows[n]);
        if ((n + 1) % cancelCheckEvery == 0)
            cancelled = unwanted();
    }
    // The spacer is sized only when every row was built or there were no rows.
    if (!rows_ || !cancelled)
        grid_.setRowHeight(spacer, defaultCell);
    // Asked once more, so a cancel during the last rows also abandons the window. The controller
    // is sent the close, and closeNow() runs before show(); the thread then skips its loop.
    if (unwanted()) {
        // The operator gave up while the window was being built: never show it.
        abandoned_ = true;
        controller_.sendCommand(cmdCloseFields);
        closeNow();
        return;
    }

    setFont(site_.mainFont());
    TsSize buttons = tsSmallestSize(buttons_);
    TsSize gridSize = tsSmallestSize(grid_);
    TsSize desktop = tsDesktopSize();
    // fieldsWindowSize turns the button row, grid and desktop sizes into the outer size, and the
    // window is then centred on the desktop.
    sSize outer =
        fieldsWindowSize({buttons.width, buttons.height}, {gridSize.width, gridSize.height},
                         {desktop.width, desktop.height});
    sizeTo({outer.width, outer.height});
    tsMoveWindow(this, (desktop.width - outer.width) / 2, (desktop.height - outer.height) / 2);
    setFocus();
    show();
    // Sent only after show(), so the busy window closes once this window is up.
    if (request)
        request->notify(QKFieldsProgress::done);

    // A positive returned-line count leads to a message naming the lines returned and the total
    // lines.
    if (parsed.returnedLines.asInt() > 0) {
        showProgramMessage(
            this,
            TsStringTable::format(textFieldsTruncated, parsed.returnedLines, parsed.totalLines),
            TsMessageBox::okButton, TsMessageBox::informationIcon);
    }
}

QKFieldsWindow::~QKFieldsWindow() {
    retire();
    // Find dialogs go first, since they may still hold a highlighted control. Containers are taken
    // off the menu handler before being destroyed. The rows, which point at the controls, are
    // freed last.
    findDialogs_.clear();
    if (menuHandler_)
        for (auto& c : controls_)
            if (auto* cnr = dynamic_cast<TsCnrCtl*>(c.get()))
                menuHandler_->stopHandlingEventsFor(cnr);
    controls_.clear();
    freeFieldRows(rows_);
}

void QKFieldsWindow::buildRow(sFieldRow* row, unsigned long& controlId, int gridRow) {
    const bool help = site_.helpAvailable();
    // Each row's name is a read-only entry field in column 2 at the row's grid row.
    auto label = std::make_unique<TsEntryField>(controlId++, &grid_);
    label->setLimit(maxFieldNameLength).setReadOnly(true);
    label->setText(row->name);
    // A name cut at either side reads as another field's.
    tsFitWidthToText(*label);
    label->setBackgroundColor(TsColor::paleGray());
    grid_.addToCell(label.get(), 2, static_cast<unsigned long>(gridRow));
    // The row keeps raw pointers to its controls, while controls_ owns them.
    row->labelControl = label.get();
    controls_.push_back(std::move(label));

    const sFieldControlSpec spec = fieldControlSpec(row->typeCode);
    std::unique_ptr<TsWindow> value;
    if (spec.kind == fieldControlEntry) {
        auto e = std::make_unique<TsEntryField>(controlId++, &grid_);
        // A negative limit leaves the entry field's own limit unchanged.
        if (spec.limit >= 0)
            e->setLimit(static_cast<unsigned long>(spec.limit));
        e->setReadOnly(!spec.editable);
        e->setText(row->value);
        // Cleared after the starting text is set, so only the operator's edits mark the row as
        // changed.
        e->setChanged(false);
        // The window opens wide enough for the value, up to the screen's width.
        tsFitWidthToText(*e);
        value = std::move(e);
    } else if (spec.kind == fieldControlMultiLine) {
        auto m = std::make_unique<TsMultiLineEdit>(controlId++, &grid_);
        m->setWordWrap(false);
        m->setTabMovesFocus();
        m->setReadOnly(!spec.editable);
        m->setText(row->value);
        m->setChanged(false);
        value = std::move(m);
    } else {
        auto cnr = std::make_unique<TsCnrCtl>(controlId++, &grid_);
        cnr->showTreeIconView().showSmallIcons();
        for (sItemCell* c = row->items; c; c = c->next)
            c->card = static_cast<QKControlCard*>(cnr->addObject(itemCard(c->item)));
        cnr->sortByText();
        if (menuHandler_)
            menuHandler_->handleEventsFor(cnr.get());
        // For type codes from fieldMethodSpec to fieldObjectLinkList, the first item after sorting
        // is selected and scrolled to.
        if (row->typeCode >= fieldMethodSpec && row->typeCode <= fieldObjectLinkList) {
            std::vector<TsCnrObj*> items = cnr->childrenOf(nullptr);
            if (!items.empty()) {
                cnr->selectOnly(items.front());
                cnr->scrollToObject(items.front());
            }
        }
        value = std::move(cnr);
    }
    value->setBackgroundColor(spec.white ? TsColor::white() : TsColor::paleGray());
    if (help && spec.helpId)
        TsHelpWindow::setHelpId(value.get(), spec.helpId);
    const auto r = static_cast<unsigned long>(gridRow);
    grid_.setRowHeight(r, defaultCell);
    // A two-row value spans grid rows r and r+1 in column 4, and row r+1 gets its own height
    // setting.
    if (spec.twoRows()) {
        grid_.addToCell(value.get(), 4, r, 1, 2);
        grid_.setRowHeight(r + 1, 0, true);
    } else {
        grid_.addToCell(value.get(), 4, r);
    }
    row->valueControl = value.get();
    row->controlKind = spec.kind;
    // The Find dialog posts this grid row back to scroll the row into view.
    row->gridRow = gridRow;
    controls_.push_back(std::move(value));
}

bool QKFieldsWindow::command(TsEvent& event) {
    switch (event.id) {
    case sendButtonId:
        sendChanges();
        return true;
    case closeButtonId:
    // The cancel key closes the window the same way as the Close button: the controller is told
    // first.
    case tsCancelKey:
        closeWindow();
        return true;
    case helpButtonId:
        site_.showHelp(this, helpPanelObjectFields);
        return true;
    case cmdFindField: {
        // Each Find command opens another dialog. All of them stay owned here until the window is
        // destroyed, and lastFindDialog_ points to the newest.
        auto dialog = std::make_unique<QKFieldFindDialog>(rows_, this, site_);
        lastFindDialog_ = dialog.get();
        findDialogs_.push_back(std::move(dialog));
        return true;
    }
    case cmdShowFields:
        // Passed on to the main window, which acts on its current object.
        site_.sendCommand(cmdShowFields);
        return true;
    case cmdUnlink:
        unlink();
        return true;
    case cmdDeleteFromTarq:
        // The delete runs on a thread of its own, on the main window's current object and
        // container, with this window passed along.
        TsThread::start(std::make_shared<QKDeleteObjectJob>(
            host_, sObjectRecord(site_.currentObject(), site_.currentContainer()), this));
        return true;
    case cmdFontDialogs:
        // Taken as handled, with no action.
        return true;
    default:
        return false;
    }
}

bool QKFieldsWindow::scrollToRow(TsEvent& event) {
    // param1 is the posted grid row. The heights of grid rows 1 to row-2 are summed, so the view
    // starts one row above the hit: row 5 sums rows 1, 2 and 3. Rows below 3 scroll to the top.
    const auto row = static_cast<unsigned long>(event.param1);
    int y = 0;
    for (unsigned long r = 1; r + 2 <= row; ++r)
        y += tsRowHeight(grid_, r);
    tsScrollTo(viewPort_, y);
    return true;
}

bool QKFieldsWindow::anyChanged(sFieldRow* rows) {
    for (sFieldRow* r = rows; r; r = r->next)
        if (isChangedControl(r))
            return true;
    return false;
}

QKFieldUpdateList QKFieldsWindow::buildUpdates(sFieldRow* rows) {
    QKFieldUpdateList built;
    // tail points at the next link to fill, so updates are appended in row order without walking
    // the list.
    sFieldUpdate** tail = &built.list;
    for (sFieldRow* r = rows; r; r = r->next) {
        if (!isChangedControl(r))
            continue;
        auto* u = new sFieldUpdate;
        u->objectId = objectId_;
        u->objectName = objectName_;
        u->className = className_;
        u->fieldName = r->name;
        u->typeKeyword = r->typeKeyword;
        u->value = r->valueControl->text();
        // Index-list values are passed through fromEditText before sending.
        if (r->typeCode == fieldIndexList)
            u->value = fromEditText(u->value);
        *tail = u;
        tail = &u->next;
        ++built.count;
    }
    return built;
}

void QKFieldsWindow::sendChanges() {
    // Sending needs something changed, no send already running, and the shared send state taking
    // the list.
    if (!anyChanged(rows_)) {
        message(this, textNothingChanged);
        return;
    }
    if (shared_->send.sendRunning()) {
        message(this, textUpdateRunning);
        return;
    }
    auto [list, count] = buildUpdates(rows_);
    // A refused list is still this window's and is freed here. On success, the controller is asked
    // to send.
    if (!shared_->send.handOver(list, count)) {
        freeFieldUpdates(list);
        message(this, textUpdateRunning);
        return;
    }
    controller_.postCommand(cmdSendFields);
}

void QKFieldsWindow::unlink() {
    // An unlink applies only when the main window's current container is the value control of one
    // of this window's rows and a current object exists.
    TsCnrCtl* cnr = site_.currentContainer();
    auto* card = site_.currentObject();
    sFieldRow* row = rows_;
    while (row && (!cnr || row->valueControl != cnr))
        row = row->next;
    // The menu that issues the unlink belongs to one of this window's containers; from
    // anywhere else there is nothing to unlink.
    if (!row || !card)
        return;
    // The request is written into the shared state with stripped texts, and then the controller is
    // sent cmdUnlink.
    sUnlinkRequest& u = shared_->unlinkRequest;
    u.ownObjectName = objectName_;
    u.ownObjectId = objectId_.stripped();
    u.ownLinkField = row->name.stripped();
    u.otherObjectText = card->description().stripped();
    u.otherObjectId = card->objectId().stripped();
    u.otherLinkField = card->fieldId().stripped();
    u.setOther(cnr, card);
    controller_.sendCommand(cmdUnlink);
}

void QKFieldsWindow::tellController() {
    // Posted, so the controller handles the close in its own turn.
    controller_.postCommand(cmdCloseFields);
}

void QKFieldsWindow::closeWindow() {
    tellController();
    closeNow();
}

void QKFieldsWindowThread::run() {
    auto window = std::make_unique<QKFieldsWindow>(record_, report_, QKFieldsWindow::frameId,
                                                   shared_, controller_, request_, site_, host_);
    // An abandoned window has already closed in its constructor, so no loop runs and the window is
    // destroyed when run() returns.
    if (!window->abandoned())
        TsThread::current()->runMessageLoopWhileOwning();
}
