/*
 * Turns the form's text boxes, lists and flags into HTML attribute fragments held in m_tag, where
 * an empty fragment means the attribute is left out. UpdateAllAttrs runs the rules of
 * kRebuildSteps in table order, and a rule overwrites or clears its own fields, so nothing from an
 * earlier run survives it. The rules depend on one another in one place: the page step reads the
 * font size that the style step stored. The question count and the file paths are outside that
 * table and have their own methods.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "form/fields.h"
#include "form/fragment.h"
#include "form/vexa_form.h"
#include "platform/numbers.h"

namespace {

// With a border of exactly "0" the table has no border, so nothing that draws one is written.
constexpr std::array kDroppedWithoutBorder = {
    &CTableTag::m_pszFrame,
    &CTableTag::m_pszRules,
    &CTableTag::m_pszBorderColor,
    &CTableTag::m_pszBorderColorDark,
    &CTableTag::m_pszBorderColorLight,
};

// Columns are numbered from 1 here, while the field tables and the arrays in m_tag start at 0.
bool IsColumn(int column) { return column >= 1 && column <= 3; }
// Needs a column that passed IsColumn: 0 would wrap round to a huge index.
size_t ColumnIndex(int column) { return static_cast<size_t>(column - 1); }

}  // namespace

namespace form {

// UpdatePageAttrs has to stay after UpdateStyleAttr, because the look it builds copies
// m_tag.m_pszFontSize; placed earlier, it would carry the size of the previous run.
const std::array<RebuildStep, 16> kRebuildSteps = {{
    {[](CVexaForm& f) { f.UpdateWidthAttr(); }, true},
    {[](CVexaForm& f) { f.UpdateCellSpacingAttr(); }, true},
    {[](CVexaForm& f) { f.UpdateCellPaddingAttr(); }, true},
    {[](CVexaForm& f) { f.UpdateBgColorAttr(); }, true},
    {[](CVexaForm& f) { f.UpdateBorderAttrs(); }, false},
    {[](CVexaForm& f) { f.UpdateStyleAttr(); }, false},
    {[](CVexaForm& f) { f.UpdateColWidthAttr(1); }, true},
    {[](CVexaForm& f) { f.UpdateColWidthAttr(2); }, true},
    {[](CVexaForm& f) { f.UpdateColWidthAttr(3); }, true},
    {[](CVexaForm& f) { f.UpdateColAlignAttr(1); }, false},
    {[](CVexaForm& f) { f.UpdateColVAlignAttr(1); }, false},
    {[](CVexaForm& f) { f.UpdateColAlignAttr(2); }, false},
    {[](CVexaForm& f) { f.UpdateColVAlignAttr(2); }, false},
    {[](CVexaForm& f) { f.UpdateColAlignAttr(3); }, false},
    {[](CVexaForm& f) { f.UpdateColVAlignAttr(3); }, false},
    {[](CVexaForm& f) { f.UpdatePageAttrs(); }, false},  // reads what the steps before took in
}};

}  // namespace form

// With "80" and m_bPercent set the fragment is ` width="80%"`; "0" gives a width of 0, but "00"
// clears it, since the exception compares the text and not the number.
void CVexaForm::UpdateWidthAttr() {
    const int n = platform::DecimalInt(m_strWidth);
    // "0" is the one text below 1 that still means a width.
    if (n <= 0 && m_strWidth != "0") {
        m_tag.m_pszWidth.clear();
    } else {
        m_tag.m_pszWidth = fragment::Attribute("width", {std::to_string(n), m_bPercent ? "%" : ""});
    }
}

// Three cases: a width of 1 or more writes border, exactly "0" writes border="0" and drops the
// rest, and any other text leaves border out but still writes the frame, rules and colours.
void CVexaForm::UpdateBorderAttrs() {
    if (platform::DecimalInt(m_strBorder) >= 1) {
        m_tag.m_pszBorder = MakeNumberAttr(m_strBorder, "border", 0);
    } else if (m_strBorder == "0") {
        m_tag.m_pszBorder = fragment::Attribute("border", {"0"});
        // These may hold fragments from an earlier border value, and the return below skips the
        // lines that would rewrite them.
        for (auto field : kDroppedWithoutBorder) (m_tag.*field).clear();
        return;
    } else {
        m_tag.m_pszBorder.clear();
    }
    m_tag.m_pszRules = MakeChoiceAttr(m_cbRules, "rules", 0);
    m_tag.m_pszFrame = MakeChoiceAttr(m_cbFrame, "frame", 0);
    m_tag.m_pszBorderColorDark = MakeColorAttr(m_strBorderColorDark, "bordercolordark");
    m_tag.m_pszBorderColorLight = MakeColorAttr(m_strBorderColorLight, "bordercolorlight");
    // A complete dark and light pair takes the place of the single colour.
    const bool pairComplete = !m_tag.m_pszBorderColorDark.empty() && !m_tag.m_pszBorderColorLight.empty();
    // Reads the two fragments set just above, so it must follow them. With just one of the pair
    // valid, the single colour is written beside it.
    m_tag.m_pszBorderColor = pairComplete ? std::string() : MakeColorAttr(m_strBorderColor, "bordercolor");
}

// Digits too large for an int are capped and not refused: 2000 nines give
// cellspacing="2147483647".
void CVexaForm::UpdateCellSpacingAttr() { m_tag.m_pszCellSpacing = MakeNumberAttr(m_strCellSpacing, "cellspacing", 0); }

void CVexaForm::UpdateCellPaddingAttr() { m_tag.m_pszCellPadding = MakeNumberAttr(m_strCellPadding, "cellpadding", 0); }

void CVexaForm::UpdateBgColorAttr() { m_tag.m_pszBgColor = MakeColorAttr(m_strBgColor, "bgcolor"); }

void CVexaForm::UpdateStyleAttr() {
    // A size whose conversion overflows is no size: there is no "infpt".
    const double size = platform::DecimalDouble(m_strFontSize);
    // The closing ";" is kept in the stored text because the modern page's look appends it as it
    // stands to its table declarations.
    m_tag.m_pszFontSize = size > 0.0 && std::isfinite(size)
                              ? fragment::Concat({"font-size:", platform::FixedOneDecimal(size), "pt;"})
                              : std::string();
    // Index 0 is the empty item; no selection counts as that too.
    const int family = m_cbFontFamily.Selection();
    m_tag.m_pszFontFamily =
        family > 0 ? fragment::Concat({"font-family:", m_cbFontFamily.ItemText(family), ";"}) : std::string();
    // Without this return an empty pair would still produce an attribute, style="".
    if (m_tag.m_pszFontSize.empty() && m_tag.m_pszFontFamily.empty()) {
        m_tag.m_pszStyle.clear();
        return;
    }
    // A size of 10.5 alone joins to "font-size:10.5pt;" and ends up as `
    // style="font-size:10.5pt"`.
    const std::string joined = fragment::Concat({m_tag.m_pszFontSize, m_tag.m_pszFontFamily});
    // The last declaration's ";" is dropped.
    m_tag.m_pszStyle = fragment::Attribute("style", {std::string_view(joined).substr(0, joined.size() - 1)});
}

void CVexaForm::UpdateColWidthAttr(int column) {
    // A column outside 1 to 3 changes nothing, not even clearing a fragment.
    if (!IsColumn(column)) return;
    const size_t i = ColumnIndex(column);
    m_tag.m_pszColWidth[i] = MakeNumberAttr(this->*form::kColumnWidths[i]->value, "width", 0);
}

void CVexaForm::UpdateColAlignAttr(int column) {
    if (!IsColumn(column)) return;
    const size_t i = ColumnIndex(column);
    m_tag.m_pszColAlign[i] = MakeChoiceAttr(this->*form::kColumnAligns[i]->member, "align", 0);
}

void CVexaForm::UpdateColVAlignAttr(int column) {
    if (!IsColumn(column)) return;
    const size_t i = ColumnIndex(column);
    m_tag.m_pszColVAlign[i] = MakeChoiceAttr(this->*form::kColumnVAligns[i]->member, "valign", 0);
}

void CVexaForm::UpdateAllAttrs() {
    for (const form::RebuildStep& step : form::kRebuildSteps) step.rule(*this);
}

// A negative number is stored as 0 and reported by returning false; 0 itself is accepted.
bool CVexaForm::UpdateCount() {
    const int count = platform::DecimalInt(m_strCount);
    m_tag.m_nCount = std::max(count, 0);
    return count >= 0;
}

void CVexaForm::UpdateQuestionPath() { m_tag.m_pszQuestionPath = m_strQuestionFile; }

void CVexaForm::UpdateAnswerPath() { m_tag.m_pszAnswerPath = m_strAnswerFile; }

// The name is not checked here: an empty one is reported by the write command.
void CVexaForm::UpdateOutputPath() { m_tag.m_pszOutputPath = m_tag.m_pszExeDir + m_strOutputName + ".htm"; }

void CVexaForm::UpdateCountAndPaths() {
    m_tag.m_nCount = platform::DecimalInt(m_strCount);
    UpdateQuestionPath();
    UpdateAnswerPath();
    // The output path is m_pszExeDir, the name and ".htm" with no separator put between, so the
    // directory must be set beforehand and end in its own.
    UpdateOutputPath();
}
