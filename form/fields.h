#pragma once
// The form's fields, each named once: its control, its member, its typing
// limit and what start-up puts in when the settings file did not give it. The
// data exchange, start-up, the rules, the settings file and the tests read
// these rows; adding a field means a row here and the code that gives it meaning.

#include <array>
#include <string>
#include <string_view>

#include "form/vexa_form.h"
#include "res/ids.h"

namespace form {

inline constexpr int kNoLimit = 0;
inline constexpr int kColorChars = 6;

// A text value and its edit box. `fallback` is null where start-up leaves the
// value as a short settings file gave it.
struct TextField {
    std::string_view name;  // the member's, as the tests call the value
    int box;
    std::string CVexaForm::*value;
    int maxChars;  // kNoLimit, or the longest text the box takes, in bytes
    const char* fallback;
    bool upperCase = false;  // the box raises typed letters, as its template says
};

// A choice list. Start-up selects its first item, or leaves it as it was.
struct ListField {
    std::string_view name;
    int list;
    form::ChoiceList CVexaForm::*member;
    bool firstItemAtStart;
};

// One check box of a pair, and the flag that follows it when it is the pair's first.
struct CheckField {
    std::string_view name;
    int box;
    form::CheckBox CVexaForm::*check;
    bool checkedAtStart;
    bool CVexaForm::*flag;  // null for the second box of a pair
};

inline constexpr TextField kCount{"m_strCount", res::kCountEdit, &CVexaForm::m_strCount, kNoLimit, "100"};
inline constexpr TextField kWidth{"m_strWidth", res::kWidthEdit, &CVexaForm::m_strWidth, kNoLimit, ""};
inline constexpr TextField kBorder{"m_strBorder", res::kBorderEdit, &CVexaForm::m_strBorder, kNoLimit, ""};
inline constexpr TextField kCellSpacing{"m_strCellSpacing", res::kCellSpacingEdit, &CVexaForm::m_strCellSpacing,
                                        kNoLimit, ""};
inline constexpr TextField kCellPadding{"m_strCellPadding", res::kCellPaddingEdit, &CVexaForm::m_strCellPadding,
                                        kNoLimit, nullptr};
inline constexpr TextField kBgColor{"m_strBgColor", res::kBgColorEdit, &CVexaForm::m_strBgColor,
                                    kColorChars,    nullptr,           true};
inline constexpr TextField kBorderColor{
    "m_strBorderColor", res::kBorderColorEdit, &CVexaForm::m_strBorderColor, kColorChars, nullptr, true};
inline constexpr TextField kBorderColorDark{
    "m_strBorderColorDark", res::kBorderColorDarkEdit, &CVexaForm::m_strBorderColorDark, kColorChars, nullptr, true};
inline constexpr TextField kBorderColorLight{
    "m_strBorderColorLight", res::kBorderColorLightEdit, &CVexaForm::m_strBorderColorLight, kColorChars, nullptr, true};
inline constexpr TextField kFontSize{"m_strFontSize", res::kFontSizeEdit, &CVexaForm::m_strFontSize, kNoLimit, nullptr};
inline constexpr TextField kColWidth1{"m_strColWidth1", res::kColWidth1Edit, &CVexaForm::m_strColWidth1, kNoLimit, ""};
inline constexpr TextField kColWidth2{"m_strColWidth2", res::kColWidth2Edit, &CVexaForm::m_strColWidth2, kNoLimit, ""};
inline constexpr TextField kColWidth3{"m_strColWidth3", res::kColWidth3Edit, &CVexaForm::m_strColWidth3, kNoLimit, ""};
inline constexpr TextField kQuestionFile{"m_strQuestionFile", res::kQuestionFileEdit, &CVexaForm::m_strQuestionFile,
                                         kNoLimit, nullptr};
inline constexpr TextField kAnswerFile{"m_strAnswerFile", res::kAnswerFileEdit, &CVexaForm::m_strAnswerFile, kNoLimit,
                                       nullptr};
inline constexpr TextField kOutputName{"m_strOutputName", res::kOutputNameEdit, &CVexaForm::m_strOutputName, kNoLimit,
                                       nullptr};

inline constexpr ListField kRules{"m_cbRules", res::kRulesList, &CVexaForm::m_cbRules, true};
inline constexpr ListField kFrame{"m_cbFrame", res::kFrameList, &CVexaForm::m_cbFrame, true};
inline constexpr ListField kFontFamily{"m_cbFontFamily", res::kFontFamilyList, &CVexaForm::m_cbFontFamily, false};
inline constexpr ListField kAlign1{"m_cbAlign1", res::kAlign1List, &CVexaForm::m_cbAlign1, true};
inline constexpr ListField kVAlign1{"m_cbVAlign1", res::kVAlign1List, &CVexaForm::m_cbVAlign1, true};
inline constexpr ListField kAlign2{"m_cbAlign2", res::kAlign2List, &CVexaForm::m_cbAlign2, true};
inline constexpr ListField kVAlign2{"m_cbVAlign2", res::kVAlign2List, &CVexaForm::m_cbVAlign2, true};
inline constexpr ListField kAlign3{"m_cbAlign3", res::kAlign3List, &CVexaForm::m_cbAlign3, true};
inline constexpr ListField kVAlign3{"m_cbVAlign3", res::kVAlign3List, &CVexaForm::m_cbVAlign3, true};

inline constexpr CheckField kPercent{"m_pchkPercent", res::kPercentCheck, &CVexaForm::m_pchkPercent, true,
                                     &CVexaForm::m_bPercent};
inline constexpr CheckField kPixel{"m_pchkPixel", res::kPixelCheck, &CVexaForm::m_pchkPixel, false, nullptr};
inline constexpr CheckField kColgroupUse{"m_pchkColgroupUse", res::kColgroupUseCheck, &CVexaForm::m_pchkColgroupUse,
                                         false, &CVexaForm::m_bUseColgroup};
inline constexpr CheckField kColgroupNoUse{"m_pchkColgroupNoUse", res::kColgroupNoUseCheck,
                                           &CVexaForm::m_pchkColgroupNoUse, true, nullptr};

// The page's style and the modern page's own choices, with what a form starts
// with: the classic page, a header row of 番号, 質問 and 回答, no caption, no
// stripes, the entries as markup. A settings file of an older copy has none.
// The header row's labels at the start, in CP932.
inline constexpr TextField kHeaderLabel1{"m_strHeaderLabel1", res::kHeaderLabel1Edit, &CVexaForm::m_strHeaderLabel1,
                                         kNoLimit, "\x94\xd4\x8d\x86"};  // 番号
inline constexpr TextField kHeaderLabel2{"m_strHeaderLabel2", res::kHeaderLabel2Edit, &CVexaForm::m_strHeaderLabel2,
                                         kNoLimit, "\x8e\xbf\x96\xe2"};  // 質問
inline constexpr TextField kHeaderLabel3{"m_strHeaderLabel3", res::kHeaderLabel3Edit, &CVexaForm::m_strHeaderLabel3,
                                         kNoLimit, "\x89\xf1\x93\x9a"};  // 回答
inline constexpr TextField kCaption{"m_strCaption", res::kCaptionEdit, &CVexaForm::m_strCaption, kNoLimit, ""};
inline constexpr TextField kStripeColor{
    "m_strStripeColor", res::kStripeColorEdit, &CVexaForm::m_strStripeColor, kColorChars, "", true};

inline constexpr ListField kPageStyle{"m_cbPageStyle", res::kPageStyleList, &CVexaForm::m_cbPageStyle, true};

// How the answers show (表示, 空欄 or 折りたたみ), the label of a folded one
// (答え), the height in pixels of a worksheet's empty answer cell and whether
// the answer key is written too; a settings file of an older copy has none.
inline constexpr ListField kAnswers{"m_cbAnswers", res::kAnswersList, &CVexaForm::m_cbAnswers, true};
inline constexpr TextField kSummaryLabel{"m_strSummaryLabel", res::kSummaryLabelEdit, &CVexaForm::m_strSummaryLabel,
                                         kNoLimit, "\x93\x9a\x82\xa6"};  // 答え
inline constexpr TextField kBlankHeight{"m_strBlankHeight", res::kBlankHeightEdit, &CVexaForm::m_strBlankHeight,
                                        kNoLimit, "80"};
inline constexpr CheckField kAnswerKey{"m_pchkAnswerKey", res::kAnswerKeyCheck, &CVexaForm::m_pchkAnswerKey, false,
                                       nullptr};

inline constexpr CheckField kHeaderRow{"m_pchkHeaderRow", res::kHeaderRowCheck, &CVexaForm::m_pchkHeaderRow, true,
                                       nullptr};
inline constexpr CheckField kEntriesAsText{"m_pchkEntriesAsText", res::kEntriesAsTextCheck,
                                           &CVexaForm::m_pchkEntriesAsText, false, nullptr};

// The texts in the order of the data exchange: a too-long colour stops the walk there.
inline constexpr std::array kTexts = {
    &kWidth,        &kCount,           &kBorder,           &kCellSpacing,  &kCellPadding,  &kBgColor,
    &kBorderColor,  &kBorderColorDark, &kBorderColorLight, &kFontSize,     &kColWidth1,    &kColWidth2,
    &kColWidth3,    &kAnswerFile,      &kOutputName,       &kQuestionFile, &kHeaderLabel1, &kHeaderLabel2,
    &kHeaderLabel3, &kCaption,         &kStripeColor,      &kSummaryLabel, &kBlankHeight,
};

// The lists in the order the data exchange binds them.
inline constexpr std::array kLists = {
    &kFontFamily, &kVAlign3, &kVAlign2, &kVAlign1,   &kAlign3,  &kAlign2,
    &kAlign1,     &kFrame,   &kRules,   &kPageStyle, &kAnswers,
};

inline constexpr std::array kChecks = {&kPercent,   &kPixel,         &kColgroupUse, &kColgroupNoUse,
                                       &kHeaderRow, &kEntriesAsText, &kAnswerKey};

// Of these, the page's fields, which start at their defaults whatever the
// settings file holds, as it may hold none of them.
inline constexpr std::array kPageTexts = {&kHeaderLabel1, &kHeaderLabel2, &kHeaderLabel3, &kCaption,
                                          &kStripeColor,  &kSummaryLabel, &kBlankHeight};
inline constexpr std::array kPageLists = {&kPageStyle, &kAnswers};
inline constexpr std::array kPageChecks = {&kHeaderRow, &kEntriesAsText, &kAnswerKey};

// The header labels, column 1 first.
inline constexpr std::array kHeaderLabels = {&kHeaderLabel1, &kHeaderLabel2, &kHeaderLabel3};

// The fields of the three columns, column 1 first.
inline constexpr std::array kColumnWidths = {&kColWidth1, &kColWidth2, &kColWidth3};
inline constexpr std::array kColumnAligns = {&kAlign1, &kAlign2, &kAlign3};
inline constexpr std::array kColumnVAligns = {&kVAlign1, &kVAlign2, &kVAlign3};

}  // namespace form
