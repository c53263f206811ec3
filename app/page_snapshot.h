#pragma once
// The page the form would write, into a file of the program's own for the
// browser's preview, as bytes for the live preview, or mapped for the table
// copy, which writes it from a copy of the record on a thread of its own:
// written as the write writes it, into a folder of the program's own (read
// back or mapped for the bytes), so that it is the very page, asking nothing
// and saving nothing.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "dialog/desktop.h"
#include "platform/temporary_folder.h"
#include "session/write_session.h"
#include "tabletag/result.h"

struct PageBytes {
    TagResult result;  // on failure, what the write would have said
    std::string bytes;
    dialog::PageEncoding encoding = dialog::PageEncoding::Cp932;
};

// A page written into the program's own folder, as the system names it.
struct PageFile {
    TagResult result;  // on failure, what the write would have said
    std::string hostPath;
    std::string cp932Path;  // the same, as the record takes it
};

// The page of a copy of the form's record, so that it may be written on a
// thread of its own while the form changes.
struct PageRecord {
    CTableTag record;
    bool useColgroup = false;
};

// A page's file, mapped into memory while this lives: its bytes, never
// copied out of the system's cache.
class MappedPage {
public:
    explicit MappedPage(const std::string& hostPath);
    ~MappedPage();
    MappedPage(const MappedPage&) = delete;
    MappedPage& operator=(const MappedPage&) = delete;

    // False when the file could not be opened or mapped.
    bool Ok() const { return m_ok; }
    std::string_view Bytes() const { return {static_cast<const char*>(m_start), m_size}; }

private:
    void* m_start = nullptr;
    size_t m_size = 0;
    bool m_ok = false;
};

class PageSnapshot {
public:
    // The session's page, at most its first `rowLimit` rows, into the file
    // of that name in a folder of the program's own, which it replaces
    // without asking (WritePageTo). The fragments must be up to date, as
    // before a write. A folder that cannot be made is named, with the
    // system's reason.
    PageFile Write(session::WriteSession& session, int rowLimit, std::string_view fileName);
    // The file of that name in the folder, which is made if need be; nothing
    // is written.
    PageFile Place(std::string_view fileName);
    // The same page, as bytes.
    PageBytes Take(session::WriteSession& session, int rowLimit);

private:
    std::unique_ptr<platform::TemporaryFolder> m_folder;  // made by the first page
};

// The encoding the page's first line names; the modern page's, UTF-8.
dialog::PageEncoding EncodingNamedBy(std::string_view page);

// The whole page of the record into the file, replacing it without asking,
// as PageSnapshot::Write writes the session's: on any thread.
TagResult WriteRecordPage(PageRecord& page, const PageFile& file);

// The text from "<!-- ここから -->" to "<!-- ここまで -->" of a page, both
// included, after the modern page's stylesheet, which its table needs; what
// is pasted into another page, in parts which joined are that text.
std::array<std::string_view, 3> TableParts(std::string_view page, dialog::PageEncoding encoding);

// A failure's reason in one line: the first line of its status message.
std::string ReasonLine(const TagResult& failure);
