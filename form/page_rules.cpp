// The rule of the page's choices: the style, the header row and caption, how
// the answers show, and the modern page's CSS, which draws each choice of the
// form as the browser the classic page was made for drew it, the same in every
// browser today.

#include <array>
#include <string>
#include <string_view>

#include "form/fields.h"
#include "form/fragment.h"
#include "form/vexa_form.h"
#include "platform/numbers.h"

namespace {

// Which sides of a box a line is drawn on: top, right, bottom, left.
using Sides = std::array<bool, 4>;
constexpr Sides kAllSides = {true, true, true, true};
constexpr Sides kNoSides = {false, false, false, false};

// The table's sides of each frame, in the list's order.
constexpr std::array<Sides, 8> kFrameSides = {{
    kAllSides,                    // BORDER
    kNoSides,                     // VOID
    {true, false, false, false},  // ABOVE
    {false, false, true, false},  // BELOW
    {false, false, false, true},  // LHS
    {false, true, false, false},  // RHS
    {true, false, true, false},   // HSIDES
    {false, true, false, true},   // VSIDES
}};

// The cells' sides of each rules value, in the list's order; GROUPS draws the
// lines between the column groups, and that under the header row apart.
constexpr int kRulesGroups = 4;
constexpr std::array<Sides, 5> kRulesSides = {{
    kAllSides,                   // ALL
    {true, false, true, false},  // ROWS
    {false, true, false, true},  // COLS
    kNoSides,                    // NONE
    kNoSides,                    // GROUPS
}};

// The CSS of each align and valign choice; none for the first, which is the
// browser's own, and none for CHAR, which no browser aligns on.
constexpr std::array<std::string_view, 5> kTextAligns = {"", "text-align:center;", "text-align:right;",
                                                         "text-align:justify;", ""};
constexpr std::array<std::string_view, 4> kVerticalAligns = {"", "vertical-align:top;", "vertical-align:bottom;",
                                                             "vertical-align:baseline;"};

// The colours of the 3-D border's two edges where the form names only one or
// neither: the highlight and the shadow of the desktop the page was made on.
constexpr std::string_view kLightEdge = "#FFFFFF";
constexpr std::string_view kDarkEdge = "#808080";

// How the lines are drawn: in the browser's 3-D style, solid in one colour, or
// as a 3-D border of two solid colours.
struct Lines {
    std::string_view tableStyle;
    std::string_view cellStyle;
    std::array<std::string, 4> tableColors;  // by side
    std::array<std::string, 4> cellColors;
};

std::string Px(int n) { return std::to_string(n) + "px"; }

// Of a list's items, the index chosen, or the first (the browser's own) where none is.
int Chosen(const form::ChoiceList& list, int count) {
    const int index = list.Selection();
    return index >= 0 && index < count ? index : 0;
}

// "name:a b c d;" over the four sides, or one value where they are the same.
std::string BySide(std::string_view name, const std::array<std::string, 4>& values) {
    const bool same = values[1] == values[0] && values[2] == values[0] && values[3] == values[0];
    std::string declaration = std::string(name) + ":" + values[0];
    if (!same) declaration += " " + values[1] + " " + values[2] + " " + values[3];
    return declaration + ";";
}

// The border of the sides: its width, each side's style (none where no line
// is) and each side's colour.
std::string Border(const std::string& width, const Sides& sides, std::string_view style,
                   const std::array<std::string, 4>& colors) {
    std::array<std::string, 4> styles;
    for (size_t s = 0; s < 4; ++s) styles[s] = sides[s] ? std::string(style) : "none";
    return "border-width:" + width + ";" + BySide("border-style", styles) + BySide("border-color", colors);
}

// A family name of the font list, as CSS: the generic families as they are,
// any other as a string, so that no name can end the declaration or the
// sheet. The text is CP932, whose second bytes may be a backslash.
bool IsGeneric(std::string_view name) {
    for (std::string_view generic : {"serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui"}) {
        if (name == generic) return true;
    }
    return false;
}

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

std::string QuotedFamily(std::string_view name) {
    std::string quoted = "\"";
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < name.size()) {
            quoted.append(name.substr(i++, 2));
        } else if (c == '"' || c == '\\') {
            quoted.append("\\").push_back(c);
        } else if (c == '<') {
            quoted.append("\\3c ");
        } else if (static_cast<unsigned char>(c) >= 0x20) {
            quoted.push_back(c);
        }
    }
    return quoted + "\"";
}

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    text.remove_prefix(first);
    text.remove_suffix(text.size() - text.find_last_not_of(" \t") - 1);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
        text = text.substr(1, text.size() - 2);
    }
    return text;
}

// The list's names, split at the commas as a browser splits them.
std::string FontFamily(std::string_view families) {
    std::string names;
    while (!families.empty()) {
        const size_t comma = families.find(',');
        const std::string_view name = Trimmed(families.substr(0, comma));
        if (!name.empty())
            names += (names.empty() ? "" : ",") + (IsGeneric(name) ? std::string(name) : QuotedFamily(name));
        families = comma == std::string_view::npos ? std::string_view{} : families.substr(comma + 1);
    }
    return names.empty() ? std::string() : "font-family:" + names + ";";
}

class ModernLookOf {
public:
    explicit ModernLookOf(const CVexaForm& form) : m_form(form) {}

