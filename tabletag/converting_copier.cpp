#include "tabletag/converting_copier.h"

#include "platform/cp932.h"

bool ConvertingCopier::SkipTo(const NumberPrefix& first) {
    while (m_file.ReadLine(m_line)) {
        if (first.Begins(m_line)) return true;
    }
    return false;
}

// Straight into the page's buffer, a piece at a time, so that a line of any
// length needs a few kilobytes of room.
void ConvertingCopier::WriteConverted(std::string_view line) {
    constexpr size_t kPiece = 4 * 1024;
    static_assert(platform::kUtf8Overrun <= platform::kScanSlack, "the room's slack takes the overrun");
    const bool lineFeed = line.ends_with('\n');
    if (lineFeed) line.remove_suffix(1);
    while (!line.empty()) {
        const std::string_view piece = platform::Cp932Piece(line, kPiece);
        m_page.Filled(platform::ToUtf8(piece, m_page.Room(3 * piece.size()).data()));
        line.remove_prefix(piece.size());
    }
    if (lineFeed) m_page.WriteLine("\n");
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
