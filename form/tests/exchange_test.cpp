#include <string>

#include "form/tests/form_fixture.h"
#include "platform/cp932.h"

namespace {

using ExchangeTest = FormTest;

struct ListCase {
    platform::ChoiceList CVexaForm::*list;
    int id;
    int count;
    std::string second;  // the item at index 1, in CP932
};

TEST_F(ExchangeTest, TheNineListsAreBoundWithTheirFixedItems) {
    const ListCase cases[] = {
        {&CVexaForm::m_cbFontFamily, res::kFontFamilyList, 5, kGothic},
        {&CVexaForm::m_cbVAlign3, res::kVAlign3List, 4, "TOP"},
        {&CVexaForm::m_cbVAlign2, res::kVAlign2List, 4, "TOP"},
        {&CVexaForm::m_cbVAlign1, res::kVAlign1List, 4, "TOP"},
        {&CVexaForm::m_cbAlign3, res::kAlign3List, 5, "CENTER"},
        {&CVexaForm::m_cbAlign2, res::kAlign2List, 5, "CENTER"},
        {&CVexaForm::m_cbAlign1, res::kAlign1List, 5, "CENTER"},
        {&CVexaForm::m_cbFrame, res::kFrameList, 8, "VOID"},
        {&CVexaForm::m_cbRules, res::kRulesList, 5, "ROWS"},
    };
    for (const ListCase& c : cases) {
        platform::ChoiceList& list = m_form.*c.list;
        ASSERT_TRUE(list.IsBound()) << c.id;
        EXPECT_EQ(list.Count(), c.count) << c.id;
        EXPECT_EQ(list.ItemText(1), c.second) << c.id;
        EXPECT_EQ(list.Selection(), -1) << c.id;
        list.Select(1);
        EXPECT_EQ(m_window->Control(c.id).selection, 1) << c.id;
    }
    EXPECT_EQ(m_form.m_cbFontFamily.ItemText(0), "");
    EXPECT_EQ(m_form.m_cbFontFamily.ItemText(2), kMincho);
}

TEST_F(ExchangeTest, EachTextPairsWithItsBoxBothWays) {
    for (const FormText& c : kFormTexts) SetBox(c.id, "in" + std::to_string(c.id));
    ASSERT_TRUE(m_form.UpdateData(true));
    for (const FormText& c : kFormTexts) {
        EXPECT_EQ(m_form.*c.value, "in" + std::to_string(c.id));
        m_form.*c.value = "out" + std::to_string(c.id);
    }
    ASSERT_TRUE(m_form.UpdateData(false));
    for (const FormText& c : kFormTexts) {
        EXPECT_EQ(Box(c.id), "out" + std::to_string(c.id));
        EXPECT_EQ(m_window->Control(c.id).limit, c.limit) << c.id;
    }
}

TEST_F(ExchangeTest, ALongColourFromTheProgramIsShownInFull) {
    m_form.m_strBorderColorLight = "ABCDEF12";
    m_form.UpdateData(false);
    EXPECT_EQ(Box(res::kBorderColorLightEdit), "ABCDEF12");
}

class ColourCheckTest : public FormTest, public ::testing::WithParamInterface<size_t> {};

// A colour over 6 characters stops the walk right after it is copied: every
// text before it and itself are copied, every text after keeps its old value.
TEST_P(ColourCheckTest, StopsTheWalkAtTheLongColour) {
    const size_t stop = GetParam();
    for (const FormText& c : kFormTexts) {
        m_form.*c.value = "old";
        SetBox(c.id, "new");
    }
    SetBox(kFormTexts[stop].id, "1234567");
    EXPECT_FALSE(m_form.UpdateData(true));
    for (size_t i = 0; i < std::size(kFormTexts); ++i) {
        const std::string expected = i < stop ? "new" : i == stop ? "1234567" : "old";
        EXPECT_EQ(m_form.*kFormTexts[i].value, expected) << kFormTexts[i].id;
    }
    ASSERT_EQ(m_desktop->shown.size(), 1u);
    EXPECT_EQ(m_desktop->shown[0].style, platform::kMbIconExclamation);
    EXPECT_EQ(m_window->FocusedControl(), kFormTexts[stop].id);
    EXPECT_TRUE(m_window->TextSelected());
}

INSTANTIATE_TEST_SUITE_P(FourColours, ColourCheckTest, ::testing::Values(5u, 6u, 7u, 8u));

TEST_F(ExchangeTest, SixCharactersPassTheCheck) {
    for (const FormText& c : kFormTexts) SetBox(c.id, "ABCDEF");
    EXPECT_TRUE(m_form.UpdateData(true));
    EXPECT_EQ(m_form.m_strQuestionFile, "ABCDEF");
    EXPECT_TRUE(m_desktop->shown.empty());
}

TEST_F(ExchangeTest, ColourBoxesRaiseTypedLettersAndStopAtSix) {
    m_window->Type(res::kBgColorEdit, "ff00aa7");
    m_window->Type(res::kFontSizeEdit, "abc");
    m_form.UpdateData(true);
    EXPECT_EQ(m_form.m_strBgColor, "FF00AA");
    EXPECT_EQ(m_form.m_strFontSize, "abc");
}

}  // namespace
