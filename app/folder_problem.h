#pragma once
// What the program says when Vexa's folder cannot serve: one line for the
// console, a message box for the window.

#include <string>

#include "platform/paths.h"
#include "tabletag/table_tag.h"

// Each with the exit status kExitFolderUnusable.
// For the console: "vexa: ..." with the folder's name, in UTF-8.
TagResult FolderProblemLine(const platform::ProgramFolder& folder);

// For the box: its text in CP932, without the name, which CP932 may not hold.
TagResult FolderProblemMessage(platform::FolderProblem problem);
