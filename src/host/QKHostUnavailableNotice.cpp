/*
 * Builds the host-unavailable notice as nested multi-cell canvases: picture and note side by side
 * on top, the reminder check box below them, and the OK, settings and help buttons in a horizontal
 * row at the bottom. It then sizes itself to the smallest fit, centres on the desktop and gives OK
 * the focus. Every command that closes the notice first stores the check box into the site, so the
 * reminder setting and its menu check mark agree. Help leaves the notice open.
 */
#include "host/QKHostUnavailableNotice.h"

#include "host/QKHostWindowSite.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsIds.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/qt/TsWindowOps.h"

namespace {
// The note's minimum height is measured with tsNoteHeight at this same width.
constexpr int kNoteWidth = 260;
} // namespace

QKHostUnavailableNotice::QKHostUnavailableNotice(QKHostWindowSite& site, unsigned long id)
    : TsFrameWindow(id, nullptr, site.mainFrame(), dialogStyle), site_(site),
      client_(clientId, this), upper_(upperId, &client_), pictureCanvas_(pictureCanvasId, &upper_),
      picture_(pictureId, &pictureCanvas_), noteCanvas_(noteCanvasId, &upper_),
      note_(noteId, &noteCanvas_), checkRow_(checkRowId, &client_), remind_(remindId, &checkRow_),
      buttonRow_(buttonRowId, &client_, TsSetCanvas::horizontal), ok_(okId, &buttonRow_),
      settings_(settingsId, &buttonRow_), help_(helpId, &buttonRow_) {
    handleEventsFor(this);
    setIcon(iconProgram);
    setClient(&client_);
    site_.associateHelp(this);

    client_.addToCell(&upper_, 1, 1).addToCell(&checkRow_, 1, 2).addToCell(&buttonRow_, 1, 3);
    client_.setColumnWidth(1, 0, true);
    upper_.addToCell(&pictureCanvas_, 1, 1).addToCell(&noteCanvas_, 2, 1);
    upper_.setColumnWidth(2, 0, true);
    pictureCanvas_.addToCell(&picture_, 2, 2);
    // The picture sits in cell (2,2), so columns 1 and 3 and row 1 act as 8-wide margins around
    // it.
    pictureCanvas_.setColumnWidth(1, 8).setColumnWidth(3, 8).setRowHeight(1, 8);
    noteCanvas_.addToCell(&note_, 1, 2);
    noteCanvas_.setColumnWidth(1, 0, true).setColumnWidth(2, 8).setRowHeight(1, 8);
    checkRow_.addToCell(&remind_, 2, 2);
    // The check box sits in cell (2,2), with an 8-wide column to its left and rows of 6 above and
    // below it.
    checkRow_.setColumnWidth(1, 8).setRowHeight(1, 6).setRowHeight(3, 6);

    picture_.setBitmap(bitmapHostUnavailable);
    client_.setFont(site_.mainFont());
    // The note is text to read, never to edit: no caret, no selection, no focus.
    tsMakeNote(note_);
    note_.setBackgroundColor(TsColor::paleGray());
    note_.setText(TsStringTable::get(textHostUnavailableNote));
    note_.setMinimumSize({kNoteWidth, tsNoteHeight(note_, kNoteWidth)});

    remind_.setText(TsStringTable::get(textRemindAtStartup));
    // Starts from the stored setting, so closing without touching the box keeps that setting.
    remind_.select(site_.remindAtStartup());
    ok_.setText(TsStringTable::get(textOkButton));
    settings_.setText(TsStringTable::get(textOpenHostSettingsButton));
    help_.setText(TsStringTable::get(textHelpButton));
    ok_.setDefault();

    // The cancel key arrives as the tsCancelKey command, which command() treats like OK.
    tsAddCancelKey(*this);
    sizeTo(tsSmallestSize(client_));
    centerOnDesktop();
    show();
    activate();
    ok_.setFocus();
}

// Retires before event handling stops for this window.
QKHostUnavailableNotice::~QKHostUnavailableNotice() {
    retire();
    stopHandlingEventsFor(this);
}

QKHostUnavailableNotice* QKHostUnavailableNotice::open(QKHostWindowSite& site) {
    auto* n = new QKHostUnavailableNotice(site);
    // No pointer is kept by the caller's side; the notice deletes itself when it closes.
    n->setAutoDeleteObject();
    return n;
}

TsPushButton& QKHostUnavailableNotice::button(unsigned long id) {
    // Any id other than settingsId or helpId answers the OK button.
    return id == settingsId ? settings_ : id == helpId ? help_ : ok_;
}

void QKHostUnavailableNotice::storeReminder() {
    site_.setRemindAtStartup(remind_.isSelected());
    // The check mark is read back from the site, so the menu shows whatever the site kept.
    site_.checkRemindItem(site_.remindAtStartup());
}

bool QKHostUnavailableNotice::command(TsEvent& event) {
    switch (event.id) {
    case okId:
    case tsCancelKey:
        storeReminder();
        closeNow();
        return true;
    case settingsId:
        storeReminder();
        // The settings dialog is modal: the send returns once it has closed.
        site_.sendCommand(cmdHostCommunications);
        closeNow();
        return true;
    case helpId:
        // Help shows its panel over the notice and leaves it open.
        site_.showHelp(this, helpPanelHostUnavailable);
        return true;
    default:
        // False lets commands this notice does not know pass on.
        return false;
    }
}
