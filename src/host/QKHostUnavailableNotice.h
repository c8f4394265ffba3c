// QKHostUnavailableNotice: the note that the host cannot be reached with the current
// host communications settings.
//
// The silent start-up ping sends the main window cmdHostUnavailable when the host does not
// answer, and the main window opens this notice. It lets the operator switch the
// start-up reminder off (so that later starts do not ping) and leads into the host
// communications settings. It is modeless and deletes itself when it closes; the main
// window keeps no reference to it.
//
//   QKHostUnavailableNotice::open(site);
#pragma once

#include "model/core/QKIds.h"
#include "tessel/qt/TsBitmapControl.h"
#include "tessel/qt/TsCanvas.h"
#include "tessel/qt/TsControls.h"
#include "tessel/qt/TsFrameWindow.h"

class QKHostWindowSite;

class QKHostUnavailableNotice : public TsFrameWindow, public TsCommandHandler {
public:
    enum Id : unsigned long {
        frameId = frameHostUnavailable,
        clientId = 2250,
        upperId = 2251,
        pictureCanvasId = 2252,
        noteCanvasId = 2253,
        checkRowId = 2254,
        buttonRowId = 2255,
        remindId = 2256,
        okId = 2257,
        settingsId = 2258,
        helpId = 2259,
        noteId = 2260,
        pictureId = 2261,
    };

    // Builds the notice, gives it the focus and shows it; returns at once.
    QKHostUnavailableNotice(QKHostWindowSite& site, unsigned long id = frameId);
    ~QKHostUnavailableNotice() override;
    // A notice that deletes itself when it closes.
    static QKHostUnavailableNotice* open(QKHostWindowSite& site);

    TsCheckBox& remind() { return remind_; }
    TsMultiLineEdit& note() { return note_; }
    TsPushButton& button(unsigned long id);

protected:
    bool command(TsEvent& event) override;

private:
    void storeReminder();

    QKHostWindowSite& site_;
    TsMultiCellCanvas client_;
    TsMultiCellCanvas upper_;
    TsMultiCellCanvas pictureCanvas_;
    TsBitmapControl picture_;
    TsMultiCellCanvas noteCanvas_;
    TsMultiLineEdit note_;
    TsMultiCellCanvas checkRow_;
    TsCheckBox remind_;
    TsSetCanvas buttonRow_;
    TsPushButton ok_, settings_, help_;
};
