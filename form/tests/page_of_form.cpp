// Writes the page of a form given value by value, for the tests that look at
// pages in browsers and in the HTML checker:
//   page_of_form PAGE QUESTIONS ANSWERS [NAME=VALUE]...
// NAME is a form member as the fields name it (m_strBorder, m_cbFrame,
// m_pchkColgroupUse...): a text in UTF-8, a list's index, a box's state, which
// sets the flag that follows the box. The rules run as the write command runs them.

#include <cstdio>
#include <string>
#include <string_view>

#include "form/fields.h"
#include "form/vexa_form.h"
#include "platform/cp932.h"
#include "platform/numbers.h"

namespace {

template <typename Fields, typename Set>
bool SetIn(const Fields& fields, std::string_view name, Set set) {
    for (const auto* field : fields) {
        if (field->name != name) continue;
        set(*field);
        return true;
    }
    return false;
}

bool SetValue(CVexaForm& form, std::string_view name, std::string_view value) {
    const auto text = [&](const form::TextField& f) { form.*f.value = platform::Cp932(value); };
    const auto list = [&](const form::ListField& f) { (form.*f.member).Select(platform::DecimalInt(value)); };
    const auto check = [&](const form::CheckField& f) {
        (form.*f.check).SetState(platform::DecimalInt(value));
        if (f.flag != nullptr) form.*f.flag = (form.*f.check).State() == 1;
    };
    return SetIn(form::kTexts, name, text) || SetIn(form::kPageTexts, name, text) || SetIn(form::kLists, name, list) ||
           SetIn(form::kPageLists, name, list) || SetIn(form::kChecks, name, check) ||
           SetIn(form::kPageChecks, name, check);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: page_of_form PAGE QUESTIONS ANSWERS [NAME=VALUE]...\n", stderr);
        return 2;
    }
    CVexaForm form;
    form.m_tag.Init();
    form.ApplyDefaults();
    for (int i = 4; i < argc; ++i) {
        const std::string_view given = argv[i];
        const size_t equals = given.find('=');
        if (equals == std::string_view::npos || !SetValue(form, given.substr(0, equals), given.substr(equals + 1))) {
            std::fprintf(stderr, "page_of_form: no such value: %s\n", argv[i]);
            return 2;
        }
    }
    form.UpdateAllAttrs();
    form.UpdateCount();
    form.m_tag.m_pszOutputPath = argv[1];
    form.m_tag.m_pszQuestionPath = argv[2];
    form.m_tag.m_pszAnswerPath = argv[3];
    TagResult result = form.m_tag.OpenFiles([](const std::string&) { return true; });
    if (result.Ok()) result = form.m_tag.WriteTable(form.m_bUseColgroup);
    if (result.Ok()) result = form.m_tag.CloseFiles();
    if (!result.Ok()) std::fprintf(stderr, "page_of_form: %s\n", platform::Utf8(result.message).c_str());
    return result.Ok() ? 0 : 1;
}
