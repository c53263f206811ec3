// Checks a question file and an answer file as the check command does,
// writing nothing, and prints the entries it found in each and the status
// the write would end with, so that a timed run is known to have read them.
//
//   bench_check COUNT QUESTION_FILE ANSWER_FILE

#include <cstdio>

#include "bench/bench_record.h"
#include "tabletag/input_check.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s COUNT QUESTION_FILE ANSWER_FILE\n", argv[0]);
        return 2;
    }
    CTableTag tag = RecordOf(argv);
    const InputCheck check = CheckInputs(tag);
    std::printf("%lld %lld %d\n", check.question.entries, check.answer.entries, check.result.status);
    return check.result.Ok() ? 0 : 1;
}
