// The check of the inputs: how far each file's entries go and why they stop,
// each finding at its line, and the status the write would end with.

#include "tabletag/input_check.h"

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/text_buffer.h"
#include "tabletag/tests/tabletag_fixture.h"

namespace {

class InputCheckTest : public TableTagTest {
protected:
    InputCheck Check(int count, const std::string& questions, const std::string& answers) {
        Store("q.txt", questions);
        Store("a.txt", answers);
        m_tag.m_nCount = count;
        return CheckInputs(m_tag);
    }

    // The write's own status on the same files.
    int WriteStatus() {
        TagResult result = Open();
        if (result.Ok()) result = m_tag.WriteTable(false);
        if (result.Ok()) result = m_tag.CloseFiles();
        return result.status;
    }
};

const std::string kThree = "1. one\n2. two\n3. three\n";

TEST_F(InputCheckTest, ACleanPairHoldsTheCountAndWritesNothing) {
    const InputCheck check = Check(3, "Title\r\n\r\n1. one\r\n2. two\r\n3. three\r\nmore", kThree);
    EXPECT_TRUE(check.result.Ok());
    EXPECT_EQ(check.question.entries, 3);
    EXPECT_EQ(check.question.firstLine, 3);
    EXPECT_EQ(check.question.lastLine, 5);
    EXPECT_EQ(check.question.lines, 6);  // the last line has no line feed
    EXPECT_FALSE(check.question.stray);
    EXPECT_TRUE(check.question.ownNumberAgain.empty());
    EXPECT_EQ(check.answer.lines, 3);
    EXPECT_EQ(check.BothHold(), 3);
    EXPECT_TRUE(NoFileOpen());
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.txt", "q.txt"}));
}

// Where the entries stop short: the last one found, and the first line after
// its start that looks like an entry's.
struct ShortCase {
    const char* name;
    std::string file;
    long long entries;
    long long lastLine;
    std::optional<NumberedLine> stray;
    long long expectedBefore;
};

TEST_F(InputCheckTest, EntriesStoppingShortSayWhereAndWhy) {
    const ShortCase cases[] = {
        {"a missing number", "1. one\n2. two\n  more\n4. four\n5. five\n", 2, 2, NumberedLine{4, 4, NumberLook::Later},
         0},
        {"a number out of order", "1. one\n3. three\n2. two\n4. four\n5. five\n", 2, 3,
         NumberedLine{4, 4, NumberLook::Later}, 2},
        {"an earlier number again", "1. one\n2. two\n1. one\n2. two\n", 2, 2, NumberedLine{3, 1, NumberLook::Earlier},
         0},
        {"a file shorter than the count", "1. one\n2. two\n", 2, 2, std::nullopt, 0},
        {"no first entry", "Title\n1.one\n2. two\n", 0, 0, NumberedLine{2, 1, NumberLook::NoBlank}, 0},
        {"an empty file", "", 0, 0, std::nullopt, 0},
    };
    for (const ShortCase& c : cases) {
        Fresh();
        const InputCheck check = Check(5, kThree + "4. four\n5. five\n", c.file);
        const InputFindings& found = check.answer;
        EXPECT_EQ(found.entries, c.entries) << c.name;
        EXPECT_EQ(found.lastLine, c.lastLine) << c.name;
        ASSERT_EQ(found.stray.has_value(), c.stray.has_value()) << c.name;
        if (c.stray) {
            EXPECT_EQ(found.stray->line, c.stray->line) << c.name;
            EXPECT_EQ(found.stray->number, c.stray->number) << c.name;
            EXPECT_EQ(found.stray->look, c.stray->look) << c.name;
        }
        EXPECT_EQ(found.expectedBefore, c.expectedBefore) << c.name;
        EXPECT_EQ(check.result.status, TS_TOO_FEW_ANSWERS) << c.name;
        EXPECT_EQ(check.result.message, g_pszStatusMsg[TS_TOO_FEW_ANSWERS]) << c.name;
        EXPECT_EQ(check.BothHold(), c.entries) << c.name;
        EXPECT_EQ(WriteStatus(), TS_TOO_FEW_ANSWERS) << c.name;
    }
}

// The ways a line may look like the start of entry 3 and not be one, in
// either encoding; the entries before it are 1 and 2.
struct LookCase {
    const char* name;
    const char* line;  // UTF-8
    std::optional<NumberLook> look;
    long long number;
};

TEST_F(InputCheckTest, LinesThatLookLikeANumberAreToldApart) {
    const LookCase cases[] = {
        {"a later number", "7. seven", NumberLook::Later, 7},
        {"an earlier one", "1. one", NumberLook::Earlier, 1},
        {"no blank after the stop", "3.three", NumberLook::NoBlank, 3},
        {"the stop ending the line", "3.", NumberLook::NoBlank, 3},
        {"a full-width blank after it", "3.　three", NumberLook::NoBlank, 3},
        {"full-width digits and stop", "３．three", NumberLook::FullWidth, 3},
        {"full-width digits", "１２. twelve", NumberLook::FullWidth, 12},
        {"a full-width stop", "3．three", NumberLook::FullWidth, 3},
        {"a blank before it", " 3. three", NumberLook::Indented, 3},
        {"a full-width blank before it", "　3. three", NumberLook::Indented, 3},
        {"a leading zero", "03. three", NumberLook::LeadingZero, 3},
        {"a decimal", "2.5 kg", std::nullopt, 0},
        {"a full-width decimal", "２．５", std::nullopt, 0},
        {"digits without a stop", "３月", std::nullopt, 0},
        {"text", "three", std::nullopt, 0},
    };
    for (const bool utf8 : {false, true}) {
        for (const LookCase& c : cases) {
            Fresh();
            const std::string text = std::string("1. 一\n2. 二\n") + c.line + "\n";
            const InputCheck check = Check(3, utf8 ? text : platform::Cp932(text), kThree);
            const std::optional<NumberedLine>& stray = check.question.stray;
            ASSERT_EQ(stray.has_value(), c.look.has_value()) << c.name << (utf8 ? " in UTF-8" : " in CP932");
            if (!stray) continue;
            EXPECT_EQ(stray->line, 3) << c.name;
            EXPECT_EQ(stray->look, *c.look) << c.name << (utf8 ? " in UTF-8" : " in CP932");
            EXPECT_EQ(stray->number, c.number) << c.name << (utf8 ? " in UTF-8" : " in CP932");
        }
    }
}

TEST_F(InputCheckTest, LinesBeginningWithTheirEntrysNumberAgainAreListed) {
    // Entry 2's third line loses its "2. " to the write; entry 4 is beyond the count.
    const InputCheck check =
        Check(3, "1. one\n2. two\nmore\n2. again\n3. three\n3. again\n4. four\n4. again\n", kThree);
    EXPECT_TRUE(check.result.Ok());
    EXPECT_EQ(check.question.ownNumberAgain, (std::vector<RepeatedNumber>{{4, 2}, {6, 3}}));
    EXPECT_EQ(check.question.ownNumberAgainCount, 2);
    EXPECT_EQ(check.question.entries, 4);
    EXPECT_EQ(check.BothHold(), 3);

    // A file of them keeps the first lines and counts them all.
    Fresh();
    std::string many = "1. one\n";
    for (int i = 0; i < 1500; ++i) many += "1. again\n";
    const InputCheck crowded = Check(1, many, kThree);
    ASSERT_EQ(crowded.question.ownNumberAgain.size(), InputFindings::kLinesKept);
    EXPECT_EQ(crowded.question.ownNumberAgain.front(), (RepeatedNumber{2, 1}));
    EXPECT_EQ(crowded.question.ownNumberAgain.back(), (RepeatedNumber{1001, 1}));
    EXPECT_EQ(crowded.question.ownNumberAgainCount, 1500);
}

TEST_F(InputCheckTest, TheStatusIsTheFirstFailureTheWriteWouldMeet) {
    // Row by row the question cell comes first: a shorter answer file fails
    // first, and on the same row the question file does.
    struct Case {
        std::string questions, answers;
        TagStatus status;
    };
    const Case cases[] = {
        {"1. q\n2. q\n", "1. a\n", TS_TOO_FEW_ANSWERS},    // the answers end a row earlier
        {"1. q\n", "1. a\n2. a\n", TS_TOO_FEW_QUESTIONS},  // the questions do
        {"1. q\n", "1. a\n", TS_TOO_FEW_QUESTIONS},        // both on the same row
        {"", "", TS_TOO_FEW_QUESTIONS},                    // neither has a first entry
        {"1. q\n2. q\n3. q\n", "", TS_TOO_FEW_ANSWERS},    // the answers have none
    };
    for (const Case& c : cases) {
        Fresh();
        EXPECT_EQ(Check(3, c.questions, c.answers).result.status, c.status) << c.questions << "|" << c.answers;
        EXPECT_EQ(WriteStatus(), c.status) << c.questions << "|" << c.answers;
    }
    // A count of 0 still needs the first entries, as the write does.
    Fresh();
    EXPECT_TRUE(Check(0, "1. q\n", "1. a\n").result.Ok());
    EXPECT_EQ(Check(0, "", "1. a\n").result.status, TS_TOO_FEW_QUESTIONS);
}

TEST_F(InputCheckTest, FilesThatCannotBeReadFailAsInTheWrite) {
    Fresh();
    m_tag.m_pszQuestionPath.clear();
    EXPECT_EQ(Check(1, kThree, kThree).result.status, TS_NO_QUESTION_FILE);

    Fresh();
    m_tag.m_pszAnswerPath = PathOf("missing.txt");
    InputCheck check = Check(1, kThree, kThree);
    EXPECT_EQ(check.result.status, TS_ANSWER_OPEN_FAILED);
    EXPECT_EQ(check.result.path, PathOf("missing.txt"));
    EXPECT_EQ(check.result.error, ENOENT);
    EXPECT_TRUE(NoFileOpen());

    // The process's memory opens as a regular file whose first byte cannot be
    // read: an error, never an empty file.
    Fresh();
    m_tag.m_pszQuestionPath = "/proc/self/mem";
    check = Check(1, kThree, kThree);
    EXPECT_TRUE(check.question.unreadable);
    EXPECT_EQ(check.result.status, TS_QUESTION_OPEN_FAILED);
    EXPECT_EQ(check.result.message, g_pszStatusMsg[TS_QUESTION_OPEN_FAILED]);
    EXPECT_EQ(check.result.path, "/proc/self/mem");
    EXPECT_EQ(check.result.error, EIO);
    EXPECT_TRUE(NoFileOpen());
}

TEST_F(InputCheckTest, LineNumbersHoldAcrossTheReadersBuffers) {
    // Some megabytes, read ahead a buffer at a time, the prefixes falling
    // wherever the buffers end; a byte order mark before the first line.
    // Entry 70001 is missing.
    std::string file = "\xEF\xBB\xBF";
    long long line = 1;
    long long lineOf70002 = 0;
    for (long long n = 1; n <= 100000; ++n) {
        if (n == 70001) continue;
        if (n == 70002) lineOf70002 = line;
        file += std::to_string(n) + ". question " + std::string(static_cast<size_t>(n % 40), 'x') + "\r\n";
        file += n % 3 == 0 ? "\n" : "a second line\n";
        line += 2;
    }
    ASSERT_GT(file.size(), 4 * platform::kBufferSize);
    const InputCheck check = Check(100000, file, kThree);
    EXPECT_EQ(check.question.entries, 70000);
    EXPECT_EQ(check.question.firstLine, 1);
    EXPECT_EQ(check.question.lastLine, lineOf70002 - 2);
    ASSERT_TRUE(check.question.stray);
    EXPECT_EQ(check.question.stray->line, lineOf70002);
    EXPECT_EQ(check.question.stray->number, 70002);
    EXPECT_EQ(check.question.stray->look, NumberLook::Later);
    EXPECT_EQ(check.question.lines, line - 1);
}

}  // namespace
