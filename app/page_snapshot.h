#pragma once
// The page the form would write, into a file of the program's own for the
// browser's preview, or as bytes for the live preview and the table copy:
// written by the write session as the write writes it, into a folder of the
// program's own (read back for the bytes), so that it is the very page,
// asking nothing and saving nothing.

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
};

class PageSnapshot {
public:
    // The session's page, at most its first `rowLimit` rows, into the file
    // of that name in a folder of the program's own, which it replaces
    // without asking (WritePageTo). The fragments must be up to date, as
    // before a write. A folder that cannot be made is named, with the
    // system's reason.
    PageFile Write(session::WriteSession& session, int rowLimit, std::string_view fileName);
    // The same page, as bytes.
    PageBytes Take(session::WriteSession& session, int rowLimit);

private:
    std::unique_ptr<platform::TemporaryFolder> m_folder;  // made by the first page
};

// The encoding the page's first line names; the modern page's, UTF-8.
dialog::PageEncoding EncodingNamedBy(std::string_view page);

// The text from "<!-- ここから -->" to "<!-- ここまで -->" of a page, both
// included, after the modern page's stylesheet, which its table needs; what
// is pasted into another page.
std::string TableText(std::string_view page, dialog::PageEncoding encoding);

// A failure's reason in one line: the first line of its status message.
std::string ReasonLine(const TagResult& failure);
