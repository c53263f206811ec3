#include "settings/VexaSettings.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/desktop.h"
#include "platform/numbers.h"
#include "platform/textfile.h"

namespace {

// Beside the executable; the font list is the user's, only ever read.
constexpr char kFolder[] = "dat";
constexpr char kSettingsFile[] = "dat/init.vexa";
constexpr char kFontListFile[] = "dat/font.vexa";

// The open drop-down part of the font-family list is at least this wide, in pixels.
constexpr int kFontDropDownWidth = 125;

enum class LineKind { Skip, Text, Index, Check };

// One line of the settings file. `lead` is the whole line of a heading or an
// empty line, and the label of a value line, whose length is the value's column.
struct SettingsLine {
    LineKind kind;
    std::string_view lead;
    std::string CVexaForm::*text = nullptr;
    platform::ChoiceList CVexaForm::*list = nullptr;
    platform::CheckBox* CVexaForm::*box = nullptr;
    bool CVexaForm::*flag = nullptr;  // follows the box, when there is one
};

constexpr SettingsLine Skip(std::string_view line) { return {LineKind::Skip, line}; }

constexpr SettingsLine Text(std::string_view label, std::string CVexaForm::*text) {
    return {LineKind::Text, label, text};
}

constexpr SettingsLine Index(std::string_view label, platform::ChoiceList CVexaForm::*list) {
    return {LineKind::Index, label, nullptr, list};
}

constexpr SettingsLine Check(std::string_view label, platform::CheckBox* CVexaForm::*box,
                             bool CVexaForm::*flag = nullptr) {
    return {LineKind::Check, label, nullptr, nullptr, box, flag};
}

// The file line by line. Files of earlier versions must keep reading, so every
// byte stays as it always was, misspellings included; the reader goes by
// position and column only, so hand-edited labels do not matter.
constexpr std::array kSettingsLines = {
    Skip("*** NUMBER OF QUESTION AND ANSWER ***"),
    Text("01. ", &CVexaForm::m_strCount),
    Skip(""),
    Skip("*** <TABLE> TAG ATTRIBUTE ***"),
    Text("11.            width: ", &CVexaForm::m_strWidth),
    Text("12.           border: ", &CVexaForm::m_strBorder),
    Text("13.      cellspacing: ", &CVexaForm::m_strCellSpacing),
    Text("14.      cdllpadding: ", &CVexaForm::m_strCellPadding),
    Index("15.            rules: ", &CVexaForm::m_cbRules),
    Index("16.            frame: ", &CVexaForm::m_cbFrame),
    Text("17.          bgcolor: ", &CVexaForm::m_strBgColor),
    Text("18.      bordercolor: ", &CVexaForm::m_strBorderColor),
    Text("19.  bordercolordark: ", &CVexaForm::m_strBorderColorDark),
    Text("20. bordercolorlight: ", &CVexaForm::m_strBorderColorLight),
    Text("21.        font-size: ", &CVexaForm::m_strFontSize),
    Index("22.      font-family: ", &CVexaForm::m_cbFontFamily),
    Skip(""),
    Skip("*** <TD> OR <COLGROUP> OF 1ST TAG ATTRIBUTE ***"),
    Text("30.  width: ", &CVexaForm::m_strColWidth1),
    Index("31.  align: ", &CVexaForm::m_cbAlign1),
    Index("32. valing: ", &CVexaForm::m_cbVAlign1),
    Skip(""),
    Skip("*** <TD> OR <COLGROUP> OF 2ND TAG ATTRIBUTE ***"),
    Text("40.  width: ", &CVexaForm::m_strColWidth2),
    Index("41.  align: ", &CVexaForm::m_cbAlign2),
    Index("42. valing: ", &CVexaForm::m_cbVAlign2),
    Skip(""),
    Skip("*** <TD> OR <COLGROUP> OF 3RD TAG ATTRIBUTE ***"),
    Text("50.  width: ", &CVexaForm::m_strColWidth3),
    Index("51.  align: ", &CVexaForm::m_cbAlign3),
    Index("52. valing: ", &CVexaForm::m_cbVAlign3),
    Skip(""),
    Skip("*** CHECK CONTROL BOX ***"),
    Check("80.  unit of width %: ", &CVexaForm::m_pchkPercent, &CVexaForm::m_bPercent),
    Check("80. unit of width px: ", &CVexaForm::m_pchkPixel),
    Check("81.   <COLGROUP> use: ", &CVexaForm::m_pchkColgroupUse, &CVexaForm::m_bUseColgroup),
    Check("81. <COLGROUP> nouse: ", &CVexaForm::m_pchkColgroupNoUse),
    Skip(""),
    Skip("*** CONTROLED FILE  ***"),
    Text("90. question file path: ", &CVexaForm::m_strQuestionFile),
    Text("91.   answer file path: ", &CVexaForm::m_strAnswerFile),
    Text("92.   output file name: ", &CVexaForm::m_strOutputName),
};
static_assert(kSettingsLines.size() == 42);

// The line's text: up to a NUL, which ends a stored text, and without its line
// feed (a CR before it is already gone); nothing else is cut.
std::string_view LineText(std::string_view line) {
    line = line.substr(0, line.find('\0'));
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    return line;
}

// From the column to the end; empty when the line stops short of the column.
std::string_view ValueAt(std::string_view line, size_t column) {
    return line.size() > column ? line.substr(column) : std::string_view{};
}

// Each line is one name, an empty line an empty name; the list is optional.
void AppendFontList(platform::ChoiceList& list, const std::string& path) {
    platform::TextReader file;
    if (!file.Open(path)) return;
    std::string line;
    while (file.ReadLine(line)) list.Append(LineText(line));
}

void ApplyValue(CVexaForm& form, const SettingsLine& entry, std::string_view value) {
    switch (entry.kind) {
        case LineKind::Text:
            form.*entry.text = value;
            break;
        case LineKind::Index:
            (form.*entry.list).Select(platform::DecimalInt(value));
            break;
        case LineKind::Check: {
            const int state = platform::DecimalInt(value);
            (form.*entry.box)->SetState(state);
            if (entry.flag != nullptr) form.*entry.flag = state == 1;
            break;
        }
        case LineKind::Skip:
            break;
    }
}

std::string ValueOf(const CVexaForm& form, const SettingsLine& entry) {
    switch (entry.kind) {
        case LineKind::Text:
            return form.*entry.text;
        case LineKind::Index:
            return std::to_string((form.*entry.list).Selection());
        case LineKind::Check:
            return std::to_string((form.*entry.box)->State());
        case LineKind::Skip:
            break;
    }
    return {};
}

}  // namespace

