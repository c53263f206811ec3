// The page writer on any two input files and any count. The input is the count
// line ("C" in it asks for COLGROUP lines, "H" for the modern page, "T" for
// the entries as plain text, "B" for a worksheet's empty answer cells, "F"
// for folded answers), then the question file up to the first form feed,
// then the answer file.
//
// Beyond not crashing, the writer must agree with a plain reading of the files
// on whether the count is met and on the page's encoding (and the check of the
// inputs on the count and the entries), leave the page complete or absent,
// give a text to tell on failure, and leave no file open and none behind.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/numbers.h"
#include "tabletag/input_check.h"
#include "tabletag/table_tag.h"
#include "testing/scratch_folder.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

const ScratchFolder& Folder() {
    static const ScratchFolder folder;
    return folder;
}

// How many entries the writer can take from the file: the first line that
// begins with "1. ", then each line that begins with the next number.
long long EntriesIn(std::string_view file) {
    if (file.starts_with(kByteOrderMark)) file.remove_prefix(kByteOrderMark.size());
    long long found = 0;
    while (!file.empty()) {
        const auto [line, rest] = fuzz::CutAt(file, '\n');
        const std::string next = std::to_string(found + 1) + ". ";
        if (line.starts_with(next)) ++found;
        file = rest;
    }
    return found;
}

enum class Utf8Reading { Forbidden, AsciiOnly, BeyondAscii };

// The text decoded one code point at a time. `goesOn`: the text is the start
// of a longer one, so that a sequence cut off at its end counts when some
// continuation would make it a character.
Utf8Reading ReadUtf8(std::string_view text, bool goesOn) {
    constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};  // by length, shorter forms are overlong
    bool beyondAscii = false;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<uint8_t>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const size_t length = lead < 0xC0 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 0;
        if (length == 0) return Utf8Reading::Forbidden;
        uint32_t low = lead & (0x7F >> length);
        size_t k = 1;
        for (; k < length && i + k < text.size(); ++k) {
            const auto next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) return Utf8Reading::Forbidden;
            low = low << 6 | (next & 0x3F);
        }
        if (k < length && !goesOn) return Utf8Reading::Forbidden;
        // The code points that the sequence can still become.
        const unsigned missing = 6 * static_cast<unsigned>(length - k);
        low <<= missing;
        const uint32_t high = low | ((uint32_t{1} << missing) - 1);
        const uint32_t first = std::max(low, kLeast[length]);
        const uint32_t last = std::min(high, uint32_t{0x10FFFF});
        if (first > last || (first >= 0xD800 && last <= 0xDFFF)) return Utf8Reading::Forbidden;
        beyondAscii = true;
        i += k;
    }
    return beyondAscii ? Utf8Reading::BeyondAscii : Utf8Reading::AsciiOnly;
}

// Whether the file is to be read as UTF-8: marked so, or its first 65,536
// bytes UTF-8 beyond ASCII.
bool IsUtf8(std::string_view file) {
    constexpr size_t kWindow = 65536;
    return file.starts_with(kByteOrderMark) ||
           ReadUtf8(file.substr(0, kWindow), file.size() > kWindow) == Utf8Reading::BeyondAscii;
}

// Whether every byte of a UTF-8 file is as UTF-8 allows, the window and the
// rest alike.
bool WhollyUtf8(std::string_view file) {
    return !file.starts_with(kByteOrderMark) && ReadUtf8(file, false) == Utf8Reading::BeyondAscii;
}

// The status the count and the two files call for: the question file is
// checked before the answer file, and row by row each needs the entry after it.
int ExpectedStatus(long long count, long long questions, long long answers) {
    if (questions == 0) return TS_TOO_FEW_QUESTIONS;
    if (answers == 0) return TS_TOO_FEW_ANSWERS;
    if (count <= questions && count <= answers) return TS_ALL_GREEN;
    return questions <= answers ? TS_TOO_FEW_QUESTIONS : TS_TOO_FEW_ANSWERS;
}

// Every line feed the writer puts out is stored as CR LF.
bool EveryLineFeedStored(std::string_view page) {
    for (size_t at = page.find('\n'); at != std::string_view::npos; at = page.find('\n', at + 1)) {
        if (at == 0 || page[at - 1] != '\r') return false;
    }
    return true;
}

