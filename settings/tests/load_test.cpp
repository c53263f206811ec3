/*
 * Stores a settings file or a font list, loads it into a form and compares the form's values or
 * its font items with what the file should give. Where the form starts from the preset values,
 * which all differ from the known file, a value that was not read stands out from one that was.
 * Each case of a table makes a new form, because a load appends to the font-family list and a
 * second load would add the names again.
 */
#include <string>
#include <vector>

#include "settings/tests/settings_fixture.h"

namespace {

using namespace std::string_literals;

// The items the font-family list has before a font list is read, at indexes 0 to 4; the first name
// from the file gets index 5.
constexpr int kBuiltInFonts = 5;

// The known file with one line replaced (line from 1).
std::vector<std::string> KnownLinesWith(int line, const std::string& text) {
    std::vector<std::string> lines = KnownLines();
    lines[static_cast<size_t>(line - 1)] = text;
    return lines;
}

}  // namespace

TEST_F(SettingsTest, FileCutShortKeepsWhatWasReadAndLeavesTheRest) {
    const std::vector<std::string> known = KnownLines();
    // From 0 to 42 inclusive, so the file is cut after every line once. With 0 it exists but is
    // empty, and only with all 42 lines does the load return 1.
    for (size_t count = 0; count <= known.size(); ++count) {
        SCOPED_TRACE("lines in the file: " + std::to_string(count));
        Store("dat/init.vexa", Joined({known.begin(), known.begin() + static_cast<long>(count)}));
        auto form = FormWith(PresetValues());

        EXPECT_EQ(form->LoadSettings(), count == known.size() ? 1 : 0);
        Values expected = PresetValues();
        for (const ValueLine& v : ValueLines()) {
            if (static_cast<size_t>(v.line) <= count) expected[v.name] = KnownValues().at(v.name);
        }
        EXPECT_EQ(ValuesOf(*form), expected);
    }
}

TEST_F(SettingsTest, ReadsTheSameFromEveryLineEndAndLayoutItIgnores) {
    const std::vector<std::string> known = KnownLines();
    std::vector<std::string> relabelled(known.size(), "*** EDITED BY HAND ***");
    for (const ValueLine& v : ValueLines()) {
        const std::string& line = known[static_cast<size_t>(v.line - 1)];
        // As many '#' as the label had characters keep the value in its column: `01. 25` becomes
        // `####25`.
        relabelled[static_cast<size_t>(v.line - 1)] = std::string(v.column, '#') + line.substr(v.column);
    }
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"CR LF", Joined(known)},
        {"bare LF", Joined(known, "\n")},
        {"no line end after the last line", Joined(known).substr(0, Joined(known).size() - 2)},
        {"lines after the 42nd", Joined(known) + "*** MORE ***\r\n93. extra: 7\r\n"},
        {"labels and headings edited", Joined(relabelled)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store("dat/init.vexa", c.file);
        auto form = FormWith(PresetValues());
        EXPECT_EQ(form->LoadSettings(), 1);
        EXPECT_EQ(ValuesOf(*form), KnownValues());
    }
}

