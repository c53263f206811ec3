#pragma once
// The real window back end lives in a shared library of its own, loaded only when
// a window is to be shown, so that the headless program never needs the toolkit.

#include <memory>
#include <string>

#include "dialog/desktop.h"

namespace dialog {

// Loads the window back end from beside the executable, or else from where an
// installation puts it relative to the executable, and connects it to the
// display. Null, with a one-line reason in `whyNot`, when the library or a
// display is missing.
std::unique_ptr<Desktop> LoadWindowDesktop(int& argc, char** argv, std::string& whyNot);

}  // namespace dialog
