#include "app/open_window.h"

#include <string>
#include <utility>

#include "app/console_voice.h"
#include "app/exit_status.h"
#include "app/vexa_app.h"
#include "dialog/window_desktop.h"
#include "platform/paths.h"

int OpenWindow(int& argc, char** argv) {
    dialog::WindowDesktop window = dialog::LoadWindowDesktop(argc, argv);
    if (!window.desktop) {
        PrintError("vexa: " + window.problem + "; vexa --write writes the page without a window");
        return kExitWindowUnavailable;
    }
    dialog::InstallDesktop(std::move(window.desktop));
    const int status = theApp.Run(platform::VexaFolder());
    // The window back end goes while the program still runs, not among its statics.
    dialog::InstallDesktop(nullptr);
    return status;
}
