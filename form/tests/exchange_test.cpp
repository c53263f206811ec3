/*
 * Checks the data exchange between the form's members and a window whose controls the tests can
 * set and read. Most cases run over the field tables rather than over named members, so a new row
 * is covered without a new test. UpdateData(true) copies from the boxes into the members and can
 * fail on a long colour, and UpdateData(false) copies the other way.
 */
#include <string>

#include "form/tests/form_fixture.h"
#include "platform/cp932.h"

namespace {

using ExchangeTest = FormTest;

struct ListCase {
    const form::ListField* field;
    int count;
    std::string second;  // the item at index 1, in CP932
};

TEST_F(ExchangeTest, TheNineListsAreBoundWithTheirFixedItems) {
    const ListCase cases[] = {
        {&form::kFontFamily, 5, kGothic}, {&form::kVAlign3, 4, "TOP"},   {&form::kVAlign2, 4, "TOP"},
        {&form::kVAlign1, 4, "TOP"},      {&form::kAlign3, 5, "CENTER"}, {&form::kAlign2, 5, "CENTER"},
        {&form::kAlign1, 5, "CENTER"},    {&form::kFrame, 8, "VOID"},    {&form::kRules, 5, "ROWS"},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.field->name);
        dialog::ChoiceList& list = m_form.*c.field->member;
        EXPECT_TRUE(list.IsBound());
        EXPECT_EQ(list.Count(), c.count);
        EXPECT_EQ(list.ItemText(1), c.second);
        // Binding selects nothing by itself. The selection made next must reach the window's
        // control at once, with no UpdateData between.
        EXPECT_EQ(list.Selection(), -1);
        list.Select(1);
        EXPECT_EQ(m_window->Control(c.field->list).selection, 1);
    }
    EXPECT_EQ(m_form.m_cbFontFamily.ItemText(0), "");
    EXPECT_EQ(m_form.m_cbFontFamily.ItemText(2), kMincho);
}

TEST_F(ExchangeTest, EachTextPairsWithItsBoxBothWays) {
    // The control id is part of each text, so two fields bound to each other's boxes would show up
    // as a mismatch. The "in" and "out" prefixes keep the two directions apart.
    for (const form::TextField* c : form::kTexts) SetBox(c->box, "in" + std::to_string(c->box));
    ASSERT_TRUE(m_form.UpdateData(true));
    for (const form::TextField* c : form::kTexts) {
        EXPECT_EQ(m_form.*c->value, "in" + std::to_string(c->box));
        m_form.*c->value = "out" + std::to_string(c->box);
    }
    ASSERT_TRUE(m_form.UpdateData(false));
    for (const form::TextField* c : form::kTexts) {
        EXPECT_EQ(Box(c->box), "out" + std::to_string(c->box));
        EXPECT_EQ(m_window->Control(c->box).limit, c->maxChars) << c->name;
    }
}

// The limit of six is not applied on the way out: all eight characters reach the box.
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
    for (const form::TextField* c : form::kTexts) {
        m_form.*c->value = "old";
        SetBox(c->box, "new");
    }
    // Seven characters is one over the limit. With stop at 5, the five texts before it read "new",
    // the background colour reads "1234567" and the remaining ten stay "old".
    SetBox(form::kTexts[stop]->box, "1234567");
    EXPECT_FALSE(m_form.UpdateData(true));
    for (size_t i = 0; i < form::kTexts.size(); ++i) {
        const std::string expected = i < stop ? "new" : i == stop ? "1234567" : "old";
        EXPECT_EQ(m_form.*form::kTexts[i]->value, expected) << form::kTexts[i]->name;
    }
    // The user gets exactly one message, and the offending box is left focused with its text
    // selected, ready to be typed over.
    ASSERT_EQ(m_desktop->shown.size(), 1u);
    EXPECT_EQ(m_desktop->shown[0].style, dialog::kMbIconExclamation);
    EXPECT_EQ(m_window->FocusedControl(), form::kTexts[stop]->box);
    EXPECT_TRUE(m_window->TextSelected());
}

// These are positions in kTexts, from the background colour at 5 to the light border colour at 8,
// and must follow that array if its order changes.
INSTANTIATE_TEST_SUITE_P(FourColours, ColourCheckTest, ::testing::Values(5u, 6u, 7u, 8u));

// Six is the limit itself and must still pass, without a message.
TEST_F(ExchangeTest, SixCharactersPassTheCheck) {
    for (const form::TextField* c : form::kTexts) SetBox(c->box, "ABCDEF");
    EXPECT_TRUE(m_form.UpdateData(true));
    EXPECT_EQ(m_form.m_strQuestionFile, "ABCDEF");
    EXPECT_TRUE(m_desktop->shown.empty());
}

// Typing, unlike setting a box directly, goes through the control's own handling: the seventh
// character is dropped and the letters are raised, while the font size box keeps lower case.
TEST_F(ExchangeTest, ColourBoxesRaiseTypedLettersAndStopAtSix) {
    m_window->Type(res::kBgColorEdit, "ff00aa7");
    m_window->Type(res::kFontSizeEdit, "abc");
    m_form.UpdateData(true);
    EXPECT_EQ(m_form.m_strBgColor, "FF00AA");
    EXPECT_EQ(m_form.m_strFontSize, "abc");
}

}  // namespace
