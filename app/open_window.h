#pragma once
// `vexa` without --write: the window library loaded and the main window run
// on it to its end.

// The exit status: 0, or 1 with a line on standard error when no window can
// open, or kExitFolderUnusable.
int OpenWindow(int& argc, char** argv);
