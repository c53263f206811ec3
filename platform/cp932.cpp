#include "platform/cp932.h"

#include <iconv.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstddef>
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

// The bytes that may end a two-byte CP932 character.
bool IsTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// A lead byte and a trail byte are one character, assigned or not; a lead
// byte without a trail byte is one of its own.
size_t Cp932CharLength(const char* p, size_t left) {
    return left >= 2 && IsCp932LeadByte(static_cast<unsigned char>(p[0])) &&
                   IsTrailByte(static_cast<unsigned char>(p[1]))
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

std::atomic<int> g_conversionFailure{0};

// A converter, or null with the failure kept.
Converter Open(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd != reinterpret_cast<iconv_t>(-1)) return Converter(cd);
    int expected = 0;
    g_conversionFailure.compare_exchange_strong(expected, errno != 0 ? errno : EINVAL);
    return Converter(nullptr);
}

template <typename Skip>
std::string Convert(const char* to, const char* from, std::string_view in, std::string_view replacement, Skip skip) {
    const Converter cd = Open(to, from);
    if (!cd) return std::string(in);
    return Convert(cd.get(), in, replacement, skip);
}

// The UTF-8 form of every CP932 character, each converted alone as Utf8
// converts it: the single bytes first, then the pairs of each lead byte.
// CP932 holds only characters of the Basic Multilingual Plane, three UTF-8
// bytes at most.
class Utf8Table {
public:
    Utf8Table() {
        const Converter cd = Open("UTF-8", "CP932");
        if (!cd) return;
        uint32_t lead = 0;
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            const char single[] = {static_cast<char>(b)};
            m_chars[b] = Of(cd.get(), {single, 1});
            m_trail[b] = IsTrailByte(byte);
            if (!IsCp932LeadByte(byte)) continue;
            m_lead[b] = 1;
            m_pairsOf[b] = kSingles + lead++ * kTrails - kFirstTrail;
            for (uint32_t t = kFirstTrail; t <= kLastTrail; ++t) {
                const char pair[] = {static_cast<char>(b), static_cast<char>(t)};
                m_chars[m_pairsOf[b] + t] = Of(cd.get(), {pair, 2});
            }
        }
        for (int b = 0; b < 0x80; ++b) m_asciiAsIs = m_asciiAsIs && m_chars[b] == (uint32_t{1} << 24 | b);
    }

    // Whether each ASCII byte is its own UTF-8, so that runs of them are copied whole.
    bool AsciiAsIs() const { return m_asciiAsIs; }

    // Appends the UTF-8 form of the character at `p`, whose next byte `second`
    // is (0 at the end of the text), to `out` and one to three bytes more,
    // which the next one overwrites; returns the bytes it took. Which bytes
    // make a character is told from two small tables, without a branch.
    size_t Append(const unsigned char* p, unsigned char second, char*& out) const {
        const unsigned char first = p[0];
        const unsigned pair = Pairs(first, second);
        const uint32_t c = m_chars[pair != 0 ? m_pairsOf[first] + second : first];
        std::memcpy(out, &c, sizeof c);
        out += c >> 24;
        return 1 + pair;
    }

    // 1 where the two bytes are one character, else 0.
    unsigned Pairs(unsigned char first, unsigned char second) const { return m_lead[first] & m_trail[second]; }

    // The character that the two bytes begin: its UTF-8 as Append stores it,
    // and the bytes it takes (1 or 2) in the top six bits.
    uint32_t Begun(unsigned char first, unsigned char second) const {
        const unsigned pair = Pairs(first, second);
        return m_chars[pair != 0 ? m_pairsOf[first] + second : first] | (1 + pair) << 26;
    }

