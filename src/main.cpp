// The program entry: builds the main window and runs the message loop until it closes.
#include "gui/QKMainWindow.h"
#include "gui/QKPasswordStore.h"
#include "gui/core/QKCommandLine.h"
#include "model/core/QKIds.h"
#include "tessel/qt/TsApplication.h"

int main(int argc, char* argv[]) {
    const QKCommandLine options =
        argc > 1 ? parseCommandLine(joinCommandLine(argc, argv)) : QKCommandLine();

    TsApplication::ensure();
    // The program's state, owned here and lent to the window and whatever it opens: the
    // settings (the window loads the profile into them when built and writes them back at
    // exit), the built trees as a document, and what the run knows of the host. The
    // settings keep the TARQView password in the desktop's keyring when the session has
    // one, else under a key file beside the profile.
    const std::unique_ptr<QKKeyring> keyring = desktopKeyring();
    QKSettingsStore settings(keyring.get());
    QKDocument document;
    QKHostSession session;
    QKMainWindow window(settings, document, session, frameMain, options.host, options.port,
                        options.personality);
    window.show();
    window.setFocus();

    TsApplication::run(&window);
    return 0;
}
