/*
 * Ties each form value to its place in the stored file through one table, ValueLines, so that a
 * test can fill a form, read it back and compare it as a map of texts. KnownValues and KnownLines
 * describe the same form twice, as values and as file lines, and must be changed together;
 * PresetValues is the contrasting form that a load can start from. SettingsTest sets up the folder
 * and the desktop before a test makes its first form, and takes both away after the test's forms
 * are gone.
 */
#pragma once
// A settings form working in a scratch folder as its executable's directory, with
// a scripted desktop that records each message box, and the stored file's layout.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/headless.h"
#include "settings/VexaSettings.h"

// Form values by member name, as the stored file spells them: texts as they
// are, indexes and check states in decimal, flags "true" or "false".
using Values = std::map<std::string, std::string>;

// Where one form value lives in the file: its line (from 1) and its value column.
struct ValueLine {
    // Code that indexes a vector of lines with it has to subtract 1.
    int line;
    // The length of the label in front of the value: 4 for `01. `, otherwise 12, 22 or 24. It is a
    // plain number and not taken from the settings code, so a label that grows or shrinks there
    // makes the tests fail.
    size_t column;
    std::string name;
    // Both go through text, so that texts, indexes, states and flags fit in one map; `set` takes
    // what `get` returns.
    std::function<std::string(CVexaSettings&)> get;
    std::function<void(CVexaSettings&, const std::string&)> set;
};

// The lambdas keep the member pointer, not a form, so one row serves each form it is handed.
inline ValueLine TextAt(int line, size_t column, std::string name, std::string CVexaForm::*text) {
    return {line, column, std::move(name), [text](CVexaSettings& f) { return f.*text; },
            [text](CVexaSettings& f, const std::string& v) { f.*text = v; }};
}

// Select decides what becomes of an index, so a value set here may read back as another: 5 in a
// list of five items reads back as -1. std::stoi throws on a text that does not begin with a
// number.
inline ValueLine IndexAt(int line, size_t column, std::string name, platform::ChoiceList CVexaForm::*list) {
    return {line, column, std::move(name),
            [list](CVexaSettings& f) { return std::to_string((f.*list).Selection()); },
            [list](CVexaSettings& f, const std::string& v) { (f.*list).Select(std::stoi(v)); }};
}

// The four check labels are equally long, hence the fixed column 22. The member is a pointer to
// the box and is followed without a test for null, so it must be set before a row is used on the
// form.
inline ValueLine CheckAt(int line, std::string name, platform::CheckBox* CVexaForm::*box) {
    return {line, 22, std::move(name), [box](CVexaSettings& f) { return std::to_string((f.*box)->State()); },
            [box](CVexaSettings& f, const std::string& v) { (f.*box)->SetState(std::stoi(v)); }};
}

// A flag has no line of its own. Loading sets it from the state of the box on the same line, true
// for state 1 only, and saving writes just the box, so a test's values must keep the two in step
// or the way back will not match.
inline ValueLine FlagAt(int line, std::string name, bool CVexaForm::*flag) {
    return {line, 22, std::move(name), [flag](CVexaSettings& f) { return f.*flag ? "true" : "false"; },
            [flag](CVexaSettings& f, const std::string& v) { f.*flag = v == "true"; }};
}

inline const std::vector<ValueLine>& ValueLines() {
    static const std::vector<ValueLine> lines = {
        TextAt(2, 4, "m_strCount", &CVexaForm::m_strCount),
        TextAt(5, 22, "m_strWidth", &CVexaForm::m_strWidth),
        TextAt(6, 22, "m_strBorder", &CVexaForm::m_strBorder),
        TextAt(7, 22, "m_strCellSpacing", &CVexaForm::m_strCellSpacing),
        TextAt(8, 22, "m_strCellPadding", &CVexaForm::m_strCellPadding),
        IndexAt(9, 22, "m_cbRules", &CVexaForm::m_cbRules),
        IndexAt(10, 22, "m_cbFrame", &CVexaForm::m_cbFrame),
        TextAt(11, 22, "m_strBgColor", &CVexaForm::m_strBgColor),
        TextAt(12, 22, "m_strBorderColor", &CVexaForm::m_strBorderColor),
        TextAt(13, 22, "m_strBorderColorDark", &CVexaForm::m_strBorderColorDark),
        TextAt(14, 22, "m_strBorderColorLight", &CVexaForm::m_strBorderColorLight),
        TextAt(15, 22, "m_strFontSize", &CVexaForm::m_strFontSize),
        IndexAt(16, 22, "m_cbFontFamily", &CVexaForm::m_cbFontFamily),
        TextAt(19, 12, "m_strColWidth1", &CVexaForm::m_strColWidth1),
        IndexAt(20, 12, "m_cbAlign1", &CVexaForm::m_cbAlign1),
        IndexAt(21, 12, "m_cbVAlign1", &CVexaForm::m_cbVAlign1),
        TextAt(24, 12, "m_strColWidth2", &CVexaForm::m_strColWidth2),
        IndexAt(25, 12, "m_cbAlign2", &CVexaForm::m_cbAlign2),
        IndexAt(26, 12, "m_cbVAlign2", &CVexaForm::m_cbVAlign2),
        TextAt(29, 12, "m_strColWidth3", &CVexaForm::m_strColWidth3),
        IndexAt(30, 12, "m_cbAlign3", &CVexaForm::m_cbAlign3),
        IndexAt(31, 12, "m_cbVAlign3", &CVexaForm::m_cbVAlign3),
        CheckAt(34, "m_pchkPercent", &CVexaForm::m_pchkPercent),
        FlagAt(34, "m_bPercent", &CVexaForm::m_bPercent),
        CheckAt(35, "m_pchkPixel", &CVexaForm::m_pchkPixel),
        CheckAt(36, "m_pchkColgroupUse", &CVexaForm::m_pchkColgroupUse),
        FlagAt(36, "m_bUseColgroup", &CVexaForm::m_bUseColgroup),
        CheckAt(37, "m_pchkColgroupNoUse", &CVexaForm::m_pchkColgroupNoUse),
        TextAt(40, 24, "m_strQuestionFile", &CVexaForm::m_strQuestionFile),
        TextAt(41, 24, "m_strAnswerFile", &CVexaForm::m_strAnswerFile),
        TextAt(42, 24, "m_strOutputName", &CVexaForm::m_strOutputName),
    };
    return lines;
}

