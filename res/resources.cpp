/*
 * Holds the two windows, their list items, spoken names and notes, the icon and the strings as
 * constant tables, and hands them out through a few small functions. The tables are built from the
 * bottom up: control, item and picture arrays first, then the dialog templates that refer to them,
 * so an array must be defined before the template using it. Entries are joined by control number
 * except in LabelOf, which relies on the order of the main window's controls. Nothing is allocated
 * or changed at run time, so references and texts handed out stay valid as long as the program
 * runs.
 */
#include "res/resources.h"

#include <array>

namespace res {
namespace {

using K = dialog::ControlKind;
using dialog::kAlignCenter;
using dialog::kAlignRight;
using dialog::kStyleNone;
using dialog::kTabStop;

// Scrolling sideways lets a box hold more than its width shows, such as a long file path in a box
// 100 units wide.
constexpr unsigned kEdit = dialog::kAutoHScroll | dialog::kTabStop;
// Adds upper case for the boxes that take a colour: a typed ffcc00 is kept as FFCC00.
constexpr unsigned kColourEdit = kEdit | dialog::kUpperCase;

// Template order is the tab order: labels and group boxes sit just before what they name.
constexpr dialog::ControlTemplate kMainControls[] = {
    {kCountLabel, K::Label, "質問数", 5, 8, 22, 8, kStyleNone},
    {kCountEdit, K::Edit, "", 30, 5, 40, 14, kEdit},
    {kTableGroup, K::GroupBox, "<TABLE>", 5, 25, 105, 220, kAlignRight},
    {kWidthLabel, K::Label, "width", 10, 38, 45, 8, kAlignRight},
    {kWidthEdit, K::Edit, "", 60, 35, 45, 14, kEdit},
    {kNoId, K::Label, "border", 10, 52, 45, 8, kAlignRight},
    {kBorderEdit, K::Edit, "", 60, 50, 45, 14, kEdit},
    {kCellSpacingLabel, K::Label, "cellspacing", 10, 67, 45, 8, kAlignRight},
    {kCellSpacingEdit, K::Edit, "", 60, 65, 45, 14, kEdit},
    {kCellPaddingLabel, K::Label, "cellpadding", 10, 82, 45, 8, kAlignRight},
    {kCellPaddingEdit, K::Edit, "", 60, 80, 45, 14, kEdit},
    {kRulesLabel, K::Label, "rules", 10, 97, 45, 8, kAlignRight},
    {kRulesList, K::DropList, "", 60, 95, 45, 65, kTabStop},
    {kFrameLabel, K::Label, "frame", 10, 112, 45, 8, kAlignRight},
    {kFrameList, K::DropList, "", 60, 110, 45, 85, kTabStop},
    {kBgColorLabel, K::Label, "bgcolor", 10, 127, 45, 8, kAlignRight},
    {kBgColorEdit, K::Edit, "", 60, 125, 45, 14, kColourEdit},
    {kBorderColorLabel, K::Label, "bordercolor", 10, 142, 45, 8, kAlignRight},
    {kBorderColorEdit, K::Edit, "", 60, 140, 45, 14, kColourEdit},
    {kBorderColorDarkLabel, K::Label, "bordercolordark", 10, 157, 45, 8, kAlignRight},
    {kBorderColorDarkEdit, K::Edit, "", 60, 155, 45, 14, kColourEdit},
    {kBorderColorLightLabel, K::Label, "bordercolorlight", 10, 172, 45, 8, kAlignRight},
    {kBorderColorLightEdit, K::Edit, "", 60, 170, 45, 14, kColourEdit},
    {kFontSizeLabel, K::Label, "font-size", 10, 187, 45, 8, kAlignRight},
    {kFontSizeEdit, K::Edit, "", 60, 185, 45, 14, kEdit},
    {kFontFamilyLabel, K::Label, "font-family", 10, 202, 45, 8, kAlignRight},
    {kFontFamilyList, K::DropList, "", 60, 200, 45, 55, kTabStop},
    {kUnitLabel, K::Label, "width単位の指定", 10, 222, 55, 8, kAlignRight},
    {kPercentCheck, K::CheckBox, "%", 70, 220, 19, 10, kTabStop},
    {kPixelCheck, K::CheckBox, "pixel", 70, 230, 30, 10, kTabStop},
    {kColumnGroup, K::GroupBox, "<TD> or <COLGROUP>", 120, 25, 185, 90, kAlignRight},
    {kColgroupLabel, K::Label, "<COLGROUP>使用の有無", 125, 40, 80, 8, kAlignCenter},
    {kColgroupUseCheck, K::CheckBox, "使用する", 210, 40, 40, 10, kTabStop},
    {kColgroupNoUseCheck, K::CheckBox, "使用しない", 255, 40, 45, 10, kTabStop},
    {kColumn1Label, K::Label, "１行目", 150, 55, 40, 8, kAlignCenter},
    {kColumn2Label, K::Label, "２行目", 200, 55, 40, 8, kAlignCenter},
    {kColumn3Label, K::Label, "３行目", 250, 55, 19, 8, kAlignCenter},
    {kColWidthLabel, K::Label, "width", 125, 67, 20, 8, kAlignRight},
    {kColAlignLabel, K::Label, "align", 125, 82, 20, 8, kAlignRight},
    {kColVAlignLabel, K::Label, "valign", 125, 97, 20, 8, kAlignRight},
    {kColWidth1Edit, K::Edit, "", 150, 65, 40, 14, kEdit},
    {kAlign1List, K::DropList, "", 150, 80, 40, 60, kTabStop},
    {kVAlign1List, K::DropList, "", 150, 95, 40, 55, kTabStop},
    {kColWidth2Edit, K::Edit, "", 200, 65, 40, 14, kEdit},
    {kAlign2List, K::DropList, "", 200, 80, 40, 60, kTabStop},
    {kVAlign2List, K::DropList, "", 200, 95, 40, 55, kTabStop},
    {kColWidth3Edit, K::Edit, "", 250, 65, 40, 14, kEdit},
    {kAlign3List, K::DropList, "", 250, 80, 40, 60, kTabStop},
    {kVAlign3List, K::DropList, "", 250, 95, 40, 55, kTabStop},
    {kPageGroup, K::GroupBox, "ページ", 310, 25, 120, 220, kAlignRight},
    {kPageStyleLabel, K::Label, "ページ形式", 315, 40, 40, 8, kAlignRight},
    {kPageStyleList, K::DropList, "", 360, 38, 65, 40, kTabStop},
    {kHeaderRowCheck, K::CheckBox, "見出し行", 315, 57, 50, 10, kTabStop},
    {kHeaderLabel1Label, K::Label, "見出し１", 315, 70, 35, 8, kAlignCenter},
    {kHeaderLabel1Edit, K::Edit, "", 315, 80, 35, 14, kEdit},
    {kHeaderLabel2Label, K::Label, "見出し２", 352, 70, 35, 8, kAlignCenter},
    {kHeaderLabel2Edit, K::Edit, "", 352, 80, 35, 14, kEdit},
    {kHeaderLabel3Label, K::Label, "見出し３", 389, 70, 36, 8, kAlignCenter},
    {kHeaderLabel3Edit, K::Edit, "", 389, 80, 36, 14, kEdit},
    {kCaptionLabel, K::Label, "表題", 315, 102, 25, 8, kAlignRight},
    {kCaptionEdit, K::Edit, "", 345, 100, 80, 14, kEdit},
    {kStripeColorLabel, K::Label, "縞の色", 315, 117, 25, 8, kAlignRight},
    {kStripeColorEdit, K::Edit, "", 345, 115, 45, 14, kColourEdit},
    {kEntriesAsTextCheck, K::CheckBox, "本文をテキストとして扱う", 315, 135, 110, 10, kTabStop},
    {kAnswersLabel, K::Label, "解答の表示", 315, 155, 40, 8, kAlignRight},
    {kAnswersList, K::DropList, "", 360, 153, 65, 55, kTabStop},
    {kSummaryLabelLabel, K::Label, "ラベル", 315, 172, 40, 8, kAlignRight},
    {kSummaryLabelEdit, K::Edit, "", 360, 170, 65, 14, kEdit},
    {kBlankHeightLabel, K::Label, "空欄の高さ", 315, 187, 40, 8, kAlignRight},
    {kBlankHeightEdit, K::Edit, "", 360, 185, 45, 14, kEdit},
    {kAnswerKeyCheck, K::CheckBox, "解答ページも書き出す", 315, 205, 110, 10, kTabStop},
    {kFileGroup, K::GroupBox, "ファイル操作", 120, 155, 185, 90, kAlignRight},
    {kQuestionFileLabel, K::Label, "質問ファイル", 125, 173, 40, 8, kAlignRight},
    {kQuestionFileEdit, K::Edit, "", 170, 170, 100, 14, kEdit},
    {kBrowseQuestionButton, K::PushButton, "検索", 275, 170, 25, 14, kTabStop},
    {kAnswerFileLabel, K::Label, "回答ファイル", 125, 188, 40, 8, kAlignRight},
    {kAnswerFileEdit, K::Edit, "", 170, 185, 100, 14, kEdit},
    {kBrowseAnswerButton, K::PushButton, "検索", 275, 185, 25, 14, kTabStop},
    {kOutputNameLabel, K::Label, "書き出しファイル名", 125, 208, 60, 8, kAlignRight},
    {kOutputNameEdit, K::Edit, "", 190, 205, 110, 14, kEdit},
    {kWriteFileButton, K::PushButton, "ファイル書き出し", 130, 225, 170, 14, kTabStop},
};

// The grid of column boxes, each named by its column's label and its row's,
// which stand above and beside it rather than just before it; the buttons, by
// their text, with the file each chooses.
constexpr dialog::ControlNameTemplate kMainNames[] = {
    {kColWidth1Edit, {kColumn1Label, kColWidthLabel}},
    {kAlign1List, {kColumn1Label, kColAlignLabel}},
    {kVAlign1List, {kColumn1Label, kColVAlignLabel}},
    {kColWidth2Edit, {kColumn2Label, kColWidthLabel}},
    {kAlign2List, {kColumn2Label, kColAlignLabel}},
    {kVAlign2List, {kColumn2Label, kColVAlignLabel}},
    {kColWidth3Edit, {kColumn3Label, kColWidthLabel}},
    {kAlign3List, {kColumn3Label, kColAlignLabel}},
    {kVAlign3List, {kColumn3Label, kColVAlignLabel}},
    {kBrowseQuestionButton, {kNoId, kNoId}, "質問ファイルを選ぶ"},
    {kBrowseAnswerButton, {kNoId, kNoId}, "回答ファイルを選ぶ"},
};

// The choices that today's browsers do not draw in the classic page, which
// the modern page draws as meant: said where the user makes them.
constexpr std::string_view kUndrawnColour = "従来 (HTML 4) のページでは、今のブラウザはこの色を描きません";
// Browsers take a column's width from COLGROUP but not its alignment, so this goes with the align
// and valign lists and not with the column width boxes.
constexpr std::string_view kUndrawnInColgroup =
    "<COLGROUP>を使用すると、従来 (HTML 4) のページでは今のブラウザが描きません";
// Browsers join the borders of neighbouring cells once a table has a rules attribute, which leaves
// cellspacing nothing to set apart.
constexpr std::string_view kUndrawnWithRules = "rules を選ぶと、従来 (HTML 4) のページでは今のブラウザが描きません";
// Each note is tied to its box by number, so the order here is free and several boxes can share a
// text. The last text spells out how the key's file is named, an output name of page giving
// page_key.htm, and has to change along with that naming.
constexpr dialog::ControlNoteTemplate kMainNotes[] = {
    {kCellSpacingEdit, kUndrawnWithRules},
    {kBorderColorDarkEdit, kUndrawnColour},
    {kBorderColorLightEdit, kUndrawnColour},
    {kAlign1List, kUndrawnInColgroup},
    {kVAlign1List, kUndrawnInColgroup},
    {kAlign2List, kUndrawnInColgroup},
    {kVAlign2List, kUndrawnInColgroup},
    {kAlign3List, kUndrawnInColgroup},
    {kVAlign3List, kUndrawnInColgroup},
    {kAnswersList, "折りたたみは HTML5 + CSS のページだけで選べます"},
    {kSummaryLabelEdit, "折りたたんだ解答の上に見せる文字"},
    {kBlankHeightEdit, "HTML5 + CSS のページで、空欄の解答欄の高さ (ピクセル)"},
    {kAnswerKeyCheck, "解答を表示したページを 書き出しファイル名_key.htm に書き出します"},
};

// Index 0 of every list stands for the absent attribute.
constexpr std::string_view kRules[] = {"ALL", "ROWS", "COLS", "NONE", "GROUPS"};
// BORDER comes first because a table with a border and no frame attribute is drawn with all four
// sides, so leaving the attribute out looks the same. An item's place is its meaning: inserting
// one shifts the index of those after it.
constexpr std::string_view kFrames[] = {"BORDER", "VOID", "ABOVE", "BELOW", "LHS", "RHS", "HSIDES", "VSIDES"};
// The empty first item is the choice of no font at all, leaving it to the browser. The names are
// what the page asks for, so they must match the fonts' own names, full-width letters included.
constexpr std::string_view kFontFamilies[] = {"", "ＭＳ ゴシック", "ＭＳ 明朝", "HG正楷書体-PRO", "Times New Roman"};
// LEFT comes first since a data cell without an align attribute is drawn that way in left-to-right
// text.
constexpr std::string_view kAligns[] = {"LEFT", "CENTER", "RIGHT", "JUSTIFY", "CHAR"};
// MIDDLE leads rather than TOP, because a cell without valign is centred from top to bottom.
constexpr std::string_view kVAligns[] = {"MIDDLE", "TOP", "BOTTOM", "BASELINE"};
// In the order of PageStyle.
constexpr std::string_view kPageStyles[] = {"従来 (HTML 4)", "HTML5 + CSS"};
// In the order of AnswerShow.
constexpr std::string_view kAnswerShows[] = {"表示", "空欄", "折りたたみ"};

// Fills each drop list of the main window, found by its number. The three columns share one array
// for align and one for valign, so a change there reaches all three. A new drop list needs an
// entry here as well as in kMainControls, and the test's count of 11 then has to go up.
constexpr dialog::ListItemsTemplate kMainListItems[] = {
    {kRulesList, kRules},     {kFrameList, kFrames},         {kFontFamilyList, kFontFamilies}, {kAlign1List, kAligns},
    {kAlign2List, kAligns},   {kAlign3List, kAligns},        {kVAlign1List, kVAligns},         {kVAlign2List, kVAligns},
    {kVAlign3List, kVAligns}, {kPageStyleList, kPageStyles}, {kAnswersList, kAnswerShows},
};

// The order is not that of the rows on screen: the texts stand at heights 10, 25, 40 and 55, the
// button at 70. OK is the only control with a tab stop. The version and licence texts come from
// constants that the command line shares, so they are not to be typed out here.
constexpr dialog::ControlTemplate kVersionControls[] = {
    {kNoId, K::Icon, "", 11, 17, 20, 20, kStyleNone},
    {kNoId, K::Label, kVersionLine, 40, 10, 60, 8, kStyleNone},
    {kNoId, K::Label, "2002年4月1日", 40, 25, 80, 8, kStyleNone},
    {kOkButton, K::DefaultButton, "OK", 70, 70, 50, 14, kTabStop},
    {kNoId, K::Label, "作者：Vexa 開発チーム", 40, 40, 78, 8, kStyleNone},
    {kNoId, K::Label, kLicenceLine, 40, 55, 78, 8, kStyleNone},
};

// The standard 16 colours; 0 is transparent.
constexpr std::array<std::uint32_t, 16> kPalette = {
    0x00000000, 0xFF000000, 0xFF000080, 0xFF0000FF, 0xFFFFFFFF, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000,
    0xFF008000, 0xFFFFFF00, 0xFF800000, 0xFF00FFFF, 0xFF008080, 0xFF800080, 0xFF808000, 0xFF00FF00,
};

// A sheet holding a table: navy frame, blue head row, yellow number column, grey
// rules. The pictures keep a row a line; vexa.svg draws the design to scale.
// clang-format off
constexpr std::string_view kLargeRows[] = {
    "00000000000000000000000000000000",
    "00000000000000000000000000000000",
    "00000000000000000000000000000000",
    "00222222222222222222222222222200",
    "00233333363333333336333333333260",
    "00233333363333333336333333333260",
    "00233333363333333336333333333260",
    "00233333363333333336333333333260",
    "00266666666666666666666666666260",
    "00299999964444444446444444444260",
    "00299999964444444446444444444260",
    "00299999964444444446444444444260",
    "00299999964444444446444444444260",
    "00266666666666666666666666666260",
    "00299999964444444446444444444260",
    "00299999964444444446444444444260",
    "00299999964444444446444444444260",
    "00299999964444444446444444444260",
    "00266666666666666666666666666260",
    "00299999964444444446444444444260",
    "00299999964444444446444444444260",
    "00299999964444444446444444444260",
    "00299999964444444446444444444260",
    "00266666666666666666666666666260",
    "00299999964444444446444444444260",
    "00299999964444444446444444444260",
    "00299999964444444446444444444260",
    "00299999964444444446444444444260",
    "00222222222222222222222222222260",
    "00066666666666666666666666666660",
    "00000000000000000000000000000000",
    "00000000000000000000000000000000",
};

// Drawn separately, since halving the large picture would blur or drop its one-pixel rules. Each
// character is a hexadecimal index into kPalette: in 0233633336333326 the 0 is transparent, 2 the
// navy frame, 3 the blue head row, and 6 the grey rules and, at the right end, the shadow. A row
// must have 16 characters and there must be 16 rows.
constexpr std::string_view kSmallRows[] = {
    "0000000000000000",
    "0000000000000000",
    "0222222222222220",
    "0233633336333326",
    "0233633336333326",
    "0266666666666626",
    "0299644446444426",
    "0299644446444426",
    "0266666666666626",
    "0299644446444426",
    "0299644446444426",
    "0266666666666626",
    "0299644446444426",
    "0222222222222226",
    "0066666666666666",
    "0000000000000000",
};
// clang-format on

constexpr dialog::IconTemplate kAppIcon = {
    kIconId,
    {32, kPalette, kLargeRows},
    {16, kPalette, kSmallRows},
};

// The size has to hold the outermost boxes: the page group ends at 310 + 120 = 430 across and 25 +
// 220 = 245 down, within 435 by 249. Moving a group further out means raising these numbers too.
constexpr dialog::DialogTemplate kMainDialog = {
    kMainDialogId, "Vexa",         "ＭＳ Ｐゴシック", 9,          435,        249,
    kMainControls, kMainListItems, &kAppIcon,         kMainNames, kMainNotes,
};

// The empty braces stand for the list items, as this window has no drop list; they keep the icon
// in its place. Names and notes come after the icon and are simply left out.
constexpr dialog::DialogTemplate kVersionDialog = {
    kVersionDialogId, "Vexaのﾊﾞｰｼﾞｮﾝ情報", "ＭＳ Ｐゴシック", 9, 134, 90, kVersionControls, {}, &kAppIcon,
};

// Pairs a number with its text, so that a string is found by number and not by its place in the
// table.
struct StringResource {
    int id;
    std::string_view text;
};

// In the menu texts & marks the letter that picks the item, and in messages \n starts a new line.
// The text for kNoLivePreviewStringId ends in a question, so it must be shown where the user can
// answer yes or no.
constexpr StringResource kStrings[] = {
    {kAboutItemStringId, "Vexa のﾊﾞｰｼﾞｮﾝ情報(&A)..."},
    {kPreviewItemStringId, "ブラウザで確認(&P)"},
    {kUnusableFileNameStringId, "ファイル名に使えない文字が含まれています。\n確認して下さい"},
    {kNoBrowserStringId, "ブラウザが開けません"},
    // A key after a tab works from anywhere in the window, as the menu shows it.
    {kLivePreviewItemStringId, "ライブプレビュー(&L)\tCtrl+L"},
    {kCopyTableItemStringId, "表をコピー(&C)\tCtrl+Shift+C"},
    {kNoLivePreviewStringId, "ライブプレビューはインストールされていません。ブラウザで確認しますか？"},
    {kLivePreviewTitleStringId, "Vexa ライブプレビュー"},
    {kCheckInputsItemStringId, "入力ファイルをチェック(&K)"},
    // The line a long copy shows in the window, its progress after it.
    {kCopyingTableStringId, "表をコピーしています（Esc で中止）"},
};

}  // namespace

// This and the two functions below give access to tables that are otherwise private to this file.
// They return references to constants, so a caller may keep them and need not free anything.
const dialog::DialogTemplate& MainDialog() { return kMainDialog; }
const dialog::DialogTemplate& VersionDialog() { return kVersionDialog; }
const dialog::IconTemplate& AppIcon() { return kAppIcon; }

// Goes by position, not by number: it finds the box, then takes the text of the entry just before
// it if that is a label. For kBgColorEdit the entry before is kBgColorLabel, giving "bgcolor".
// This also works for kBorderEdit, whose label has no number. Putting another control between a
// box and its label in kMainControls therefore loses the name.
std::string_view LabelOf(int box) {
    const std::span<const dialog::ControlTemplate> controls = kMainDialog.controls;
    // Starts at 1 because each step looks at the entry before; the first control has none.
    for (size_t i = 1; i < controls.size(); ++i) {
        if (controls[i].id == box && controls[i - 1].kind == dialog::ControlKind::Label) return controls[i - 1].text;
    }
    // Reached when the number is not in the main window or the entry before the box is no label.
    return {};
}

// Searches from the top and returns the first match, which is quick enough for so short a table.
// Dialog and icon numbers have no entry, so LoadString(100) gives an empty text.
std::string_view LoadString(int id) {
    for (const StringResource& s : kStrings) {
        if (s.id == id) return s.text;
    }
    // No string in the table is empty, so an empty result tells the caller that the number is
    // unknown.
    return {};
}

}  // namespace res
