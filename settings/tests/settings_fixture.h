#pragma once
// A form loaded from and saved to a scratch folder as Vexa's folder, with no
// window, and the stored file's layout.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "form/fields.h"
#include "platform/cp932.h"
#include "settings/vexa_settings.h"
#include "testing/test_files.h"

// Form values by member name, as the stored file spells them: texts as they
// are, indexes and check states in decimal, flags "true" or "false".
using Values = std::map<std::string, std::string>;

// Where one form value lives in the file: its line (from 1) and its value column.
struct ValueLine {
    int line;
    size_t column;
    std::string name;
};

inline const std::vector<ValueLine>& ValueLines() {
    static const std::vector<ValueLine> lines = {
        {2, 4, "m_strCount"},
        {5, 22, "m_strWidth"},
        {6, 22, "m_strBorder"},
        {7, 22, "m_strCellSpacing"},
        {8, 22, "m_strCellPadding"},
        {9, 22, "m_cbRules"},
        {10, 22, "m_cbFrame"},
        {11, 22, "m_strBgColor"},
        {12, 22, "m_strBorderColor"},
        {13, 22, "m_strBorderColorDark"},
        {14, 22, "m_strBorderColorLight"},
        {15, 22, "m_strFontSize"},
        {16, 22, "m_cbFontFamily"},
        {19, 12, "m_strColWidth1"},
        {20, 12, "m_cbAlign1"},
        {21, 12, "m_cbVAlign1"},
        {24, 12, "m_strColWidth2"},
        {25, 12, "m_cbAlign2"},
        {26, 12, "m_cbVAlign2"},
        {29, 12, "m_strColWidth3"},
        {30, 12, "m_cbAlign3"},
        {31, 12, "m_cbVAlign3"},
        {34, 22, "m_pchkPercent"},
        {34, 22, "m_bPercent"},
        {35, 22, "m_pchkPixel"},
        {36, 22, "m_pchkColgroupUse"},
        {36, 22, "m_bUseColgroup"},
        {37, 22, "m_pchkColgroupNoUse"},
        {40, 24, "m_strQuestionFile"},
        {41, 24, "m_strAnswerFile"},
        {42, 24, "m_strOutputName"},
    };
    return lines;
}

// The flags that follow the first box of each pair, by the names the tests give them.
inline const std::pair<const char*, const form::CheckField*> kFlags[] = {
    {"m_bPercent", &form::kPercent},
    {"m_bUseColgroup", &form::kColgroupUse},
};

// The values of the fields by name.
template <typename Texts, typename Lists, typename Checks>
Values FieldValues(const CVexaForm& form, const Texts& texts, const Lists& lists, const Checks& checks) {
    Values values;
    for (const form::TextField* field : texts) values[std::string(field->name)] = form.*field->value;
    for (const form::ListField* field : lists) {
        values[std::string(field->name)] = std::to_string((form.*field->member).Selection());
    }
    for (const form::CheckField* field : checks) {
        values[std::string(field->name)] = std::to_string((form.*field->check).State());
    }
    return values;
}

// Sets every value of the fields that `values` names.
template <typename Texts, typename Lists, typename Checks>
void SetFieldValues(CVexaForm& form, const Values& values, const Texts& texts, const Lists& lists,
                    const Checks& checks) {
    const auto given = [&values](std::string_view name) { return values.find(std::string(name)); };
    for (const form::TextField* field : texts) {
        if (auto it = given(field->name); it != values.end()) form.*field->value = it->second;
    }
    for (const form::ListField* field : lists) {
        if (auto it = given(field->name); it != values.end()) (form.*field->member).Select(std::stoi(it->second));
    }
    for (const form::CheckField* field : checks) {
        if (auto it = given(field->name); it != values.end()) (form.*field->check).SetState(std::stoi(it->second));
    }
}

// The page's choices of the form by name.
inline Values PageValuesOf(const CVexaForm& form) {
    return FieldValues(form, form::kPageTexts, form::kPageLists, form::kPageChecks);
}