int CVexaSettings::LoadSettings() {
    AppendFontList(m_cbFontFamily, m_tag.m_pszExeDir + kFontListFile);
    m_cbFontFamily.SetDropDownWidth(kFontDropDownWidth);

    platform::TextReader file;
    if (!file.Open(m_tag.m_pszExeDir + kSettingsFile)) return 0;
    std::string line;
    for (const SettingsLine& entry : kSettingsLines) {
        if (!file.ReadLine(line)) return 0;
        if (entry.kind == LineKind::Skip) continue;
        ApplyValue(*this, entry, ValueAt(LineText(line), entry.lead.size()));
    }
    return 1;
}

void CVexaSettings::SaveSettings() {
    const std::string path = m_tag.m_pszExeDir + kSettingsFile;
    platform::ReplacingTextWriter file;
    // The folder is made only when the file cannot be opened without it, as on the first save.
    if (file.Open(path) || (platform::MakeFolder(m_tag.m_pszExeDir + kFolder) && file.Open(path))) {
        for (const SettingsLine& entry : kSettingsLines) {
            file.Write(std::string(entry.lead) + ValueOf(*this, entry) + "\n");
        }
        if (file.Commit()) return;
    }
    platform::ShowMessage(g_pszStatusMsg[TS_INIT_WRITE_FAILED], platform::kMbIconStop);
}
