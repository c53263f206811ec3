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
}

bool CVexaForm::UpdateData(bool) { return true; }
