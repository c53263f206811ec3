#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/cp932.h"
#include "tabletag/entry_copier.h"
#include "tabletag/input_encoding.h"
#include "tabletag/modern_page.h"
#include "tabletag/table_tag.h"

namespace {

// What sets the question file and the answer file apart in the reports.
struct Side {
    std::string_view title;       // UTF-8; heads a count report
    std::string_view foundLabel;  // UTF-8; the count line of what the file held
    TagStatus tooFew;
    TagStatus unreadable;
    bool titledInCells;  // the question cells' report starts without a title
};

constexpr Side kQuestionSide{"質問数エラー", "　ファイルから読み出した質問数：", TS_TOO_FEW_QUESTIONS,
                             TS_QUESTION_OPEN_FAILED, false};
constexpr Side kAnswerSide{"回答数エラー", "　ファイルから読み出した回答数：", TS_TOO_FEW_ANSWERS,
                           TS_ANSWER_OPEN_FAILED, true};

constexpr size_t kColumns = 3;

// The first line names the page's encoding, which a browser would otherwise guess.
constexpr std::string_view kHeadBeforeCharset =
    "<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=";
constexpr std::string_view kHeadAfterCharset = "\"></HEAD><BODY>\n\n<!-- ここから -->\n\n";

constexpr std::string_view kPageTail =
    "\n</TABLE>\n"
    "<DIV align=\"RIGHT\">\n"
    "<SPAN style=\"line-height:1\">\n"
    "<FONT size=\"1\" face=\"Times New Roman\">\n"
    "<I>\n"
    "Vexa is produced by T.Ugawara<BR>\n"
    "<A href=\"https://lumentide.example/\">Lumentide</A>\n"
    "</I>\n"
    "</FONT>\n"
    "</SPAN>\n"
    "</DIV>\n"
    "\n<!-- ここまで -->\n"
    "\n</BODY></HTML>";

// One input file and its way into the page.
struct Input {
    const Side& side;
    platform::TextReader& file;
    std::unique_ptr<EntrySource> entries;
};

// The entries of an input whose cells stay empty, as a worksheet's answers:
// each is found as a copy would find it, so that the page reports a file
// short of the count or unreadable as the page with them does, and nothing
// of it is copied.
class EntriesPassedOver final : public EntrySource {
public:
    explicit EntriesPassedOver(std::unique_ptr<EntrySource> entries) : m_entries(std::move(entries)) {}

    bool SkipTo(const NumberPrefix& first) override { return m_entries->SkipTo(first); }
    bool CopyEntry(const NumberPrefix& /*own*/, const NumberPrefix& next) override {
        return m_entries->PassEntry(next);
    }
    bool PassEntry(const NumberPrefix& next) override { return m_entries->PassEntry(next); }
    bool Failed() const override { return m_entries->Failed(); }

private:
    std::unique_ptr<EntrySource> m_entries;
};

// The room asked of the page's buffer at once, at most.
constexpr size_t kMostAtOnce = 4096;

// Bytes as the page stores them, put into its buffer as they are: at once
// where they fit, as the markup of a row does, else a room at a time.
void WriteStored(platform::ReplacingTextWriter& out, std::string_view bytes) {
    do {
        const std::span<char> room = out.Room(std::min(bytes.size(), kMostAtOnce));
        const size_t size = std::min(bytes.size(), room.size());
        std::memcpy(room.data(), bytes.data(), size);
        out.Filled(room.data() + size);
        bytes.remove_prefix(size);
    } while (!bytes.empty());
}

// The markup of the rows around their numbers and cells, as the page stores
// it, built once: what comes between a row's answer and the next row's
// question (the end of the one, the start of the other with its number) is
// one text, the number's digits patched into it as the rows count up.
class RowMarkup {
public:
    // The pieces of a row, in the page's encoding with "\n" line ends: its
    // end, what comes before its number, its question and its answer.
    void Prepare(std::string_view end, std::string_view beforeNumber, std::string_view beforeQuestion,
                 std::string_view beforeAnswer) {
        m_end = platform::StoredText(end);
        m_beforeNumber = platform::StoredText(beforeNumber);
        m_beforeQuestion = platform::StoredText(beforeQuestion);
        m_beforeAnswer = platform::StoredText(beforeAnswer);
        m_digitsSize = 0;
    }

