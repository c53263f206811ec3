#include "platform/cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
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

const std::string kReplacement = "\xEF\xBF\xBD";

// Both conversions to UTF-8, the one through iconv and the one through its table.
std::string TableUtf8(std::string_view cp932) {
    std::string utf8 = "before";
    platform::AppendUtf8(cp932, utf8);
    EXPECT_TRUE(utf8.starts_with("before"));
    return utf8.substr(6);
}

TEST(Cp932Test, ReplacesInvalidCp932WithTheReplacementCharacter) {
    const struct {
        const char* name;
        std::string cp932;
        std::string utf8;
    } cases[] = {
        {"a lead byte cut off", "a\x82", "a" + kReplacement},
        {"a lead byte without its trail, the next byte read afresh", "\x82 z\x81\n\x82\x7F\x82\xFD\x82\xA0",
         kReplacement + " z" + kReplacement + "\n" + kReplacement + "\x7F" + kReplacement + kReplacement + "あ"},
        {"a well-formed pair that is not assigned", "\x85\x40z\xEB\xFC", kReplacement + "z" + kReplacement},
        {"unassigned single bytes", "a\xA0z\x80\xFD\xFE\xFF",
         "a" + kReplacement + "z" + kReplacement + kReplacement + kReplacement + kReplacement},
        {"a trail byte that is ASCII, and backslash and tilde as ASCII", "\x83\x5C\\~", "ソ\\~"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::Utf8(c.cp932), c.utf8) << c.name;
        EXPECT_EQ(TableUtf8(c.cp932), c.utf8) << c.name;
    }
}

TEST(Cp932Test, TheTableConvertsAsIconvDoes) {
    // Every pair of bytes, one after the other, so that each byte also meets
    // every byte as what comes before and after it.
    std::string every;
    for (int lead = 0; lead < 256; ++lead) {
        for (int trail = 0; trail < 256; ++trail) {
            every += static_cast<char>(lead);
            every += static_cast<char>(trail);
        }
    }
    EXPECT_TRUE(TableUtf8(every) == platform::Utf8(every));
    EXPECT_TRUE(TableUtf8(every.substr(1)) == platform::Utf8(every.substr(1)));
    for (const auto& c : kConversions) EXPECT_EQ(TableUtf8(c.cp932), c.utf8) << c.utf8;
}

// Runs of ASCII are copied many bytes at a time: runs of every length up to
// past two such copies, between characters of every kind and cut off by the
// end, convert as iconv converts them, and nothing is written beyond the
// room the conversion may use.
TEST(Cp932Test, RunsOfAsciiConvertAsIconvDoes) {
    const std::string neighbours[] = {"", "\x82\xA0", "\xB1", "\x82", "\x83\x5C", "\xA0", "\x85\x40"};
    for (const std::string& before : neighbours) {
        for (const std::string& after : neighbours) {
            for (size_t run = 0; run <= 40; ++run) {
                std::string ascii;
                for (size_t i = 0; i < run; ++i) ascii += static_cast<char>(' ' + i % 95);
                const std::string text = before + ascii + after + ascii;
                SCOPED_TRACE(testing::PrintToString(text));
                constexpr char kGuard = '\x7F';
                std::string out(3 * text.size() + platform::kUtf8Overrun + 8, kGuard);
                const char* const end = platform::ToUtf8(text, out.data());
                const char* const start = out.data();
                EXPECT_EQ(std::string(start, end), platform::Utf8(text));
                EXPECT_EQ(out.substr(3 * text.size() + platform::kUtf8Overrun), std::string(8, kGuard));
            }
        }
    }
}

