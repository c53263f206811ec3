#pragma once
// What `vexa` is asked to do by its arguments: open the window, or write the page
// without one after typing the given texts into their boxes, or only print its
// usage or version.

#include <span>
#include <string>
#include <vector>

#include "tabletag/table_tag.h"

// A text to type into one box of the main window, in CP932 as the box holds it.
struct TypedText {
    int box;
    std::string text;
};

struct CommandLine {
    enum class Action { OpenWindow, Write, Help, Version };
    Action action = Action::OpenWindow;
    std::vector<TypedText> typed;  // in the order given
    // Not Ok when the arguments cannot be taken: kExitUsage and the line that
    // says why, for the console (UTF-8); then the action is not to be done.
    TagResult refusal;
};

// The arguments after the program's name. A relative question or answer path is
// made absolute from the working folder, so that the stored path works from any.
CommandLine ParseCommandLine(std::span<char* const> args);

// The whole program: the exit status is 0, the failing write's status, or one of
// those of app/exit_status.h.
int RunVexa(int argc, char** argv);
