// The page writer on any two input files and any count. The input is the count
// line ("C" in it asks for COLGROUP lines), then the question file up to the
// first form feed, then the answer file.
//
// Beyond not crashing, the writer must agree with a plain reading of the files
// on whether the count is met, leave the page complete or absent, give a text
// to tell on failure, and leave no file open and none behind.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/numbers.h"
#include "tabletag/TableTag.h"

namespace {

const fuzz::Scratch& Folder() {
    static const fuzz::Scratch folder;
    return folder;
}

// How many entries the writer can take from the file: the first line that
// begins with "1. ", then each line that begins with the next number.
long long EntriesIn(std::string_view file) {
    long long found = 0;
    while (!file.empty()) {
        const auto [line, rest] = fuzz::CutAt(file, '\n');
        const std::string next = std::to_string(found + 1) + ". ";
        if (line.starts_with(next)) ++found;
        file = rest;
    }
    return found;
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
    const fuzz::Scratch& folder = Folder();
    tag.Init();
    tag.m_nCount = count;
    tag.m_pszExeDir = folder.Path();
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
    const fuzz::Scratch& folder = Folder();
    folder.Store("q.txt", questions);
    folder.Store("a.txt", answers);
    folder.Remove("page.htm");

    CTableTag tag;
    PrepareRecord(tag, count);
    fuzz::Require(tag.OpenFiles([](const std::string&) { return false; }).Ok(), "a fresh page and two files open");
    TagResult result = tag.WriteTable(useColgroup);
    if (result.Ok()) result = tag.CloseFiles();
    const int status = result.status;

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
    // The comments around the table hold the only non-ASCII text of the frame.
    fuzz::Require(page.starts_with("<HTML><BODY>\r\n\r\n<!-- ") &&
                      page.find(" -->\r\n\r\n<TABLE border=\"1\">\r\n") != std::string::npos,
                  "the page starts with its head");
    fuzz::Require(page.find("\r\n</TABLE>\r\n<DIV align=\"RIGHT\">\r\n") != std::string::npos &&
                      page.ends_with(" -->\r\n\r\n</BODY></HTML>"),
                  "the page ends with its tail");
    fuzz::Require(EveryLineFeedStored(page), "every line feed is stored as CR LF");
    if (useColgroup) {
        fuzz::Require(page.find("\r\n<COLGROUP width=\"10\" align=\"CENTER\"></COLGROUP>\r\n") != std::string::npos,
                      "the first COLGROUP line carries the first column's attributes");
        fuzz::Require(tag.m_pszColWidth[0].empty() && tag.m_pszColWidth[2].empty() && tag.m_pszColAlign[0].empty(),
                      "the COLGROUP lines take the column attributes off the cells");
    }
    return 0;
}