    // Puts what goes before the question of the row numbered `digits` into
    // the page, from the end of the row before it unless it is the first.
    // The digits go over the copy in the page: patched into the text, they
    // would be read back at once, which waits for their stores to end.
    void WriteBeforeQuestion(platform::ReplacingTextWriter& out, std::string_view digits, bool first) {
        if (digits.size() != m_digitsSize) {
            m_joint = std::string(m_end.Bytes()).append(m_beforeNumber.Bytes());
            m_digitsAt = m_joint.size();
            m_digitsSize = digits.size();
            m_joint.append(digits).append(m_beforeQuestion.Bytes());
        }
        const size_t from = first ? m_end.Bytes().size() : 0;
        const std::string_view joint = std::string_view(m_joint).substr(from);
        if (joint.size() > kMostAtOnce) {  // cells of long attributes: in pieces
            std::copy(digits.begin(), digits.end(), m_joint.begin() + static_cast<ptrdiff_t>(m_digitsAt));
            WriteStored(out, joint);
            return;
        }
        const std::span<char> room = out.Room(joint.size());
        std::memcpy(room.data(), joint.data(), joint.size());
        std::memcpy(room.data() + (m_digitsAt - from), digits.data(), digits.size());
        out.Filled(room.data() + joint.size());
    }
    std::string_view BeforeAnswer() const { return m_beforeAnswer.Bytes(); }
    std::string_view End() const { return m_end.Bytes(); }

private:
    platform::StoredText m_end;
    platform::StoredText m_beforeNumber;
    platform::StoredText m_beforeQuestion;
    platform::StoredText m_beforeAnswer;
    std::string m_joint;  // the end, the next row's start, its digits, its question's opening
    size_t m_digitsAt = 0;
    size_t m_digitsSize = 0;
};

// Merges the two inputs into the page, one row a question; on failure leaves
// the text to tell, and the caller drops the page.
class PageWriter {
public:
    explicit PageWriter(CTableTag& tag)
        : m_tag(tag),
          m_out(*tag.m_fpOutput),
          m_modern(tag.m_page.style == PageStyle::Html5),
          m_question{kQuestionSide, *tag.m_fpQuestion, nullptr},
          m_answer{kAnswerSide, *tag.m_fpAnswer, nullptr} {}

    // The inputs' entries are let go before the end, so that a thread
    // converting one ahead has ended before its file tells its error.
    int Write(bool useColgroup, int rowLimit) {
        const int status = WriteRows(useColgroup, rowLimit);
        m_question.entries.reset();
        m_answer.entries.reset();
        return status;
    }

    const std::string& Message() const { return m_message; }

private:
    int WriteRows(bool useColgroup, int rowLimit) {
        ChooseEncoding();
        if (int status = FindFirstEntry(m_question)) return status;
        if (int status = FindFirstEntry(m_answer)) return status;
        if (m_modern) {
            m_out.Write(modern_page::Start(m_tag, useColgroup));
            const bool folded = m_tag.m_page.answers == AnswerShow::Folded;
            m_row.Prepare(folded ? modern_page::kFoldedRowEnd : modern_page::kRowEnd, modern_page::kBeforeNumber,
                          modern_page::kBeforeQuestion,
                          folded ? modern_page::FoldedBeforeAnswer(m_tag.m_page.summaryLabel)
                                 : std::string(modern_page::kBeforeAnswer));
        } else {
            WriteTableStart();
            if (useColgroup) WriteColgroups();
            PrepareRowMarkup();
        }
        std::string ahead = Prefix(2);
        NumberPrefix own(Prefix(1));
        NumberPrefix following(ahead);
        const int rows = std::min(m_tag.m_nCount, rowLimit);
        for (int i = 0; i < rows; ++i) {
            // The prefix of the row after the next is counted up a row before
            // it is read: read at once, the bytes just stored would wait for
            // their stores to end.
            CountUp(ahead);
            if (int status = WriteRow(static_cast<long long>(i) + 1, own, following)) return status;
            own = following;
            following.Take(ahead);
        }
        if (rows > 0) WriteStored(m_out, m_row.End());
        if (m_modern) {
            m_out.Write(modern_page::kEnd);
        } else {
            m_out.Write(InPage(platform::Cp932(kPageTail)));
        }
        return m_out.Failed() ? Stop(TS_OUTPUT_WRITE_FAILED) : TS_ALL_GREEN;
    }

    // The page is UTF-8 when either input is, and the modern page always is;
    // the lines of a CP932 input are then converted, those of any other input
    // copied as they are stored.
    void ChooseEncoding() {
        const Encoding question = TakeEncoding(m_question.file);
        const Encoding answer = TakeEncoding(m_answer.file);
        const bool utf8 = m_modern || question == Encoding::Utf8 || answer == Encoding::Utf8;
        m_page = utf8 ? Encoding::Utf8 : Encoding::Cp932;
        m_question.entries = EntriesOf(m_question.file, question);
        if (m_tag.m_page.answers == AnswerShow::Blank) {
            // Passed over as stored: the stops are the same in either encoding.
            m_answer.entries =
                std::make_unique<EntriesPassedOver>(::EntriesOf(m_answer.file, m_out, EntryCopier::Bytes::AsStored));
        } else {
            m_answer.entries = EntriesOf(m_answer.file, answer);
        }
    }

