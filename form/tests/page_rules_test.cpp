// The rule of the page's choices: what the modern page's CSS declares for
// each value of the form that shapes the table, and the choices it copies.

#include <string>
#include <vector>

#include "form/tests/form_fixture.h"
#include "platform/cp932.h"

namespace {

// Runs the form's own rules on a form built for one case and hands back the CSS they leave. A test
// sets the two flags below first, then calls LookWith, which copies them into the form.
class PageRulesTest : public FormTest {
protected:
    // The look of the form with the values given (each a member as the
    // fields name it, a text or a list index), every other value empty.
    ModernLook LookWith(const std::vector<std::pair<std::string, std::string>>& values) {
        // A new form for each call, so no value carries over from one case to the next. The page's
        // own choices start at their defaults here, such as the 80 pixel height of a blank.
        CVexaForm form;
        // The name must match a field's name exactly, as one that matches none sets nothing. The
        // lists of form::kPageLists are not searched, so tests set those on a form directly.
        for (const auto& [name, value] : values) {
            for (const form::TextField* field : form::kTexts) {
                if (field->name == name) form.*field->value = value;
            }
            for (const form::TextField* field : form::kPageTexts) {
                if (field->name == name) form.*field->value = value;
            }
            for (const form::ListField* field : form::kLists) {
                // The index is decimal text and counts from 0: "1" for m_cbFrame picks its second
                // item, VOID. std::stoi throws on text that does not start with a number.
                if (field->name == name) (form.*field->member).Select(std::stoi(value));
            }
        }
        // The flags are what the rules are given here; the check boxes that go with them stay
        // clear.
        form.m_bUseColgroup = colgroups;
        form.m_bPercent = percent;
        form.UpdateStyleAttr();
        form.UpdatePageAttrs();
        return form.m_tag.m_page.look;
    }

    // GoogleTest builds a new fixture object for each test, so both flags are false again whatever
    // an earlier test set.
    bool colgroups = false;
    bool percent = false;
};

// The pair expected for a border of 2 without a usable colour: the table takes the border's width,
// while the cells' lines stay at 1px.
const std::string kOutset = "border-width:2px;border-style:outset;border-color:#808080;";
const std::string kInset = "border-width:1px;border-style:inset;border-color:#808080;";

// The table's and the cells' lines of each border, frame, rules and colour choice.
TEST_F(PageRulesTest, EachChoiceOfTheLinesDrawsWhatItMeans) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> values;
        // Four border colours run top, right, bottom, left. With light EEEEEE and dark 111111 the
        // table has light on top and left, which looks raised.
        std::string table;
        // The cells swap light and dark, so they look sunken inside the raised table. Rules alone
        // draw these lines even without a border, but a border of "0" drops them along with the
        // frame.
        std::string cell;
    } cases[] = {
        {"no border", {}, "", ""},
        {"border 2", {{"m_strBorder", "2"}}, kOutset, kInset},
        {"border 0 with lines chosen",
         {{"m_strBorder", "0"}, {"m_cbFrame", "2"}, {"m_cbRules", "1"}, {"m_strBorderColor", "FF0000"}},
         "",
         ""},
        {"bordercolor solid",
         {{"m_strBorder", "3"}, {"m_strBorderColor", "ff0000"}},
         "border-width:3px;border-style:solid;border-color:#ff0000;",
         "border-width:1px;border-style:solid;border-color:#ff0000;"},
        {"light and dark",
         {{"m_strBorder", "2"}, {"m_strBorderColorLight", "EEEEEE"}, {"m_strBorderColorDark", "111111"}},
         "border-width:2px;border-style:solid;border-color:#EEEEEE #111111 #111111 #EEEEEE;",
         "border-width:1px;border-style:solid;border-color:#111111 #EEEEEE #EEEEEE #111111;"},
        {"light and dark over a single colour",
         {{"m_strBorder", "2"},
          {"m_strBorderColor", "00FF00"},
          {"m_strBorderColorLight", "EEEEEE"},
          {"m_strBorderColorDark", "111111"}},
         "border-width:2px;border-style:solid;border-color:#EEEEEE #111111 #111111 #EEEEEE;",
         "border-width:1px;border-style:solid;border-color:#111111 #EEEEEE #EEEEEE #111111;"},
        {"light alone",
         {{"m_strBorder", "2"}, {"m_strBorderColorLight", "FFCC00"}},
         "border-width:2px;border-style:solid;border-color:#FFCC00 #808080 #808080 #FFCC00;",
         "border-width:1px;border-style:solid;border-color:#808080 #FFCC00 #FFCC00 #808080;"},
        {"dark alone, the single colour for the light",
         {{"m_strBorder", "2"}, {"m_strBorderColor", "00FF00"}, {"m_strBorderColorDark", "000080"}},
         "border-width:2px;border-style:solid;border-color:#00FF00 #000080 #000080 #00FF00;",
         "border-width:1px;border-style:solid;border-color:#000080 #00FF00 #00FF00 #000080;"},
        {"a colour that is no colour", {{"m_strBorder", "2"}, {"m_strBorderColor", "red"}}, kOutset, kInset},
        {"frame VOID",
         {{"m_strBorder", "2"}, {"m_cbFrame", "1"}},
         "border-width:2px;border-style:none;border-color:#808080;",
         kInset},
        {"frame HSIDES",
         {{"m_strBorder", "2"}, {"m_cbFrame", "6"}},
         "border-width:2px;border-style:outset none outset none;border-color:#808080;",
         kInset},
        {"frame VSIDES",
         {{"m_strBorder", "2"}, {"m_cbFrame", "7"}},
         "border-width:2px;border-style:none outset none outset;border-color:#808080;",
         kInset},
        {"frame ABOVE without a border",
         {{"m_cbFrame", "2"}},
         "border-width:1px;border-style:outset none none none;border-color:#808080;",
         ""},
        {"rules ROWS",
         {{"m_strBorder", "2"}, {"m_cbRules", "1"}},
         kOutset,
         "border-width:1px;border-style:inset none inset none;border-color:#808080;"},
        {"rules COLS without a border",
         {{"m_cbRules", "2"}},
         "",
         "border-width:1px;border-style:none inset none inset;border-color:#808080;"},
        {"rules NONE", {{"m_strBorder", "2"}, {"m_cbRules", "3"}}, kOutset, ""},
        {"rules GROUPS, no column groups", {{"m_strBorder", "2"}, {"m_cbRules", "4"}}, kOutset, ""},
        {"cellspacing with rules",
         {{"m_strBorder", "2"}, {"m_cbRules", "1"}, {"m_strCellSpacing", "6"}},
         kOutset + "border-spacing:6px;",
         "border-width:1px;border-style:inset none inset none;border-color:#808080;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ModernLook look = LookWith(c.values);
        // Whole strings are compared, so the order of the declarations counts as well as their
        // values.
        EXPECT_EQ(look.table, c.table);
        EXPECT_EQ(look.cell, c.cell);
    }
}

