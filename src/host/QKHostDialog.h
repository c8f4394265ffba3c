// QKHostDialog: what the host's modal dialogs (host communications settings, open from
// host, save to host) share: owned by the main window, tied to help, OK, Cancel and Help
// buttons with the usual texts, Esc as Cancel, sized to their controls and centred, and
// a say in what the title bar's close does.
//
//   class QKMyDialog : public QKHostDialog {
//       QKMyDialog(QKHostWindowSite& site) : QKHostDialog(site, 2085, dialogStyle), ... {
//           setClient(&client_);
//           ...                                 // the controls
//           finish(client_, ok_, cancel_, help_);
//       }
//       bool titleBarClose() override;           // true keeps the dialog open
//   };
#pragma once

#include "tessel/qt/TsControls.h"
#include "tessel/qt/TsFrameWindow.h"

class QKHostWindowSite;

class QKHostDialog : public TsFrameWindow, public TsCommandHandler {
public:
    ~QKHostDialog() override;

protected:
    QKHostDialog(QKHostWindowSite& site, unsigned long frameId, unsigned long style);

    // Ends the constructor: the button texts, OK the default button, the main window's
    // font, Esc, the size the client asks for, centred on the desktop.
    void finish(TsWindow& client, TsPushButton& ok, TsPushButton& cancel, TsPushButton& help);

    // The dialog's control of that id and kind, else the fallback.
    template <class T> T& controlWithId(unsigned long id, T& fallback) {
        auto* c = dynamic_cast<T*>(windowWithId(id));
        return c ? *c : fallback;
    }

    // The title bar's close; true keeps the dialog open.
    virtual bool titleBarClose() { return false; }

    QKHostWindowSite& site_;

private:
    class CloseHandler : public TsHandler {
    public:
        explicit CloseHandler(QKHostDialog& d) : dialog(d) {}
        bool dispatchHandlerEvent(TsEvent& e) override {
            return e.kind == TsEvent::Close && dialog.titleBarClose();
        }
        QKHostDialog& dialog;
    } closeHandler_{*this};
};
