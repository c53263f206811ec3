/*
 * Fills a new form with the fixed list items and the page's defaults and, when asked, puts in the
 * start-up defaults. Both walk the field tables, so the tables decide which members are set and to
 * what.
 */
#include "form/vexa_form.h"

#include "form/fields.h"
#include "platform/cp932.h"
#include "res/resources.h"

CVexaForm::CVexaForm() {
    for (const auto& fixed : res::MainDialog().listItems) {
        for (const form::ListField* field : form::kLists) {
            if (field->list != fixed.listId) continue;
            for (std::string_view item : fixed.items) (this->*field->member).Append(platform::Cp932(item));
        }
    }
    for (const form::TextField* field : form::kPageTexts) this->*field->value = field->fallback;
    for (const form::ListField* field : form::kPageLists) (this->*field->member).Select(0);
    for (const form::CheckField* field : form::kPageChecks)
        (this->*field->check).SetState(field->checkedAtStart ? 1 : 0);
}

void CVexaForm::ApplyDefaults() {
    for (const form::TextField* field : form::kTexts) {
        // A null fallback marks a text that keeps its value; an empty one clears the text, as it
        // does for the width.
        if (field->fallback != nullptr) this->*field->value = field->fallback;
    }
    for (const form::ListField* field : form::kLists) {
        if (field->firstItemAtStart) (this->*field->member).Select(0);
    }
    for (const form::CheckField* field : form::kChecks) {
        (this->*field->check).SetState(field->checkedAtStart ? 1 : 0);
        if (field->flag != nullptr) this->*field->flag = field->checkedAtStart;
    }
}
