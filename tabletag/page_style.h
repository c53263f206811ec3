#pragma once
// The record's choices of the page's style: the classic page, or the modern one
// with its header row, caption and the table's look as CSS declarations, which
// the form builds; and whether the entries are plain text, in either style.

#include <array>
#include <string>

enum class PageStyle : int { Classic = 0, Html5 = 1 };

// The declarations of the modern page's CSS, each a run of "name:value;",
// empty where the page keeps what the browser does by itself.
struct ModernLook {
    std::string table;                  // the table's box, border, spacing and font
    std::string cell;                   // every cell of the table's rows
    std::string headerCell;             // the header row's cells
    std::array<std::string, 3> column;  // each column's cells: align and valign
    std::array<std::string, 3> width;   // each column's width, on its COLGROUP or its cells
    std::string stripe;                 // every other row of the body
};

struct PageChoices {
    PageStyle style = PageStyle::Classic;
    bool entriesAsText = false;  // < > & " as references, line ends inside an entry as <br>
    bool headerRow = false;
    std::array<std::string, 3> headerLabels;  // CP932
    std::string caption;                      // CP932; empty for none
    ModernLook look;
};
