// QKHostSettingsDialog: how the program reaches the host server and talks to TARQView.
//
// The operator sets the host name, port, TARQView user name and password, the maximum
// number of report lines, the TARQView wildcard, the line concatenation character of
// KORALT source and whether host transactions are logged; Test pings the host with the
// values as typed (reporting through the host requests' site it was handed), and a button
// brings up the host transaction window. The values live in the main window; the dialog
// reads them when it opens and writes them back on OK or on the title bar's close,
// refusing only a concatenation character with which written source would not read back.
// Stored values longer than a field's limit show whole.
//
// The dialog is modal to the main window alone (the transaction window and the
// host-unavailable notice stay usable) and runs inside its constructor:
//
//   QKHostSettingsDialog dialog(site, requests);   // returns once it has closed
//
// While it is open the main window's slot names it, so that a second "Host
// communications" command gives it the focus instead of building another.
#pragma once

#include "host/QKHostDialog.h"
#include "model/core/QKIds.h"
#include "tessel/qt/TsCanvas.h"

class QKHostSite;

class QKHostSettingsDialog : public QKHostDialog {
public:
    enum Id : unsigned long {
        frameId = frameHostSettings,
        clientId = 2086,
        fieldsId = 2087,
        loggingRowId = 2088,
        loggingId = 2090,
        buttonRowId = 2091,
        okId = 2092,
        testId = 2093,
        cancelId = 2094,
        helpId = 2095,
        hostLabelId = 2096,
        portLabelId = 2097,
        hostId = 2098,
        portId = 2099,
        userLabelId = 2100,
        passwordLabelId = 2101,
        linesLabelId = 2102,
        wildcardLabelId = 2103,
        userId = 2104,
        passwordId = 2105,
        linesId = 2106,
        wildcardId = 2107,
        showWindowId = 2108,
        separatorLabelId = 2109,
        separatorId = 2110,
    };

    // Builds the dialog, fills it from the main window and runs it; returns once closed.
    // Test's ping reports to requests.
    QKHostSettingsDialog(QKHostWindowSite& site, QKHostSite& requests, unsigned long id = frameId);
    ~QKHostSettingsDialog() override;

    // Always true: puts "*" in place of a wildcard that cannot be one.
    bool validate();
    // Writes the fields into the main window.
    void apply();
    void loggingToggled();

    TsEntryField& field(unsigned long id);
    TsCheckBox& logging() { return logging_; }
    TsPushButton& button(unsigned long id);

protected:
    bool command(TsEvent& event) override;
    // The title bar's close: stores the fields; true keeps the dialog open (a refused value).
    bool titleBarClose() override;

private:
    void normaliseIdentification();
    // Shows why the concatenation character is refused and puts the focus on it; false
    // when refused.
    bool accepted();

    QKHostSite& requests_;
    TsMultiCellCanvas client_;
    TsMultiCellCanvas fields_;
    TsMultiCellCanvas loggingRow_;
    TsSetCanvas buttonRow_;
    TsStaticText hostLabel_, portLabel_, userLabel_, passwordLabel_, linesLabel_, wildcardLabel_,
        separatorLabel_;
    TsEntryField host_, port_, user_, password_, lines_, wildcard_, separator_;
    TsCheckBox logging_;
    TsPushButton showWindow_;
    TsPushButton ok_, test_, cancel_, help_;
};
