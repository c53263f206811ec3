/*
 * Runs the attribute rules on tables of inputs and compares the exact fragments they leave in
 * m_tag: a blank, the attribute's name and its quoted value, or an empty text when the value makes
 * no attribute. A case sets the form's members, calls the rule and reads the fragments back. The
 * cases of a test share one form, so each row must set everything its rule reads. Texts that are
 * not plain numbers are there to fix where reading stops and which results count as no value.
 */
#include <array>
#include <string>

#include "form/tests/form_fixture.h"
#include "platform/cp932.h"
#include "testing/german_locale.h"

namespace {

using RulesTest = FormTest;

// Stands in a fragment before a rule runs. No rule builds this text, so finding it afterwards
// means the rule left the fragment alone, and an expected empty text proves that the rule cleared
// it.
const std::string kStale = " stale=\"1\"";

struct WidthCase {
    std::string text;
    bool percent;
    std::string expected;
};

TEST_F(RulesTest, WidthTakesZeroOnlyWhenWrittenAsZero) {
    // The zero test is on the text, not on the number: "0" gives an attribute, while "00" and " 0"
    // also read as zero but give none. Otherwise the leading digits count, so "50abc" gives 50,
    // and 2000 nines stop at the largest int, 2147483647.
    const WidthCase cases[] = {
        {"0", true, " width=\"0%\""},
        {"0", false, " width=\"0\""},
        {"80", true, " width=\"80%\""},
        {"80", false, " width=\"80\""},
        {"50abc", true, " width=\"50%\""},
        {"+7", false, " width=\"7\""},
        {"00", true, ""},
        {"-5", true, ""},
        {" 0", true, ""},
        {"abc", false, ""},
        {"", true, ""},
        {std::string(2000, '9'), true, " width=\"2147483647%\""},
    };
    for (const WidthCase& c : cases) {
        m_form.m_tag.m_pszWidth = kStale;
        m_form.m_bPercent = c.percent;
        m_form.m_strWidth = c.text;
        m_form.UpdateWidthAttr();
        EXPECT_EQ(m_form.m_tag.m_pszWidth, c.expected) << '"' << c.text << "\" percent " << c.percent;
        // The rule reads the text without tidying it: "50abc" stays in the form although the
        // attribute says 50.
        EXPECT_EQ(m_form.m_strWidth, c.text);
    }
}

struct BorderCase {
    std::string border;
    // Indexes to select in the two lists. Both -1, no selection, and 0, the first item, leave the
    // attribute out.
    int rules, frame;
    std::string dark, light, single;
    // border, rules, frame, bordercolordark, bordercolorlight, bordercolor
    std::array<std::string, 6> expected;
};

// Only the exact text "0" switches the whole group off: the second row selects rules and frame and
// gives three valid colours, yet just the border is written. An empty, negative or unreadable
// border drops its own attribute and leaves the others standing. A colour needs exactly six hex
// digits, so "22222G" and "11111" both count as missing.
TEST_F(RulesTest, BorderRuleBuildsTheBorderGroup) {
    // One row a case: the texts and selections, then what the rule makes of them.
    // clang-format off
    const BorderCase cases[] = {
        {"2", 1, 6, "", "", "FF8800",
         {" border=\"2\"", " rules=\"ROWS\"", " frame=\"HSIDES\"", "", "", " bordercolor=\"#FF8800\""}},
        {"0", 1, 6, "111111", "222222", "333333",
         {" border=\"0\"", "", "", "", "", ""}},
        {"", 2, 1, "", "", "333333",
         {"", " rules=\"COLS\"", " frame=\"VOID\"", "", "", " bordercolor=\"#333333\""}},
        {"-1", 3, 7, "", "", "",
         {"", " rules=\"NONE\"", " frame=\"VSIDES\"", "", "", ""}},
        {"abc", 4, 2, "", "", "",
         {"", " rules=\"GROUPS\"", " frame=\"ABOVE\"", "", "", ""}},
        {"00", 0, 0, "", "", "",
         {"", "", "", "", "", ""}},
        {"3px", -1, -1, "", "", "",
         {" border=\"3\"", "", "", "", "", ""}},
        // A complete pair replaces the single colour; half a pair leaves it beside.
        {"1", 0, 0, "111111", "222222", "333333",
         {" border=\"1\"", "", "", " bordercolordark=\"#111111\"", " bordercolorlight=\"#222222\"", ""}},
        {"1", 0, 0, "111111", "22222G", "333333",
         {" border=\"1\"", "", "", " bordercolordark=\"#111111\"", "", " bordercolor=\"#333333\""}},
        {"1", 0, 0, "", "abcdef", "333333",
         {" border=\"1\"", "", "", "", " bordercolorlight=\"#abcdef\"", " bordercolor=\"#333333\""}},
        {"1", 0, 0, "11111", "2222222", "33333",
         {" border=\"1\"", "", "", "", "", ""}},
    };
    // clang-format on
    CTableTag& tag = m_form.m_tag;
    // The order must be that of BorderCase::expected, since the check below pairs the two by
    // index.
    const std::array fields = {
        &tag.m_pszBorder,           &tag.m_pszRules,      &tag.m_pszFrame, &tag.m_pszBorderColorDark,
        &tag.m_pszBorderColorLight, &tag.m_pszBorderColor};
    for (const BorderCase& c : cases) {
        // All six are refilled for each row, so a fragment from the row before cannot pass as this
        // row's result.
        for (std::string* field : fields) *field = kStale;
        m_form.m_strBorder = c.border;
        m_form.m_cbRules.Select(c.rules);
        m_form.m_cbFrame.Select(c.frame);
        m_form.m_strBorderColorDark = c.dark;
        m_form.m_strBorderColorLight = c.light;
        m_form.m_strBorderColor = c.single;
        m_form.UpdateBorderAttrs();
        for (size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(*fields[i], c.expected[i]) << "border \"" << c.border << "\", fragment " << i;
        }
    }
}

struct StyleCase {
    std::string size;
    int family;
    std::string style, sizeDeclaration, familyDeclaration;
};

TEST_F(RulesTest, StyleJoinsSizeAndFamilyWithoutTheLastSemicolon) {
    // The two declarations keep their semicolons and only the joined style loses the last one.
    // Sizes are written with one decimal: "0.04" is above zero and so is kept, though it prints as
    // 0.0. "1e400" is too large for a double and gives no size, but a selected family is still
    // written. "0x10" is not read as hexadecimal and gives nothing.
    const StyleCase cases[] = {
        {"12", 4, " style=\"font-size:12.0pt;font-family:Times New Roman\"", "font-size:12.0pt;",
         "font-family:Times New Roman;"},
        {"12", 0, " style=\"font-size:12.0pt\"", "font-size:12.0pt;", ""},
        {"12", -1, " style=\"font-size:12.0pt\"", "font-size:12.0pt;", ""},
        {"", 4, " style=\"font-family:Times New Roman\"", "", "font-family:Times New Roman;"},
        {"", 1, " style=\"font-family:" + kGothic + "\"", "", "font-family:" + kGothic + ";"},
        {"9", 2, " style=\"font-size:9.0pt;font-family:" + kMincho + "\"", "font-size:9.0pt;",
         "font-family:" + kMincho + ";"},
        {"", 3, " style=\"font-family:" + kKaisho + "\"", "", "font-family:" + kKaisho + ";"},
        {"10.5", 0, " style=\"font-size:10.5pt\"", "font-size:10.5pt;", ""},
        {"1e2", 0, " style=\"font-size:100.0pt\"", "font-size:100.0pt;", ""},
        {" 12pt", 0, " style=\"font-size:12.0pt\"", "font-size:12.0pt;", ""},
        {"0.04", 0, " style=\"font-size:0.0pt\"", "font-size:0.0pt;", ""},
        {"1e20", 0, " style=\"font-size:100000000000000000000.0pt\"", "font-size:100000000000000000000.0pt;", ""},
        {"1e400", 0, "", "", ""},
        {"1e400", 4, " style=\"font-family:Times New Roman\"", "", "font-family:Times New Roman;"},
        {"", 0, "", "", ""},
        {"", -1, "", "", ""},
        {"0", -1, "", "", ""},
        {"-3", 0, "", "", ""},
        {"abc", 0, "", "", ""},
        {"inf", 0, "", "", ""},
        {"0x10", 0, "", "", ""},
    };
    // Nothing is reset between rows, so the rule itself must empty all three fragments: the first
    // "1e400" row follows one that left a size.
    for (const StyleCase& c : cases) {
        m_form.m_strFontSize = c.size;
        m_form.m_cbFontFamily.Select(c.family);
        m_form.UpdateStyleAttr();
        const std::string label = "size \"" + c.size + "\", family " + std::to_string(c.family);
        EXPECT_EQ(m_form.m_tag.m_pszStyle, c.style) << label;
        EXPECT_EQ(m_form.m_tag.m_pszFontSize, c.sizeDeclaration) << label;
        EXPECT_EQ(m_form.m_tag.m_pszFontFamily, c.familyDeclaration) << label;
    }
}

TEST_F(RulesTest, StyleTakesAFontAppendedFromTheFontList) {
    // The new name lands behind the fixed items, and the rule takes it by the selected index like
    // any of them. The expected bytes are the name in CP932.
    const int index = m_form.m_cbFontFamily.Append(platform::Cp932("游明朝"));
    m_form.m_cbFontFamily.Select(index);
    m_form.UpdateStyleAttr();
    EXPECT_EQ(m_form.m_tag.m_pszStyle, " style=\"font-family:\x9F\xE0\x96\xBE\x92\xA9\"");
}

TEST_F(RulesTest, StyleIgnoresAGermanLocale) {
    testing_locale::GermanLocale german;
    // Without the locale the checks below would pass and prove nothing, so the test is skipped
    // instead.
    if (!german.Active()) GTEST_SKIP() << "no German locale could be set or built (localedef)";
    m_form.m_strFontSize = "10.5";
    m_form.UpdateStyleAttr();
    EXPECT_EQ(m_form.m_tag.m_pszStyle, " style=\"font-size:10.5pt\"");
    // The comma ends the number even where the locale makes it the decimal sign: "10,5" is read as
    // 10.
    m_form.m_strFontSize = "10,5";
    m_form.UpdateStyleAttr();
    EXPECT_EQ(m_form.m_tag.m_pszStyle, " style=\"font-size:10.0pt\"");
}

TEST_F(RulesTest, SingleFragmentRules) {
    // A row names the text to set, the rule to run and the fragment to read through member
    // pointers, so one loop serves all of these rules.
    struct Case {
        std::string CVexaForm::*value;
        void (CVexaForm::*rule)();
        std::string CTableTag::*field;
        std::string text, expected;
    };
    // Unlike the width and the border, cell spacing and padding write nothing for "0". Colours
    // keep the case they were typed in.
    const Case cases[] = {
        {&CVexaForm::m_strCellSpacing, &CVexaForm::UpdateCellSpacingAttr, &CTableTag::m_pszCellSpacing, "4",
         " cellspacing=\"4\""},
        {&CVexaForm::m_strCellSpacing, &CVexaForm::UpdateCellSpacingAttr, &CTableTag::m_pszCellSpacing, "0", ""},
        {&CVexaForm::m_strCellPadding, &CVexaForm::UpdateCellPaddingAttr, &CTableTag::m_pszCellPadding, "3",
         " cellpadding=\"3\""},
        {&CVexaForm::m_strCellPadding, &CVexaForm::UpdateCellPaddingAttr, &CTableTag::m_pszCellPadding, "0", ""},
        {&CVexaForm::m_strBgColor, &CVexaForm::UpdateBgColorAttr, &CTableTag::m_pszBgColor, "FFCC00",
         " bgcolor=\"#FFCC00\""},
        {&CVexaForm::m_strBgColor, &CVexaForm::UpdateBgColorAttr, &CTableTag::m_pszBgColor, "ffcc00",
         " bgcolor=\"#ffcc00\""},
        {&CVexaForm::m_strBgColor, &CVexaForm::UpdateBgColorAttr, &CTableTag::m_pszBgColor, "FFCC0G", ""},
    };
    for (const Case& c : cases) {
        m_form.m_tag.*c.field = kStale;
        m_form.*c.value = c.text;
        (m_form.*c.rule)();
        EXPECT_EQ(m_form.m_tag.*c.field, c.expected) << c.text;
    }
}

// Each column's rule reads that column's value and writes only that column's fragment.
TEST_F(RulesTest, ColumnRulesKeepToTheirColumn) {
    const std::array widths = {&CVexaForm::m_strColWidth1, &CVexaForm::m_strColWidth2, &CVexaForm::m_strColWidth3};
    const std::array aligns = {&CVexaForm::m_cbAlign1, &CVexaForm::m_cbAlign2, &CVexaForm::m_cbAlign3};
    const std::array valigns = {&CVexaForm::m_cbVAlign1, &CVexaForm::m_cbVAlign2, &CVexaForm::m_cbVAlign3};
    const char* alignWords[] = {"CENTER", "RIGHT", "JUSTIFY"};
    const char* valignWords[] = {"TOP", "BOTTOM", "BASELINE"};
    CTableTag& tag = m_form.m_tag;
    for (size_t i = 0; i < 3; ++i) {
        // Every column gets its own values: column 2 has width "20" and selection 2, so RIGHT and
        // BOTTOM. A rule that read a neighbour's value would show the wrong word or number.
        m_form.*widths[i] = std::to_string(10 * (i + 1));
        (m_form.*aligns[i]).Select(static_cast<int>(i + 1));
        (m_form.*valigns[i]).Select(static_cast<int>(i + 1));
    }
    for (int column = 1; column <= 3; ++column) {
        tag.m_pszColWidth.fill(kStale);
        tag.m_pszColAlign.fill(kStale);
        tag.m_pszColVAlign.fill(kStale);
        m_form.UpdateColWidthAttr(column);
        m_form.UpdateColAlignAttr(column);
        m_form.UpdateColVAlignAttr(column);
        for (size_t i = 0; i < 3; ++i) {
            // Columns count from 1 and the arrays from 0, so column 2 owns index 1.
            const bool mine = i + 1 == static_cast<size_t>(column);
            EXPECT_EQ(tag.m_pszColWidth[i], mine ? " width=\"" + std::to_string(10 * (i + 1)) + "\"" : kStale);
            EXPECT_EQ(tag.m_pszColAlign[i], mine ? std::string(" align=\"") + alignWords[i] + "\"" : kStale);
            EXPECT_EQ(tag.m_pszColVAlign[i], mine ? std::string(" valign=\"") + valignWords[i] + "\"" : kStale);
        }
    }
    // A column width has no special case for "0"; a column outside 1 to 3 changes nothing.
    m_form.m_strColWidth2 = "0";
    m_form.UpdateColWidthAttr(2);
    EXPECT_EQ(tag.m_pszColWidth[1], "");
    for (int outside : {0, 4, -1}) {
        m_form.UpdateColWidthAttr(outside);
        m_form.UpdateColAlignAttr(outside);
        m_form.UpdateColVAlignAttr(outside);
    }
    // The last round of the loop was column 3: it left index 0 stale and wrote 30 at index 2. The
    // "0" above then emptied index 1, and the calls outside the range must have changed none of
    // the three.
    EXPECT_EQ(tag.m_pszColWidth, (std::array<std::string, 3>{kStale, "", " width=\"30\""}));
}

}  // namespace
