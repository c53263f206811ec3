// The attribute rules on any form. The input's first line holds the nine list
// selections, in the order the data exchange binds the lists (font family,
// then valign and align of columns 3 to 1, frame, rules), and the percent flag,
// as decimal numbers between blanks; the next sixteen lines are the texts in
// the order of the exchange list; every further line is one more font name in
// the font-family list.
//
// Beyond not crashing, each fragment the rules leave must be empty or one
// attribute of its own name whose value is what that attribute may hold.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "form/fields.h"
#include "form/vexa_form.h"
#include "fuzz/fuzz_support.h"
#include "platform/numbers.h"

namespace {

enum class Value { Count, CountOrZero, Width, Color, Choice, Style };

// What the value of a TABLE fragment's attribute is, by the attribute's name.
Value TableValue(std::string_view name) {
    if (name == "width") return Value::Width;
    if (name == "border") return Value::CountOrZero;
    if (name == "rules" || name == "frame") return Value::Choice;
    if (name == "style") return Value::Style;
    if (name.find("color") != std::string_view::npos) return Value::Color;
    return Value::Count;
}

struct ColumnRule {
    std::array<std::string, 3> CTableTag::*fields;
    std::string_view name;
    Value value;
};

constexpr ColumnRule kColumns[] = {
    {&CTableTag::m_pszColWidth, "width", Value::Count},
    {&CTableTag::m_pszColAlign, "align", Value::Choice},
    {&CTableTag::m_pszColVAlign, "valign", Value::Choice},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

bool AllOf(std::string_view text, bool (*test)(char)) {
    for (char c : text) {
        if (!test(c)) return false;
    }
    return true;
}

// A decimal number as "%d" writes a positive int: no sign, no leading zero.
bool IsCount(std::string_view text) {
    return !text.empty() && text.size() <= 10 && text[0] != '0' && AllOf(text, IsDigit);
}

// "%.1f" of a positive finite double.
bool IsFontSize(std::string_view text) {
    const size_t point = text.find('.');
    return point != std::string_view::npos && point > 0 && point + 2 == text.size() &&
           AllOf(text.substr(0, point), IsDigit) && IsDigit(text.back());
}

bool IsStyle(std::string_view text) {
    constexpr std::string_view kSize = "font-size:", kPt = "pt", kFamily = "font-family:";
    if (text.starts_with(kFamily)) return true;
    if (!text.starts_with(kSize)) return false;
    const size_t pt = text.find(kPt);
    if (pt == std::string_view::npos || !IsFontSize(text.substr(kSize.size(), pt - kSize.size()))) return false;
    const std::string_view rest = text.substr(pt + kPt.size());
    return rest.empty() || (rest.starts_with(";") && rest.substr(1).starts_with(kFamily));
}

bool Holds(Value kind, std::string_view value, bool percent) {
    switch (kind) {
        case Value::Count:
            return IsCount(value);
        case Value::CountOrZero:
            return value == "0" || IsCount(value);
        case Value::Width:
            if (percent) {
                if (!value.ends_with('%')) return false;
                value.remove_suffix(1);
            }
            return value == "0" || IsCount(value);
        case Value::Color:
            return value.size() == 7 && value[0] == '#' && AllOf(value.substr(1), IsHexDigit);
        case Value::Choice:
            return !value.empty();
        case Value::Style:
            return IsStyle(value);
    }
    return false;
}

void RequireFragment(const std::string& fragment, std::string_view name, Value kind, bool percent) {
    if (fragment.empty()) return;
    const std::string head = " " + std::string(name) + "=\"";
    fuzz::Require(fragment.starts_with(head) && fragment.size() > head.size() && fragment.ends_with('"'),
                  "a fragment is one attribute of its own name");
    const std::string_view value = std::string_view(fragment).substr(head.size(), fragment.size() - head.size() - 1);
    fuzz::Require(Holds(kind, value, percent), "a fragment's value is one its attribute may hold");
}

// Without a border nothing that draws one is written; a complete dark and light
// pair takes the place of the single colour.
void RequireBorderRules(const CTableTag& tag) {
    if (tag.m_pszBorder == " border=\"0\"") {
        fuzz::Require(tag.m_pszFrame.empty() && tag.m_pszRules.empty() && tag.m_pszBorderColor.empty() &&
                          tag.m_pszBorderColorDark.empty() && tag.m_pszBorderColorLight.empty(),
                      "border 0 drops what draws a border");
    }
    if (!tag.m_pszBorderColorDark.empty() && !tag.m_pszBorderColorLight.empty()) {
        fuzz::Require(tag.m_pszBorderColor.empty(), "the colour pair replaces the single colour");
    }
}

std::string_view NextLine(std::string_view& input) {
    const auto [line, rest] = fuzz::CutAt(input, '\n');
    input = rest;
    return line;
}

// The next word between blanks, taken off the front of the text.
std::string_view NextWord(std::string_view& text) {
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        text = {};
        return {};
    }
    const size_t end = std::min(text.find(' ', start), text.size());
    const std::string_view word = text.substr(start, end - start);
    text.remove_prefix(end);
    return word;
}

// The selections and the percent flag from the first line.
void ApplyChoices(CVexaForm& form, std::string_view line) {
    for (const form::ListField* list : form::kLists) (form.*list->member).Select(platform::DecimalInt(NextWord(line)));
    form.m_bPercent = platform::DecimalInt(NextWord(line)) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input = fuzz::AsText(data, size);
    CVexaForm form;
    const std::string_view choices = NextLine(input);
    for (const form::TextField* text : form::kTexts) form.*text->value = NextLine(input);
    while (!input.empty()) form.m_cbFontFamily.Append(NextLine(input));
    ApplyChoices(form, choices);

    form.UpdateAllAttrs();

    const CTableTag& tag = form.m_tag;
    for (const TableFragment& fragment : kTableFragments) {
        RequireFragment(tag.*fragment.field, fragment.name, TableValue(fragment.name), form.m_bPercent);
    }
    for (const ColumnRule& rule : kColumns) {
        for (const std::string& fragment : tag.*rule.fields) RequireFragment(fragment, rule.name, rule.value, false);
    }
    RequireBorderRules(tag);
    return 0;
}
