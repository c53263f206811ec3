// An input is UTF-8 when a byte order mark says so, or when its first 65,536
// bytes hold UTF-8 beyond ASCII and nothing that UTF-8 forbids; else CP932.

#include <gtest/gtest.h>

#include <string>

#include "platform/cp932.h"
#include "tabletag/input_encoding.h"
#include "testing/test_files.h"

namespace {

// The name is printed with a failed check, so it should tell the cases apart.
struct StartCase {
    const char* name;
    std::string start;
    bool goesOn;  // the file is longer than `start`
    Encoding encoding;
};

constexpr Encoding kCp932 = Encoding::Cp932;
constexpr Encoding kUtf8 = Encoding::Utf8;

TEST(EncodingTest, TheFirstBytesTellTheEncoding) {
    // The forbidden forms mostly follow a valid あ: without it, a decoder that merely skipped the
    // bad bytes would also answer CP932, for want of any multi-byte character. In "abc\xE0\x80"
    // the second byte is below A0, so the sequence is refused before its cut-off end matters, even
    // though the file goes on. The literal before "A" is split because a hex escape would take the
    // A as another digit.
    const StartCase cases[] = {
        {"a byte order mark alone", "\xEF\xBB\xBF", false, kUtf8},
        {"a byte order mark before CP932", "\xEF\xBB\xBF" + platform::Cp932("質問"), false, kUtf8},
        {"nothing", "", false, kCp932},
        {"ASCII alone", "title\r\n1. a\n", true, kCp932},
        {"CP932 text", platform::Cp932("1. 質問です\n"), false, kCp932},
        {"a two-byte character", "1. caf\xC3\xA9\n", false, kUtf8},
        {"three-byte characters", "1. 質問です\n", false, kUtf8},
        {"a four-byte character", "\xF0\x9F\x98\x80", false, kUtf8},
        {"the last character, U+10FFFF", "\xF4\x8F\xBF\xBF", false, kUtf8},
        {"the last before the surrogates, U+D7FF", "\xED\x9F\xBF", false, kUtf8},
        {"a continuation byte first", "あ\x80", false, kCp932},
        {"an overlong two-byte form", "あ\xC0\x80", false, kCp932},
        {"C1, overlong too", "あ\xC1\xBF", false, kCp932},
        {"an overlong three-byte form", "あ\xE0\x9F\xBF", false, kCp932},
        {"an overlong four-byte form", "あ\xF0\x8F\xBF\xBF", false, kCp932},
        {"a surrogate", "あ\xED\xA0\x80", false, kCp932},
        {"the last surrogate", "あ\xED\xBF\xBF", false, kCp932},
        {"beyond U+10FFFF", "あ\xF4\x90\x80\x80", false, kCp932},
        {"F5", "あ\xF5\x80\x80\x80", false, kCp932},
        {"FF", "あ\xFF", false, kCp932},
        {"a lead byte before ASCII",
         "\xE3\x81"
         "A",
         false, kCp932},
        {"a forbidden byte after valid ones", "ああ\nabc\xFF\n", false, kCp932},
        {"a sequence cut off by the window", "abc\xE3\x81", true, kUtf8},
        {"a lead byte alone cut off by the window", "abc\xF0", true, kUtf8},
        {"a sequence cut off by the end of the file", "abc\xE3\x81", false, kCp932},
        {"a lead byte at the end of the file after valid ones", "あ\xE3", false, kCp932},
        {"a cut off sequence already forbidden", "abc\xE0\x80", true, kCp932},
    };
    for (const StartCase& c : cases) {
        EXPECT_EQ(EncodingOf(c.start, c.goesOn), c.encoding) << c.name;
    }
}

class TakeEncodingTest : public ::testing::Test, public ScratchFolder {
protected:
    // The encoding the reader tells for the file, and all that it then reads.
    Encoding Take(const std::string& bytes, std::string& read) {
        Store("in.txt", bytes);
        platform::TextReader reader;
        // ASSERT_TRUE cannot stand here, as it needs a function that returns void.
        EXPECT_TRUE(reader.Open(PathOf("in.txt")));
        // The same reader goes on to read the lines, so bytes that the detection consumed or lost
        // would be missing from the result.
        const Encoding encoding = TakeEncoding(reader);
        read.clear();
        std::string line;
        while (reader.ReadLine(line)) read += line;
        // Keeps a read error from passing as the ordinary end of the file.
        EXPECT_FALSE(reader.Failed());
        return encoding;
    }
};

TEST_F(TakeEncodingTest, LooksAtTheFirst65536BytesAndReadsThemAgainNone) {
    // One byte short of the window, 65,535 letters, so the cases can place a byte exactly at its
    // edge. With あ appended, E3 is the window's last byte and the file goes on: UTF-8. Less one
    // letter and with E3 81 appended, the file is exactly 65,536 bytes long, so the cut is its
    // real end: CP932. In the fourth case 3 + 65,532 + 1 bytes fill the window and FF lies just
    // past it, unseen.
    const std::string ascii(kEncodingWindow - 1, 'a');
    const struct {
        const char* name;
        std::string bytes;
        Encoding encoding;
    } cases[] = {
        {"a sequence cut off by the window in a longer file", ascii + "あ", kUtf8},
        {"a sequence cut off by the end of a file as long as the window", ascii.substr(1) + "\xE3\x81", kCp932},
        {"UTF-8 only past the window", ascii + "a" + "あ", kCp932},
        {"a forbidden byte only past the window", "あ" + ascii.substr(3) + "a\xFF", kUtf8},
        {"a short UTF-8 file", "1. あ\n", kUtf8},
        {"a short CP932 file", platform::Cp932("1. あ\n"), kCp932},
    };
    for (const auto& c : cases) {
        std::string read;
        EXPECT_EQ(Take(c.bytes, read), c.encoding) << c.name;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two strings of some 65,000
        // bytes. The cases hold no CR, so the lines joined again must equal the stored bytes.
        EXPECT_TRUE(read == c.bytes) << c.name;
    }
}

TEST_F(TakeEncodingTest, TakesTheByteOrderMarkBeforeTheFirstLine) {
    std::string read;
    // The literal is split after the mark because "\xBF1" would be read as one hex escape.
    EXPECT_EQ(Take("\xEF\xBB\xBF"
                   "1. q\r\n2. \xEF\xBB\xBF\n",
                   read),
              kUtf8);
    // The CR LF of the first line comes back as a single LF, so the expected text differs from the
    // input there as well as in the missing first mark.
    EXPECT_EQ(read, "1. q\n2. \xEF\xBB\xBF\n");  // a mark further on is text
}

}  // namespace
