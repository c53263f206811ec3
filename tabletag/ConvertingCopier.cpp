/*
 * Copies numbered CP932 entries into a UTF-8 page, CopyEntry starting from the line that SkipTo
 * left in m_line.
 */
#include "tabletag/ConvertingCopier.h"

#include "platform/cp932.h"

bool ConvertingCopier::SkipTo(const NumberPrefix& first) {
    while (m_file.ReadLine(m_line)) {
        if (first.Begins(m_line)) return true;
    }
    return false;
}

bool ConvertingCopier::CopyEntry(const NumberPrefix& own, const NumberPrefix& next) {
    do {
        std::string_view line = m_line;
        if (own.Begins(line)) line.remove_prefix(own.Size());
        // Also drops a line that held only its prefix.
        if (line != "\n") {
            m_utf8.clear();
            platform::AppendUtf8(line, m_utf8);
            m_page.WriteLine(m_utf8);
        }
        if (!m_file.ReadLine(m_line)) return false;
    } while (!next.Begins(m_line));
    // m_line keeps the next entry's first line for the following call.
    return true;
}