TEST_F(SettingsTest, ReadsOddValuesAsTheConversionAndTheControlsTakeThem) {
    const struct {
        int line;
        std::string text;
        // The rest must equal the known form, which also shows that an odd line does not move the
        // lines after it. State 2 reads back as 0 and leaves the flag false. In the texts with a
        // NUL the literal is split, since a digit such as 1 right after `\0` would join the
        // escape, and the `s` keeps the part behind the NUL.
        Values changes;  // from the known form
    } cases[] = {
        {9, "15.            rules: -1", {{"m_cbRules", "-1"}}},
        {9, "15.            rules: 5", {{"m_cbRules", "-1"}}},  // five items: 0 to 4
        {9, "15.            rules: abc", {{"m_cbRules", "0"}}},
        {9, "15.            rules:  3x", {{"m_cbRules", "3"}}},
        {9, "15.            rules: ", {{"m_cbRules", "0"}}},
        {9, "15.", {{"m_cbRules", "0"}}},
        {16, "22.      font-family: 5", {{"m_cbFontFamily", "-1"}}},  // no font list here
        {5, "11.            width: ", {{"m_strWidth", ""}}},
        {5, "11.", {{"m_strWidth", ""}}},
        {5, "", {{"m_strWidth", ""}}},
        // A NUL ends the line's text.
        {5,
         "\0"
         "1.            width: 8"s,
         {{"m_strWidth", ""}}},
        {5,
         "11.            width: 8\0"
         "9"s,
         {{"m_strWidth", "8"}}},
        {2, "01. " + std::string(1000, '7'), {{"m_strCount", std::string(1000, '7')}}},
        {34, "80.  unit of width %: 1", {{"m_pchkPercent", "1"}, {"m_bPercent", "true"}}},
        {34, "80.  unit of width %: 2", {{"m_pchkPercent", "0"}, {"m_bPercent", "false"}}},
        {35, "80. unit of width px: 2", {{"m_pchkPixel", "0"}}},
        {36, "81.   <COLGROUP> use: 2", {{"m_pchkColgroupUse", "0"}, {"m_bUseColgroup", "false"}}},
        {36, "81.   <COLGROUP> use:", {{"m_pchkColgroupUse", "0"}, {"m_bUseColgroup", "false"}}},
        {37, "81. <COLGROUP> nouse:  1 ", {{"m_pchkColgroupNoUse", "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.line) + ": \"" + c.text + "\"");
        Store("dat/init.vexa", Joined(KnownLinesWith(c.line, c.text)));
        auto form = FormWith(PresetValues());
        EXPECT_EQ(form->LoadSettings(), 1);
        Values expected = KnownValues();
        for (const auto& [name, value] : c.changes) expected[name] = value;
        EXPECT_EQ(ValuesOf(*form), expected);
    }
}

TEST_F(SettingsTest, MissingFilesLeaveTheForm) {
    auto form = FormWith(PresetValues());
    EXPECT_EQ(form->LoadSettings(), 0);
    EXPECT_EQ(ValuesOf(*form), PresetValues());
    // A font list that is not there adds nothing and takes nothing away.
    EXPECT_EQ(form->m_cbFontFamily.Count(), kBuiltInFonts);
}

TEST_F(SettingsTest, FontListLinesBecomeItemsLessOnlyTheirLineEnds) {
    const std::string longName(300, 'F');
    const struct {
        const char* what;
        std::string file;
        std::vector<std::string> items;
    } cases[] = {
        {"LF", "Arial\nCourier New\n", {"Arial", "Courier New"}},
        {"CR LF, an empty line and a duplicate", "Arial\r\n\r\nArial\r\n", {"Arial", "", "Arial"}},
        {"no line end after the last line", "Arial\nMeiryo", {"Arial", "Meiryo"}},
        {"CP932 and a long line",
         platform::Cp932("ＭＳ Ｐゴシック\n") + longName + "\n",
         {platform::Cp932("ＭＳ Ｐゴシック"), longName}},
        {"empty file", "", {}},
        {"a NUL ends a name",
         "Ari\0"
         "al\n\0"
         "Meiryo\n"s,
         {"Ari", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store("dat/font.vexa", c.file);
        auto form = NewForm();
        // Returns 0, as no settings file is stored. The font list is read before the settings file
        // is opened, so its names are in the list all the same.
        form->LoadSettings();
        std::vector<std::string> appended;
        for (int i = kBuiltInFonts; i < form->m_cbFontFamily.Count(); ++i) {
            appended.push_back(form->m_cbFontFamily.ItemText(i));
        }
        EXPECT_EQ(appended, c.items);
    }
}

TEST_F(SettingsTest, StoredFontIndexCountsTheFontListAfterTheBuiltInItems) {
    Store("dat/font.vexa", "Arial\nMeiryo\n");
    // Index 6 is the second name of the file: the built-in items take 0 to 4, Arial 5 and Meiryo
    // 6. It can be selected only because the names are appended before the stored index is
    // applied; the other way round the selection would be -1.
    Store("dat/init.vexa", Joined(KnownLinesWith(16, "22.      font-family: 6")));
    auto form = NewForm();
    EXPECT_EQ(form->LoadSettings(), 1);
    EXPECT_EQ(form->m_cbFontFamily.Selection(), 6);
    EXPECT_EQ(form->m_cbFontFamily.ItemText(6), "Meiryo");
}
