#pragma once
// The main window's form: the values it edits, the builders that turn one value
// into one HTML attribute, and the rules that decide which attributes the page carries.

#include <string>

#include "dialog/dialog.h"
#include "tabletag/table_tag.h"

class CVexaForm : public dialog::Dialog {
public:
    CVexaForm();

    bool m_bPercent = false;
    bool m_bUseColgroup = false;
    dialog::CheckBox* m_pchkPercent = nullptr;
    dialog::CheckBox* m_pchkPixel = nullptr;
    dialog::CheckBox* m_pchkColgroupUse = nullptr;
    dialog::CheckBox* m_pchkColgroupNoUse = nullptr;
    CTableTag m_tag;
    dialog::ChoiceList m_cbFontFamily;
    dialog::ChoiceList m_cbVAlign3;
    dialog::ChoiceList m_cbVAlign2;
    dialog::ChoiceList m_cbVAlign1;
    dialog::ChoiceList m_cbAlign3;
    dialog::ChoiceList m_cbAlign2;
    dialog::ChoiceList m_cbAlign1;
    dialog::ChoiceList m_cbFrame;
    dialog::ChoiceList m_cbRules;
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
    const dialog::IconTemplate* m_hIcon = nullptr;

    // Takes the handles of the four check boxes, once the window exists.
    void TakeCheckBoxes();

    // Builders: each returns a new fragment, empty when the value makes no attribute.
    std::string MakeNumberAttr(const std::string& text, const char* name, int threshold) const;
    std::string MakeChoiceAttr(const dialog::ChoiceList& list, const char* name, int defaultIndex) const;
    std::string MakeColorAttr(const std::string& text, const char* name) const;

    // Rules: each rebuilds its fragments of m_tag from the form values.
    void UpdateWidthAttr();  // carries its own copy in and copy out
    void UpdateBorderAttrs();
    void UpdateCellSpacingAttr();
    void UpdateCellPaddingAttr();
    void UpdateBgColorAttr();
    void UpdateStyleAttr();
    void UpdateColWidthAttr(int column);  // column 1, 2 or 3
    void UpdateColAlignAttr(int column);
    void UpdateColVAlignAttr(int column);
    void UpdateAllAttrs();

    // Runs a rule as an edit box's change handler does: copy in, so that it
    // reads what the controls show, the rule, copy out.
    template <typename... Args>
    void RunBetweenCopies(void (CVexaForm::*rule)(Args...), Args... args) {
        UpdateData(true);
        (this->*rule)(args...);
        UpdateData(false);
    }

protected:
    void DoDataExchange(dialog::DataExchange& dx) override;
};
