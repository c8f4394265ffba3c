/*
 * Builds the host settings dialog, fills it from the main window and runs it modally inside the
 * constructor, which returns only once it has closed. OK and the title bar's close share one path:
 * validate rewrites the wildcard, accepted may refuse the concatenation character, and apply
 * stores the fields. OK also normalises the identification words and sends the logging state
 * again. Test normalises the same words and starts a logged ping job that reports to the requests
 * site, leaving the dialog open. Ticking logging takes effect at once, through the checkbox's
 * handler.
 */
#include "host/QKHostSettingsDialog.h"

#include "host/QKHostJobs.h"
#include "host/QKHostRequests.h"
#include "host/QKHostWindowSite.h"
#include "host/QKTransactionWindow.h"
#include "host/core/QKHostDialogRules.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsIds.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/qt/TsMessageBox.h"
#include "tessel/qt/TsWindowOps.h"

namespace {
// The typing limit of every field, before some fields get narrower limits further down.
constexpr unsigned long kEntryDefaultLimit = 32;
} // namespace

QKHostSettingsDialog::QKHostSettingsDialog(QKHostWindowSite& site, QKHostSite& requests,
                                           unsigned long id)
    : QKHostDialog(site, id, dialogStyle), requests_(requests), client_(clientId, this),
      fields_(fieldsId, &client_), loggingRow_(loggingRowId, &client_),
      buttonRow_(buttonRowId, &client_, TsSetCanvas::horizontal), hostLabel_(hostLabelId, &fields_),
      portLabel_(portLabelId, &fields_), userLabel_(userLabelId, &fields_),
      passwordLabel_(passwordLabelId, &fields_), linesLabel_(linesLabelId, &fields_),
      wildcardLabel_(wildcardLabelId, &fields_), separatorLabel_(separatorLabelId, &fields_),
      host_(hostId, &fields_), port_(portId, &fields_), user_(userId, &fields_),
      password_(passwordId, &fields_), lines_(linesId, &fields_), wildcard_(wildcardId, &fields_),
      separator_(separatorId, &fields_), logging_(loggingId, &loggingRow_),
      showWindow_(showWindowId, &loggingRow_), ok_(okId, &buttonRow_), test_(testId, &buttonRow_),
      cancel_(cancelId, &buttonRow_), help_(helpId, &buttonRow_) {
    setClient(&client_);

    // Fields, the logging row and the buttons are stacked in column 1, in rows 1 to 3.
    client_.addToCell(&fields_, 1, 1).addToCell(&loggingRow_, 1, 2).addToCell(&buttonRow_, 1, 3);
    client_.setColumnWidth(1, 0, true);

    // One row per field, the label left of its field, with spacing around and between.
    struct Row {
        TsStaticText& label;
        unsigned long text;
        TsEntryField& field;
    } rows[] = {{hostLabel_, textHostNameLabel, host_},
                {portLabel_, textPortLabel, port_},
                {userLabel_, textUserLabel, user_},
                {passwordLabel_, textPasswordLabel, password_},
                {linesLabel_, textMaxLinesLabel, lines_},
                {wildcardLabel_, textWildcardLabel, wildcard_},
                {separatorLabel_, textSeparatorLabel, separator_}};
    // Spacing and content alternate. Labels go in column 2 and fields in column 4, at rows 2, 4,
    // …, 14. After the loop row is 16, so the spacing rows 1 to 15 all get height 4.
    unsigned long row = 2;
    for (Row& r : rows) {
        r.label.setText(TsStringTable::get(r.text));
        fields_.addToCell(&r.label, 2, row).addToCell(&r.field, 4, row);
        r.field.setLimit(kEntryDefaultLimit);
        row += 2;
    }
    // Columns 1, 3 and 5 are the margins and the gap between label and field.
    for (unsigned long c : {1ul, 3ul, 5ul})
        fields_.setColumnWidth(c, 6);
    fields_.setColumnWidth(4, 0, true);
    for (unsigned long r = 1; r <= row; r += 2)
        fields_.setRowHeight(r, 4);

    // The limits stop typing only: a longer stored value shows whole and is stored back
    // whole, so opening and closing the dialog changes nothing.
    host_.setText(site_.hostName());
    port_.setLimit(5);
    port_.setText(site_.port());
    user_.setText(site_.userName());
    user_.setLimit(8);
    password_.hideText(true);
    password_.setText(site_.password());
    password_.setLimit(8);
    lines_.setText(site_.maxLines());
    lines_.setLimit(6);
    // The stored wildcard is shown through the same rewrite that validate applies on closing.
    wildcard_.setText(shownWildcard(site_.wildcard()));
    wildcard_.setLimit(1);
    separator_.setLimit(1);
    separator_.setText(site_.separator());

    logging_.setText(TsStringTable::get(textLogTransactions));
    logging_.select(site_.logTransactions());
    // Clicking stores the setting and tells the transaction window at once, without waiting for
    // OK.
    logging_.onClick([this] { loggingToggled(); });
    showWindow_.setText(TsStringTable::get(textShowTransactionsBox));
    loggingRow_.addToCell(&logging_, 2, 2).addToCell(&showWindow_, 4, 2);
    loggingRow_.setColumnWidth(3, 0, true);
    loggingRow_.setColumnWidth(1, 6).setColumnWidth(5, 6);

    test_.setText(TsStringTable::get(textTestButton));
    finish(client_, ok_, cancel_, help_);
    host_.setFocus();

    // The main window's slot names the dialog only while showModally runs, and is cleared before
    // the constructor returns.
    site_.setHostSettingsDialog(this);
    tsModalToOwner(*this);
    showModally();
    site_.setHostSettingsDialog(nullptr);
}

