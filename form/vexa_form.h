#pragma once
// The main window's form as a model: every value it edits (the texts, the
// lists with their items and selections, the check boxes and their flags), the
// builders that turn one value into one HTML attribute, and the rules that
// turn the values into the generation record. It knows no window: one that
// shows the form copies it into its controls and back.

#include <array>
#include <string>

#include "form/choices.h"
#include "tabletag/table_tag.h"

class CVexaForm {
public:
    // The lists hold their fixed items; nothing is selected or checked but
    // the page's choices, which hold their defaults.
    CVexaForm();

    bool m_bPercent = false;
    bool m_bUseColgroup = false;
    form::CheckBox m_pchkPercent;
    form::CheckBox m_pchkPixel;
    form::CheckBox m_pchkColgroupUse;
    form::CheckBox m_pchkColgroupNoUse;
    CTableTag m_tag;
    form::ChoiceList m_cbFontFamily;
    form::ChoiceList m_cbVAlign3;
    form::ChoiceList m_cbVAlign2;
    form::ChoiceList m_cbVAlign1;
    form::ChoiceList m_cbAlign3;
    form::ChoiceList m_cbAlign2;
    form::ChoiceList m_cbAlign1;
    form::ChoiceList m_cbFrame;
    form::ChoiceList m_cbRules;
    std::string m_strWidth;
    std::string m_strCount;
    std::string m_strBorder;
    std::string m_strCellSpacing;
    std::string m_strCellPadding;
    std::string m_strBgColor;
    std::string m_strBorderColor;
    std::string m_strBorderColorDark;
    std::string m_strBorderColorLight;
    std::string m_strFontSize;
    std::string m_strColWidth1;
    std::string m_strColWidth2;
    std::string m_strColWidth3;
    std::string m_strAnswerFile;
    std::string m_strOutputName;
    std::string m_strQuestionFile;
    // The page's style and the modern page's own choices (form/fields.h).
    form::ChoiceList m_cbPageStyle;
    form::CheckBox m_pchkHeaderRow;
    form::CheckBox m_pchkEntriesAsText;
    std::string m_strHeaderLabel1;
    std::string m_strHeaderLabel2;
    std::string m_strHeaderLabel3;
    std::string m_strCaption;
    std::string m_strStripeColor;
    // How the answers show, and whether their key is written beside the page.
    form::ChoiceList m_cbAnswers;
    form::CheckBox m_pchkAnswerKey;
    std::string m_strSummaryLabel;
    std::string m_strBlankHeight;

    // What start-up puts in where the settings file was not read through; the
    // other texts and the font-family list keep what a short file gave them.
    void ApplyDefaults();

    // Builders: each returns a new fragment, empty when the value makes no attribute.
    std::string MakeNumberAttr(const std::string& text, const char* name, int threshold) const;
    std::string MakeChoiceAttr(const form::ChoiceList& list, const char* name, int defaultIndex) const;
    std::string MakeColorAttr(const std::string& text, const char* name) const;

    // Rules: each rebuilds its fragments of m_tag from the form values.
    void UpdateWidthAttr();
    void UpdateBorderAttrs();
    void UpdateCellSpacingAttr();
    void UpdateCellPaddingAttr();
    void UpdateBgColorAttr();
    void UpdateStyleAttr();
    void UpdateColWidthAttr(int column);  // column 1, 2 or 3
    void UpdateColAlignAttr(int column);
    void UpdateColVAlignAttr(int column);
    // The page's style, its header row, caption, text and answers choices,
    // and the modern page's CSS from every value that shapes the table.
    void UpdatePageAttrs();
    // Every rule, in the order of form::kRebuildSteps.
    void UpdateAllAttrs();

    // The count and the paths of m_tag from their texts. A negative count is
    // held as 0 while the text stays as it is: false then.
    bool UpdateCount();
    void UpdateQuestionPath();
    void UpdateAnswerPath();
    void UpdateOutputPath();  // Vexa's folder, the name and ".htm"
    // All four, as start-up takes them from the form: a stored negative count
    // is kept as it is (it writes the same empty table as 0) until the count
    // is edited.
    void UpdateCountAndPaths();
};

namespace form {

// One step of the full rebuild. The steps that serve as an edit box's change
// handler run as that handler does where a window shows the form: between a
// copy in and a copy out.
struct RebuildStep {
    void (*rule)(CVexaForm&);
    bool asBoxChange;
};

extern const std::array<RebuildStep, 16> kRebuildSteps;

}  // namespace form
