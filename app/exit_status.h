#pragma once
// What `vexa` ends with besides the statuses of the write (0 to 11, TagStatus).

enum ExitStatus : int {
    kExitStoredValueRefused = 12,  // the stored form holds a colour its box refuses
    kExitUsage = 64,               // the command line cannot be taken
    kExitFolderUnusable = 78,      // Vexa's own folder cannot serve
};
