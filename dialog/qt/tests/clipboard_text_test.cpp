// The clipboard's text of a copied table: the page's bytes in Unicode with LF
// line ends, the same whatever the size and wherever a character or a line end
// falls among the pieces the conversion takes.

#include <gtest/gtest.h>

#include <string>

#include "dialog/qt/qt_desktop.h"
#include "platform/cp932.h"

namespace {

using dialog::PageEncoding;
using dialog::qt::ClipboardText;

// What the page's bytes say, converted whole and every CR LF made an LF.
QString Expected(const std::string& bytes, PageEncoding encoding) {
    const std::string utf8 = encoding == PageEncoding::Utf8 ? bytes : platform::Utf8(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).replace("\r\n", "\n");
}

TEST(ClipboardTextTest, LineEndsBecomeLfAndOtherCarriageReturnsStay) {
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\n"}, {"a\nb", "a\nb"}, {"a\rb\r", "a\rb\r"}, {"\r\r\n\n", "\r\n\n"}, {"", ""},
    };
    for (const auto& c : cases) {
        for (const PageEncoding encoding : {PageEncoding::Cp932, PageEncoding::Utf8}) {
            EXPECT_EQ(ClipboardText(c.bytes, encoding), QString(c.text)) << c.bytes;
        }
    }
}

// Japanese text, CR LF and LF lines, bytes CP932 does not assign and a lead
// byte left without its trail byte, long enough to take many pieces; shifted
// byte by byte, so that a two-byte character and a CR LF each fall across
// where one piece ends and the next begins.
TEST(ClipboardTextTest, ATableOfManyPiecesReadsAsItsBytes) {
    const std::string line = platform::Cp932("<TD>朝は早いですか。ｱｲｳ～</TD>") + "\x85\x40\x81";
    std::string cp932;
    for (int i = 0; cp932.size() < 300'000; ++i) cp932 += line + (i % 3 ? "\r\n" : "\n");
    for (size_t shift = 0; shift < 4; ++shift) {
        const std::string bytes = std::string(shift, 'x') + cp932;
        EXPECT_EQ(ClipboardText(bytes, PageEncoding::Cp932), Expected(bytes, PageEncoding::Cp932)) << shift;
    }
}

// A table large enough to be converted in parts at once, in either encoding:
// the parts' texts join as the whole's, and a stop leaves a part of it.
TEST(ClipboardTextTest, ATableOfManyPartsReadsAsItsBytes) {
    for (const PageEncoding encoding : {PageEncoding::Cp932, PageEncoding::Utf8}) {
        const std::string line = encoding == PageEncoding::Utf8 ? "<TD>朝は早いですか。😀</TD>"
                                                                : platform::Cp932("<TD>朝は早いですか。ｱｲｳ～</TD>");
        std::string bytes;
        for (int i = 0; bytes.size() < 18'000'000; ++i) bytes += line + (i % 3 ? "\r\n" : "\n");
        dialog::Errand errand;
        EXPECT_TRUE(ClipboardText(bytes, encoding, &errand) == Expected(bytes, encoding));
        EXPECT_EQ(errand.done, bytes.size());
        errand.stop = true;
        EXPECT_TRUE(ClipboardText(bytes, encoding, &errand).isEmpty());
    }
}

// A line longer than a piece: it is cut where a character ends, and a CR LF
// that falls across the cut stays one line end.
TEST(ClipboardTextTest, ALineLongerThanAPieceReadsAsItsBytes) {
    for (const PageEncoding encoding : {PageEncoding::Cp932, PageEncoding::Utf8}) {
        const std::string kanji = encoding == PageEncoding::Utf8 ? "質" : platform::Cp932("質");
        std::string line;
        while (line.size() < 65'530) line += kanji;
        for (size_t shift = 0; shift < 8; ++shift) {
            const std::string bytes = std::string(shift, 'x') + line + "\r\n" + line + line + "\r\n";
            EXPECT_EQ(ClipboardText(bytes, encoding), Expected(bytes, encoding)) << shift;
        }
    }
}

// A UTF-8 page's text, characters beyond the BMP, a byte order mark and bytes
// that are not UTF-8 among it.
TEST(ClipboardTextTest, AUtf8PageReadsAsItsBytes) {
    std::string utf8;
    for (int i = 0; utf8.size() < 200'000; ++i) {
        utf8 += "質問\xF0\x9F\x98\x80 \xFF\xC3 \xEF\xBB\xBFok" + std::string(i % 2 ? "\r\n" : "\n");
    }
    EXPECT_EQ(ClipboardText(utf8, PageEncoding::Utf8), Expected(utf8, PageEncoding::Utf8));
}

}  // namespace
