/*
 * Feeds the three attribute builders tables of inputs and compares each returned fragment byte for
 * byte, leading blank included. The builders are called directly on the fixture's form with values
 * passed as arguments, so no data exchange takes part. Only the choice cases change the form, by
 * moving a list's selection before the call.
 */
#include <string>

#include "form/tests/form_fixture.h"

namespace {

using BuildersTest = FormTest;

struct NumberCase {
    std::string text;
    int threshold;
    std::string expected;
};

// The number is parsed and printed again, so "007" gives 7 and "12px" gives 12, while "px12" has
// no leading number and gives nothing. The threshold itself is excluded: 5 over 5 is dropped and 6
// is written. A threshold of -4 lets -3 through, and 2000 nines stop at the largest int.
TEST_F(BuildersTest, NumberAttrWritesTheParsedNumberAboveTheThreshold) {
    const NumberCase cases[] = {
        {"", 0, ""},
        {"0", 0, ""},
        {"-5", 0, ""},
        {"abc", 0, ""},
        {"px12", 0, ""},
        {"1", 0, " cellspacing=\"1\""},
        {"007", 0, " cellspacing=\"7\""},
        {"12px", 0, " cellspacing=\"12\""},
        {"+3", 0, " cellspacing=\"3\""},
        {" \t4", 0, " cellspacing=\"4\""},
        {"5", 5, ""},
        {"6", 5, " cellspacing=\"6\""},
        {"-3", -4, " cellspacing=\"-3\""},
        {"-4", -4, ""},
        {std::string(2000, '9'), 0, " cellspacing=\"2147483647\""},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(m_form.MakeNumberAttr(c.text, "cellspacing", c.threshold), c.expected)
            << '"' << c.text << "\" over " << c.threshold;
    }
}

// The default is an index, not an item text, so a case can make item 0 count as a real choice by
// naming another default.
struct ChoiceCase {
    form::ChoiceList CVexaForm::*list;
    int selected;
    int defaultIndex;
    const char* name;
    std::string expected;
};

TEST_F(BuildersTest, ChoiceAttrWritesTheSelectedItemUnlessItIsTheDefault) {
    const ChoiceCase cases[] = {
        {&CVexaForm::m_cbRules, 0, 0, "rules", ""},
        {&CVexaForm::m_cbRules, 1, 0, "rules", " rules=\"ROWS\""},
        {&CVexaForm::m_cbRules, 4, 0, "rules", " rules=\"GROUPS\""},
        {&CVexaForm::m_cbRules, -1, 0, "rules", ""},
        {&CVexaForm::m_cbRules, 5, 0, "rules", ""},  // outside the list: no selection
        {&CVexaForm::m_cbRules, 2, 2, "rules", ""},
        {&CVexaForm::m_cbRules, 0, 2, "rules", " rules=\"ALL\""},
        {&CVexaForm::m_cbFrame, 0, 0, "frame", ""},
        {&CVexaForm::m_cbFrame, 6, 0, "frame", " frame=\"HSIDES\""},
        {&CVexaForm::m_cbAlign1, 0, 0, "align", ""},
        {&CVexaForm::m_cbAlign3, 4, 0, "align", " align=\"CHAR\""},
        {&CVexaForm::m_cbVAlign2, 0, 0, "valign", ""},
        {&CVexaForm::m_cbVAlign1, 1, 0, "valign", " valign=\"TOP\""},
        {&CVexaForm::m_cbFontFamily, 1, 0, "face", " face=\"" + kGothic + "\""},
        {&CVexaForm::m_cbFontFamily, 3, 0, "face", " face=\"" + kKaisho + "\""},
    };
    for (const ChoiceCase& c : cases) {
        form::ChoiceList& list = m_form.*c.list;
        // Select applies the list's own range check first: index 5 in the five rules becomes -1,
        // and the builder sees no selection rather than a bad index.
        list.Select(c.selected);
        EXPECT_EQ(m_form.MakeChoiceAttr(list, c.name, c.defaultIndex), c.expected)
            << c.name << " item " << c.selected << ", default " << c.defaultIndex;
    }
    // A list without items has selection -1 and count 0, so there is no item text to read.
    EXPECT_EQ(m_form.MakeChoiceAttr(form::ChoiceList{}, "rules", 0), "");
}

// Length is counted in bytes, so three full-width letters pass it and fail on the digits. The text
// with a NUL is built with an explicit length, since otherwise it would end after "FF" and fail on
// length alone.
TEST_F(BuildersTest, ColorAttrNeedsExactlySixHexDigitsAndKeepsTheirCase) {
    const std::pair<std::string, std::string> cases[] = {
        {"FF8800", " bordercolor=\"#FF8800\""},
        {"ff00aa", " bordercolor=\"#ff00aa\""},
        {"09afAF", " bordercolor=\"#09afAF\""},
        {"", ""},
        {"FFCC0", ""},
        {"FFCC000", ""},
        {"FFCG00", ""},
        {"#FFCC0", ""},
        {" FFCC0", ""},
        {"\x82\x60\x82\x61\x82\x62", ""},  // ＡＢＣ: six bytes, no digit
        {"\xFF\xFE\xFD\xFC\xFB\xFA", ""},
        {std::string("FF\0FFF", 6), ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(m_form.MakeColorAttr(text, "bordercolor"), expected) << text;
}

}  // namespace
