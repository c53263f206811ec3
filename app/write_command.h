#pragma once
// `vexa --write` and `vexa --check`: the write session driven from the
// console, with no window.

#include <vector>

#include "app/command_line.h"

// The window's start-up, then each choice made and each text typed into its
// field, then the write button; the exit status: 0, the failing write's
// status, or one of app/exit_status.h.
int WriteWithoutWindow(const std::vector<TypedText>& typed, const std::vector<ChosenValue>& chosen);

// The same start-up, choices and typing, then the check of the inputs, its
// findings on standard output; the exit status: 0 when both files hold the
// count, else the status the write would end with, or one of app/exit_status.h.
int CheckWithoutWindow(const std::vector<TypedText>& typed, const std::vector<ChosenValue>& chosen);