    ModernLook Build() const {
        ModernLook look;
        const int border = platform::DecimalInt(m_form.m_strBorder);
        // A border of "0" draws none of the lines, as the classic page drops them.
        const bool noLines = border < 1 && m_form.m_strBorder == "0";
        const int frame = Chosen(m_form.m_cbFrame, static_cast<int>(kFrameSides.size()));
        const int rules = Chosen(m_form.m_cbRules, static_cast<int>(kRulesSides.size()));
        const Lines lines = LinesOf();
        // Without a border width a frame or rules of their own draw lines of a pixel.
        const int frameWidth = border >= 1 ? border : (frame != 0 ? 1 : 0);
        if (!noLines && frameWidth > 0) {
            look.table +=
                Border(Px(frameWidth), kFrameSides[static_cast<size_t>(frame)], lines.tableStyle, lines.tableColors);
        }
        const bool cellLines = !noLines && (border >= 1 || rules != 0);
        if (cellLines) {
            Sides sides = kRulesSides[static_cast<size_t>(rules)];
            if (rules == kRulesGroups && m_form.m_bUseColgroup) sides = kRulesSides[2];  // each column its group
            if (sides != kNoSides) look.cell += Border("1px", sides, lines.cellStyle, lines.cellColors);
            if (rules == kRulesGroups && m_form.m_pchkHeaderRow.State() == 1) {
                look.headerCell = "border-bottom:1px " + std::string(lines.cellStyle) + " " + lines.cellColors[2] + ";";
            }
        }
        Append(look.table, "border-spacing:", Positive(m_form.m_strCellSpacing), "px");
        look.table += Width();
        Append(look.table, "background-color:", Color(m_form.m_strBgColor));
        look.table += m_form.m_tag.m_pszFontSize;
        const int family = m_form.m_cbFontFamily.Selection();
        if (family > 0) look.table += FontFamily(m_form.m_cbFontFamily.ItemText(family));
        Append(look.cell, "padding:", Positive(m_form.m_strCellPadding), "px");
        for (size_t c = 0; c < 3; ++c) {
            look.column[c] = std::string(kTextAligns[static_cast<size_t>(
                                 Chosen(m_form.*form::kColumnAligns[c]->member, kTextAligns.size()))]) +
                             std::string(kVerticalAligns[static_cast<size_t>(
                                 Chosen(m_form.*form::kColumnVAligns[c]->member, kVerticalAligns.size()))]);
            Append(look.width[c], "width:", Positive(m_form.*form::kColumnWidths[c]->value), "px");
        }
        Append(look.stripe, "background-color:", Color(m_form.m_strStripeColor));
        Append(look.blankAnswer, "height:", Positive(m_form.m_strBlankHeight), "px");
        return look;
    }

private:
    // The colour of a box as the classic page takes it: six hexadecimal digits, else none.
    std::string Color(const std::string& text) const {
        if (text.size() != static_cast<size_t>(form::kColorChars)) return {};
        if (m_form.m_tag.CountHexDigits(text) != form::kColorChars) return {};
        return "#" + text;
    }

    // A number above 0 in decimal, else empty, as the classic page writes it.
    static std::string Positive(const std::string& text) {
        const int n = platform::DecimalInt(text);
        return n > 0 ? std::to_string(n) : std::string();
    }

    static void Append(std::string& declarations, std::string_view name, const std::string& value,
                       std::string_view unit = {}) {
        if (!value.empty()) declarations += fragment::Concat({name, value, unit, ";"});
    }

    // The table's width, in the unit chosen; a width of 0, which a browser
    // ignores on a table, is left out.
    std::string Width() const {
        const std::string width = Positive(m_form.m_strWidth);
        if (width.empty()) return {};
        return fragment::Concat({"width:", width, m_form.m_bPercent ? "%" : "px", ";"});
    }

    // The single colour draws solid lines; the light and the dark colour, or
    // either, a 3-D border of solid lines (the table lit from the top left,
    // the cells sunk into it), the other edge in the single colour, else in
    // the desktop's; no colour, the browser's own 3-D lines in its grey.
    Lines LinesOf() const {
        const std::string single = Color(m_form.m_strBorderColor);
        std::string light = Color(m_form.m_strBorderColorLight);
        std::string dark = Color(m_form.m_strBorderColorDark);
        if (light.empty() && dark.empty()) {
            if (!single.empty())
                return {"solid", "solid", {single, single, single, single}, {single, single, single, single}};
            const std::string grey = std::string(kDarkEdge);
            return {"outset", "inset", {grey, grey, grey, grey}, {grey, grey, grey, grey}};
        }
        if (light.empty()) light = single.empty() ? std::string(kLightEdge) : single;
        if (dark.empty()) dark = single.empty() ? std::string(kDarkEdge) : single;
        return {"solid", "solid", {light, dark, dark, light}, {dark, light, light, dark}};
    }

    const CVexaForm& m_form;
};

// The list's choice; folding is the modern page's alone, and the classic page
// shows the answers as they are.
AnswerShow AnswersOf(int selection, PageStyle style) {
    switch (selection) {
        case static_cast<int>(AnswerShow::Blank):
            return AnswerShow::Blank;
        case static_cast<int>(AnswerShow::Folded):
            return style == PageStyle::Html5 ? AnswerShow::Folded : AnswerShow::Shown;
        default:
            return AnswerShow::Shown;
    }
}

}  // namespace

void CVexaForm::UpdatePageAttrs() {
    PageChoices& page = m_tag.m_page;
    page.style =
        m_cbPageStyle.Selection() == static_cast<int>(PageStyle::Html5) ? PageStyle::Html5 : PageStyle::Classic;
    page.entriesAsText = m_pchkEntriesAsText.State() == 1;
    page.headerRow = m_pchkHeaderRow.State() == 1;
    for (size_t c = 0; c < page.headerLabels.size(); ++c) page.headerLabels[c] = this->*form::kHeaderLabels[c]->value;
    page.caption = m_strCaption;
    page.answers = AnswersOf(m_cbAnswers.Selection(), page.style);
    page.summaryLabel = m_strSummaryLabel;
    page.look = ModernLookOf(*this).Build();
}
