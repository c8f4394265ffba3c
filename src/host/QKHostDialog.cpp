/*
 * Sets up and tears down the frame shared by the host dialogs. The dialog handles its own
 * commands, and a second handler watches for the title bar's close.
 */
#include "host/QKHostDialog.h"

#include "host/QKHostWindowSite.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsFormParts.h"

QKHostDialog::QKHostDialog(QKHostWindowSite& site, unsigned long frameId, unsigned long style)
    : TsFrameWindow(frameId, nullptr, site.mainFrame(), style), site_(site) {
    handleEventsFor(this);
    // The close handler returns titleBarClose's answer, so an override that returns true swallows
    // the close event and keeps the dialog open.
    closeHandler_.handleEventsFor(this);
    setIcon(iconProgram);
    site_.associateHelp(this);
}

QKHostDialog::~QKHostDialog() {
    retire();
    // The handlers come off in the reverse of the order they were attached.
    closeHandler_.stopHandlingEventsFor(this);
    stopHandlingEventsFor(this);
}

void QKHostDialog::finish(TsWindow& client, TsPushButton& ok, TsPushButton& cancel,
                          TsPushButton& help) {
    ok.setText(TsStringTable::get(textOkButton));
    cancel.setText(TsStringTable::get(textCancelButton));
    help.setText(TsStringTable::get(textHelpButton));
    ok.setDefault();
    client.setFont(site_.mainFont());
    tsAddCancelKey(*this);
    // The dialog is sized to the smallest size the client needs before centring, so the centring
    // uses the final size.
    sizeTo(tsSmallestSize(client));
    centerOnDesktop();
}
