// The page's choices in the settings file: after the 42 lines, which stay as
// older copies read and write them, and absent from those copies' files.

#include <string>
#include <vector>

#include "settings/tests/settings_fixture.h"

namespace {

// Sets the fields of the page tables alone; the tests compare them through PageValuesOf, apart
// from the 42 lines' values in ValuesOf.
void SetPageValues(CVexaForm& form, const Values& values) {
    SetFieldValues(form, values, form::kPageTexts, form::kPageLists, form::kPageChecks);
}

// What the tests expect of a new form wherever the settings file has no line for a choice.
const Values kStartValues = {
    {"m_cbPageStyle", "0"},
    {"m_pchkHeaderRow", "1"},
    {"m_strHeaderLabel1", platform::Cp932("番号")},
    {"m_strHeaderLabel2", platform::Cp932("質問")},
    {"m_strHeaderLabel3", platform::Cp932("回答")},
    {"m_strCaption", ""},
    {"m_strStripeColor", ""},
    {"m_pchkEntriesAsText", "0"},
    {"m_cbAnswers", "0"},
    {"m_strSummaryLabel", platform::Cp932("答え")},
    {"m_strBlankHeight", "80"},
    {"m_pchkAnswerKey", "0"},
};

// Every choice unlike the start's, and the lines that store them.
const Values kChosenValues = {
    {"m_cbPageStyle", "1"},         {"m_pchkHeaderRow", "0"},
    {"m_strHeaderLabel1", "No."},   {"m_strHeaderLabel2", platform::Cp932("問い")},
    {"m_strHeaderLabel3", ""},      {"m_strCaption", platform::Cp932("アンケート <2024>")},
    {"m_strStripeColor", "F0F0FF"}, {"m_pchkEntriesAsText", "1"},
    {"m_cbAnswers", "2"},           {"m_strSummaryLabel", platform::Cp932("答えを見る")},
    {"m_strBlankHeight", "120"},    {"m_pchkAnswerKey", "1"},
};

const std::vector<std::string> kChosenPageLines = {
    "",
    "*** PAGE STYLE ***",
    "60.         page style: 1",
    "61.         header row: 0",
    "62.     header label 1: No.",
    "63.     header label 2: " + platform::Cp932("問い"),
    "64.     header label 3: ",
    "65.            caption: " + platform::Cp932("アンケート <2024>"),
    "66.       stripe color: F0F0FF",
    "67.       text as text: 1",
    "68.            answers: 2",
    "69.      summary label: " + platform::Cp932("答えを見る"),
    "70.       blank height: 120",
    "71.         answer key: 1",
};

// The page lines may be cut short or empty; with none, the result equals an older copy's file.
std::vector<std::string> KnownLinesAnd(const std::vector<std::string>& pageLines) {
    std::vector<std::string> lines = KnownLines();
    lines.insert(lines.end(), pageLines.begin(), pageLines.end());
    return lines;
}

}  // namespace

// Loads the same 42-line file into two forms: one with page choices already changed, which must
// survive the load, and a new one, which must keep its start values. Both loads return 1, so
// absent page lines don't count as a failed read.
TEST_F(SettingsTest, AFileOfAnOlderCopyReadsBackAsTheClassicPage) {
    Store("dat/init.vexa", Joined(KnownLines()));
    auto form = NewForm();
    SetPageValues(*form, kChosenValues);  // not what a form starts with, to show the load leaves them
    EXPECT_EQ(form->LoadSettings(), 1);
    EXPECT_EQ(ValuesOf(*form), KnownValues());
    EXPECT_EQ(PageValuesOf(*form), kChosenValues);

    auto started = NewForm();
    EXPECT_EQ(started->LoadSettings(), 1);
    EXPECT_EQ(PageValuesOf(*started), kStartValues);
    // The load is checked on the form's fields; the record's page is compared only after this call
    // has brought it up to date.
    started->UpdatePageAttrs();
    EXPECT_EQ(started->m_tag.m_page.style, PageStyle::Classic);
    EXPECT_EQ(started->m_tag.m_page.answers, AnswerShow::Shown);
    EXPECT_EQ(started->m_pchkAnswerKey.State(), 0);
    EXPECT_TRUE(started->SaveSettings().Ok());
    // Saving adds the page block, so the older file comes out longer, its first 42 lines
    // unchanged.
    EXPECT_EQ(Load("dat/init.vexa"), Joined(WithStartPageLines(KnownLines())));
}

// Compares the whole file text, so a changed label, space or order fails here even if the values
// would still load. A second form then reads it back, so nothing can pass on values left in the
// first.
TEST_F(SettingsTest, EveryPageChoiceIsStoredAfterTheClassicLinesAndComesBack) {
    auto form = FormWith(KnownValues());
    SetPageValues(*form, kChosenValues);
    EXPECT_TRUE(form->SaveSettings().Ok());
    EXPECT_EQ(Load("dat/init.vexa"), Joined(KnownLinesAnd(kChosenPageLines)));

    auto loaded = NewForm();
    EXPECT_EQ(loaded->LoadSettings(), 1);
    EXPECT_EQ(ValuesOf(*loaded), KnownValues());
    EXPECT_EQ(PageValuesOf(*loaded), kChosenValues);
}

// Tries each length from no page lines to all 14. An absent line leaves the start value, while a
// present but empty one replaces it: with 6 lines the third header label keeps its start text,
// with 7 it becomes empty.
TEST_F(SettingsTest, PageLinesCutShortKeepWhatWasReadAndTheStartForTheRest) {
    for (size_t count = 0; count <= kChosenPageLines.size(); ++count) {
        SCOPED_TRACE("page lines in the file: " + std::to_string(count));
        const std::vector<std::string> page(kChosenPageLines.begin(),
                                            kChosenPageLines.begin() + static_cast<long>(count));
        Store("dat/init.vexa", Joined(KnownLinesAnd(page)));
        auto form = NewForm();
        EXPECT_EQ(form->LoadSettings(), 1);
        Values expected = kStartValues;
        const std::vector<std::string> names = {"m_cbPageStyle",     "m_pchkHeaderRow",     "m_strHeaderLabel1",
                                                "m_strHeaderLabel2", "m_strHeaderLabel3",   "m_strCaption",
                                                "m_strStripeColor",  "m_pchkEntriesAsText", "m_cbAnswers",
                                                "m_strSummaryLabel", "m_strBlankHeight",    "m_pchkAnswerKey"};
        // Skips the empty line and the heading: counts 0 to 2 expect no stored value, 3 expects
        // the page style, 14 all twelve. The sum stands on the left because count - 2 would wrap
        // around for 0 and 1. The names must follow the order of the lines.
        for (size_t i = 0; i + 2 < count; ++i) expected[names[i]] = kChosenValues.at(names[i]);
        EXPECT_EQ(PageValuesOf(*form), expected);
    }
}

// Covers numbers other than the two styles' 0 and 1, a text that is no number, and an empty value;
// the load still returns 1 for each.
TEST_F(SettingsTest, AnOddPageStyleIsTheClassicPage) {
    for (const char* value : {"2", "-1", "x", ""}) {
        SCOPED_TRACE(value);
        std::vector<std::string> page = StartPageLines();
        // Index 2 is the page style's line, after the empty line and the heading.
        page[2] = std::string("60.         page style: ") + value;
        Store("dat/init.vexa", Joined(KnownLinesAnd(page)));
        auto form = NewForm();
        EXPECT_EQ(form->LoadSettings(), 1);
        form->UpdatePageAttrs();
        EXPECT_EQ(form->m_tag.m_page.style, PageStyle::Classic);
    }
}
