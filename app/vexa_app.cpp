#include "app/vexa_app.h"

#include "app/exit_status.h"
#include "app/folder_problem.h"
#include "app/vexa_dlg.h"
#include "dialog/desktop.h"

CVexaApp theApp;

// How the window ends (OK or Cancel) changes nothing: only the write command saves.
bool CVexaApp::InitInstance() {
    CVexaDlg dlg;
    dlg.DoModal();
    return false;
}

int CVexaApp::Run(const platform::ProgramFolder& folder) {
    if (!folder.Usable()) {
        dialog::ShowMessage(FolderProblemMessage(folder.problem), dialog::kMbIconStop);
        return kExitFolderUnusable;
    }
    InitInstance();
    return 0;
}
