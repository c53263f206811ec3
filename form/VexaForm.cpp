/*
 * Ties the form's members to the controls of its dialog through two constant tables of control ids
 * and member pointers. One exchange function walks the lists first and then the texts, and the
 * same walk serves both directions, because the direction travels inside the exchange object. The
 * check boxes stand outside that walk and are fetched by a call of their own.
 */
#include "form/VexaForm.h"

#include <array>

#include "res/ids.h"
#include "res/resources.h"

namespace {

constexpr int kColorChars = 6;
// A marker for the tables, not a limit of zero characters: DoDataExchange tests for it and then
// passes no limit at all.
constexpr int kNoLimit = 0;

struct ListBinding {
    int id;
    platform::ChoiceList CVexaForm::*list;
};

struct TextBinding {
    int id;
    std::string CVexaForm::*value;
    int maxChars;
};

// The exchange list, in the order of the walk: a too-long colour stops it there.
constexpr std::array kListBindings = {
    ListBinding{res::kFontFamilyList, &CVexaForm::m_cbFontFamily},
    ListBinding{res::kVAlign3List, &CVexaForm::m_cbVAlign3},
    ListBinding{res::kVAlign2List, &CVexaForm::m_cbVAlign2},
    ListBinding{res::kVAlign1List, &CVexaForm::m_cbVAlign1},
    ListBinding{res::kAlign3List, &CVexaForm::m_cbAlign3},
    ListBinding{res::kAlign2List, &CVexaForm::m_cbAlign2},
    ListBinding{res::kAlign1List, &CVexaForm::m_cbAlign1},
    ListBinding{res::kFrameList, &CVexaForm::m_cbFrame},
    ListBinding{res::kRulesList, &CVexaForm::m_cbRules},
};

// The row order decides what survives a failed copy in. If the background colour is too long, the
// five texts above it are already copied and the ten below it keep their old values.
constexpr std::array kTextBindings = {
    TextBinding{res::kWidthEdit, &CVexaForm::m_strWidth, kNoLimit},
    TextBinding{res::kCountEdit, &CVexaForm::m_strCount, kNoLimit},
    TextBinding{res::kBorderEdit, &CVexaForm::m_strBorder, kNoLimit},
    TextBinding{res::kCellSpacingEdit, &CVexaForm::m_strCellSpacing, kNoLimit},
    TextBinding{res::kCellPaddingEdit, &CVexaForm::m_strCellPadding, kNoLimit},
    TextBinding{res::kBgColorEdit, &CVexaForm::m_strBgColor, kColorChars},
    TextBinding{res::kBorderColorEdit, &CVexaForm::m_strBorderColor, kColorChars},
    TextBinding{res::kBorderColorDarkEdit, &CVexaForm::m_strBorderColorDark, kColorChars},
    TextBinding{res::kBorderColorLightEdit, &CVexaForm::m_strBorderColorLight, kColorChars},
    TextBinding{res::kFontSizeEdit, &CVexaForm::m_strFontSize, kNoLimit},
    TextBinding{res::kColWidth1Edit, &CVexaForm::m_strColWidth1, kNoLimit},
    TextBinding{res::kColWidth2Edit, &CVexaForm::m_strColWidth2, kNoLimit},
    TextBinding{res::kColWidth3Edit, &CVexaForm::m_strColWidth3, kNoLimit},
    TextBinding{res::kAnswerFileEdit, &CVexaForm::m_strAnswerFile, kNoLimit},
    TextBinding{res::kOutputNameEdit, &CVexaForm::m_strOutputName, kNoLimit},
    TextBinding{res::kQuestionFileEdit, &CVexaForm::m_strQuestionFile, kNoLimit},
};

}  // namespace

CVexaForm::CVexaForm() : Dialog(res::MainDialog()), m_hIcon(&res::AppIcon()) {}

void CVexaForm::DoDataExchange(platform::DataExchange& dx) {
    // The lists go before the texts, so a colour that stops the walk finds them already bound.
    for (const ListBinding& binding : kListBindings) dx.Bind(binding.id, this->*binding.list);
    for (const TextBinding& binding : kTextBindings) {
        if (binding.maxChars == kNoLimit) {
            dx.Text(binding.id, this->*binding.value);
        } else {
            dx.Text(binding.id, this->*binding.value, binding.maxChars);
        }
    }
}

// The exchange never fills these four members, so they hold no looked-up box until this has run.
void CVexaForm::TakeCheckBoxes() {
    m_pchkPercent = GetCheckBox(res::kPercentCheck);
    m_pchkPixel = GetCheckBox(res::kPixelCheck);
    m_pchkColgroupUse = GetCheckBox(res::kColgroupUseCheck);
    m_pchkColgroupNoUse = GetCheckBox(res::kColgroupNoUseCheck);
}
