#pragma once
// The fields of the page's style and of the modern page's own choices, named
// once as the fields of form/fields.h are, with what a form starts with: the
// classic page, a header row of 番号, 質問 and 回答, no caption, no stripes,
// the entries as markup. A settings file of an older copy has none of them.

#include <array>
#include <string_view>

#include "form/fields.h"

namespace form {

// The page styles, in the order of PageStyle.
inline constexpr std::array<std::string_view, 2> kPageStyleItems = {"従来 (HTML 4)", "HTML5 + CSS"};

// The header row's labels at the start, in CP932.
inline constexpr TextField kHeaderLabel1{"m_strHeaderLabel1", res::kHeaderLabel1Edit, &CVexaForm::m_strHeaderLabel1,
                                         kNoLimit, "\x94\xd4\x8d\x86"};  // 番号
inline constexpr TextField kHeaderLabel2{"m_strHeaderLabel2", res::kHeaderLabel2Edit, &CVexaForm::m_strHeaderLabel2,
                                         kNoLimit, "\x8e\xbf\x96\xe2"};  // 質問
inline constexpr TextField kHeaderLabel3{"m_strHeaderLabel3", res::kHeaderLabel3Edit, &CVexaForm::m_strHeaderLabel3,
                                         kNoLimit, "\x89\xf1\x93\x9a"};  // 回答
inline constexpr TextField kCaption{"m_strCaption", res::kCaptionEdit, &CVexaForm::m_strCaption, kNoLimit, ""};
inline constexpr TextField kStripeColor{"m_strStripeColor", res::kStripeColorEdit, &CVexaForm::m_strStripeColor,
                                        kColorChars, ""};

inline constexpr ListField kPageStyle{"m_cbPageStyle", res::kPageStyleList, &CVexaForm::m_cbPageStyle, true};

inline constexpr CheckField kHeaderRow{"m_pchkHeaderRow", res::kHeaderRowCheck, &CVexaForm::m_pchkHeaderRow, true,
                                       nullptr};
inline constexpr CheckField kEntriesAsText{"m_pchkEntriesAsText", res::kEntriesAsTextCheck,
                                           &CVexaForm::m_pchkEntriesAsText, false, nullptr};

inline constexpr std::array kPageTexts = {&kHeaderLabel1, &kHeaderLabel2, &kHeaderLabel3, &kCaption, &kStripeColor};
inline constexpr std::array kPageLists = {&kPageStyle};
inline constexpr std::array kPageChecks = {&kHeaderRow, &kEntriesAsText};

// The header labels, column 1 first.
inline constexpr std::array kHeaderLabels = {&kHeaderLabel1, &kHeaderLabel2, &kHeaderLabel3};

}  // namespace form
