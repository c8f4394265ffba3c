/*
 * Runs the fields Find dialog. Find first restarts the search state and Find next continues it.
 * Each search takes a snapshot of the fields window's rows, asks QKFieldFindState for the next
 * hit, highlights the control (or selects the item), and posts the hit's grid row to the fields
 * window so it scrolls there. The search text and case setting are written to the site before each
 * search, and findNext() reads them back from there. At most one control is cyan at a time; its
 * old colour is kept and restored before each search and on Cancel.
 */
#include "tarq/QKFieldFindDialog.h"

#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tarq/QKFieldsMainSite.h"
#include "tessel/core/TsIds.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/qt/TsMessageBox.h"

namespace {

// The site keeps at most this many search texts, newest first.
constexpr std::size_t historySize = 15;
const TsColor cyan{0, 255, 255};

} // namespace

QKFieldFindDialog::QKFieldFindDialog(sFieldRow* rows, TsFrameWindow* fieldsWindow,
                                     QKFieldsMainSite& site)
    : TsFrameWindow(frameId, nullptr, fieldsWindow, TsFrameWindow::dialogStyle), rows_(rows),
      fieldsWindow_(fieldsWindow), fieldsTarget_(fieldsWindow), client_(clientId, this),
      searchRow_(rowCanvasId, &client_), prompt_(promptId, &searchRow_), text_(textId, &searchRow_),
      optionsRow_(rowCanvasId, &client_), case_(caseId, &optionsRow_),
      buttons_(buttonCanvasId, &client_), findFirst_(findFirstId, &buttons_),
      findNextButton_(findNextId, &buttons_), cancel_(cancelId, &buttons_),
      help_(helpId, &buttons_), site_(site) {
    handleEventsFor(this);
    setClient(&client_);
    client_.addToCell(&searchRow_, 1, 1).addToCell(&optionsRow_, 1, 2).addToCell(&buttons_, 1, 3);
    client_.setColumnWidth(1, 0, true);
    prompt_.setText(TsStringTable::get(textFindPrompt));
    searchRow_.addToCell(&prompt_, 1, 1).addToCell(&text_, 2, 1);
    searchRow_.setColumnWidth(2, 0, true);
    case_.setText(TsStringTable::get(textCaseSensitive));
    optionsRow_.addToCell(&case_, 1, 1);
    findFirst_.setText(TsStringTable::get(textFindFirstButton));
    findNextButton_.setText(TsStringTable::get(textFindNextButton));
    cancel_.setText(TsStringTable::get(textCancelButton));
    help_.setText(TsStringTable::get(textHelpButton));
    // Find next stays disabled until a search has found something.
    findFirst_.setDefault(true);
    findNextButton_.disable();

    {
        // Empty history entries are left out of the list, but the newest entry becomes the
        // starting text even when it is empty.
        std::vector<TsString> history = site.fieldFindHistory();
        for (const TsString& h : history)
            if (!h.isEmpty())
                text_.addAsLast(h);
        if (!history.empty())
            text_.setText(history.front());
        case_.select(site.fieldFindCaseSensitive());
        if (site.helpAvailable())
            site.associateHelp(this);
        setFont(site.mainFont());
    }
    sizeTo(tsSmallestSize(*this));
    centerOnDesktop();
    show();
    text_.setFocus();
}

QKFieldFindDialog::~QKFieldFindDialog() {
    retire();
}

bool QKFieldFindDialog::command(TsEvent& event) {
    switch (event.id) {
    case findFirstId:
        find(true);
        return true;
    case findNextId:
        find(false);
        return true;
    case cancelId:
    // Cancel and the cancel key both restore the highlighted control's colour and save the case
    // setting before closing.
    case tsCancelKey:
        restoreHighlight();
        site_.setFieldFindCaseSensitive(case_.isSelected());
        closeNow();
        return true;
    case helpId:
        site_.showHelp(this, helpPanelFindField);
        return true;
    default:
        return false;
    }
}

