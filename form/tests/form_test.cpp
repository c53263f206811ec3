#include <string>

#include "form/tests/form_fixture.h"
#include "platform/cp932.h"

namespace {

struct ListCase {
    const form::ListField* field;
    int count;
    std::string second;  // the item at index 1, in CP932
};

// The page's choices alone start at their defaults (see PageDefaultsHoldFromTheStart).
TEST_F(FormTest, TheListsHoldTheirFixedItemsAndNoSelection) {
    const ListCase cases[] = {
        {&form::kFontFamily, 5, kGothic},      {&form::kVAlign3, 4, "TOP"},   {&form::kVAlign2, 4, "TOP"},
        {&form::kVAlign1, 4, "TOP"},           {&form::kAlign3, 5, "CENTER"}, {&form::kAlign2, 5, "CENTER"},
        {&form::kAlign1, 5, "CENTER"},         {&form::kFrame, 8, "VOID"},    {&form::kRules, 5, "ROWS"},
        {&form::kPageStyle, 2, "HTML5 + CSS"},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.field->name);
        const form::ChoiceList& list = m_form.*c.field->member;
        EXPECT_EQ(list.Count(), c.count);
        EXPECT_EQ(list.ItemText(1), c.second);
        EXPECT_EQ(list.Selection(), c.field == &form::kPageStyle ? 0 : -1);
    }
    EXPECT_EQ(m_form.m_cbFontFamily.ItemText(0), "");
    EXPECT_EQ(m_form.m_cbFontFamily.ItemText(2), kMincho);
    for (const form::CheckField* field : form::kChecks) {
        EXPECT_EQ((m_form.*field->check).State(), field == &form::kHeaderRow ? 1 : 0) << field->name;
    }
}

TEST_F(FormTest, PageDefaultsHoldFromTheStart) {
    EXPECT_EQ(m_form.m_strHeaderLabel1, platform::Cp932("番号"));
    EXPECT_EQ(m_form.m_strHeaderLabel2, platform::Cp932("質問"));
    EXPECT_EQ(m_form.m_strHeaderLabel3, platform::Cp932("回答"));
    EXPECT_EQ(m_form.m_strCaption, "");
    EXPECT_EQ(m_form.m_strStripeColor, "");
    EXPECT_EQ(m_form.m_pchkEntriesAsText.State(), 0);
}

// As the window's controls do: a selection outside the list is none, a state
// other than 1 is clear.
TEST_F(FormTest, ListsAndBoxesKeepOnlyWhatTheirControlsCouldShow) {
    form::ChoiceList& list = m_form.m_cbRules;
    // The list holds five items, so 4 is the last index kept and 5 is already none. Only the first
    // pair spells out its type; the others take it from there.
    for (const auto& [index, kept] : {std::pair{4, 4}, {0, 0}, {5, -1}, {-1, -1}, {-7, -1}}) {
        list.Select(index);
        EXPECT_EQ(list.Selection(), kept) << index;
    }
    EXPECT_EQ(list.ItemText(5), "");
    EXPECT_EQ(list.ItemText(-1), "");
    // Append returns the new item's index. The list grows from five items to six, so index 5,
    // refused above, can now be selected.
    EXPECT_EQ(list.Append("EXTRA"), 5);
    list.Select(5);
    EXPECT_EQ(list.ItemText(list.Selection()), "EXTRA");

    form::CheckBox& box = m_form.m_pchkPixel;
    for (const auto& [state, kept] : {std::pair{1, 1}, {0, 0}, {2, 0}, {-1, 0}}) {
        box.SetState(state);
        EXPECT_EQ(box.State(), kept) << state;
    }
}

// The same text gives the same count wherever it is taken, but for start-up,
// which keeps a stored negative count as it is.
TEST_F(FormTest, CountHoldsANegativeTextAsZeroOnceEdited) {
    const struct {
        std::string text;
        int count;
        bool asTyped;
        int stored;  // as start-up takes it
    } cases[] = {
        {"25", 25, true, 25},
        {"0", 0, true, 0},
        {"abc", 0, true, 0},
        {"", 0, true, 0},
        {"-5", 0, false, -5},
        {"12x", 12, true, 12},
        {"99999999999", 2147483647, true, 2147483647},
    };
    for (const auto& c : cases) {
        m_form.m_strCount = c.text;
        m_form.m_tag.m_nCount = 100;
        EXPECT_EQ(m_form.UpdateCount(), c.asTyped) << c.text;
        EXPECT_EQ(m_form.m_tag.m_nCount, c.count) << c.text;
        m_form.m_tag.m_nCount = 100;
        m_form.UpdateCountAndPaths();
        EXPECT_EQ(m_form.m_tag.m_nCount, c.stored) << c.text;
        EXPECT_EQ(m_form.m_strCount, c.text);
    }
}

TEST_F(FormTest, PathsAreTheTextsAndThePageLiesInVexasFolder) {
    m_form.m_tag.m_pszExeDir = "/home/user/vexa/";
    m_form.m_strQuestionFile = "q.txt";
    m_form.m_strAnswerFile = "/a b.txt";
    m_form.m_strOutputName = "\x8C\x8B\x89\xCA";  // 結果
    m_form.UpdateCountAndPaths();
    EXPECT_EQ(m_form.m_tag.m_pszQuestionPath, "q.txt");
    EXPECT_EQ(m_form.m_tag.m_pszAnswerPath, "/a b.txt");
    EXPECT_EQ(m_form.m_tag.m_pszOutputPath, "/home/user/vexa/\x8C\x8B\x89\xCA.htm");
    m_form.m_strOutputName.clear();
    m_form.UpdateOutputPath();
    EXPECT_EQ(m_form.m_tag.m_pszOutputPath, "/home/user/vexa/.htm");
}

// Texts without a default keep what a short settings file gave them; the
// font-family list keeps its selection; each pair checks one box and its flag follows.
TEST_F(FormTest, DefaultsFillWhatStartUpSets) {
    m_form.m_strCellPadding = "3";
    m_form.m_strQuestionFile = "q.txt";
    m_form.m_strWidth = "80";
    m_form.m_cbFontFamily.Select(2);
    m_form.m_cbRules.Select(3);
    m_form.m_pchkPixel.SetState(1);
    m_form.ApplyDefaults();
    EXPECT_EQ(m_form.m_strCount, "100");
    EXPECT_EQ(m_form.m_strWidth, "");
    EXPECT_EQ(m_form.m_strCellPadding, "3");
    EXPECT_EQ(m_form.m_strQuestionFile, "q.txt");
    for (const form::ListField* field : form::kLists) {
        EXPECT_EQ((m_form.*field->member).Selection(), field == &form::kFontFamily ? 2 : 0) << field->name;
    }
    const int states[] = {1, 0, 0, 1, 1, 0, 0};  // %, pixel, use, no use, header row, as text, key
    for (size_t i = 0; i < form::kChecks.size(); ++i) {
        EXPECT_EQ((m_form.*form::kChecks[i]->check).State(), states[i]) << form::kChecks[i]->name;
    }
    EXPECT_TRUE(m_form.m_bPercent);
    EXPECT_FALSE(m_form.m_bUseColgroup);
}

}  // namespace
