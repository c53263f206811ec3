#pragma once
// What the user is told about the copies of old bytes that a rewrite in place
// of the page or the settings file makes: one it had to leave, and those that
// an interrupted run left, which the start puts back or removes.

#include <vector>

#include "platform/text_writer.h"
#include "tabletag/result.h"

// The result of a commit with what the copy it left adds: for a damaged file,
// the line that says so and names the copy, after the failure's message; for
// a copy that could not be removed, a line naming it, with the removal's
// error (status 0 where the write succeeded, which the caller tells all the same).
TagResult WithLeftCopy(TagResult result, const platform::ReplacingTextWriter::LeftCopy& left);

// Puts back the old bytes of each file that a run ended in the middle of its
// rewrite, or removes the copy where the file is whole (old or new), in Vexa's
// folder and its dat/: a result for each, of status 0, its message one line
// naming the file, and for a copy that could not be put back or removed, the
// file it is about and the system's error.
std::vector<TagResult> RecoverInterruptedWrites();
