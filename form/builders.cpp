/*
 * Turns one form value into one attribute fragment, or into an empty string where the value makes
 * none, so the result can be stored unchecked.
 */
#include <string_view>

#include "form/fields.h"
#include "form/fragment.h"
#include "form/vexa_form.h"
#include "platform/numbers.h"

std::string CVexaForm::MakeNumberAttr(const std::string& text, const char* name, int threshold) const {
    const int n = platform::DecimalInt(text);
    if (n <= threshold) return {};
    return fragment::Attribute(name, {std::to_string(n)});
}

std::string CVexaForm::MakeChoiceAttr(const form::ChoiceList& list, const char* name, int defaultIndex) const {
    const int index = list.Selection();
    if (index < 0 || index >= list.Count() || index == defaultIndex) return {};
    return fragment::Attribute(name, {list.ItemText(index)});
}

std::string CVexaForm::MakeColorAttr(const std::string& text, const char* name) const {
    // Both tests are needed: "FFCC000" fails on its seven bytes, "FFCG00" on its G.
    if (text.size() != static_cast<size_t>(form::kColorChars)) return {};
    if (m_tag.CountHexDigits(text) != form::kColorChars) return {};
    return fragment::Attribute(name, {"#", text});
}
