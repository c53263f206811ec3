#include "tabletag/input_check.h"

#include <pthread.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/text_buffer.h"
#include "platform/text_reader.h"
#include "platform/write_behind.h"
#include "tabletag/entry_copier.h"
#include "tabletag/input_encoding.h"

namespace {

// How far past a line's start a number is looked for: blanks, digits and a
// full stop that take more bytes are no entry's start.
constexpr size_t kLookahead = 32;
static_assert(kLookahead >= NumberPrefix::kMaxSize, "a prefix is compared whole");
static_assert(kLookahead < platform::kReadAheadFront, "what is left unread goes in front of the next bytes");
static_assert(kEncodingWindow >= kLookahead, "the first line's start is read with the encoding");
// The bytes whose line feeds are found at once.
constexpr size_t kBlock = 64;
static_assert(platform::kScanSlack >= kBlock && platform::kScanSlack >= NumberPrefix::kMaxSize,
              "a block, and a prefix at the last line start, may be read past the end");

// The full-width forms that a number may be typed in, as an encoding stores them.
struct WideForms {
    std::string_view space;      // "　"
    std::string_view fullStop;   // "．"
    std::string_view digitLead;  // the bytes of "０" to "９" before their last
    unsigned char zero;          // the last byte of "０"; that of "９" is nine above it
};

constexpr WideForms kCp932Forms{"\x81\x40", "\x81\x44", "\x82", 0x4F};
constexpr WideForms kUtf8Forms{"\xE3\x80\x80", "\xEF\xBC\x8E", "\xEF\xBC", 0x90};

// Numbers beyond this are shown as this; no file gets so far.
constexpr long long kLargestShown = 999'999'999'999'999;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the bytes from `p` on, of which those before `end` may be read, begin with `form`.
// The forms are of two or three bytes: compared a byte at a time, as a call
// for each line would cost more than the compare.
bool Begins(const char* p, const char* end, std::string_view form) {
    if (static_cast<size_t>(end - p) < form.size()) return false;
    for (size_t i = 0; i < form.size(); ++i) {
        if (p[i] != form[i]) return false;
    }
    return true;
}

// The value of the full-width digit at `p`; -1 where there is none.
int WideDigitAt(const char* p, const char* end, const WideForms& wide) {
    if (!Begins(p, end, wide.digitLead) || end - p <= static_cast<ptrdiff_t>(wide.digitLead.size())) return -1;
    const int value = static_cast<unsigned char>(p[wide.digitLead.size()]) - wide.zero;
    return value >= 0 && value <= 9 ? value : -1;
}

// A line start that looks like an entry's: blanks, digits and a full stop
// (not a decimal, "2.5"), in half-width or full-width forms. `expected` is
// the number to come, which tells a later number from an earlier one.
class NumberReading {
public:
    NumberReading(const char* at, const char* end, const WideForms& wide) : m_p(at), m_end(end), m_wide(wide) {}

    std::optional<NumberedLine> Read(long long expected) {
        const bool indented = SkipBlanks();
        const size_t digits = ReadDigits();
        if (digits == 0 || !SkipFullStop() || DigitAhead()) return std::nullopt;
        NumberedLine found;
        found.number = m_number;
        if (indented) {
            found.look = NumberLook::Indented;
        } else if (m_fullWidth) {
            found.look = NumberLook::FullWidth;
        } else if (m_firstDigit == 0 && digits > 1) {
            found.look = NumberLook::LeadingZero;
        } else if (m_p == m_end || *m_p != ' ') {
            found.look = NumberLook::NoBlank;
        } else {
            found.look = m_number > expected ? NumberLook::Later : NumberLook::Earlier;
        }
        return found;
    }

private:
    bool SkipBlanks() {
        const char* const start = m_p;
        for (;;) {
            if (m_p < m_end && (*m_p == ' ' || *m_p == '\t')) {
                ++m_p;
            } else if (Begins(m_p, m_end, m_wide.space)) {
                m_p += m_wide.space.size();
            } else {
                return m_p != start;
            }
        }
    }

    size_t ReadDigits() {
        size_t digits = 0;
        for (;; ++digits) {
            int digit = -1;
            if (m_p < m_end && IsDigit(*m_p)) {
                digit = *m_p++ - '0';
            } else if ((digit = WideDigitAt(m_p, m_end, m_wide)) >= 0) {
                m_p += m_wide.digitLead.size() + 1;
                m_fullWidth = true;
            } else {
                return digits;
            }
            if (digits == 0) m_firstDigit = digit;
            m_number = std::min(m_number * 10 + digit, kLargestShown);
        }
    }

