#pragma once
// What `vexa` is asked to do by its arguments: open the window, or write the page
// without one after typing the given texts into their boxes, or only print its
// usage or version.

#include <span>
#include <string>
#include <vector>

// A text to type into one box of the main window, in UTF-8 as the shell gave it.
struct TypedText {
    int box;
    std::string text;
};

struct CommandLine {
    enum class Action { OpenWindow, Write, Help, Version, Refuse };
    Action action = Action::OpenWindow;
    std::vector<TypedText> typed;  // in the order given
    std::string error;             // one line, when refused
};

// The arguments after the program's name.
CommandLine ParseCommandLine(std::span<char* const> args);

// The whole program: the exit status is 0, the failing write's status, or 2
// for a command line that is refused.
int RunVexa(int argc, char** argv);
