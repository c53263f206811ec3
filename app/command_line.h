#pragma once
// What `vexa` is asked to do by its arguments: open the window, or write the
// page or check its inputs without one after typing the given texts into
// their fields, or only print its usage or version.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/exit_status.h"
#include "form/fields.h"

// A text to type into one field of the form, in CP932 as its box holds it.
struct TypedText {
    const form::TextField* field;
    std::string text;
};

struct CommandLine {
    enum class Action { OpenWindow, Write, Check, Help, Version };
    Action action = Action::OpenWindow;
    std::vector<TypedText> typed;  // in the order given
    // Not Ok when the arguments cannot be taken: kExitUsage and the line that
    // says why; then the action is not to be done.
    ConsoleLine refusal;
};

// The arguments after the program's name. A relative question or answer path is
// made absolute from the working folder, so that the stored path works from any.
CommandLine ParseCommandLine(std::span<char* const> args);

// What -h prints, and what follows a refusal.
std::string_view Usage();
