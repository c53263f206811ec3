#pragma once
// Reads the question file and the answer file as the write would, writing
// nothing, and tells what it found: how far each file's entries go, where
// and why they stop, which lines lose their entry's number to the write, and
// the count that both files can give.

#include <cstddef>
#include <optional>
#include <vector>

#include "tabletag/table_tag.h"

// How a line that is no entry's start looks like one.
enum class NumberLook {
    Later,        // "5. " while a smaller number is to come
    Earlier,      // "2. " again, a number already passed
    NoBlank,      // "3." without the blank after it ("3.foo", "3." alone)
    FullWidth,    // "３．", "３. ", "3．": a full-width digit or full stop
    Indented,     // " 3. ": blanks before the number
    LeadingZero,  // "03. "
};

// A line that looks like an entry's start: where, the number it shows and how.
struct NumberedLine {
    long long line = 0;
    long long number = 0;
    NumberLook look = NumberLook::Later;
};

// A line that begins with its own entry's number again, which the write drops.
struct RepeatedNumber {
    long long line = 0;
    long long number = 0;

    bool operator==(const RepeatedNumber&) const = default;
};

// What one file holds, as the write reads it. Lines count from 1.
struct InputFindings {
    // The entries 1 to `entries` follow each other; 0 when no line begins
    // with "1. ". The lines where the first and the last begin.
    long long entries = 0;
    long long firstLine = 0;
    long long lastLine = 0;
    // The lines of the file, the last one without a line feed included.
    long long lines = 0;
    // The first line after the last entry's start (after the file's start
    // when there is none) that looks like the start of an entry: why the
    // entries stop there, where it is not simply the end of the file.
    std::optional<NumberedLine> stray;
    // The line that began with the number expected next before the last
    // entry did (entries out of order); 0 when none did.
    long long expectedBefore = 0;
    // The lines of the entries the write takes that begin with their entry's
    // own number again (the write drops it): the first kLinesKept, and how many.
    std::vector<RepeatedNumber> ownNumberAgain;
    long long ownNumberAgainCount = 0;
    // The file could not be read to its end: the findings go as far as it was.
    bool unreadable = false;

    static constexpr size_t kLinesKept = 1000;
};

// The check of both files against the count of the record.
struct InputCheck {
    // As the write would end: ok when both files hold the count, else the
    // status and message of the first failure the write would meet.
    TagResult result;
    InputFindings question;
    InputFindings answer;

    // Whether both files were read to their end: the check came to the count,
    // met or not, and the findings are whole.
    bool FilesRead() const {
        return result.Ok() || result.status == TS_TOO_FEW_QUESTIONS || result.status == TS_TOO_FEW_ANSWERS;
    }

    // The count that both files can give.
    long long BothHold() const { return question.entries < answer.entries ? question.entries : answer.entries; }
};

// Opens the record's question and answer files as the write does, reads
// both to their end and closes them. A file that does not open leaves the
// findings empty, as the write would stop there.
InputCheck CheckInputs(CTableTag& tag);