private:
    static constexpr uint32_t kSingles = 256;
    static constexpr uint32_t kFirstTrail = 0x40;
    static constexpr uint32_t kLastTrail = 0xFC;
    static constexpr uint32_t kTrails = kLastTrail - kFirstTrail + 1;
    static constexpr size_t kLeads = (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1);

    // A character's UTF-8 bytes from the lowest byte up, their count in the top one.
    static uint32_t Of(iconv_t cd, std::string_view character) {
        const std::string utf8 = Convert(cd, character, kReplacement, Cp932CharLength);
        const size_t size = std::min<size_t>(utf8.size(), 3);
        uint32_t c = static_cast<uint32_t>(size) << 24;
        for (size_t i = 0; i < size; ++i) c |= uint32_t{static_cast<unsigned char>(utf8[i])} << (8 * i);
        return c;
    }

    std::array<uint32_t, kSingles + kLeads * kTrails> m_chars{};
    std::array<uint32_t, 256> m_pairsOf{};  // by lead byte: where its pairs are, less the first trail byte
    std::array<uint8_t, 256> m_lead{};      // 1 for a lead byte
    std::array<uint8_t, 256> m_trail{};     // 1 for a byte that may end a pair
    bool m_asciiAsIs = true;
};

// A character's bytes are stored lowest first as a word's low bytes.
static_assert(std::endian::native == std::endian::little);

// The bytes of ASCII at `p` that are copied at once.
constexpr size_t kAsciiRun = 16;
static_assert(kAsciiRun <= kUtf8Overrun, "a run is stored whole, whatever part of it is ASCII");

// The ASCII bytes among the kAsciiRun at `p`, copied to `out` whatever they
// are; the count of those before the first other byte (0 where no vector
// compare is to be had). All kAsciiRun bytes at `p` must be readable and
// `out` must have room for them.
size_t CopyAscii(const unsigned char* p, char* out) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
    const auto high = static_cast<uint32_t>(_mm_movemask_epi8(bytes));  // the bytes beyond ASCII
    return high == 0 ? kAsciiRun : static_cast<size_t>(std::countr_zero(high));
#else
    static_cast<void>(p);
    static_cast<void>(out);
    return 0;
#endif
}

const Utf8Table& TheUtf8Table() {
    static const Utf8Table table;
    return table;
}

// A character's UTF-16 as PairTable<char16_t> stores it, from its UTF-8 as
// Utf8Table::Begun gives it: every CP932 character is one unit of the Basic
// Multilingual Plane.
uint32_t Utf16Of(uint32_t utf8) {
    const uint32_t taken = utf8 & ~uint32_t{0xFFFFFF};
    const uint32_t b0 = utf8 & 0xFF, b1 = (utf8 >> 8) & 0x3F, b2 = (utf8 >> 16) & 0x3F;
    uint32_t unit = b0;
    if ((b0 & 0xE0) == 0xC0) unit = (b0 & 0x1F) << 6 | b1;
    if ((b0 & 0xF0) == 0xE0) unit = (b0 & 0x0F) << 12 | b1 << 6 | b2;
    const uint32_t units = (utf8 >> 24 & 3) != 0 ? 1 : 0;
    return (taken & ~(uint32_t{3} << 24)) | units << 24 | unit;
}

// The character that each two bytes begin, found by the two read as one
// word: a text of many characters, most of them pairs, takes one look-up
// each and no branch. 256 KiB, made on the first use. `Unit` is char for
// UTF-8, char16_t for UTF-16.
template <typename Unit>
class PairTable {
public:
    PairTable() : m_begun(kWords) {
        const Utf8Table& table = TheUtf8Table();
        for (uint32_t word = 0; word < kWords; ++word) {
            const uint32_t c = table.Begun(static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8));
            m_begun[word] = std::is_same_v<Unit, char> ? c : Utf16Of(c);
        }
        m_asciiAsIs = table.AsciiAsIs();
    }

    bool AsciiAsIs() const { return m_asciiAsIs; }

    // The character that `first` and `second` begin: as Utf8Table::Begun.
    uint32_t Begun(unsigned char first, unsigned char second) const { return m_begun[first | second << 8]; }

    // Stores the characters that begin at the bytes from `p` given by the
    // bits of `starts`, each as Utf8Table::Append, the byte after it read
    // from the text. The table and `out` are held in registers, which a
    // store could otherwise be taken to change.
    void AppendAt(const unsigned char* p, uint64_t starts, Unit*& out) const {
        const uint32_t* const begun = m_begun.data();
        Unit* next = out;
        for (; starts != 0; starts &= starts - 1) {
            uint16_t word = 0;
            std::memcpy(&word, p + std::countr_zero(starts), sizeof word);
            Store(begun[word], next);
        }
        out = next;
    }

    // Stores the character as Append does, in UTF-16 its one unit; returns
    // the bytes it takes.
    static size_t Store(uint32_t c, Unit*& out) {
        if constexpr (std::is_same_v<Unit, char>) {
            std::memcpy(out, &c, sizeof c);
        } else {
            *out = static_cast<char16_t>(c);
        }
        out += (c >> 24) & 3;
        return c >> 26;
    }

