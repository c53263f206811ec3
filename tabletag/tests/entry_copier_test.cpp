// The page writer copies its entries a read buffer and a 64-byte block at a
// time, stopping only at the bytes where the page may differ from the file;
// into a UTF-8 page it converts a CP932 input the same way, run by run. These
// cases put every kind of line where blocks and buffers meet and hold the page
// to a plain line-by-line reading of the same files, on every route, the
// entries taken as markup and as plain text.

#include "tabletag/entry_copier.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp932.h"
#include "tabletag/tests/tabletag_fixture.h"
#include "tabletag/text_references.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// How the inputs go into the page: as they are stored, into a CP932 page; or
// one marked as UTF-8 by a byte order mark, the other's CP932 lines converted.
enum class Route { AsStored, QuestionsConverted, AnswersConverted };
constexpr Route kRoutes[] = {Route::AsStored, Route::QuestionsConverted, Route::AnswersConverted};
constexpr const char* kRouteNames[] = {"as stored", "questions converted", "answers converted"};

// The lines of a file as the text mode reads them: each up to and with its
// line feed, a CR right before that dropped.
std::vector<std::string> TextModeLines(std::string_view file) {
    std::vector<std::string> lines;
    while (!file.empty()) {
        const size_t lineFeed = file.find('\n');
        const size_t size = lineFeed == std::string_view::npos ? file.size() : lineFeed + 1;
        std::string line(file.substr(0, size));
        if (line.ends_with("\r\n")) line.erase(line.size() - 2, 1);
        lines.push_back(std::move(line));
        file.remove_prefix(size);
    }
    return lines;
}

// The entries of one file read a line at a time, from its first "1. " line.
class PlainEntries {
public:
    explicit PlainEntries(std::string_view file)
        : m_lines(TextModeLines(file.starts_with(kByteOrderMark) ? file.substr(kByteOrderMark.size()) : file)) {
        while (m_at < m_lines.size() && !m_lines[m_at].starts_with("1. ")) ++m_at;
    }

    // The text of the entry in hand, up to the line that begins with `next`;
    // as plain text, with references and each line after the first broken.
    std::string Cell(const std::string& own, const std::string& next, bool asText) {
        std::string cell;
        do {
            std::string_view line = m_lines[m_at];
            if (line.starts_with(own)) line.remove_prefix(own.size());
            if (!line.empty() && line != "\n") {
                if (asText && !cell.empty()) cell += "<br>";
                cell += asText ? AsText(line) : std::string(line);
            }
            ++m_at;
        } while (m_at < m_lines.size() && !m_lines[m_at].starts_with(next));
        return cell;
    }

private:
    std::vector<std::string> m_lines;
    size_t m_at = 0;
};

// The stored rows of bare cells for files that hold `count` entries each;
// those of a worksheet, `blank`, hold no answer.
std::string PlainRows(const std::string& questions, const std::string& answers, int count, Route route, bool asText,
                      bool blank) {
    PlainEntries q(questions);
    PlainEntries a(answers);
    const auto cell = [asText](PlainEntries& entries, const std::string& own, const std::string& next, bool converted) {
        const std::string text = entries.Cell(own, next, asText);
        return converted ? platform::Utf8(text) : text;
    };
    std::string rows;
    for (int n = 1; n <= count; ++n) {
        const std::string own = std::to_string(n) + ". ";
        const std::string next = std::to_string(n + 1) + ". ";
        rows += "\n<TR>\n<TD>" + std::to_string(n) + "</TD>\n<TD>\n" +
                cell(q, own, next, route == Route::QuestionsConverted) + "</TD>\n<TD>\n" +
                (blank ? std::string() : cell(a, own, next, route == Route::AnswersConverted)) + "</TD>\n</TR>\n";
    }
    return WithCrLf(rows);
}

