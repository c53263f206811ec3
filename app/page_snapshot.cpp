#include "app/page_snapshot.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <utility>

#include "platform/cp932.h"
#include "platform/host_names.h"

namespace {

constexpr char kSnapshotFileName[] = "snapshot.htm";

PageBytes NoPage(TagResult failure) {
    PageBytes page;
    page.result = std::move(failure);
    return page;
}

bool ReplaceWithoutAsking(const std::string&) { return true; }

// In one read of the file's size, as a byte at a time takes several times as long.
std::optional<std::string> ReadWhole(const std::string& hostPath) {
    std::ifstream file(hostPath, std::ios::binary | std::ios::ate);
    if (!file) return std::nullopt;
    std::string bytes(static_cast<size_t>(file.tellg()), '\0');
    if (!file.seekg(0) || !file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
    return bytes;
}

// The modern page begins with its doctype; it is always UTF-8.
constexpr std::string_view kModernPageStart = "<!DOCTYPE html>";

// The modern page's stylesheet, which its table needs wherever it goes;
// empty for the classic page, whose table carries its look.
std::string_view StyleSheetOf(std::string_view page) {
    constexpr std::string_view kStart = "<style>";
    constexpr std::string_view kEnd = "</style>";
    if (!page.starts_with(kModernPageStart)) return {};
    const size_t begin = page.find(kStart);
    const size_t end = page.find(kEnd);
    if (begin == std::string_view::npos || end == std::string_view::npos || end < begin) return {};
    return page.substr(begin, end + kEnd.size() - begin);
}

// A marker line as a page in `encoding` holds it.
std::string Marker(std::string_view utf8, dialog::PageEncoding encoding) {
    return encoding == dialog::PageEncoding::Utf8 ? std::string(utf8) : platform::Cp932(utf8);
}

}  // namespace

PageFile PageSnapshot::Place(std::string_view fileName) {
    if (!m_folder || !m_folder->Made()) m_folder = std::make_unique<platform::TemporaryFolder>();
    PageFile page{{}, m_folder->Host() + std::string(fileName), {}};
    if (!m_folder->Made()) {
        page.result = {TS_OUTPUT_OPEN_FAILED, g_pszStatusMsg[TS_OUTPUT_OPEN_FAILED]};
        page.result.path = platform::Cp932(m_folder->Refused());
        page.result.error = m_folder->Error();
        return page;
    }
    std::optional<std::string> cp932File = platform::TakeHostName(page.hostPath);
    if (!cp932File) {
        page.result = {TS_OUTPUT_OPEN_FAILED, g_pszStatusMsg[TS_OUTPUT_OPEN_FAILED]};
        return page;
    }
    page.cp932Path = std::move(*cp932File);
    return page;
}

PageFile PageSnapshot::Write(session::WriteSession& session, int rowLimit, std::string_view fileName) {
    PageFile page = Place(fileName);
    if (page.result.Ok()) page.result = session.WritePageTo(page.cp932Path, rowLimit, ReplaceWithoutAsking);
    return page;
}

TagResult WriteRecordPage(PageRecord& page, const PageFile& file) {
    page.record.m_pszOutputPath = file.cp932Path;
    return session::WriteRecordPage(page.record, page.useColgroup, session::kWholePage, ReplaceWithoutAsking);
}

// An empty file maps to nothing, and is an empty page. Once mapped the file
// is removed: the mapping holds its bytes, the next page needs no old one
// replaced, and a large page leaves no file behind (the folder goes at the
// end in any case).
MappedPage::MappedPage(const std::string& hostPath) {
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat status {};
    if (::fstat(fd, &status) == 0) {
        m_size = static_cast<size_t>(status.st_size);
        void* start = m_size == 0 ? nullptr : ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd, 0);
        m_ok = start != MAP_FAILED;
        m_start = m_ok ? start : nullptr;
        if (!m_ok) m_size = 0;
    }
    ::close(fd);
    if (m_ok) ::unlink(hostPath.c_str());
}

MappedPage::~MappedPage() {
    if (m_start != nullptr) ::munmap(m_start, m_size);
}

PageBytes PageSnapshot::Take(session::WriteSession& session, int rowLimit) {
    PageFile file = Write(session, rowLimit, kSnapshotFileName);
    if (!file.result.Ok()) return NoPage(std::move(file.result));
    std::optional<std::string> bytes = ReadWhole(file.hostPath);
    if (!bytes) return NoPage({TS_OUTPUT_WRITE_FAILED, g_pszStatusMsg[TS_OUTPUT_WRITE_FAILED]});
    const dialog::PageEncoding encoding = EncodingNamedBy(*bytes);
    return {{}, std::move(*bytes), encoding};
}

dialog::PageEncoding EncodingNamedBy(std::string_view page) {
    if (page.starts_with(kModernPageStart)) return dialog::PageEncoding::Utf8;
    const std::string_view firstLine = page.substr(0, page.find('\n'));
    return firstLine.find("charset=UTF-8") != std::string_view::npos ? dialog::PageEncoding::Utf8
                                                                     : dialog::PageEncoding::Cp932;
}

std::array<std::string_view, 3> TableParts(std::string_view page, dialog::PageEncoding encoding) {
    const std::string from = Marker("<!-- ここから -->", encoding);
    const std::string to = Marker("<!-- ここまで -->", encoding);
    const size_t begin = page.find(from);
    const size_t end = page.rfind(to);
    if (begin == std::string_view::npos || end == std::string_view::npos || end < begin) return {page};
    const std::string_view table = page.substr(begin, end + to.size() - begin);
    const std::string_view sheet = StyleSheetOf(page);
    if (sheet.empty()) return {table};
    return {sheet, "\r\n", table};
}

std::string ReasonLine(const TagResult& failure) {
    constexpr std::string_view kWideBlank = "\x81\x40";  // the full-width space that indents some messages
    // The status is an index here, so it must be one that the message table holds.
    std::string_view line = std::string_view(g_pszStatusMsg[failure.status]);
    line = line.substr(0, line.find('\n'));
    while (line.starts_with(kWideBlank)) line.remove_prefix(kWideBlank.size());
    return std::string(line);
}
