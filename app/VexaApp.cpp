#include "app/VexaApp.h"

#include "app/VexaDlg.h"

CVexaApp theApp;

// How the window ends (OK or Cancel) changes nothing: only the write command saves.
bool CVexaApp::InitInstance() {
    CVexaDlg dlg;
    dlg.DoModal();
    return false;
}
