#pragma once
// The modern page around its rows: HTML5 in UTF-8, the table's look in its
// stylesheet, a header row and a caption that screen readers announce.

#include <string>
#include <string_view>

#include "tabletag/table_tag.h"

namespace modern_page {

// The page up to its first row, in UTF-8 with "\n" line ends: the head with
// the title and the stylesheet, the start marker, the table's start, its
// caption, column groups and header row, and the start of its body.
std::string Start(const CTableTag& tag, bool useColgroup);

// The rest after the last row: the body's and the table's end, the credit and the end marker.
extern const std::string_view kEnd;

// The pieces of a row around its number and entries.
extern const std::string_view kRowEnd;
extern const std::string_view kBeforeNumber;
extern const std::string_view kBeforeQuestion;
extern const std::string_view kBeforeAnswer;
// The same of a folded answer, inside its <details> under its label (CP932).
std::string FoldedBeforeAnswer(std::string_view label);
extern const std::string_view kFoldedRowEnd;

}  // namespace modern_page
