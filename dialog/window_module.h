#pragma once
// The contract between `vexa` and the window library it loads (from beside
// itself or from where it is installed): the file's name and the one function
// it exports. No toolkit here.

#include "dialog/desktop.h"

namespace dialog {

inline constexpr char kWindowModuleFile[] = "libvexa_qt.so";
inline constexpr char kWindowModuleFactory[] = "VexaCreateWindowDesktop";

// Connects to the display and returns a desktop the caller owns. `argc` and
// `argv` must outlive it. A display that cannot be reached ends the program with
// a one-line reason on standard error and exit status 1.
extern "C" using CreateWindowDesktopFunction = Desktop * (int* argc, char** argv);

}  // namespace dialog
