#pragma once
// The application object: it opens the main window modally, and the program
// ends when that window does.

#include "platform/paths.h"

class CVexaApp {
public:
    // Runs the main window to its end; false, as there is no loop to start after it.
    bool InitInstance();

    // The window in Vexa's folder, or, where that folder cannot serve, a message
    // box that says so instead; the program's exit status.
    int Run(const platform::ProgramFolder& folder);
};

extern CVexaApp theApp;