QKHostSettingsDialog::~QKHostSettingsDialog() {
    retire();
}

TsEntryField& QKHostSettingsDialog::field(unsigned long id) {
    return controlWithId(id, host_);
}

TsPushButton& QKHostSettingsDialog::button(unsigned long id) {
    return controlWithId(id, ok_);
}

bool QKHostSettingsDialog::validate() {
    // Rewrites the wildcard field in place, so that the apply which follows stores the corrected
    // value.
    wildcard_.setText(shownWildcard(wildcard_.text()));
    return true;
}

void QKHostSettingsDialog::normaliseIdentification() {
    // The user name and password go through identificationWord, and the host name is cut to its
    // first word. OK and Test both call this first, so each works with the normalised texts.
    user_.setText(identificationWord(user_.text()));
    password_.setText(identificationWord(password_.text()));
    host_.setText(firstWordOf(host_.text()));
}

bool QKHostSettingsDialog::accepted() {
    // Zero means accepted; any other value is the text id of the reason that is shown.
    const unsigned long refusal = separatorRefusal(separator_.text());
    if (refusal == 0)
        return true;
    TsMessageBox box(this);
    box.setTitle(TsStringTable::get(frameId));
    box.show(TsStringTable::get(refusal), TsMessageBox::okButton, TsMessageBox::errorIcon);
    separator_.setFocus();
    return false;
}

void QKHostSettingsDialog::apply() {
    // The host name is stored stripped, while the port and separator are stored as typed; requests
    // later read the port through portNumber.
    site_.setHostSettings(host_.text().stripped(), port_.text(), separator_.text());
    site_.setTarqViewSettings(user_.text(), password_.text(), lines_.text(), wildcard_.text());
}

void QKHostSettingsDialog::loggingToggled() {
    const bool on = logging_.isSelected();
    site_.setLogTransactions(on);
    // The site is updated before the transaction window is told.
    sendToTransactionWindow(on ? cmdLoggingOn : cmdLoggingOff);
}

// Unlike OK, this path stores the user, password and host without normalising them. Returning true
// on a refusal keeps the dialog open; false lets the close go ahead with the fields already
// stored.
bool QKHostSettingsDialog::titleBarClose() {
    validate();
    if (!accepted())
        return true;
    apply();
    return false;
}

bool QKHostSettingsDialog::command(TsEvent& event) {
    switch (event.id) {
    case okId:
        validate();
        normaliseIdentification();
        if (!accepted())
            return true;
        // Sends the logging state once more whether or not it changed, so the transaction window
        // gets the command even if nothing changed.
        loggingToggled();
        apply();
        closeNow();
        return true;
    case testId:
        normaliseIdentification();
        // The ping uses the field texts as typed, without storing them. It runs on its own thread
        // and reports to requests_, and QKPingLogged puts its progress on the status line.
        TsThread::start(std::make_shared<QKPingJob>(requests_, host_.text(), port_.text(),
                                                    user_.text(), password_.text(), QKPingLogged));
        return true;
    case cancelId:
    // The cancel key acts as Cancel: no field is stored, but a logging change made by the checkbox
    // has already taken effect.
    case tsCancelKey:
        closeNow();
        return true;
    case helpId:
        site_.showHelp(this, helpPanelHostSettings);
        return true;
    case showWindowId:
        // Asks the main window to show the transaction window; the dialog stays open.
        site_.sendCommand(cmdShowTransactions);
        return true;
    default:
        return false;
    }
}
