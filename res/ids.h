/*
 * Gives the numbers by which the resource tables, the windows and the code that drives them refer
 * to the same thing. ResourceId covers dialogs, strings and the icon; ControlId covers the
 * controls inside the windows; the commands between them are for the system menu. A control's
 * template entry, list items, spoken name and note are tied together by its ControlId alone, so a
 * number given twice would mix two controls up.
 */
#pragma once
// Numbers of the program's resources and of the main window's controls.

namespace res {

enum ResourceId : int {
    kVersionDialogId = 100,
    kAboutItemStringId = 101,
    kMainDialogId = 102,
    kPreviewItemStringId = 103,
    kUnusableFileNameStringId = 104,
    kNoBrowserStringId = 105,
    kLivePreviewItemStringId = 106,
    kCopyTableItemStringId = 107,
    kNoLivePreviewStringId = 108,
    kLivePreviewTitleStringId = 109,
    kCheckInputsItemStringId = 110,
    kCopyingTableStringId = 111,
    kIconId = 128,
};

// The system-menu commands: the version box, the preview in the browser, the
// live preview, the table copy and the check of the inputs.
inline constexpr unsigned kAboutCommand = 16;
// Like the other commands here it is a multiple of 16, because Windows keeps the low four bits of
// a system-menu command for itself: 80 is 0x50, with those bits clear. They also stay below
// 0xF000, where the system's own commands begin.
inline constexpr unsigned kPreviewCommand = 32;
inline constexpr unsigned kLivePreviewCommand = 64;
inline constexpr unsigned kCopyTableCommand = 80;
inline constexpr unsigned kCheckInputsCommand = 96;

enum ControlId : int {
    // For controls that are never looked up, so several may share it; in a name template it fills
    // the place of a label that is not there.
    kNoId = -1,
    kCountEdit = 1000,
    kCountLabel = 1001,
    kTableGroup = 1002,
    kWidthLabel = 1003,
    kWidthEdit = 1004,
    // The label "border" beside this box has no number of its own and stands in the template as
    // kNoId.
    kBorderEdit = 1006,
    kCellSpacingLabel = 1007,
    kCellSpacingEdit = 1008,
    kCellPaddingEdit = 1009,
    kCellPaddingLabel = 1010,
    kRulesList = 1011,
    kRulesLabel = 1012,
    kFrameLabel = 1013,
    kFrameList = 1014,
    kBgColorLabel = 1015,
    kBgColorEdit = 1016,
    kBorderColorEdit = 1017,
    kBorderColorLabel = 1018,
    kBorderColorDarkEdit = 1019,
    kBorderColorDarkLabel = 1020,
    kBorderColorLightLabel = 1021,
    kBorderColorLightEdit = 1022,
    kFontSizeEdit = 1023,
    kFontSizeLabel = 1024,
    kUnitLabel = 1025,
    kPercentCheck = 1026,
    kPixelCheck = 1027,
    kColumnGroup = 1028,
    kColgroupLabel = 1029,
    kColgroupUseCheck = 1030,
    kColgroupNoUseCheck = 1031,
    kColumn2Label = 1032,
    kColumn1Label = 1033,
    kColumn3Label = 1034,
    kColWidthLabel = 1035,
    kColAlignLabel = 1036,
    kColVAlignLabel = 1037,
    kColWidth1Edit = 1038,
    kAlign1List = 1047,
    kVAlign1List = 1048,
    kColWidth2Edit = 1049,
    kAlign2List = 1050,
    kVAlign2List = 1051,
    kColWidth3Edit = 1052,
    kAlign3List = 1053,
    kVAlign3List = 1054,
    kFileGroup = 1055,
    kQuestionFileLabel = 1056,
    kQuestionFileEdit = 1057,
    kBrowseQuestionButton = 1058,
    kAnswerFileLabel = 1059,
    kAnswerFileEdit = 1060,
    kBrowseAnswerButton = 1061,
    kOutputNameLabel = 1063,
    kOutputNameEdit = 1064,
    kWriteFileButton = 1065,
    kFontFamilyLabel = 1067,
    kFontFamilyList = 1070,
    // The page's style and the choices of the modern page.
    kPageStyleList = 1071,
    kHeaderRowCheck = 1072,
    kHeaderLabel1Edit = 1073,
    kHeaderLabel2Edit = 1074,
    kHeaderLabel3Edit = 1075,
    kCaptionEdit = 1076,
    kStripeColorEdit = 1077,
    kEntriesAsTextCheck = 1078,
    kPageGroup = 1079,
    kPageStyleLabel = 1080,
    kCaptionLabel = 1081,
    kStripeColorLabel = 1082,
    kHeaderLabel1Label = 1083,
    kHeaderLabel2Label = 1084,
    kHeaderLabel3Label = 1085,
    // How the answers show, and the answer key.
    kAnswersLabel = 1086,
    kAnswersList = 1087,
    // The label beside the box, whereas kSummaryLabelEdit holds the text shown above a folded
    // answer.
    kSummaryLabelLabel = 1088,
    kSummaryLabelEdit = 1089,
    kBlankHeightLabel = 1090,
    kBlankHeightEdit = 1091,
    kAnswerKeyCheck = 1092,
    // The version box.
    kOkButton = 1,
};

}  // namespace res