// Every value of the form's 42 lines by name.
inline Values ValuesOf(CVexaForm& form) {
    Values values = FieldValues(form, form::kTexts, form::kLists, form::kChecks);
    for (const auto& page : PageValuesOf(form)) values.erase(page.first);
    for (const auto& [name, field] : kFlags) values[name] = form.*field->flag ? "true" : "false";
    return values;
}

// Sets every value of the form's 42 lines that `values` names.
inline void SetValues(CVexaForm& form, const Values& values) {
    SetFieldValues(form, values, form::kTexts, form::kLists, form::kChecks);
    for (const auto& [name, field] : kFlags) {
        if (auto it = values.find(name); it != values.end()) form.*field->flag = it->second == "true";
    }
}

// A form in which every value differs from the same value in the file below.
inline Values KnownValues() {
    return {
        {"m_strCount", "25"},
        {"m_strWidth", "80"},
        {"m_strBorder", "2"},
        {"m_strCellSpacing", "4"},
        {"m_strCellPadding", "3"},
        {"m_cbRules", "2"},
        {"m_cbFrame", "7"},
        {"m_strBgColor", "FF00AA"},
        {"m_strBorderColor", "00FF00"},
        {"m_strBorderColorDark", "123456"},
        {"m_strBorderColorLight", "ABCDEF"},
        {"m_strFontSize", "12pt"},
        {"m_cbFontFamily", "3"},
        {"m_strColWidth1", "10%"},
        {"m_cbAlign1", "4"},
        {"m_cbVAlign1", "3"},
        {"m_strColWidth2", "30"},
        {"m_cbAlign2", "1"},
        {"m_cbVAlign2", "1"},
        {"m_strColWidth3", "60%"},
        {"m_cbAlign3", "2"},
        {"m_cbVAlign3", "2"},
        {"m_pchkPercent", "0"},
        {"m_bPercent", "false"},
        {"m_pchkPixel", "1"},
        {"m_pchkColgroupUse", "1"},
        {"m_bUseColgroup", "true"},
        {"m_pchkColgroupNoUse", "0"},
        {"m_strQuestionFile", platform::Cp932("/home/user/質問.txt")},
        {"m_strAnswerFile", "/home/user/a b.txt"},
        {"m_strOutputName", platform::Cp932("結果")},
    };
}

// The file that the known form is stored as, line by line without line ends.
inline std::vector<std::string> KnownLines() {
    return {
        "*** NUMBER OF QUESTION AND ANSWER ***",
        "01. 25",
        "",
        "*** <TABLE> TAG ATTRIBUTE ***",
        "11.            width: 80",
        "12.           border: 2",
        "13.      cellspacing: 4",
        "14.      cdllpadding: 3",
        "15.            rules: 2",
        "16.            frame: 7",
        "17.          bgcolor: FF00AA",
        "18.      bordercolor: 00FF00",
        "19.  bordercolordark: 123456",
        "20. bordercolorlight: ABCDEF",
        "21.        font-size: 12pt",
        "22.      font-family: 3",
        "",
        "*** <TD> OR <COLGROUP> OF 1ST TAG ATTRIBUTE ***",
        "30.  width: 10%",
        "31.  align: 4",
        "32. valing: 3",
        "",
        "*** <TD> OR <COLGROUP> OF 2ND TAG ATTRIBUTE ***",
        "40.  width: 30",
        "41.  align: 1",
        "42. valing: 1",
        "",
        "*** <TD> OR <COLGROUP> OF 3RD TAG ATTRIBUTE ***",
        "50.  width: 60%",
        "51.  align: 2",
        "52. valing: 2",
        "",
        "*** CHECK CONTROL BOX ***",
        "80.  unit of width %: 0",
        "80. unit of width px: 1",
        "81.   <COLGROUP> use: 1",
        "81. <COLGROUP> nouse: 0",
        "",
        "*** CONTROLED FILE  ***",
        "90. question file path: " + platform::Cp932("/home/user/質問.txt"),
        "91.   answer file path: /home/user/a b.txt",
        "92.   output file name: " + platform::Cp932("結果"),
    };
}

