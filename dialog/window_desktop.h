#pragma once
// The real window back end lives in a shared library of its own, loaded only when
// a window is to be shown, so that the headless program never needs the toolkit.

#include <memory>
#include <string>

#include "dialog/desktop.h"

namespace dialog {

// The window back end, or, where it cannot be had, none and the one-line reason.
struct WindowDesktop {
    std::unique_ptr<Desktop> desktop;
    std::string problem;  // empty when the desktop is there
};

// Loads the window back end from beside the executable, or else from where an
// installation puts it relative to the executable, and connects it to the
// display. None when the library or a display is missing.
WindowDesktop LoadWindowDesktop(int& argc, char** argv);

}  // namespace dialog
