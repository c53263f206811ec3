#pragma once
// What `vexa` ends with besides the statuses of the write (0 to 11, TagStatus;
// 1 also when the window cannot open), and the one line that only the console
// tells with such an ending.

#include <string>

enum ExitStatus : int {
    kExitWindowUnavailable = 1,    // without --write: the window cannot open
    kExitStoredValueRefused = 12,  // the stored form holds a colour its box refuses
    kExitUsage = 64,               // the command line cannot be taken
    kExitFolderUnusable = 78,      // Vexa's own folder cannot serve
};

// A line for standard error, in UTF-8 as the console speaks (it may name what
// CP932 cannot hold: an argument, a folder), and the exit status after it.
struct ConsoleLine {
    int status = 0;
    std::string line;

    bool Ok() const { return status == 0; }
};