    bool SkipFullStop() {
        if (m_p < m_end && *m_p == '.') {
            ++m_p;
            return true;
        }
        if (!Begins(m_p, m_end, m_wide.fullStop)) return false;
        m_p += m_wide.fullStop.size();
        m_fullWidth = true;
        return true;
    }

    bool DigitAhead() const { return (m_p < m_end && IsDigit(*m_p)) || WideDigitAt(m_p, m_end, m_wide) >= 0; }

    const char* m_p;
    const char* const m_end;
    const WideForms& m_wide;
    long long m_number = 0;
    int m_firstDigit = 0;
    bool m_fullWidth = false;
};

// One file read to its end a buffer at a time, as the write reads it: each
// line start is held to the prefix of the entry to come, then to that of its
// own entry, then read as a number might be typed there. On cache lines of
// its own, as the two files are read at once and each scan counts every line.
class alignas(64) FileScan {
public:
    FileScan(platform::TextReader& file, long long count) : m_file(file), m_count(count) {}

    InputFindings& Found() { return m_found; }

    void Run() {
        m_wide = TakeEncoding(m_file) == Encoding::Utf8 ? &kUtf8Forms : &kCp932Forms;
        const std::string_view first = m_file.Unread();
        AtLineStart(first.data(), first.data() + first.size());
        const char* end = nullptr;
        for (;;) {
            const std::string_view unread = m_file.Unread();
            const char* const begin = unread.data();
            end = begin + unread.size();
            // A line start is looked at once the bytes it may need are read,
            // or once no more are to come: the file has ended, or failed.
            const bool last = m_file.Ended() || m_file.Failed();
            const char* const limit = last ? end : end - std::min(unread.size(), kLookahead);
            ScanLines(begin, limit, end);
            if (last) break;
            m_file.Take(static_cast<size_t>(limit - begin));
            m_file.ReadMore();  // the next round sees what came of it
        }
        m_found.unreadable = m_file.Failed();
        if (const auto before = m_laterAt.find(m_found.entries + 1); before != m_laterAt.end()) {
            m_found.expectedBefore = before->second;
        }
        // The byte before the unread ones is a line feed in an empty file.
        m_found.lines = end[-1] == '\n' ? m_line - 1 : m_line;
    }

private:
    // The line starts after the line feeds from `from` to `limit`, found a
    // block of 64 bytes at a time: the reader's buffer holds the slack that
    // the last block may read past `end`.
    void ScanLines(const char* from, const char* limit, const char* end) {
        for (const char* block = from; block < limit; block += kBlock) {
            for (uint64_t bits = platform::LineFeedBits(block, static_cast<size_t>(limit - block)); bits != 0;
                 bits &= bits - 1) {
                ++m_line;
                AtLineStart(block + std::countr_zero(bits) + 1, end);
            }
        }
    }

    // Only a line that begins with a digit may begin an entry; most begin
    // with neither a digit nor a blank nor a full-width form of one.
    void AtLineStart(const char* at, const char* end) {
        if (IsDigit(*at)) {
            if (m_next.BegunAt(at, end)) {
                BeginEntry();
                return;
            }
            if (m_found.entries > 0 && m_own.BegunAt(at, end)) {
                if (m_found.entries <= m_count) NoteOwnNumber();
                return;
            }
        } else if (m_found.stray || !MayBeginWideOrBlank(at)) {
            return;
        }
        std::optional<NumberedLine> number =
            NumberReading(at, std::min(end, at + kLookahead), *m_wide).Read(m_found.entries + 1);
        if (!number) return;
        number->line = m_line;
        if (number->look == NumberLook::Later && m_laterAt.size() < InputFindings::kLinesKept) {
            m_laterAt.try_emplace(number->number, m_line);
        }
        if (!m_found.stray) m_found.stray = number;
    }

    // The line begins the entry to come: the prefixes move on a number.
    void BeginEntry() {
        if (++m_found.entries == 1) m_found.firstLine = m_line;
        m_found.lastLine = m_line;
        m_found.stray.reset();
        m_own = m_next;
        m_next.Take(m_ahead);
        CountUp(m_ahead);
    }

    void NoteOwnNumber() {
        if (m_found.ownNumberAgain.size() < InputFindings::kLinesKept)
            m_found.ownNumberAgain.push_back({m_line, m_found.entries});
        ++m_found.ownNumberAgainCount;
    }

