#pragma once
// What the program says when Vexa's folder cannot serve: one line for the
// console, a message box for the window; either ends with kExitFolderUnusable.

#include <string>

#include "app/exit_status.h"
#include "platform/paths.h"

// For the console: "vexa: ..." with the folder's name, in UTF-8.
ConsoleLine FolderProblemLine(const platform::ProgramFolder& folder);

// For the box: its text in CP932, without the name, which CP932 may not hold.
std::string FolderProblemMessage(platform::FolderProblem problem);
