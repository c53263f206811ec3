#pragma once
// What `vexa` is asked to do by its arguments: open the window, or write the
// page or check its inputs without one after typing the given texts into
// their fields and making the given choices, or only print its usage or
// version.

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

// An item of a list, or the state of a check box, to choose in the form.
struct ChosenValue {
    const form::ListField* list;    // null for a check box
    const form::CheckField* check;  // null for a list
    int value;                      // the item's index, or the box's state
};

struct CommandLine {
    enum class Action { OpenWindow, Write, Check, Help, Version };
    Action action = Action::OpenWindow;
    std::vector<TypedText> typed;  // in the order given
    std::vector<ChosenValue> chosen;
    // Not Ok when the arguments cannot be taken: kExitUsage and the line that
    // says why; then the action is not to be done.
    ConsoleLine refusal;
};

// The arguments after the program's name. A relative question or answer path is
// made absolute from the working folder, so that the stored path works from any.
CommandLine ParseCommandLine(std::span<char* const> args);

// What -h prints, and what follows a refusal.
std::string_view Usage();