void QKFieldFindDialog::find(bool first) {
    // The old highlight goes first, so a search that has an empty text or finds nothing leaves no
    // control cyan.
    restoreHighlight();
    // Only Find first starts over. Find next keeps the position of the last hit, even after a "no
    // more occurrences" message.
    if (first)
        state_.restart();
    site_.setFieldFindCaseSensitive(case_.isSelected());
    const TsString text = text_.text();
    std::vector<TsString> history = site_.fieldFindHistory();
    // Padded with empty texts or cut to historySize, so history[0] exists even when the site has
    // no history.
    history.resize(historySize);
    // A text equal only to the newest entry is not added again. A text found further down is added
    // at the front once more: history {"a","b"} searched for "b" becomes {"b","a","b",...}.
    if (!text.isEmpty() && text != history[0]) {
        text_.insertItem(0, text);
        history.insert(history.begin(), text);
        // Cut back after the insert, which drops the oldest entry.
        history.resize(historySize);
        site_.setFieldFindHistory(history);
    }
    if (text.isEmpty())
        return;
    // With no further hit, the dialog says so and makes Find first the default button again.
    if (!findNext()) {
        TsMessageBox box(this);
        box.setTitle(TsStringTable::get(frameFind));
        box.show(TsStringTable::format(textNoMoreOccurrences, text), TsMessageBox::okButton,
                 TsMessageBox::informationIcon);
        findNextButton_.disable();
        findFirst_.enable();
        findFirst_.setDefault(true);
    }
}

bool QKFieldFindDialog::findNext() {
    std::vector<TsString> history = site_.fieldFindHistory();
    // The pattern is the history's newest entry. When called from find(), that entry is the text
    // just searched for.
    const TsString pattern = history.empty() ? TsString() : history.front();
    const bool caseSensitive = site_.fieldFindCaseSensitive();
    // The rows as they stand now: the operator may have edited values meanwhile.
    std::vector<sFieldFindRow> found;
    // Maps a snapshot index back to its row, since hit.row counts rows in list order.
    std::vector<sFieldRow*> byIndex;
    for (sFieldRow* r = rows_; r; r = r->next) {
        sFieldFindRow f;
        f.name = r->name;
        f.controlKind = r->controlKind;
        // For a container, the texts of its top-level items are searched. For any other value
        // control, its text is searched. A row without a value control offers only its name.
        if (auto* cnr = dynamic_cast<TsCnrCtl*>(r->valueControl)) {
            for (TsCnrObj* o : cnr->childrenOf(nullptr))
                f.items.push_back(o->iconText());
        } else if (r->valueControl) {
            f.value = r->valueControl->text();
        }
        found.push_back(std::move(f));
        byIndex.push_back(r);
    }
    // state_ carries the search position from one call to the next.
    sFieldFindHit hit = state_.findNext(found, pattern, caseSensitive);
    if (!hit.found)
        return false;
    sFieldRow* row = byIndex[hit.row];
    // A name hit highlights the label and a value hit highlights the value control. Any other hit
    // is an item: it is scrolled to and selected only while its index is still within the
    // container's items, and then the container is highlighted.
    if (hit.target == sFieldFindHit::name) {
        highlight(row->labelControl);
    } else if (hit.target == sFieldFindHit::value) {
        highlight(row->valueControl);
    } else if (auto* cnr = dynamic_cast<TsCnrCtl*>(row->valueControl)) {
        std::vector<TsCnrObj*> items = cnr->childrenOf(nullptr);
        if (hit.item < items.size()) {
            cnr->scrollToObject(items[hit.item]);
            cnr->selectOnly(items[hit.item]);
        }
        highlight(cnr);
    }
    // After a hit, Find next becomes the default button, so pressing Enter searches on.
    findNextButton_.enable();
    findNextButton_.setDefault(true);
    findFirst_.setDefault(false);
    // Posted to the fields window through the handle, not sent; that window then scrolls to the
    // row's grid position.
    fieldsTarget_.postUser(foundRowEvent, static_cast<std::uintptr_t>(row->gridRow));
    return true;
}

// Restores the previous control before saving the new one's colour. A null control leaves nothing
// highlighted.
void QKFieldFindDialog::highlight(TsWindow* w) {
    restoreHighlight();
    if (!w)
        return;
    savedColor_ = w->backgroundColor();
    w->setBackgroundColor(cyan);
    highlighted_ = w;
}

void QKFieldFindDialog::restoreHighlight() {
    // The colour is put back only while the fields window is alive, since that window owns its
    // controls. Otherwise only the pointer is cleared.
    if (highlighted_ && fieldsTarget_.alive())
        highlighted_->setBackgroundColor(savedColor_);
    highlighted_ = nullptr;
}
