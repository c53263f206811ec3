#pragma once
// The generation record: the question count, the prepared attribute fragments, the
// paths and the open files that the page writer merges into one HTML table.

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text_reader.h"
#include "platform/text_writer.h"
#include "tabletag/page_style.h"
#include "tabletag/result.h"

// Asked before an existing page is replaced, with the question's text; true is Yes.
using OverwriteQuestion = std::function<bool(const std::string& question)>;

class CTableTag {
public:
    int m_nCount = 100;
    std::string m_pszWidth;
    std::string m_pszFrame;
    std::string m_pszBorder;
    std::string m_pszRules;
    std::string m_pszBorderColor;
    std::string m_pszBorderColorDark;
    std::string m_pszBorderColorLight;
    std::string m_pszBgColor;
    std::string m_pszCellSpacing;
    std::string m_pszCellPadding;
    std::string m_pszStyle;
    std::string m_pszFontSize;
    std::string m_pszFontFamily;
    std::array<std::string, 3> m_pszColWidth;
    std::array<std::string, 3> m_pszColAlign;
    std::array<std::string, 3> m_pszColVAlign;
    std::string m_pszAnswerPath;
    std::string m_pszQuestionPath;
    std::string m_pszOutputPath;
    PageChoices m_page;
    std::string m_pszExeDir;  // Vexa's folder, which holds dat/ and the pages; ends in its separator
    std::unique_ptr<platform::TextReader> m_fpQuestion;
    std::unique_ptr<platform::TextReader> m_fpAnswer;
    std::unique_ptr<platform::ReplacingTextWriter> m_fpOutput;

    // Count 100, every fragment and path empty, the classic page, Vexa's folder found.
    void Init();
    // The record's values, none of its files: a page written from the copy
    // is the record's, while the record itself may change.
    CTableTag Values() const;
    static std::string DupString(const std::string& text);
    // The number of leading hexadecimal digits of the text, at most 6.
    static int CountHexDigits(const std::string& text);

    // Checks the three paths, opens the inputs, asks before overwriting an
    // existing page and opens the page. On failure nothing stays open.
    TagResult OpenFiles(const OverwriteQuestion& mayOverwrite);
    // Writes the page; on failure (the count report, or an unreadable input or
    // page) closes all three files, the page left as it was before the write.
    // A page of at most `rowLimit` rows, as a preview wants, is written and
    // reported as the first rows of the whole page would be.
    TagResult WriteTable(bool useColgroup, int rowLimit = std::numeric_limits<int>::max());
    // Closes the inputs and puts the finished page in place of the old one;
    // TS_OUTPUT_WRITE_FAILED when the page could not be completed. A second
    // call does nothing and succeeds.
    TagResult CloseFiles();
    // Closes the inputs and drops the unfinished page, the old one left in place.
    void DiscardFiles();

    // A failure of the status, told by the message, naming the file it is
    // about while that file is still open: for 4 and 5 the input's path as
    // given, for 6 and 11 the page's path (never its new file's), with the
    // error of that file; others name no file.
    TagResult Failure(int status, std::string message) const;
};

// One attribute fragment of the TABLE tag: the record's member and the name of
// the attribute it holds.
struct TableFragment {
    std::string CTableTag::*field;
    std::string_view name;
};

// The TABLE tag's fragments, in the order the tag is written.
inline constexpr std::array<TableFragment, 11> kTableFragments = {{
    {&CTableTag::m_pszWidth, "width"},
    {&CTableTag::m_pszBorder, "border"},
    {&CTableTag::m_pszCellSpacing, "cellspacing"},
    {&CTableTag::m_pszCellPadding, "cellpadding"},
    {&CTableTag::m_pszRules, "rules"},
    {&CTableTag::m_pszFrame, "frame"},
    {&CTableTag::m_pszBgColor, "bgcolor"},
    {&CTableTag::m_pszBorderColor, "bordercolor"},
    {&CTableTag::m_pszBorderColorDark, "bordercolordark"},
    {&CTableTag::m_pszBorderColorLight, "bordercolorlight"},
    {&CTableTag::m_pszStyle, "style"},
}};
