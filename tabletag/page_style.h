#pragma once
// The record's choices of the page's style: the classic page, or the modern one
// with its header row, caption and the table's look as CSS declarations, which
// the form builds; whether the entries are plain text, in either style; and
// how the answers show: as they are, left out of their cells for a worksheet,
// or folded each under a label that opens it (the modern page's alone).

#include <array>
#include <string>

enum class PageStyle : int { Classic = 0, Html5 = 1 };

// In the order of the window's list.
enum class AnswerShow : int { Shown = 0, Blank = 1, Folded = 2 };

// The declarations of the modern page's CSS, each a run of "name:value;",
// empty where the page keeps what the browser does by itself.
struct ModernLook {
    std::string table;                  // the table's box, border, spacing and font
    std::string cell;                   // every cell of the table's rows
    std::string headerCell;             // the header row's cells
    std::array<std::string, 3> column;  // each column's cells: align and valign
    std::array<std::string, 3> width;   // each column's width, on its COLGROUP or its cells
    std::string stripe;                 // every other row of the body
    std::string blankAnswer;            // the answer cells of a worksheet: their height
};

struct PageChoices {
    PageStyle style = PageStyle::Classic;
    bool entriesAsText = false;  // < > & " as references, line ends inside an entry as <br>
    bool headerRow = false;
    std::array<std::string, 3> headerLabels;  // CP932
    std::string caption;                      // CP932; empty for none
    AnswerShow answers = AnswerShow::Shown;   // never Folded in the classic page
    std::string summaryLabel;                 // CP932; what a folded answer shows
    ModernLook look;
};
