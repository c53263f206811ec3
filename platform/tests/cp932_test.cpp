#include "platform/cp932.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>

namespace {

struct Conversion {
    const char* utf8;
    std::string cp932;
};

// The system's own texts: kana, the ideographic space, full-width digits and
// punctuation, a half-width kana (one byte) and plain ASCII.
const Conversion kConversions[] = {
    {"ここから", "\x82\xB1\x82\xB1\x82\xA9\x82\xE7"},
    {"ここまで", "\x82\xB1\x82\xB1\x82\xDC\x82\xC5"},
    {"　１：？", "\x81\x40\x82\x50\x81\x46\x81\x48"},
    {"質問", "\x8E\xBF\x96\xE2"},
    {"ｱ", "\xB1"},
    {"<TD>\n", "<TD>\n"},
    {"", ""},
};

TEST(Cp932Test, ConvertsBothWaysToTheByte) {
    for (const auto& c : kConversions) {
        EXPECT_EQ(platform::Cp932(c.utf8), c.cp932) << c.utf8;
        EXPECT_EQ(platform::Utf8(c.cp932), c.utf8) << c.utf8;
    }
}

TEST(Cp932Test, ReplacesWhatCp932CannotHoldWithOneQuestionMark) {
    EXPECT_EQ(platform::Cp932("a\xF0\x9F\x98\x80z"), "a?z");  // a character outside CP932
    EXPECT_EQ(platform::Cp932("a\xFFz"), "a?z");              // a byte that is no UTF-8
    EXPECT_EQ(platform::Cp932("a\xE3\x81"), "a?");            // a sequence cut off at the end
    EXPECT_EQ(platform::Cp932("\xE3"
                              "AB"),
              "?AB");  // a lead byte without its continuation
}

TEST(Cp932Test, ReplacesInvalidCp932WithTheReplacementCharacter) {
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(platform::Utf8("a\x82"), "a" + replacement);         // a lead byte cut off
    EXPECT_EQ(platform::Utf8("\x82 z"), replacement + " z");       // a lead byte without its trail
    EXPECT_EQ(platform::Utf8("a\xA0z"), "a" + replacement + "z");  // an unassigned byte
}

TEST(Cp932Test, ExactConversionRefusesWhatWouldChange) {
    const struct {
        const char* utf8;
        std::optional<std::string> cp932;
    } cases[] = {
        {"質問.txt", platform::Cp932("質問.txt")},
        {"/home/u/a b", "/home/u/a b"},
        {"", ""},
        {"Müller", std::nullopt},
        {"a\xF0\x9F\x98\x80", std::nullopt},  // a character outside CP932
        {"\xC2\xA5", std::nullopt},           // yen would become a backslash
        {"\xE2\x80\xBE", std::nullopt},       // overline would become a tilde
        {"a\xFFz", std::nullopt},             // no UTF-8
        {"a\xE3\x81", std::nullopt},          // a sequence cut off
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(platform::Cp932Exactly(c.utf8), c.cp932);
    }
}

// The form that the system gave last is the one a name takes back; the
// conversion back gives the given form whatever was remembered.
TEST(Cp932Test, RemembersTheFormEachCharacterOfTwoFormsCameIn) {
    for (const platform::TwoForms& forms : platform::kTwoForms) {
        SCOPED_TRACE(forms.typed);
        const std::string given = "a" + std::string(forms.given) + "b";
        const std::string typed = "a" + std::string(forms.typed) + "b";
        EXPECT_EQ(platform::InForm(given, platform::Form::Given), given);
        EXPECT_EQ(platform::InForm(given, platform::Form::Typed), typed);
        const struct {
            std::string cameIn;
            std::string remembered;
        } cases[] = {
            {typed, typed},         {"ASCII only", typed},             // a text without the character changes nothing
            {"/x/" + given, given}, {"M\xC3\xBCller" + typed, given},  // nor does one that does not convert
            {given + typed, typed}, {typed + given, given},
            {typed, typed},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.cameIn);
            static_cast<void>(platform::Cp932Exactly(c.cameIn));
            EXPECT_EQ(platform::InForm(given, platform::Form::Remembered), c.remembered);
        }
        EXPECT_EQ(platform::Utf8(platform::Cp932(given)), given);
    }
}

// Both forms are the one CP932 character; the conversion back gives the first.
TEST(Cp932Test, BothFormsOfACharacterOfTwoFormsAreOneCp932Character) {
    const struct {
        const char* given;
        const char* typed;
        std::string cp932;
    } cases[] = {
        {"～", "〜", "\x81\x60"}, {"∥", "‖", "\x81\x61"},  {"－", "−", "\x81\x7C"}, {"￠", "¢", "\x81\x91"},
        {"￡", "£", "\x81\x92"},  {"￢", "¬", "\x81\xCA"}, {"―", "—", "\x81\x5C"},
    };
    EXPECT_EQ(std::size(cases), platform::kTwoForms.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(platform::Cp932Exactly(c.given), c.cp932);
        EXPECT_EQ(platform::Cp932Exactly(c.typed), c.cp932);
        EXPECT_EQ(platform::Utf8(c.cp932), c.given);
    }
}

}  // namespace