private:
    static constexpr uint32_t kWords = 1 << 16;
    std::vector<uint32_t> m_begun;
    bool m_asciiAsIs = true;
};

template <typename Unit>
const PairTable<Unit>& ThePairTable() {
    static const PairTable<Unit> table;
    return table;
}

// The ASCII bytes at `p`, each its own unit, to `out`, kAsciiRun at a time:
// up to kAsciiRun - 1 units more are read and stored past `size`.
void CopyAsciiRuns(const unsigned char* p, size_t size, char* out) {
    for (size_t at = 0; at < size; at += kAsciiRun) std::memcpy(out + at, p + at, kAsciiRun);
}

void CopyAsciiRuns(const unsigned char* p, size_t size, char16_t* out) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (size_t at = 0; at < size; at += kAsciiRun) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at + 8), _mm_unpackhi_epi8(bytes, zero));
    }
#else
    std::copy(p, p + size, out);
#endif
}

// The bytes of a text told apart at once, one bit each.
constexpr size_t kPiece = 64;

// What the bytes of a piece of a text are, a bit each, lowest first.
struct PieceKinds {
    uint64_t bytes;     // the piece's own
    uint64_t high;      // beyond ASCII
    uint64_t pairable;  // lead bytes followed by a byte that may end a pair
};

#if defined(__SSE2__)
// The bits of the 16 bytes between `low` and `high`.
uint64_t Within(__m128i bytes, char low, char high) {
    const __m128i fromLow = _mm_sub_epi8(bytes, _mm_set1_epi8(low));
    const __m128i in = _mm_cmpeq_epi8(_mm_min_epu8(fromLow, _mm_set1_epi8(static_cast<char>(high - low))), fromLow);
    return static_cast<uint32_t>(_mm_movemask_epi8(in));
}
#endif

// The kinds of the `size` bytes at `p` (at most a piece), the byte after
// them being `next`. The bytes up to the next multiple of 16 are read.
PieceKinds KindsOf(const unsigned char* p, size_t size, unsigned char next) {
    uint64_t lead = 0;
    uint64_t trail = 0;
    uint64_t high = 0;
#if defined(__SSE2__)
    for (size_t at = 0; at < size; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        lead |= (Within(bytes, '\x81', '\x9F') | Within(bytes, '\xE0', '\xFC')) << at;
        trail |= (Within(bytes, '\x40', '\x7E') | Within(bytes, '\x80', '\xFC')) << at;
        high |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(bytes))} << at;
    }
#else
    for (size_t at = 0; at < size; ++at) {
        lead |= uint64_t{IsCp932LeadByte(p[at])} << at;
        trail |= uint64_t{IsTrailByte(p[at])} << at;
        high |= uint64_t{p[at] >= 0x80} << at;
    }
#endif
    const uint64_t bytes = size == kPiece ? ~uint64_t{0} : (uint64_t{1} << size) - 1;
    const uint64_t lastBit = uint64_t{1} << (size - 1);
    const uint64_t trailAfter = ((trail & bytes) >> 1) | (IsTrailByte(next) ? lastBit : 0);
    return {bytes, high & bytes, lead & trailAfter & bytes};
}

