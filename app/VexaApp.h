#pragma once
// The application object: it opens the main window modally, and the program
// ends when that window does.

class CVexaApp {
public:
    // Runs the main window to its end; false, as there is no loop to start after it.
    bool InitInstance();
};

extern CVexaApp theApp;