    std::unique_ptr<EntrySource> EntriesOf(platform::TextReader& file, Encoding encoding) {
        return ::EntriesOf(file, m_out,
                           encoding != m_page ? EntryCopier::Bytes::Cp932ToUtf8 : EntryCopier::Bytes::AsStored,
                           m_tag.m_page.entriesAsText ? EntryCopier::Entries::AsText : EntryCopier::Entries::AsMarkup);
    }

    // A text of the record's or the program's own (CP932) as the page holds it.
    std::string InPage(const std::string& cp932) const {
        return m_page == Encoding::Utf8 ? platform::Utf8(cp932) : cp932;
    }

    int FindFirstEntry(Input& in) {
        return in.entries->SkipTo(NumberPrefix(Prefix(1))) ? TS_ALL_GREEN : RanOut(in, 0, true);
    }

    void WriteTableStart() {
        const std::string_view charset = m_page == Encoding::Utf8 ? "UTF-8" : "Shift_JIS";
        std::string start = platform::Cp932(kHeadAfterCharset) + "<TABLE";
        for (const TableFragment& fragment : kTableFragments) start += m_tag.*fragment.field;
        m_out.Write(std::string(kHeadBeforeCharset).append(charset) + InPage(start + ">\n"));
    }

    // The column attributes go on the COLGROUP lines only; every cell is bare.
    void WriteColgroups() {
        std::string lines = "\n";
        for (size_t c = 0; c < kColumns; ++c) {
            lines += "<COLGROUP" + ColumnFragments(c) + "></COLGROUP>\n";
            m_tag.m_pszColWidth[c] = CTableTag::DupString("");
            m_tag.m_pszColAlign[c] = CTableTag::DupString("");
            m_tag.m_pszColVAlign[c] = CTableTag::DupString("");
        }
        m_out.Write(InPage(lines));
    }

    std::string ColumnFragments(size_t c) const {
        return m_tag.m_pszColWidth[c] + m_tag.m_pszColAlign[c] + m_tag.m_pszColVAlign[c];
    }

    // Built once: the cells' attributes are the same on every row.
    void PrepareRowMarkup() {
        const auto opening = [this](size_t c) { return InPage("<TD" + ColumnFragments(c) + ">"); };
        m_row.Prepare("</TD>\n</TR>\n", "\n<TR>\n" + opening(0), "</TD>\n" + opening(1) + "\n",
                      "</TD>\n" + opening(2) + "\n");
    }

    // `own` begins this row's entries, `following` the next row's.
    int WriteRow(long long number, const NumberPrefix& own, const NumberPrefix& following) {
        const bool last = number == m_tag.m_nCount;
        const std::string_view prefix = own.Text();
        m_row.WriteBeforeQuestion(m_out, prefix.substr(0, prefix.size() - kPrefixEnd.size()), number == 1);
        if (int status = WriteCell(m_question, own, following, number, last)) return status;
        WriteStored(m_out, m_row.BeforeAnswer());
        if (int status = WriteCell(m_answer, own, following, number, last)) return status;
        // A full disk is found here rather than after the whole input is read.
        return m_out.Failed() ? Stop(TS_OUTPUT_WRITE_FAILED) : TS_ALL_GREEN;
    }

    // Writes the entry that begins here; the line that begins the next one stays unread.
    int WriteCell(Input& in, const NumberPrefix& prefix, const NumberPrefix& next, long long number, bool last) {
        if (in.entries->CopyEntry(prefix, next) || (last && !in.entries->Failed())) return TS_ALL_GREEN;
        return RanOut(in, number, in.side.titledInCells);
    }

    // The file ended (or could not be read) before the entries it was to give.
    int RanOut(const Input& in, long long found, bool titled) {
        if (in.entries->Failed()) return Stop(in.side.unreadable);
        m_message = platform::Cp932(titled ? in.side.title : "") + "\n\n" + platform::Cp932(in.side.foundLabel) +
                    std::to_string(found) + "\n" + platform::Cp932("　ユーザが指定した質問数：") +
                    std::to_string(m_tag.m_nCount) + "\n\n" + g_pszStatusMsg[in.side.tooFew];
        return in.side.tooFew;
    }

    int Stop(TagStatus status) {
        m_message = g_pszStatusMsg[status];
        return status;
    }

    CTableTag& m_tag;
    platform::ReplacingTextWriter& m_out;
    const bool m_modern;
    Input m_question;
    Input m_answer;
    Encoding m_page = Encoding::Cp932;
    RowMarkup m_row;
    std::string m_message;
};

}  // namespace

TagResult CTableTag::WriteTable(bool useColgroup, int rowLimit) {
    PageWriter writer(*this);
    const int status = writer.Write(useColgroup, rowLimit);
    if (status == TS_ALL_GREEN) return {};
    TagResult result = Failure(status, writer.Message());  // while the files can still tell their errors
    DiscardFiles();
    return result;
}
