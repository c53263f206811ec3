#pragma once
// What the program says when Vexa's folder cannot serve: one line for the
// console, a message box for the window.

#include <string>

#include "platform/paths.h"

// "vexa: ..." with the folder's name, in UTF-8.
std::string FolderProblemLine(const platform::ProgramFolder& folder);

// The box's text in CP932; without the name, which CP932 may not hold.
std::string FolderProblemMessage(platform::FolderProblem problem);
