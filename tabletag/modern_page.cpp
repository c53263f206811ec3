#include "tabletag/modern_page.h"

#include <cstddef>

#include "platform/cp932.h"
#include "tabletag/text_references.h"

namespace modern_page {

const std::string_view kEnd =
    "\n</tbody>\n"
    "</table>\n"
    "<p class=\"credit\"><i>Vexa is produced by T.Ugawara<br>\n"
    "<a href=\"https://lumentide.example/\">Lumentide</a></i></p>\n"
    "\n<!-- ここまで -->\n"
    "\n</body>\n</html>\n";

const std::string_view kRowEnd = "</td>\n</tr>\n";
const std::string_view kBeforeNumber = "\n<tr>\n<th scope=\"row\">";
const std::string_view kBeforeQuestion = "</th>\n<td>\n";
const std::string_view kBeforeAnswer = "</td>\n<td>\n";
const std::string_view kFoldedRowEnd = "</details>\n</td>\n</tr>\n";

std::string FoldedBeforeAnswer(std::string_view label) {
    return std::string(kBeforeAnswer) + "<details><summary>" + platform::Utf8(AsText(label)) + "</summary>\n";
}

namespace {

constexpr size_t kColumns = 3;

// What the page's own parts look like, whatever the form chose: the caption
// and the header row centred, as both browsers then draw them; the number
// cell as the other cells, the number and its label never broken; the credit
// as the classic page draws it; and on paper the header row on every page, no
// row split.
constexpr std::string_view kOwnRules =
    "caption,thead th{text-align:center}\n"
    "thead th:first-child,tbody th{white-space:nowrap}\n"
    "tbody th{font-weight:normal;text-align:left}\n"
    ".credit{text-align:right;line-height:1;font-size:x-small;font-family:\"Times New Roman\"}\n"
    "@media print{thead{display:table-header-group}tr{break-inside:avoid;page-break-inside:avoid}}\n";

// A rule, or nothing when it declares nothing.
std::string Rule(std::string_view selector, const std::string& declarations) {
    if (declarations.empty()) return {};
    return std::string(selector).append("{").append(declarations).append("}\n");
}

std::string Nth(std::string_view before, size_t c, std::string_view after = {}) {
    return std::string(before)
        .append(":nth-")
        .append(after.empty() ? "child(" : after)
        .append(std::to_string(c + 1))
        .append(")");
}

// The stylesheet, CP932. In COLGROUP mode the widths go on the column groups,
// else on the cells; the alignments always go on the cells, as no browser
// takes them from a column.
std::string StyleSheet(const PageChoices& page, bool useColgroup) {
    const ModernLook& look = page.look;
    std::string sheet = Rule("table", look.table) + Rule("th,td", look.cell) + Rule("thead th", look.headerCell);
    for (size_t c = 0; c < kColumns; ++c) {
        sheet += Rule(Nth("tbody>tr>", c), look.column[c] + (useColgroup ? "" : look.width[c]));
        if (useColgroup) sheet += Rule(Nth("colgroup", c, "of-type("), look.width[c]);
    }
    sheet += Rule("tbody>tr:nth-child(even)", look.stripe);
    if (page.answers == AnswerShow::Blank) sheet += Rule(Nth("tbody>tr>", 2), look.blankAnswer);
    return sheet;
}

// The page's name: the output file's, without its folder and ".htm".
std::string_view Title(std::string_view path) {
    path.remove_prefix(path.rfind('/') + 1);
    constexpr std::string_view kExtension = ".htm";
    if (path.ends_with(kExtension)) path.remove_suffix(kExtension.size());
    return path;
}

std::string TableStart(const CTableTag& tag, bool useColgroup) {
    const PageChoices& page = tag.m_page;
    std::string start = "<table>\n";
    if (!page.caption.empty()) start += "<caption>" + AsText(page.caption) + "</caption>\n";
    if (useColgroup) {
        for (size_t c = 0; c < kColumns; ++c) start += "<colgroup></colgroup>\n";
    }
    if (page.headerRow) {
        start += "<thead>\n<tr>";
        for (const std::string& label : page.headerLabels) start += "<th scope=\"col\">" + AsText(label) + "</th>";
        start += "</tr>\n</thead>\n";
    }
    return start + "<tbody>";
}

}  // namespace

std::string Start(const CTableTag& tag, bool useColgroup) {
    const std::string cp932 = "<title>" + AsText(Title(tag.m_pszOutputPath)) + "</title>\n<style>\n" +
                              StyleSheet(tag.m_page, useColgroup) + std::string(kOwnRules) + "</style>\n";
    return "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n" + platform::Utf8(cp932) +
           "</head>\n<body>\n\n<!-- ここから -->\n\n" + platform::Utf8(TableStart(tag, useColgroup));
}

}  // namespace modern_page
