// Writes the page for a question file and an answer file as the write command
// does (open, write, close), the overwrite question answered Yes, and prints
// the seconds the three steps took. With `html5`, the modern page, with a
// header row and a table's look as the form makes them; then `blank` or
// `folded` for a worksheet or folded answers (`shown` is the page of old),
// and `text` for the entries taken as plain text.
//
//   bench_write COUNT QUESTION_FILE ANSWER_FILE PAGE [classic|html5 [shown|blank|folded [text]]]

#include <array>
#include <chrono>
#include <cstdio>
#include <string_view>

#include "bench/bench_record.h"

namespace {

// The words for the answers' choices, in the order of AnswerShow.
constexpr std::array<std::string_view, 3> kAnswers = {"shown", "blank", "folded"};

int AnswersIndex(std::string_view word) {
    for (size_t i = 0; i < kAnswers.size(); ++i) {
        if (word == kAnswers[i]) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view style = argc >= 6 ? argv[5] : "classic";
    const int answers = argc >= 7 ? AnswersIndex(argv[6]) : 0;
    const bool asText = argc == 8 && std::string_view(argv[7]) == "text";
    if (argc < 5 || argc > 8 || (style != "classic" && style != "html5") || answers < 0 || (argc == 8 && !asText)) {
        std::fprintf(stderr,
                     "usage: %s COUNT QUESTION_FILE ANSWER_FILE PAGE [classic|html5 [shown|blank|folded [text]]]\n",
                     argv[0]);
        return 2;
    }
    const bool modern = style == "html5";
    CTableTag tag = RecordOf(argv);
    tag.m_pszOutputPath = argv[4];
    tag.m_pszWidth = " width=\"100%\"";
    tag.m_pszBorder = " border=\"1\"";
    tag.m_pszColWidth[0] = " width=\"5%\"";
    if (modern) {
        tag.m_page.style = PageStyle::Html5;
        tag.m_page.headerRow = true;
        tag.m_page.headerLabels = {"No.", "Q", "A"};
        tag.m_page.look.table = "border-width:1px;border-style:outset;border-color:#808080;width:100%;";
        tag.m_page.look.cell = "border-width:1px;border-style:inset;border-color:#808080;";
        tag.m_page.look.width[0] = "width:40px;";
        tag.m_page.look.blankAnswer = "height:80px;";
        tag.m_page.summaryLabel = "A";
    }
    tag.m_page.answers = static_cast<AnswerShow>(answers);
    tag.m_page.entriesAsText = asText;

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