    // Whether the line may begin with a blank or a full-width digit: its
    // first two bytes tell, and the reader's slack may be read past the end.
    bool MayBeginWideOrBlank(const char* at) const {
        const char c = at[0];
        return c == ' ' || c == '\t' || (c == m_wide->space[0] && at[1] == m_wide->space[1]) ||
               (c == m_wide->digitLead[0] &&
                (m_wide->digitLead.size() > 1 ? at[1] == m_wide->digitLead[1] : WideDigitAt(at, at + 2, *m_wide) >= 0));
    }

    platform::TextReader& m_file;
    const long long m_count;
    InputFindings m_found;
    const WideForms* m_wide = &kCp932Forms;
    long long m_line = 1;  // the line at the scan
    NumberPrefix m_own{""};
    NumberPrefix m_next{Prefix(1)};
    std::string m_ahead = Prefix(2);  // the prefix after the next
    // The first line of each later number met before its turn, as far as kLinesKept numbers.
    std::unordered_map<long long, long long> m_laterAt;
};

// What sets the question file and the answer file apart.
struct Side {
    std::string CTableTag::*path;
    std::unique_ptr<platform::TextReader> CTableTag::*file;
    InputFindings InputCheck::*findings;
    TagStatus unnamed;
    TagStatus unreadable;
    TagStatus tooFew;
};

// In the order the write takes them: on the same row the question first.
constexpr Side kSides[] = {
    {&CTableTag::m_pszQuestionPath, &CTableTag::m_fpQuestion, &InputCheck::question, TS_NO_QUESTION_FILE,
     TS_QUESTION_OPEN_FAILED, TS_TOO_FEW_QUESTIONS},
    {&CTableTag::m_pszAnswerPath, &CTableTag::m_fpAnswer, &InputCheck::answer, TS_NO_ANSWER_FILE, TS_ANSWER_OPEN_FAILED,
     TS_TOO_FEW_ANSWERS},
};

// Where the write would stop on one file: the row it would be writing (0
// before the first) and why; no status when the file gives every row.
struct Stop {
    long long row = 0;
    TagStatus status = TS_ALL_GREEN;
};

Stop StopIn(const InputFindings& found, const Side& side, long long count) {
    if (found.unreadable) return {found.entries, side.unreadable};
    if (found.entries == 0 || found.entries < count) return {found.entries, side.tooFew};
    return {};
}

// The failure the write would meet first, or none; told while the files are
// open, so that a read failure names its file and error.
TagResult Outcome(const CTableTag& tag, const InputCheck& check) {
    Stop first;
    for (const Side& side : kSides) {
        const Stop stop = StopIn(check.*side.findings, side, tag.m_nCount);
        if (stop.status != TS_ALL_GREEN && (first.status == TS_ALL_GREEN || stop.row < first.row)) first = stop;
    }
    if (first.status == TS_ALL_GREEN) return {};
    return tag.Failure(first.status, g_pszStatusMsg[first.status]);
}

void* RunScan(void* scan) {
    static_cast<FileScan*>(scan)->Run();
    return nullptr;
}

// The answer file is read on a thread of its own while this one reads the
// question file, so that the two take about the longer of their times; one
// after the other where no thread can be had.
void ScanBoth(CTableTag& tag, InputCheck& check) {
    FileScan questions(*tag.m_fpQuestion, tag.m_nCount);
    FileScan answers(*tag.m_fpAnswer, tag.m_nCount);
    pthread_t thread{};
    const bool apart = platform::StartBufferThread(thread, RunScan, &answers);
    questions.Run();
    if (apart) {
        ::pthread_join(thread, nullptr);
    } else {
        answers.Run();
    }
    check.question = std::move(questions.Found());
    check.answer = std::move(answers.Found());
}

}  // namespace

InputCheck CheckInputs(CTableTag& tag) {
    InputCheck check;
    for (const Side& side : kSides) {
        if ((tag.*side.path).empty()) {
            check.result = {side.unnamed, g_pszStatusMsg[side.unnamed]};
            return check;
        }
    }
    for (const Side& side : kSides) {
        auto& file = tag.*side.file;
        file = std::make_unique<platform::TextReader>();
        if (!file->Open(tag.*side.path)) {
            check.result = tag.Failure(side.unreadable, g_pszStatusMsg[side.unreadable]);
            tag.DiscardFiles();
            return check;
        }
    }
    ScanBoth(tag, check);
    check.result = Outcome(tag, check);
    tag.DiscardFiles();
    return check;
}
