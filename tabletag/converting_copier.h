#pragma once
// Takes the entries of a CP932 input into a UTF-8 page a line at a time, each
// line converted on its way. Which lines and prefixes go is as EntryCopier
// decides it on the stored bytes; a CP932 character never holds a line feed,
// a digit, a full stop or a blank, so the lines are the same in both encodings.

#include <string_view>

#include "platform/text_reader.h"
#include "platform/text_writer.h"
#include "tabletag/entry_copier.h"

class ConvertingCopier final : public EntrySource {
public:
    ConvertingCopier(platform::TextReader& file, platform::ReplacingTextWriter& page) : m_file(file), m_page(page) {}

    bool SkipTo(const NumberPrefix& first) override;
    bool CopyEntry(const NumberPrefix& own, const NumberPrefix& next) override;

private:
    void WriteConverted(std::string_view line);

    platform::TextReader& m_file;
    platform::ReplacingTextWriter& m_page;
    std::string_view m_line;  // the line in hand, in the reader's buffer
};
