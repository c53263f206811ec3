/*
 * Fills and copies the generation record and takes its three files from opening to commit or
 * discard. OpenFiles opens the inputs and then the page, and CloseFiles commits what was written
 * in between. Error numbers live in the file objects, so each failure is put into a TagResult
 * before DiscardFiles destroys them.
 */
#include "tabletag/table_tag.h"

#include <string_view>
#include <utility>

#include "platform/ascii.h"
#include "platform/paths.h"
#include "tabletag/old_bytes_told.h"

namespace {

// Every string of the record but the TABLE fragments and the executable's
// directory, which Init finds.
constexpr std::string CTableTag::*kPlainStrings[] = {
    &CTableTag::m_pszFontSize,     &CTableTag::m_pszFontFamily, &CTableTag::m_pszAnswerPath,
    &CTableTag::m_pszQuestionPath, &CTableTag::m_pszOutputPath,
};

constexpr std::array<std::string, 3> CTableTag::*kColumnStrings[] = {
    &CTableTag::m_pszColWidth,
    &CTableTag::m_pszColAlign,
    &CTableTag::m_pszColVAlign,
};

// A fresh reader on the path, which tells why when it does not open.
std::unique_ptr<platform::TextReader> OpenInput(const std::string& path) {
    // The reader is returned even when it did not open, since Failure still needs its error;
    // callers must test IsOpen, not the pointer.
    auto reader = std::make_unique<platform::TextReader>();
    reader->Open(path);
    return reader;
}

template <typename File>
int ErrorOf(const std::unique_ptr<File>& file) {
    return file ? file->Error() : 0;
}

// A failure that names no file.
TagResult Told(TagStatus status) { return {status, g_pszStatusMsg[status]}; }

// A failure of one of the files, told once the record has dropped them all.
TagResult Dropped(CTableTag& tag, TagStatus status) {
    // Must come before DiscardFiles: with the file gone, ErrorOf would give 0 and the system's
    // error would be lost.
    TagResult result = tag.Failure(status, g_pszStatusMsg[status]);
    tag.DiscardFiles();
    return result;
}

}  // namespace

// Leaves the file pointers alone, so files already open stay open.
void CTableTag::Init() {
    m_nCount = 100;
    for (const TableFragment& fragment : kTableFragments) this->*fragment.field = DupString("");
    for (auto field : kPlainStrings) this->*field = DupString("");
    for (auto columns : kColumnStrings) {
        for (std::string& fragment : this->*columns) fragment = DupString("");
    }
    m_page = {};
    m_pszExeDir = platform::VexaFolder().cp932;
}

// Every value Init sets, by the same tables.
CTableTag CTableTag::Values() const {
    // The unique_ptr members make the record uncopyable, hence the copy by hand. A new member must
    // be added to a table or named here, or the copy silently keeps its default.
    CTableTag copy;
    copy.m_nCount = m_nCount;
    for (const TableFragment& fragment : kTableFragments) copy.*fragment.field = this->*fragment.field;
    for (auto field : kPlainStrings) copy.*field = this->*field;
    for (auto columns : kColumnStrings) copy.*columns = this->*columns;
    copy.m_page = m_page;
    copy.m_pszExeDir = m_pszExeDir;
    return copy;
}

std::string CTableTag::DupString(const std::string& text) { return text; }

// Counting stops at the first character that is no digit, in either case: "12G4" gives 2,
// "#FF0000" gives 0 and "ff00001" gives 6.
int CTableTag::CountHexDigits(const std::string& text) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    constexpr int kMaxDigits = 6;
    for (int i = 0; i < kMaxDigits; ++i) {
        if (static_cast<size_t>(i) >= text.size()) return i;
        if (kDigits.find(platform::AsciiUpper(text[static_cast<size_t>(i)])) == std::string_view::npos) return i;
    }
    return kMaxDigits;
}

TagResult CTableTag::OpenFiles(const OverwriteQuestion& mayOverwrite) {
    if (m_pszQuestionPath.empty()) return Told(TS_NO_QUESTION_FILE);
    if (m_pszAnswerPath.empty()) return Told(TS_NO_ANSWER_FILE);
    // The folder ends in its separator, so folder plus ".htm" is a page path with nothing before
    // the extension, and counts as no name.
    if (m_pszOutputPath.empty() || m_pszOutputPath == m_pszExeDir + ".htm") return Told(TS_NO_OUTPUT_NAME);

    m_fpQuestion = OpenInput(m_pszQuestionPath);
    if (!m_fpQuestion->IsOpen()) return Dropped(*this, TS_QUESTION_OPEN_FAILED);
    m_fpAnswer = OpenInput(m_pszAnswerPath);
    if (!m_fpAnswer->IsOpen()) return Dropped(*this, TS_ANSWER_OPEN_FAILED);

    // Asked only once both inputs are open, and before the writer exists. The text stored under
    // TS_OVERWRITE_DECLINED is the question itself, so declining returns an empty message.
    if (platform::OpensForUpdate(m_pszOutputPath) && !mayOverwrite(g_pszStatusMsg[TS_OVERWRITE_DECLINED])) {
        DiscardFiles();
        return {TS_OVERWRITE_DECLINED, {}};
    }

    m_fpOutput = std::make_unique<platform::ReplacingTextWriter>();
    if (!m_fpOutput->Open(m_pszOutputPath)) return Dropped(*this, TS_OUTPUT_OPEN_FAILED);
    return {};
}

TagResult CTableTag::CloseFiles() {
    m_fpQuestion.reset();
    m_fpAnswer.reset();
    if (!m_fpOutput) return {};
    const bool committed = m_fpOutput->Commit();
    TagResult result =
        committed ? TagResult() : Failure(TS_OUTPUT_WRITE_FAILED, g_pszStatusMsg[TS_OUTPUT_WRITE_FAILED]);
    // Runs after a successful commit too, so a result that is Ok may still carry a message. The
    // writer must live until here, as it supplies both the error and the left copy.
    result = WithLeftCopy(std::move(result), m_fpOutput->Left());
    DiscardFiles();
    return result;
}

void CTableTag::DiscardFiles() {
    m_fpQuestion.reset();
    m_fpAnswer.reset();
    m_fpOutput.reset();  // the writer removes its unfinished file
}

TagResult CTableTag::Failure(int status, std::string message) const {
    TagResult result{status, std::move(message)};
    switch (status) {
        case TS_QUESTION_OPEN_FAILED:
            result.path = m_pszQuestionPath;
            result.error = ErrorOf(m_fpQuestion);
            break;
        case TS_ANSWER_OPEN_FAILED:
            result.path = m_pszAnswerPath;
            result.error = ErrorOf(m_fpAnswer);
            break;
        case TS_OUTPUT_OPEN_FAILED:
        case TS_OUTPUT_WRITE_FAILED:
            result.path = m_pszOutputPath;
            result.error = ErrorOf(m_fpOutput);
            break;
        default:
            break;
    }
    return result;
}