// The page's lines after the 42 of a form whose page choices are as a form starts.
inline std::vector<std::string> StartPageLines() {
    return {
        "",
        "*** PAGE STYLE ***",
        "60.         page style: 0",
        "61.         header row: 1",
        "62.     header label 1: " + platform::Cp932("番号"),
        "63.     header label 2: " + platform::Cp932("質問"),
        "64.     header label 3: " + platform::Cp932("回答"),
        "65.            caption: ",
        "66.       stripe color: ",
        "67.       text as text: 0",
        "68.            answers: 0",
        "69.      summary label: " + platform::Cp932("答え"),
        "70.       blank height: 80",
        "71.         answer key: 0",
    };
}

// The lines as a save stores them, the page's lines of a form as it starts after them.
inline std::vector<std::string> WithStartPageLines(std::vector<std::string> lines) {
    for (std::string& line : StartPageLines()) lines.push_back(std::move(line));
    return lines;
}

// What a loader must not touch: every value unlike the known form's, the
// lists at their first item, the boxes as a first start leaves them.
inline Values PresetValues() {
    Values values;
    for (const ValueLine& v : ValueLines()) values[v.name] = "untouched";
    for (const char* list : {"m_cbRules", "m_cbFrame", "m_cbFontFamily", "m_cbAlign1", "m_cbVAlign1", "m_cbAlign2",
                             "m_cbVAlign2", "m_cbAlign3", "m_cbVAlign3"})
        values[list] = "0";
    values["m_pchkPercent"] = "1";
    values["m_bPercent"] = "true";
    values["m_pchkPixel"] = "0";
    values["m_pchkColgroupUse"] = "0";
    values["m_bUseColgroup"] = "false";
    values["m_pchkColgroupNoUse"] = "1";
    return values;
}

// The lines joined, each ended with `lineEnd`.
inline std::string Joined(const std::vector<std::string>& lines, const std::string& lineEnd = "\r\n") {
    std::string text;
    for (const std::string& line : lines) text += line + lineEnd;
    return text;
}

// The text cut at each line end, the line ends dropped.
inline std::vector<std::string> Split(const std::string& text, const std::string& lineEnd = "\r\n") {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find(lineEnd, start)) != std::string::npos; start = end + lineEnd.size()) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// A form loaded and saved as the window does, in its record's Vexa's folder:
// what the load found goes to the next save.
class SettingsForm : public CVexaForm {
public:
    int LoadSettings() {
        m_loaded = settings::Load(*this, m_tag.m_pszExeDir);
        return m_loaded.readThrough ? 1 : 0;
    }
    TagResult SaveSettings() const { return settings::Save(*this, m_tag.m_pszExeDir, m_loaded); }

private:
    settings::Loaded m_loaded;
};

class SettingsTest : public ::testing::Test {
public:
    void SetUp() override { m_dir = m_folder.Path() + "/"; }

    // A form as start-up has it before the settings are loaded.
    std::unique_ptr<SettingsForm> NewForm() const {
        auto form = std::make_unique<SettingsForm>();
        form->m_tag.m_pszExeDir = m_dir;
        return form;
    }
    std::unique_ptr<SettingsForm> FormWith(const Values& values) const {
        auto form = NewForm();
        SetValues(*form, values);
        return form;
    }

    void Store(const std::string& name, const std::string& bytes) const { m_folder.Store(name, bytes); }
    std::string Load(const std::string& name) const { return m_folder.Load(name); }
    // Everything under the folder, by path from it, folders marked with a '/'.
    std::vector<std::string> Entries(const std::string& folder = "") const { return m_folder.Tree(folder); }

    ScratchFolder m_folder;
    std::string m_dir;  // the folder with its '/', as the executable's directory is held
};
