#include "tabletag/input_encoding.h"

#include <algorithm>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The well-formed UTF-8 sequences by their first byte: how many bytes they
// have and the range of their second byte; the later ones are 80 to BF. A
// first byte that the table lacks is forbidden: a continuation byte, C0 and
// C1 (overlong forms of ASCII), F5 to FF (beyond U+10FFFF). The second-byte
// ranges shut out the other overlong forms (after E0 and F0), the surrogates
// (after ED) and the rest beyond U+10FFFF (after F4).
struct Sequence {
    unsigned char firstLow, firstHigh;
    size_t length;
    unsigned char secondLow, secondHigh;
};

constexpr Sequence kSequences[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

constexpr unsigned char kContinuationLow = 0x80, kContinuationHigh = 0xBF;

const Sequence* SequenceBegunBy(unsigned char first) {
    const auto* found = std::find_if(std::begin(kSequences), std::end(kSequences), [first](const Sequence& s) {
        return first >= s.firstLow && first <= s.firstHigh;
    });
    return found == std::end(kSequences) ? nullptr : found;
}

}  // namespace

Encoding EncodingOf(std::string_view start, bool goesOn) {
    if (start.starts_with(kByteOrderMark)) return Encoding::Utf8;
    bool multiByte = false;
    for (size_t i = 0; i < start.size();) {
        const auto first = static_cast<unsigned char>(start[i]);
        if (first < 0x80) {
            ++i;
            continue;
        }
        const Sequence* sequence = SequenceBegunBy(first);
        if (sequence == nullptr) return Encoding::Cp932;
        for (size_t k = 1; k < sequence->length; ++k) {
            // Cut off: whole when the window cut it, forbidden when the file ended.
            if (i + k == start.size()) return goesOn ? Encoding::Utf8 : Encoding::Cp932;
            const auto byte = static_cast<unsigned char>(start[i + k]);
            const unsigned char low = k == 1 ? sequence->secondLow : kContinuationLow;
            const unsigned char high = k == 1 ? sequence->secondHigh : kContinuationHigh;
            if (byte < low || byte > high) return Encoding::Cp932;
        }
        multiByte = true;
        i += sequence->length;
    }
    return multiByte ? Encoding::Utf8 : Encoding::Cp932;
}

Encoding TakeEncoding(platform::TextReader& file) {
    // One byte past the window tells whether the file goes on after it.
    bool more = true;
    while (more && file.Unread().size() <= kEncodingWindow) more = file.ReadMore();
    const std::string_view ahead = file.Unread();
    const Encoding encoding = EncodingOf(ahead.substr(0, kEncodingWindow), ahead.size() > kEncodingWindow);
    if (ahead.starts_with(kByteOrderMark)) file.TakeMark(kByteOrderMark.size());
    return encoding;
}
