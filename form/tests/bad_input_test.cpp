#include <array>
#include <string>
#include <vector>

#include "form/tests/form_fixture.h"

namespace {

struct BadText {
    std::string text;
    bool readsAsNumber;  // a number of 1 or more, so the number fragments exist
};

const BadText kBadTexts[] = {
    {"", false},
    {"   ", false},
    {"+", false},
    {"-", false},
    {"+-1", false},
    {"-12", false},
    {"abc", false},
    {"#FFFFFF", false},
    {std::string(2000, 'x'), false},
    {std::string(2000, '9'), true},
    {"\x82\x50\x82\x51", false},  // full-width digits
    {"\x81", false},              // a lead byte with nothing behind it
    {"\xFF\xFE\x80\xA0", false},  // not CP932 at all
    {std::string("\0"
                 "5",
                 2),
     false},
};

// Every fragment of the record with its attribute name.
std::vector<std::pair<std::string, std::string>> Fragments(const CTableTag& tag) {
    std::vector<std::pair<std::string, std::string>> all;
    for (const TableFragment& f : kTableFragments) all.emplace_back(f.name, tag.*f.field);
    for (size_t i = 0; i < 3; ++i) {
        all.emplace_back("width", tag.m_pszColWidth[i]);
        all.emplace_back("align", tag.m_pszColAlign[i]);
        all.emplace_back("valign", tag.m_pszColVAlign[i]);
    }
    return all;
}

// Empty, or one attribute: a blank, the name, and a quoted value free of quotes.
bool IsWellFormed(const std::string& name, const std::string& fragment) {
    if (fragment.empty()) return true;
    const std::string head = " " + name + "=\"";
    if (fragment.size() < head.size() + 1 || fragment.compare(0, head.size(), head) != 0) return false;
    if (fragment.back() != '"') return false;
    return fragment.find('"', head.size()) == fragment.size() - 1;
}

constexpr int kLastItem = -2;  // each list selects its last item

class BadInputTest : public FormTest, public ::testing::WithParamInterface<int> {};

// Whatever the boxes hold and whatever the lists select, every fragment is
// well formed, and empty where the value makes no attribute.
TEST_P(BadInputTest, EveryFragmentStaysWellFormed) {
    const int listState = GetParam();
    const std::array lists = {&CVexaForm::m_cbFontFamily, &CVexaForm::m_cbVAlign3, &CVexaForm::m_cbVAlign2,
                              &CVexaForm::m_cbVAlign1,    &CVexaForm::m_cbAlign3,  &CVexaForm::m_cbAlign2,
                              &CVexaForm::m_cbAlign1,     &CVexaForm::m_cbFrame,   &CVexaForm::m_cbRules};
    for (const BadText& bad : kBadTexts) {
        SCOPED_TRACE("text of " + std::to_string(bad.text.size()) + " bytes");
        m_form.m_cbFontFamily.Append(bad.text);  // a font list line may hold anything
        for (const form::TextField* t : form::kTexts) m_form.*t->value = bad.text;
        for (auto list : lists) {
            form::ChoiceList& l = m_form.*list;
            l.Select(listState == kLastItem ? l.Count() - 1 : listState);
        }
        m_form.UpdateAllAttrs();

        const bool noSelection = listState != kLastItem;
        for (const auto& [name, fragment] : Fragments(m_form.m_tag)) {
            EXPECT_TRUE(IsWellFormed(name, fragment)) << fragment;
            if (!bad.readsAsNumber && noSelection) {
                EXPECT_EQ(fragment, "") << name;
            }
        }
        if (bad.readsAsNumber) {
            EXPECT_EQ(m_form.m_tag.m_pszCellSpacing, " cellspacing=\"2147483647\"");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ListStates, BadInputTest, ::testing::Values(-1, 1000, kLastItem));

}  // namespace