// GROUPS needs column groups to draw anything: the same values without the flag expect no cell
// lines in the table of cases above.
TEST_F(PageRulesTest, GroupRulesDrawTheLinesBetweenColumnGroupsAndUnderTheHeader) {
    colgroups = true;
    const ModernLook look = LookWith({{"m_strBorder", "2"}, {"m_cbRules", "4"}});
    EXPECT_EQ(look.cell, "border-width:1px;border-style:none inset none inset;border-color:#808080;");
    // The line under the header is a declaration of its own for header cells, since the cells'
    // rule has only left and right lines.
    EXPECT_EQ(look.headerCell, "border-bottom:1px inset #808080;");
}

TEST_F(PageRulesTest, TheTablesBoxFontAndColoursAndEachColumn) {
    // Applies to the table's width alone: "80" becomes 80%, while the first column's "40" is still
    // expected as 40px.
    percent = true;
    const ModernLook look = LookWith({{"m_strWidth", "80"},
                                      {"m_strCellSpacing", "0"},
                                      {"m_strCellPadding", "4"},
                                      {"m_strBgColor", "FFFFEE"},
                                      {"m_strFontSize", "12"},
                                      {"m_cbFontFamily", "1"},
                                      {"m_strColWidth1", "40"},
                                      {"m_cbAlign1", "1"},
                                      {"m_cbVAlign1", "1"},
                                      {"m_cbAlign2", "3"},
                                      {"m_cbVAlign2", "3"},
                                      {"m_cbAlign3", "4"},
                                      {"m_cbVAlign3", "2"},
                                      {"m_strStripeColor", "F0F0F0"}});
    // No border is given, so no border declarations come out, and a spacing of "0" adds none
    // either. The font size is written with one decimal, "12" as 12.0pt.
    EXPECT_EQ(look.table, "width:80%;background-color:#FFFFEE;font-size:12.0pt;font-family:\"" + kGothic + "\";");
    EXPECT_EQ(look.cell, "padding:4px;");
    // Index 0 holds column 1. Item 1 is CENTER in the align list and TOP in the valign list.
    EXPECT_EQ(look.column[0], "text-align:center;vertical-align:top;");
    EXPECT_EQ(look.column[1], "text-align:justify;vertical-align:baseline;");
    EXPECT_EQ(look.column[2], "vertical-align:bottom;");  // CHAR aligns on nothing a browser knows
    EXPECT_EQ(look.width[0], "width:40px;");
    EXPECT_EQ(look.stripe, "background-color:#F0F0F0;");
    // The flag is read on each call of LookWith, so the calls from here on measure in pixels.
    percent = false;
    EXPECT_EQ(LookWith({{"m_strWidth", "300"}}).table, "width:300px;");
    EXPECT_EQ(LookWith({{"m_strWidth", "0"}}).table, "");  // a browser ignores a table's width of 0
    // Four hex digits do not make a colour, so the stripe is left out.
    EXPECT_EQ(LookWith({{"m_strStripeColor", "F0F0"}}).stripe, "");
}

