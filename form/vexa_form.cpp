#include "form/vexa_form.h"

#include "form/fields.h"
#include "res/resources.h"

CVexaForm::CVexaForm() : Dialog(res::MainDialog()), m_hIcon(&res::AppIcon()) {}

void CVexaForm::DoDataExchange(dialog::DataExchange& dx) {
    for (const form::ListField* field : form::kLists) dx.Bind(field->list, this->*field->member);
    for (const form::TextField* field : form::kTexts) {
        if (field->maxChars == form::kNoLimit) {
            dx.Text(field->box, this->*field->value);
        } else {
            dx.Text(field->box, this->*field->value, field->maxChars);
        }
    }
}

void CVexaForm::TakeCheckBoxes() {
    for (const form::CheckField* field : form::kChecks) this->*field->handle = GetCheckBox(field->box);
}