class EntryCopyTest : public TableTagTest {
protected:
    // Load, at one read for the large pages of these tests.
    std::string LoadWhole(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        std::string bytes(std::filesystem::file_size(PathOf(name)), '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return bytes;
    }

    // Writes the page on every route, the entries as markup and as plain
    // text, and as a worksheet, which passes over the answers, and holds its
    // rows to the plain reading. The files hold no UTF-8 beyond ASCII, so
    // that a file without the mark stays CP932.
    void ExpectPlainRows(int count, const std::string& questions, const std::string& answers, const std::string& name,
                         std::span<const Route> routes = kRoutes) {
        for (const Route route : routes) {
            for (const bool asText : {false, true}) ExpectPlainRows(count, questions, answers, name, route, asText);
            ExpectPlainRows(count, questions, answers, name, route, false, true);
        }
    }

    void ExpectPlainRows(int count, const std::string& questions, const std::string& answers, const std::string& name,
                         Route route, bool asText, bool blank = false) {
        const std::string trace = name + ", " + kRouteNames[static_cast<int>(route)] +
                                  (asText ? ", as text" : ", as markup") + (blank ? ", blank" : "");
        Fresh();
        m_tag.m_page.entriesAsText = asText;
        m_tag.m_page.answers = blank ? AnswerShow::Blank : AnswerShow::Shown;
        const std::string q = route == Route::AnswersConverted ? std::string(kByteOrderMark) + questions : questions;
        const std::string a = route == Route::QuestionsConverted ? std::string(kByteOrderMark) + answers : answers;
        Store("q.txt", q);
        Store("a.txt", a);
        m_tag.m_nCount = count;
        ASSERT_TRUE(Open().Ok()) << trace;
        ASSERT_TRUE(m_tag.WriteTable(false).Ok()) << trace;
        ASSERT_TRUE(m_tag.CloseFiles().Ok()) << trace;
        const std::string rows = RowsOf(LoadWhole("page.htm"));
        const std::string plain = PlainRows(q, a, count, route, asText, blank);
        ASSERT_EQ(rows.size(), plain.size()) << trace;
        EXPECT_TRUE(rows == plain) << trace << ": first difference at byte "
                                   << std::mismatch(rows.begin(), rows.end(), plain.begin()).first - rows.begin();
    }
};

// Lines of each kind that the copy stops at or passes, with its line end.
std::vector<std::string> KindsOfLine(const std::string& own) {
    return {
        "text\n",
        "text\r\n",
        "\n",
        "\r\n",
        "\r\r\n",
        "a\rb\n",
        own + "\n",
        own + "\r\n",
        own + "x\r\n",
        own + "\r\r\n",
        "7. other\n",
        "12345678901234567. long\r\n",
        "1.x\n",
        own.substr(0, own.size() - 1) + "\n",
        "0\n",
        "9\r\n",
        // CP932: a character, a lead byte before the line end, a pair and a
        // byte that the table does not assign.
        "\x82\xA0\x82\xA2\n",
        "\x82\r\n",
        "\x85\x40x\n",
        "\xA0\n",
        // What plain text writes as references, at a line start and within.
        "<b>&amp;\"x\" > y\n",
        "&\r\n",
        "\x82<\n",
    };
}

TEST_F(EntryCopyTest, EveryKindOfLineAtEveryPlaceInABlock) {
    // Before each line a filler line of 0 to 64 bytes, so that each kind
    // begins and ends at every offset of a block.
    std::string questions = "title\r\n";
    std::string answers;
    for (int n = 1; n <= 3; ++n) {
        const std::string own = std::to_string(n) + ". ";
        questions += own + "q\n";
        answers += own + "a\r\n";
        for (size_t filler = 0; filler <= 64; ++filler) {
            for (const std::string& line : KindsOfLine(own)) {
                questions += std::string(filler, 'f') + "\n" + line;
                answers += line + std::string(filler, 'g') + "\r\n";
            }
        }
    }
    ExpectPlainRows(3, questions, answers, "fillers");
}

struct EdgeCase {
    const char* name;
    std::string bytes;  // put across the end of the first read
};

TEST_F(EntryCopyTest, LinesAcrossTheEndOfARead) {
    const EdgeCase cases[] = {
        {"a CR at the end of a read, its LF in the next", "x\r\n\r\n2. second\r\n"},
        {"blank lines", "\n\n\r\n\r\n\n2. b\n"},
        {"prefixes with nothing behind them", "\r\r\n1. \r\n1. \n1. again\n2. \r\n"},
        {"a digit line that is no prefix, and no line feed at the end", "\n12345678901. x\n2. y"},
        {"the next prefix in pieces", "\n2"},
        {"references and lines as text", "&\n<\r\n\"x\">\n\n2. &"},
        {"characters of two bytes and of one", "\x82\xA0\x82\xA2\xB1\x82\xA0\n\x82\r\n\x85\x40\n2. \x82\xA0"},
    };
    const std::string answers = "1. a\n2. b\n";
    // The lines at the end of a read are the questions', copied as stored,
    // after a byte order mark too, or converted; then a worksheet's answers,
    // passed over.
    for (const auto& c : cases) {
        // Each byte of the case once at the end of the read.
        for (size_t before = 0; before <= c.bytes.size() + 20; ++before) {
            const std::string first = "1. " + std::string(platform::kBufferSize - 3 - before, 'x');
            const int count = c.bytes.find("2.") == std::string::npos ? 1 : 2;
            const std::string file = first + c.bytes + "\n2. end\n";
            const std::string name = std::string(c.name) + ", " + std::to_string(before) + " bytes before the end";
            ExpectPlainRows(count, file, answers, name);
            ExpectPlainRows(count, answers, file, name + ", as answers", Route::AsStored, false, true);
        }
    }
}

TEST_F(EntryCopyTest, LinesLongerThanARead) {
    const std::string longLine(3 * platform::kBufferSize + 5, 'y');
    ExpectPlainRows(2, "1. " + longLine + "\r\n" + longLine + "\n\n2. " + longLine,
                    "1. " + longLine + "\n2. \n" + longLine, "long lines");
}

TEST_F(EntryCopyTest, ManyReadsOfMixedLines) {
    std::mt19937 random(7);
    const auto pick = [&random](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    constexpr int kEntries = 6000;
    std::string files[2];
    for (int n = 1; n <= kEntries; ++n) {
        const std::string own = std::to_string(n) + ". ";
        const std::vector<std::string> kinds = KindsOfLine(own);
        for (std::string& file : files) {
            file += own + std::string(pick(40), 'e') + (pick(2) == 0 ? "\n" : "\r\n");
            for (size_t lines = pick(8); lines > 0; --lines)
                file += std::string(pick(90), 'm') + kinds[pick(kinds.size())];
        }
    }
    ASSERT_GT(files[0].size(), 4 * platform::kBufferSize);
    ExpectPlainRows(kEntries, files[0], files[1], "mixed");
}

// A large CP932 file converted ahead of the copy: characters of two bytes
// (some with a trail byte that is ASCII), of one, and lead bytes without
// their trail fall across every read and every piece converted at once.
TEST_F(EntryCopyTest, ManyReadsOfCp932Characters) {
    std::mt19937 random(13);
    const auto pick = [&random](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    const std::string_view characters[] = {"\x82\xA0", "\x88\x9F", "\xE0\x40", "\x83\x5C", "\xFC\x4B",
                                           "\xB1",     "x",        "\x82 ",    "9",        "\x82\x0D\x0A"};
    constexpr int kEntries = 6000;
    std::string files[2];
    for (int n = 1; n <= kEntries; ++n) {
        const std::string own = std::to_string(n) + ". ";
        for (std::string& file : files) {
            file += own;
            for (size_t lines = 1 + pick(4); lines > 0; --lines) {
                for (size_t count = pick(120); count > 0; --count) file += characters[pick(std::size(characters))];
                file += pick(2) == 0 ? "\n" : "\x82\n";
            }
        }
    }
    ASSERT_GT(files[0].size(), 4 * platform::kBufferSize);
    ExpectPlainRows(kEntries, files[0], files[1], "CP932 characters");
}

TEST(StopFinderTest, FindsWhatThePlainOneFinds) {
    // Bytes of every class the stops depend on, at random, the byte before
    // each block included; the limit at every place in a block.
    std::mt19937 random(11);
    constexpr std::string_view kBytes = "\n\r09/:a. \x82<>&\"";
    constexpr size_t kBlocks = 3;
    std::string bytes(1 + kBlocks * 64 + platform::kScanSlack, ' ');
    for (const bool text : {false, true}) {
        const EntryCopier::StopFinder plainFinder =
            text ? EntryCopier::kFindTextStopsPlainly : EntryCopier::kFindStopsPlainly;
        for (int round = 0; round < 2000; ++round) {
            for (char& c : bytes) c = kBytes[std::uniform_int_distribution<size_t>(0, kBytes.size() - 1)(random)];
            const char* const block = bytes.data() + 1;
            const char* const limit = block + round % (kBlocks * 64 + 1);
            uint64_t plain[kBlocks];
            plainFinder(block, limit, plain, kBlocks);
            for (const EntryCopier::StopFinder find : EntryCopier::StopFinders(text)) {
                uint64_t fast[kBlocks];
                find(block, limit, fast, kBlocks);
                for (size_t k = 0; k < kBlocks; ++k)
                    ASSERT_EQ(fast[k], plain[k]) << "text " << text << ", round " << round << ", block " << k;
            }
        }
    }
}

}  // namespace
