#pragma once
// What the check of the inputs found, as the user is told it: on the console
// a line for each finding (FILE:LINE: what), then the count that both files
// hold; in the window a short report in Japanese.

#include <string>

#include "tabletag/input_check.h"

// The console's lines, in UTF-8, each ended by a line feed; the files named
// by their paths in the record.
std::string CheckLines(const InputCheck& check, const CTableTag& tag);

// The window's report, in CP932, of at most kWindowRepeats repeated numbers a file.
std::string CheckReport(const InputCheck& check, const CTableTag& tag);
inline constexpr size_t kWindowRepeats = 3;
