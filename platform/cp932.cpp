#include "platform/cp932.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace platform {
namespace {

struct IconvCloser {
    void operator()(iconv_t cd) const { iconv_close(cd); }
};
using Converter = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// The bytes that begin a two-byte CP932 character, and those that may end one.
bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// A lead byte and a trail byte are one character, assigned or not; a lead
// byte without a trail byte is one of its own.
size_t Cp932CharLength(const char* p, size_t left) {
    return left >= 2 && IsLeadByte(static_cast<unsigned char>(p[0])) && IsTrailByte(static_cast<unsigned char>(p[1]))
               ? 2
               : 1;
}

// Converts with iconv; each sequence it cannot take is replaced by
// `replacement`, `skip` telling how many bytes that sequence has.
template <typename Skip>
std::string Convert(iconv_t cd, std::string_view in, std::string_view replacement, Skip skip) {
    std::string out;
    out.reserve(in.size() * 3 / 2 + 4);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buf[4096];
    while (srcLeft > 0) {
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, static_cast<size_t>(dst - buf));
        if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
        // EILSEQ, or EINVAL for a sequence cut off at the end.
        const size_t n = skip(src, srcLeft);
        out.append(replacement);
        src += n;
        srcLeft -= n;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

template <typename Skip>
std::string Convert(const char* to, const char* from, std::string_view in, std::string_view replacement, Skip skip) {
    Converter cd(iconv_open(to, from));
    if (cd.get() == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    return Convert(cd.get(), in, replacement, skip);
}

// The UTF-8 form of every CP932 character, each converted alone as Utf8
// converts it: the single bytes first, then the pairs of each lead byte.
// CP932 holds only characters of the Basic Multilingual Plane, three UTF-8
// bytes at most.
class Utf8Table {
public:
    Utf8Table() {
        const Converter cd(iconv_open("UTF-8", "CP932"));
        size_t lead = 0;
        for (int b = 0; b < 256; ++b) {
            const char single[] = {static_cast<char>(b)};
            m_chars[b] = Of(cd.get(), {single, 1});
            if (!IsLeadByte(static_cast<unsigned char>(b))) continue;
            m_pairsOf[b] = kSingles + lead++ * kTrails - kFirstTrail;
            for (size_t t = kFirstTrail; t <= kLastTrail; ++t) {
                const char pair[] = {static_cast<char>(b), static_cast<char>(t)};
                m_chars[m_pairsOf[b] + t] = Of(cd.get(), {pair, 2});
            }
        }
    }

    // Appends the UTF-8 form of the character at `p` to `out` (and up to two
    // bytes more, which the next one overwrites); returns the bytes it took.
    // Which bytes make a character is told from the bytes, not from the
    // table, which does not stay in the first-level cache: the next character
    // need not wait for the table.
    size_t Append(const unsigned char* p, const unsigned char* end, char*& out) const {
        const unsigned char first = p[0];
        const unsigned char second = end - p >= 2 ? p[1] : 0;
        const bool pair = IsLeadByte(first) && IsTrailByte(second);
        const Char& c = m_chars[pair ? m_pairsOf[first] + second : first];
        std::memcpy(out, c.bytes, sizeof c.bytes);
        out += c.size;
        return pair ? 2 : 1;
    }

private:
    struct Char {
        char bytes[3];
        uint8_t size;
    };

    static constexpr size_t kSingles = 256;
    static constexpr size_t kFirstTrail = 0x40;
    static constexpr size_t kLastTrail = 0xFC;
    static constexpr size_t kTrails = kLastTrail - kFirstTrail + 1;
    static constexpr size_t kLeads = (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1);

    static Char Of(iconv_t cd, std::string_view character) {
        const std::string utf8 = Convert(cd, character, kReplacement, Cp932CharLength);
        Char c{};
        c.size = static_cast<uint8_t>(std::min(utf8.size(), sizeof c.bytes));
        std::memcpy(c.bytes, utf8.data(), c.size);
        return c;
    }

    std::array<Char, kSingles + kLeads * kTrails> m_chars{};
    std::array<size_t, 256> m_pairsOf{};  // by lead byte: where its pairs are, less the first trail byte
};

// Each occurrence of `from` in the text replaced by `to`.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Each character that has two forms in its given form.
std::string OneFormEach(std::string_view utf8) {
    std::string out(utf8);
    for (const TwoForms& forms : kTwoForms) ReplaceAll(out, forms.typed, forms.given);
    return out;
}

}  // namespace

// A whole UTF-8 sequence that CP932 lacks must become one '?', not one per
// byte; a lead byte without its continuation bytes is a sequence of its own.
size_t Utf8SequenceLength(const char* p, size_t left) {
    const auto lead = static_cast<unsigned char>(p[0]);
    size_t length = 1;
    if ((lead & 0xE0) == 0xC0) length = 2;
    else if ((lead & 0xF0) == 0xE0) length = 3;
    else if ((lead & 0xF8) == 0xF0) length = 4;
    size_t n = 1;
    while (n < length && n < left && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80) ++n;
    return n;
}

const std::array<TwoForms, 7> kTwoForms = {{
    {"～", "〜"},  // 81 60
    {"∥", "‖"},    // 81 61
    {"－", "−"},   // 81 7C
    {"￠", "¢"},   // 81 91
    {"￡", "£"},   // 81 92
    {"￢", "¬"},   // 81 CA
    {"―", "—"},    // 81 5C
}};

// A conversion that loses nothing comes back the same, but for the characters of two forms.
std::optional<std::string> Cp932Exactly(std::string_view utf8) {
    bool lost = false;
    std::string cp932 = Convert("CP932", "UTF-8", utf8, "", [&lost](const char* p, size_t left) {
        lost = true;
        return Utf8SequenceLength(p, left);
    });
    if (lost || Utf8(cp932) != OneFormEach(utf8)) return std::nullopt;
    return cp932;
}

std::string Cp932(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8, "?", Utf8SequenceLength); }

std::string Utf8(std::string_view cp932) { return Convert("UTF-8", "CP932", cp932, kReplacement, Cp932CharLength); }

std::string_view Cp932Piece(std::string_view cp932, size_t most) {
    if (cp932.size() <= most) return cp932;
    size_t end = 0;
    while (end < cp932.size()) {
        const size_t next = end + Cp932CharLength(cp932.data() + end, cp932.size() - end);
        if (next > most && end > 0) break;
        end = next;
    }
    return cp932.substr(0, end);
}

void AppendUtf8(std::string_view cp932, std::string& utf8) {
    static const Utf8Table table;
    // Room for three bytes a byte, the most a character can take.
    const size_t start = utf8.size();
    utf8.resize(start + 3 * cp932.size());
    char* out = utf8.data() + start;
    const auto* p = reinterpret_cast<const unsigned char*>(cp932.data());
    const auto* const end = p + cp932.size();
    while (p < end) p += table.Append(p, end, out);
    utf8.resize(static_cast<size_t>(out - utf8.data()));
}

}  // namespace platform
