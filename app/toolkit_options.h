#pragma once
// Qt's own command-line options, which `vexa` hands on whole to the window
// library as the window opens; the command line counts them to tell them
// from its own.

#include <string_view>

// A name follows one dash or two, as Qt takes it.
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