// The bytes that begin a pair, of the pairable ones of a piece that begins
// with a character: a run of pairable bytes begins with a character (the
// byte before it begins none of two bytes), so that every second byte of
// the run from its first begins a pair. Adding each run's first bit where
// it is even clears those runs, which tells them from the odd ones.
uint64_t PairStarts(uint64_t pairable) {
    constexpr uint64_t kEven = 0x5555555555555555;
    const uint64_t runStarts = pairable & ~(pairable << 1);
    const uint64_t evenRuns = pairable & ~(pairable + (runStarts & kEven));
    return (evenRuns & kEven) | (pairable & ~evenRuns & ~kEven);
}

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

// ToUtf8Until and ToUtf16Until, into the units of either.
template <typename Unit>
const char* ConvertUntil(const char* from, const char* to, unsigned char after, Unit*& out) {
    const PairTable<Unit>& table = ThePairTable<Unit>();
    const auto* p = reinterpret_cast<const unsigned char*>(from);
    const auto* const end = reinterpret_cast<const unsigned char*>(to);
    // Which bytes begin characters is told for a piece at a time from its
    // bits, so that no character's look-up waits for the one before it to
    // tell where it begins.
    while (p < end) {
        const size_t size = std::min(static_cast<size_t>(end - p), kPiece);
        const bool last = p + size == end;
        const PieceKinds kinds = KindsOf(p, size, last ? after : p[size]);
        if (kinds.high == 0 && table.AsciiAsIs()) {
            CopyAsciiRuns(p, size, out);
            out += size;
            p += size;
            continue;
        }
        const uint64_t pairs = PairStarts(kinds.pairable);
        uint64_t starts = kinds.bytes & ~(pairs << 1);
        // Past the piece the bytes are the text's only where it ends inside
        // the text: the last one, where it begins a character, goes by `after`.
        const uint64_t lastBit = uint64_t{1} << (size - 1);
        const bool lastAlone = last && (starts & lastBit) != 0;
        if (lastAlone) starts &= ~lastBit;
        table.AppendAt(p, starts, out);
        if (lastAlone) {
            const uint32_t c = table.Begun(p[size - 1], after);
            if (c >> 26 == 2) return reinterpret_cast<const char*>(p + size - 1);  // its second byte comes next
            PairTable<Unit>::Store(c, out);
        }
        p += size + ((pairs & lastBit) != 0 && !last ? 1 : 0);
    }
    return reinterpret_cast<const char*>(p);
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

int ConversionFailure() { return g_conversionFailure.load(); }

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

char* ToUtf8(std::string_view cp932, char* out) {
    const Utf8Table& table = TheUtf8Table();
    const auto* p = reinterpret_cast<const unsigned char*>(cp932.data());
    const auto* const end = p + cp932.size();
    // ASCII is most of a page's markup and of some texts; a run of it is
    // copied whole, the bytes beyond it are looked up one character at a time.
    if (table.AsciiAsIs()) {
        while (end - p > static_cast<ptrdiff_t>(kAsciiRun)) {
            const size_t ascii = *p < 0x80 ? CopyAscii(p, out) : 0;
            out += ascii;
            p += ascii != 0 ? ascii : table.Append(p, p[1], out);
        }
    }
    for (; end - p > 1;) p += table.Append(p, p[1], out);
    if (p < end) table.Append(p, 0, out);
    return out;
}

const char* ToUtf8Until(const char* from, const char* to, unsigned char after, char*& out) {
    return ConvertUntil(from, to, after, out);
}

const char* ToUtf16Until(const char* from, const char* to, unsigned char after, char16_t*& out) {
    return ConvertUntil(from, to, after, out);
}

void AppendUtf8(std::string_view cp932, std::string& utf8) {
    const size_t start = utf8.size();
    utf8.resize(start + 3 * cp932.size() + kUtf8Overrun);
    utf8.resize(static_cast<size_t>(ToUtf8(cp932, utf8.data() + start) - utf8.data()));
}

}  // namespace platform