void PrepareRecord(CTableTag& tag, int count) {
    const ScratchFolder& folder = Folder();
    tag.Init();
    tag.m_nCount = count;
    tag.m_pszExeDir = folder.Path() + "/";
    tag.m_pszQuestionPath = folder.PathOf("q.txt");
    tag.m_pszAnswerPath = folder.PathOf("a.txt");
    tag.m_pszOutputPath = folder.PathOf("page.htm");
    tag.m_pszBorder = " border=\"1\"";
    tag.m_pszColWidth = {" width=\"10\"", "", " width=\"60%\""};
    tag.m_pszColAlign = {" align=\"CENTER\"", "", ""};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [header, files] = fuzz::CutAt(fuzz::AsText(data, size), '\n');
    const auto [questions, answers] = fuzz::CutAt(files, '\f');
    const int count = platform::DecimalInt(header);
    const bool useColgroup = header.find('C') != std::string_view::npos;
    const bool modern = header.find('H') != std::string_view::npos;
    const ScratchFolder& folder = Folder();
    folder.Store("q.txt", questions);
    folder.Store("a.txt", answers);
    folder.Remove("page.htm");

    CTableTag tag;
    PrepareRecord(tag, count);
    tag.m_page.style = modern ? PageStyle::Html5 : PageStyle::Classic;
    tag.m_page.headerRow = true;
    tag.m_page.entriesAsText = header.find('T') != std::string_view::npos;
    // A worksheet reads its answers to the end all the same, and ends as the page with them.
    if (header.find('F') != std::string_view::npos && modern) tag.m_page.answers = AnswerShow::Folded;
    if (header.find('B') != std::string_view::npos) tag.m_page.answers = AnswerShow::Blank;
    fuzz::Require(tag.OpenFiles([](const std::string&) { return false; }).Ok(), "a fresh page and two files open");
    TagResult result = tag.WriteTable(useColgroup);
    if (result.Ok()) result = tag.CloseFiles();
    const int status = result.status;

    // The check reads the files as the write did, and writes nothing.
    CTableTag checked;
    PrepareRecord(checked, count);
    const InputCheck check = CheckInputs(checked);
    fuzz::Require(check.result.status == status, "the check ends as the write does");
    fuzz::Require(check.question.entries == EntriesIn(questions) && check.answer.entries == EntriesIn(answers),
                  "the check finds the entries the write takes");

    fuzz::Require(status == ExpectedStatus(count, EntriesIn(questions), EntriesIn(answers)),
                  "the status is the one the files call for");
    fuzz::Require(!tag.m_fpQuestion && !tag.m_fpAnswer && !tag.m_fpOutput, "no file stays open");
    if (status != TS_ALL_GREEN) {
        fuzz::Require(!result.message.empty(), "a failure has a text to tell");
        fuzz::Require(folder.Entries() == std::vector<std::string>{"a.txt", "q.txt"},
                      "a failed write leaves no page and no new file");
        return 0;
    }
    fuzz::Require(result.message.empty(), "a success has nothing to tell");
    fuzz::Require(folder.Entries() == std::vector<std::string>{"a.txt", "page.htm", "q.txt"},
                  "a finished write leaves the page and no new file");
    const std::string page = folder.Load("page.htm");
    const bool utf8 = modern || IsUtf8(questions) || IsUtf8(answers);
    const auto inputHoldsToUtf8 = [](std::string_view file) { return !IsUtf8(file) || WhollyUtf8(file); };
    if (utf8 && inputHoldsToUtf8(questions) && inputHoldsToUtf8(answers)) {
        fuzz::Require(ReadUtf8(page, false) != Utf8Reading::Forbidden, "a UTF-8 page of UTF-8 and CP932 is UTF-8");
    }
    fuzz::Require(EveryLineFeedStored(page), "every line feed is stored as CR LF");
    if (modern) {
        fuzz::Require(
            page.starts_with("<!DOCTYPE html>\r\n<html lang=\"ja\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"),
            "the modern page starts with its head");
        fuzz::Require(page.find("\r\n<tbody>") != std::string::npos &&
                          page.find("\r\n</tbody>\r\n</table>\r\n") != std::string::npos &&
                          page.ends_with(" -->\r\n\r\n</body>\r\n</html>\r\n"),
                      "the modern page holds its table and ends with its tail");
        return 0;
    }
    const std::string head =
        std::string("<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=") +
        (utf8 ? "UTF-8" : "Shift_JIS") + "\"></HEAD><BODY>\r\n";
    // The comments around the table hold the only non-ASCII text of the frame.
    fuzz::Require(
        page.starts_with(head + "\r\n<!-- ") && page.find(" -->\r\n\r\n<TABLE border=\"1\">\r\n") != std::string::npos,
        "the page starts with its head");
    fuzz::Require(page.find("\r\n</TABLE>\r\n<DIV align=\"RIGHT\">\r\n") != std::string::npos &&
                      page.ends_with(" -->\r\n\r\n</BODY></HTML>"),
                  "the page ends with its tail");
    if (useColgroup) {
        fuzz::Require(page.find("\r\n<COLGROUP width=\"10\" align=\"CENTER\"></COLGROUP>\r\n") != std::string::npos,
                      "the first COLGROUP line carries the first column's attributes");
        fuzz::Require(tag.m_pszColWidth[0].empty() && tag.m_pszColWidth[2].empty() && tag.m_pszColAlign[0].empty(),
                      "the COLGROUP lines take the column attributes off the cells");
    }
    return 0;
}
