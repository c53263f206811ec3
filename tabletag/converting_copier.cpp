#include "tabletag/converting_copier.h"

#include "platform/cp932.h"

bool ConvertingCopier::SkipTo(const NumberPrefix& first) {
    while (m_file.ReadLine(m_line)) {
        if (first.Begins(m_line)) return true;
    }
    return false;
}

// A piece at a time, so that a line of any length costs a few kilobytes.
void ConvertingCopier::WriteConverted(std::string_view line) {
    constexpr size_t kPiece = 16 * 1024;
    while (!line.empty()) {
        const std::string_view piece = platform::Cp932Piece(line, kPiece);
        m_utf8.clear();
        platform::AppendUtf8(piece, m_utf8);
        m_page.WriteLine(m_utf8);
        line.remove_prefix(piece.size());
    }
}

bool ConvertingCopier::CopyEntry(const NumberPrefix& own, const NumberPrefix& next) {
    do {
        std::string_view line = m_line;
        if (own.Begins(line)) line.remove_prefix(own.Size());
        if (line != "\n") WriteConverted(line);
        if (!m_file.ReadLine(m_line)) return false;
    } while (!next.Begins(m_line));
    return true;
}