// A longer text converted a piece at a time, each cut at any byte, comes out
// as converted whole: a character whose first byte ends a piece waits for
// the next one, and only then. Runs of bytes that may each begin a pair, of
// either length's parity and longer than the bytes told apart at once, pair
// from their first byte on.
TEST(Cp932Test, PiecesCutAnywhereConvertAsTheWhole) {
    const std::string text = "ab" + platform::Cp932("あいう") + std::string(20, 'x') + "\xB1\x82\n\xA0\x85\x40" +
                             platform::Cp932("漢字") + std::string(67, '\x81') + "A" + std::string(70, '\xE0') + "\n" +
                             std::string(63, '\x9F') + "\xFD" + platform::Cp932("かな") + "z\x82";
    std::string readable = text;
    readable.append(platform::kUtf8Overrun, '\xFF');  // beyond the text, bytes that would pair
    const char* const begin = readable.data();
    const char* const end = begin + text.size();
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        SCOPED_TRACE(cut);
        std::string out(3 * text.size() + platform::kUtf8Overrun, '\0');
        char* next = out.data();
        const char* const at = begin + cut;
        const char* const stopped = platform::ToUtf8Until(begin, at, cut < text.size() ? *at : 0, next);
        EXPECT_TRUE(stopped == at || (stopped == at - 1 && platform::Utf8(std::string(at - 1, 2)).size() == 3));
        EXPECT_EQ(platform::ToUtf8Until(stopped, end, 0, next), end);
        EXPECT_EQ(std::string(out.data(), next), platform::Utf8(text));
    }
}

// UTF-16 of a UTF-8 text of the Basic Multilingual Plane, as CP932's is.
std::u16string Utf16(std::string_view utf8) {
    std::u16string units;
    for (size_t at = 0; at < utf8.size();) {
        const auto byte = [&](size_t i) { return static_cast<char16_t>(static_cast<unsigned char>(utf8[at + i])); };
        const size_t length = platform::Utf8SequenceLength(utf8.data() + at, utf8.size() - at);
        if (length == 1) units += byte(0);
        if (length == 2) units += static_cast<char16_t>((byte(0) & 0x1F) << 6 | (byte(1) & 0x3F));
        if (length == 3)
            units += static_cast<char16_t>((byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F));
        at += length;
    }
    return units;
}

// The conversion into UTF-16 is the one into UTF-8, a unit a character:
// every pair of bytes, and a text cut anywhere.
TEST(Cp932Test, TheUtf16ConversionIsTheUtf8One) {
    std::string every;
    for (int lead = 0; lead < 256; ++lead) {
        for (int trail = 0; trail < 256; ++trail) every += {static_cast<char>(lead), static_cast<char>(trail)};
    }
    const std::string text = "ab" + platform::Cp932("あいう") + std::string(20, 'x') + "\xB1\x82\n\xA0\x85\x40" +
                             std::string(67, '\x81') + "A" + std::string(70, '\xE0') + "z\x82";
    for (const std::string& whole : {every, every.substr(1), text}) {
        std::string readable = whole;
        readable.append(platform::kUtf8Overrun, '\xFF');
        const char* const begin = readable.data();
        const char* const end = begin + whole.size();
        for (size_t cut : {size_t{0}, size_t{1}, whole.size() / 2, whole.size() / 2 + 1, whole.size()}) {
            std::u16string out(whole.size() + platform::kUtf8Overrun, u'\0');
            char16_t* next = out.data();
            const char* const at = begin + cut;
            const char* const stopped = platform::ToUtf16Until(begin, at, cut < whole.size() ? *at : 0, next);
            EXPECT_EQ(platform::ToUtf16Until(stopped, end, 0, next), end);
            EXPECT_TRUE(std::u16string(out.data(), next) == Utf16(platform::Utf8(whole))) << cut;
        }
    }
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

// Pieces end where characters end, so that converted piece by piece a text
// comes out as converted whole.
TEST(Cp932Test, PiecesEndWhereCharactersEnd) {
    const std::string text = platform::Cp932("あaいうbえ") + "\x82\n\x82";  // a lead byte without its trail, twice
    for (size_t most = 0; most <= text.size() + 1; ++most) {
        SCOPED_TRACE(most);
        std::string pieces;
        for (std::string_view rest = text; !rest.empty();) {
            const std::string_view piece = platform::Cp932Piece(rest, most);
            ASSERT_FALSE(piece.empty());
            EXPECT_LE(piece.size(), std::max<size_t>(most, 2));
            platform::AppendUtf8(piece, pieces);
            rest.remove_prefix(piece.size());
        }
        EXPECT_EQ(pieces, platform::Utf8(text));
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