// A form in which every value differs from the same value in the file below.
inline Values KnownValues() {
    // Each flag agrees with its box, as it would after a load. Font index 3 lies within the items
    // the list has from the start, so it can be selected without a font list. The Japanese texts
    // are turned into CP932 because the form holds the bytes of the file.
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

// What a loader must not touch: every value unlike the known form's, the
// lists at their first item, the boxes as a first start leaves them.
inline Values PresetValues() {
    // First every value gets the text, then the lists and boxes get numbers over it, because their
    // `set` would throw on "untouched". A list or box added to ValueLines needs its number here as
    // well.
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
    // The last line is ended too, so 42 lines give 42 line ends and no lines give an empty text.
    for (const std::string& line : lines) text += line + lineEnd;
    return text;
}

// The text cut at each line end, the line ends dropped.
inline std::vector<std::string> Split(const std::string& text, const std::string& lineEnd = "\r\n") {
    std::vector<std::string> lines;
    size_t start = 0;
    // What follows the last line end is dropped: "a\r\nb" gives only "a". A count of 42 therefore
    // also shows that the last line was ended. `lineEnd` must not be empty, since the search would
    // then find it at `start` for ever.
    for (size_t end; (end = text.find(lineEnd, start)) != std::string::npos; start = end + lineEnd.size()) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// The one box a save shows when it cannot write the file.
inline std::vector<std::string> WriteFailedBox() {
    // Joined in the same way as in Boxes(), so that the two can be compared directly.
    return {std::to_string(platform::kMbIconStop) + " " + g_pszStatusMsg[TS_INIT_WRITE_FAILED]};
}

// Every test runs on a fresh object with its own folder and desktop, so nothing stored or shown in
// one test reaches the next.
class SettingsTest : public ::testing::Test {
public:
    void SetUp() override {
        char pattern[] = "/tmp/vexa-settings-XXXXXX";
        // mkdtemp writes the name it made over the X's, so the pattern has to be a writable array.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        // The slash belongs to the value, because the settings code appends "dat/init.vexa" to the
        // folder as it is.
        m_dir = std::string(pattern) + "/";
        auto desktop = std::make_unique<platform::ScriptedDesktop>();
        // Taken before the move hands the desktop over. The pointer does not own it and is of no
        // use once TearDown has put the previous desktop back.
        m_desktop = desktop.get();
        m_previous = platform::InstallDesktop(std::move(desktop));
    }
    void TearDown() override {
        platform::InstallDesktop(std::move(m_previous));
        // remove_all deletes a symbolic link itself and never what it points to, so a test may
        // leave links to files outside the folder.
        std::filesystem::remove_all(m_dir);
    }

    // A window just made, as start-up has it before the settings are loaded.
    std::unique_ptr<CVexaSettings> NewForm() const {
        auto form = std::make_unique<CVexaSettings>();
        form->Create();
        form->TakeCheckBoxes();
        // Loading and saving build their paths from this member, so it must be set before either,
        // or they would work outside the scratch folder.
        form->m_tag.m_pszExeDir = m_dir;
        return form;
    }
    std::unique_ptr<CVexaSettings> FormWith(const Values& values) const {
        auto form = NewForm();
        // `at` throws for a missing name, so the map has to hold every name of ValueLines; tests
        // start from a full map and change single values.
        for (const ValueLine& v : ValueLines()) v.set(*form, values.at(v.name));
        return form;
    }
    static Values ValuesOf(CVexaSettings& form) {
        Values values;
        for (const ValueLine& v : ValueLines()) values[v.name] = v.get(form);
        return values;
    }
    const platform::HeadlessControl& Control(int id) const { return m_desktop->LastWindow()->Control(id); }

    void Store(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(m_dir + name).parent_path());
        // Binary mode keeps CR LF and NUL as given. The stream is a temporary that closes at the
        // end of the statement, so the file is complete when the next one reads it.
        std::ofstream(m_dir + name, std::ios::binary) << bytes;
    }
    std::string Load(const std::string& name) const {
        // A file that cannot be opened gives an empty text, the same as an empty file.
        std::ifstream in(m_dir + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Everything under the folder, by path from it, folders marked with a '/'.
    std::vector<std::string> Entries(const std::string& folder = "") const {
        std::vector<std::string> names;
        const std::filesystem::path root = m_dir + folder;
        // Goes into subfolders, so a file left behind by a failed save shows wherever it lies. The
        // order of the entries is unspecified, hence the sort. A folder that does not exist
        // throws.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            names.push_back(entry.path().lexically_relative(root).string() + (entry.is_directory() ? "/" : ""));
        std::sort(names.begin(), names.end());
        return names;
    }
    // Each box shown, as its style and its text.
    std::vector<std::string> Boxes() const {
        std::vector<std::string> boxes;
        for (const auto& box : m_desktop->shown) boxes.push_back(std::to_string(box.style) + " " + box.text);
        return boxes;
    }

    std::string m_dir;
    platform::ScriptedDesktop* m_desktop = nullptr;

private:
    // Owned here while the scripted desktop stands in for it.
    std::unique_ptr<platform::Desktop> m_previous;
};
