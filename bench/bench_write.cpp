// Writes the page for a question file and an answer file as the write command
// does (open, write, close), the overwrite question answered Yes, and prints
// the seconds the three steps took.
//
//   bench_write COUNT QUESTION_FILE ANSWER_FILE PAGE

#include <chrono>
#include <cstdio>

#include "bench/bench_record.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s COUNT QUESTION_FILE ANSWER_FILE PAGE\n", argv[0]);
        return 2;
    }
    CTableTag tag = RecordOf(argv);
    tag.m_pszOutputPath = argv[4];
    tag.m_pszWidth = " width=\"100%\"";
    tag.m_pszBorder = " border=\"1\"";
    tag.m_pszColWidth[0] = " width=\"5%\"";

    const auto start = std::chrono::steady_clock::now();
    TagResult result = tag.OpenFiles([](const std::string&) { return true; });
    if (result.Ok()) result = tag.WriteTable(false);
    if (result.Ok()) result = tag.CloseFiles();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!result.Ok()) {
        std::fprintf(stderr, "bench_write: status %d\n", result.status);
        return 1;
    }
    std::printf("%d\n", static_cast<int>(elapsed.count() * 1000));
    return 0;
}
