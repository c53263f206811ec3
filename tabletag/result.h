#pragma once
// What an operation came to, wherever it ends in a message to the user: the
// page writer's statuses, their messages and the result that carries one. No
// file is opened here, so the settings and the front ends can say that
// something failed without knowing the writer.

#include <array>
#include <string>
#include <utility>

enum TagStatus : int {
    TS_ALL_GREEN = 0,
    TS_NO_QUESTION_FILE = 1,
    TS_NO_ANSWER_FILE = 2,
    TS_NO_OUTPUT_NAME = 3,
    TS_QUESTION_OPEN_FAILED = 4,
    TS_ANSWER_OPEN_FAILED = 5,
    TS_OUTPUT_OPEN_FAILED = 6,
    TS_OVERWRITE_DECLINED = 7,
    TS_INIT_WRITE_FAILED = 8,
    TS_TOO_FEW_QUESTIONS = 9,
    TS_TOO_FEW_ANSWERS = 10,
    TS_OUTPUT_WRITE_FAILED = 11,
    TS_COUNT
};

// The message of each status, in CP932, indexed by its code.
extern const std::array<std::string, TS_COUNT> g_pszStatusMsg;

// A status and, when the user is to be told, the text to tell, in CP932 as
// every text inside the program; the front end converts it where it speaks.
// A declined overwrite has nothing to tell. A failure to open, read or write a
// file names that file, as the program used it, and the system's error.
struct TagResult {
    TagResult() = default;
    TagResult(int code, std::string text) : status(code), message(std::move(text)) {}

    int status = TS_ALL_GREEN;
    std::string message;
    std::string path;  // CP932; empty when no file is to blame
    int error = 0;     // errno; 0 when there is none

    bool Ok() const { return status == TS_ALL_GREEN; }
};
