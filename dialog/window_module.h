#pragma once
// The contract between `vexa` and the window library it loads (from beside
// itself or from where it is installed): the file's name and the one function
// it exports. No toolkit here.

#include <string_view>

#include "dialog/desktop.h"

namespace dialog {

inline constexpr char kWindowModuleFile[] = "libvexa_qt.so";
inline constexpr char kWindowModuleFactory[] = "VexaCreateWindowDesktop";

// Qt's own command-line options, which the program hands on whole to Qt as the
// window opens: a name follows one dash or two, as Qt takes it.
enum class ToolkitValue {
    None,          // -reverse
    Next,          // -platform xcb
    NextOrJoined,  // -style fusion, -style=fusion
    Joined,        // -qmljsdebugger=port:1234
};

struct ToolkitOption {
    std::string_view name;  // without its dashes
    ToolkitValue value;
};

// What QApplication takes, with the X11 names that Qt still reads.
inline constexpr ToolkitOption kToolkitOptions[] = {
    {"style", ToolkitValue::NextOrJoined},
    {"stylesheet", ToolkitValue::NextOrJoined},
    {"widgetcount", ToolkitValue::None},
    {"reverse", ToolkitValue::None},
    {"qmljsdebugger", ToolkitValue::Joined},
    {"platform", ToolkitValue::Next},
    {"platformpluginpath", ToolkitValue::Next},
    {"platformtheme", ToolkitValue::Next},
    {"plugin", ToolkitValue::Next},
    {"qwindowgeometry", ToolkitValue::Next},
    {"qwindowicon", ToolkitValue::Next},
    {"qwindowtitle", ToolkitValue::Next},
    {"session", ToolkitValue::Next},
    {"display", ToolkitValue::Next},
    {"geometry", ToolkitValue::Next},
    {"title", ToolkitValue::Next},
    {"icon", ToolkitValue::Next},
    {"name", ToolkitValue::Next},
    {"visual", ToolkitValue::Next},
    {"nograb", ToolkitValue::None},
    {"dograb", ToolkitValue::None},
    {"testability", ToolkitValue::None},
};

// Connects to the display and returns a desktop the caller owns. `argc` and
// `argv` must outlive it. A display that cannot be reached ends the program with
// a one-line reason on standard error and exit status 1.
extern "C" using CreateWindowDesktopFunction = Desktop * (int* argc, char** argv);

}  // namespace dialog
