#include "app/vexa_app.h"

#include "app/folder_problem.h"
#include "app/vexa_dlg.h"
#include "dialog/desktop.h"
#include "tabletag/table_tag.h"

CVexaApp theApp;

// How the window ends (OK or Cancel) changes nothing: only the write command saves.
bool CVexaApp::InitInstance() {
    CVexaDlg dlg;
    dlg.DoModal();
    return false;
}

int CVexaApp::Run(const platform::ProgramFolder& folder) {
    if (!folder.Usable()) {
        const TagResult failure = FolderProblemMessage(folder.problem);
        dialog::ShowMessage(failure.message, dialog::kMbIconStop);
        return failure.status;
    }
    InitInstance();
    return 0;
}