// A name of the font list goes into the sheet as a string, or as the generic
// family it is, so that no name can end the declaration, the rule or the sheet.
TEST_F(PageRulesTest, FontNamesAreQuotedSoThatNoneBreaksTheSheet) {
    const struct {
        std::string name;  // CP932
        // Outer blanks and quotes are taken off before a name is quoted again, while serif and
        // sans-serif stay bare, as CSS reads a quoted one as a font's name. The "<" becomes \3c
        // and a blank, so "</style>" cannot close the element. The byte 0x5C inside a two-byte
        // character must not be doubled like a real backslash, or the character would break.
        std::string declared;
    } cases[] = {
        {"Arial, sans-serif", "font-family:\"Arial\",sans-serif;"},
        {" 'Times New Roman' ,serif", "font-family:\"Times New Roman\",serif;"},
        {"a\"b\\c;}</style>", "font-family:\"a\\\"b\\\\c;}\\3c /style>\";"},
        {"\x83\x5C\x83\x74\x83\x67", "font-family:\"\x83\x5C\x83\x74\x83\x67\";"},  // ソフト: a trail byte 0x5C
        {" , ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declared);
        CVexaForm form;
        // Append returns the new item's index, 5 after the five fixed items, and Select takes it.
        form.m_cbFontFamily.Select(form.m_cbFontFamily.Append(c.name));
        form.UpdatePageAttrs();
        EXPECT_EQ(form.m_tag.m_page.look.table, c.declared);
    }
}

TEST_F(PageRulesTest, CopiesTheStyleTheHeaderRowTheCaptionAndTheTextChoice) {
    CVexaForm form;
    form.UpdatePageAttrs();
    // A reference, not a copy, so the checks after the second UpdatePageAttrs see the new values.
    const PageChoices& page = form.m_tag.m_page;
    EXPECT_EQ(page.style, PageStyle::Classic);
    EXPECT_TRUE(page.headerRow);
    EXPECT_EQ(page.headerLabels[1], platform::Cp932("質問"));
    EXPECT_FALSE(page.entriesAsText);

    form.m_cbPageStyle.Select(1);
    form.m_pchkHeaderRow.SetState(0);
    form.m_strHeaderLabel3 = "A";
    form.m_strCaption = "C";
    form.m_pchkEntriesAsText.SetState(1);
    // The record does not follow the form by itself; the changes above reach it only through this
    // call.
    form.UpdatePageAttrs();
    EXPECT_EQ(page.style, PageStyle::Html5);
    EXPECT_FALSE(page.headerRow);
    EXPECT_EQ(page.headerLabels[2], "A");
    EXPECT_EQ(page.caption, "C");
    EXPECT_TRUE(page.entriesAsText);
}

// Folding is the modern page's alone: the classic page shows the answers.
// A worksheet's cells are as tall as a positive height says, in pixels.
TEST_F(PageRulesTest, TheAnswersChoiceAndTheHeightOfTheBlanks) {
    const struct {
        PageStyle style;
        int selection;
        AnswerShow answers;
    } cases[] = {
        {PageStyle::Classic, 0, AnswerShow::Shown}, {PageStyle::Classic, 1, AnswerShow::Blank},
        {PageStyle::Classic, 2, AnswerShow::Shown}, {PageStyle::Html5, 0, AnswerShow::Shown},
        {PageStyle::Html5, 1, AnswerShow::Blank},   {PageStyle::Html5, 2, AnswerShow::Folded},
        {PageStyle::Html5, -1, AnswerShow::Shown},
    };
    for (const auto& c : cases) {
        CVexaForm form;
        // The enum's values double as the list's indexes: Classic is 0 and Html5 is 1.
        form.m_cbPageStyle.Select(static_cast<int>(c.style));
        form.m_cbAnswers.Select(c.selection);
        form.UpdatePageAttrs();
        EXPECT_EQ(form.m_tag.m_page.answers, c.answers) << c.selection;
        EXPECT_EQ(form.m_tag.m_page.summaryLabel, platform::Cp932("答え"));
        // The height is filled in for every style and choice of answers, even where no blank is
        // shown.
        EXPECT_EQ(form.m_tag.m_page.look.blankAnswer, "height:80px;");
    }
    EXPECT_EQ(LookWith({{"m_strBlankHeight", "120"}}).blankAnswer, "height:120px;");
    // An empty text replaces the default of 80, so it too gives no height, like zero, a negative
    // number or a text without digits.
    for (const char* height : {"", "0", "-5", "x"}) EXPECT_EQ(LookWith({{"m_strBlankHeight", height}}).blankAnswer, "");
}

}  // namespace
