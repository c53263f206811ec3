#include "tabletag/entry_copier.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "platform/cp932.h"
#include "platform/utf8_read_ahead.h"
#include "tabletag/text_references.h"

namespace {

// The bytes whose stops are found at once.
constexpr size_t kBlock = 64;
// The page bytes that one block can give: every byte a half-width katakana,
// three bytes in UTF-8, with a lead byte left from the block before.
constexpr size_t kMostPerBlock = 3 * (kBlock + 1);
static_assert(platform::kScanSlack >= platform::kUtf8Overrun, "a conversion may run past its bytes");
static_assert(platform::kScanSlack >= kBlock, "a block's copy may run past its bytes");

// A stop looks at most at a number prefix (its 16 bytes compared at once) and
// a CR LF behind it.
constexpr size_t kLookahead = NumberPrefix::kMaxSize + 2;
// The longest prefix: that of the largest count plus one, and ". ".
static_assert(std::numeric_limits<int>::digits10 + 1 + 2 <= NumberPrefix::kMaxSize);

// A byte where the page differs from the file, or may: a line feed without a
// CR before it, or a line start with a CR (a blank line, perhaps) or a digit
// (a number prefix, perhaps). The byte before `p` tells whether it starts a line.
bool IsStop(const char* p) {
    const char c = p[0];
    const char before = p[-1];
    return (c == '\n' && before != '\r') || (before == '\n' && (c == '\r' || (c >= '0' && c <= '9')));
}

// A stop of an entry taken as plain text: a stop of any entry, a line start,
// or a byte that stands for a reference.
bool IsTextStop(const char* p) { return IsStop(p) || p[-1] == '\n' || !ReferenceOf(p[0]).empty(); }

// The bits of the block's bytes before `limit`.
uint64_t Valid(uint64_t bits, const char* block, const char* limit) {
    const auto valid = static_cast<size_t>(limit - block);
    return valid < kBlock ? bits & ((uint64_t{1} << valid) - 1) : bits;
}

// One byte at a time: the stops as defined, where no vector compare is to be had.
template <bool (*kIsStop)(const char*)>
void FindStopsOneByOne(const char* block, const char* limit, uint64_t* words, size_t count) {
    for (size_t k = 0; k < count; ++k, block += kBlock) {
        uint64_t bits = 0;
        for (size_t i = 0; i < kBlock && block + i < limit; ++i) bits |= static_cast<uint64_t>(kIsStop(block + i)) << i;
        words[k] = bits;
    }
}
constexpr EntryCopier::StopFinder FindStopsPlain = FindStopsOneByOne<IsStop>;
constexpr EntryCopier::StopFinder FindTextStopsPlain = FindStopsOneByOne<IsTextStop>;

// The bytes that become references, which stop the copy of plain text.
constexpr char kReferenced[] = {'<', '>', '&', '"'};
static_assert(std::ranges::all_of(kReferenced, [](char c) { return !ReferenceOf(c).empty(); }));

#if defined(__SSE2__)
// Compares 16 bytes at a time with the 16 one byte before them, so that the
// first byte of a block is no exception. `kText`: the stops of plain text.
template <bool kText>
void FindStopsSse2(const char* block, const char* limit, uint64_t* words, size_t count) {
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    for (size_t k = 0; k < count; ++k, block += kBlock) {
        if (block >= limit) {
            words[k] = 0;
            continue;
        }
        uint64_t bits = 0;
        for (int i = 0; i < 4; ++i) {
            const char* const p = block + 16 * i;
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
            const __m128i fromZero = _mm_sub_epi8(bytes, zero);
            const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(fromZero, nine), fromZero);
            const __m128i bare = _mm_andnot_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(bytes, lf));
            const __m128i lineStart = _mm_cmpeq_epi8(before, lf);
            __m128i stops =
                _mm_or_si128(bare, _mm_and_si128(lineStart, _mm_or_si128(digit, _mm_cmpeq_epi8(bytes, cr))));
            if constexpr (kText) {
                stops = _mm_or_si128(stops, lineStart);
                for (const char c : kReferenced) stops = _mm_or_si128(stops, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)));
            }
            const auto found = static_cast<uint32_t>(_mm_movemask_epi8(stops));
            bits |= static_cast<uint64_t>(found) << (16 * i);
        }
        words[k] = Valid(bits, block, limit);
    }
}

#endif

#if defined(__x86_64__)
// The same a whole block at once, each compare giving its bits directly,
// where the processor has 64-byte vectors: a quarter of the instructions.
template <bool kText>
__attribute__((target("avx512f,avx512bw"))) void FindStopsAvx512(const char* block, const char* limit, uint64_t* words,
                                                                 size_t count) {
    const __m512i lf = _mm512_set1_epi8('\n');
    const __m512i cr = _mm512_set1_epi8('\r');
    const __m512i zero = _mm512_set1_epi8('0');
    const __m512i nine = _mm512_set1_epi8(9);
    for (size_t k = 0; k < count; ++k, block += kBlock) {
        if (block >= limit) {
            words[k] = 0;
            continue;
        }
        const __m512i bytes = _mm512_loadu_si512(block);
        const __m512i before = _mm512_loadu_si512(block - 1);
        const __mmask64 digit = _mm512_cmple_epu8_mask(_mm512_sub_epi8(bytes, zero), nine);
        const __mmask64 bare = _mm512_mask_cmpneq_epi8_mask(_mm512_cmpeq_epi8_mask(bytes, lf), before, cr);
        const __mmask64 start = _mm512_mask_cmpeq_epi8_mask(digit | _mm512_cmpeq_epi8_mask(bytes, cr), before, lf);
        __mmask64 stops = bare | start;
        if constexpr (kText) {
            stops |= _mm512_cmpeq_epi8_mask(before, lf);
            for (const char c : kReferenced) stops |= _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(c));
        }
        words[k] = Valid(stops, block, limit);
    }
}
#endif

// The finders this processor runs, fastest first, of the stops of any entry
// or of plain text.
template <bool kText>
std::vector<EntryCopier::StopFinder> FastStopFinders() {
    std::vector<EntryCopier::StopFinder> finders;
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx512bw")) finders.push_back(FindStopsAvx512<kText>);
#endif
#if defined(__SSE2__)
    finders.push_back(FindStopsSse2<kText>);
#endif
    finders.push_back(kText ? FindTextStopsPlain : FindStopsPlain);
    return finders;
}

const std::vector<EntryCopier::StopFinder> kFastStopFinders = FastStopFinders<false>();
const std::vector<EntryCopier::StopFinder> kFastTextStopFinders = FastStopFinders<true>();
const EntryCopier::StopFinder kFastStops = kFastStopFinders.front();
const EntryCopier::StopFinder kFastTextStops = kFastTextStopFinders.front();

// The page bytes that one block of plain text can give: each byte a line
// start ("<br>") and a reference, with a lead byte left from the block before.
constexpr size_t kMostPerTextBlock = (4 + kLongestReference) * (kBlock + 1);

// Past the rest of a line when nothing but its line feed is left of it.
const char* PastBlank(const char* at, const char* end) {
    if (at < end && at[0] == '\n') return at + 1;
    if (end - at >= 2 && at[0] == '\r' && at[1] == '\n') return at + 2;
    return at;
}

// The next line start after `from`, or `limit` when none comes before it.
const char* AfterLineFeed(const char* from, const char* limit) {
    const void* lineFeed = std::memchr(from, '\n', static_cast<size_t>(limit - from));
    return lineFeed != nullptr ? static_cast<const char*>(lineFeed) + 1 : limit;
}

// The page's buffer as the copy fills it.
template <size_t kMost>
class PageRoom {
public:
    explicit PageRoom(platform::ReplacingTextWriter& page) : m_page(page) { Open(); }

    // Makes sure of room for what one more block can give.
    void KeepForBlock() {
        if (static_cast<size_t>(m_end - next) >= kMost) return;
        m_page.Filled(next);
        Open();
    }
    // Hands the bytes copied to the page.
    void Give() { m_page.Filled(next); }

    char* next = nullptr;  // where the next byte goes

private:
    void Open() {
        const std::span<char> room = m_page.Room(kMost);
        next = room.data();
        m_end = room.data() + room.size();
    }

    platform::ReplacingTextWriter& m_page;
    char* m_end = nullptr;
};

// A stop of an entry taken as plain text, other than a line feed, the bytes
// before it copied: a blank line or a prefix is passed over as in any entry,
// a line of the entry begins, a byte becomes its reference. Returns where the
// copy goes on, or null where the next entry begins.
template <typename LineBegins>
const char* AtTextStop(const char* at, const char* end, const NumberPrefix& own, const NumberPrefix& next,
                       const LineBegins& lineBegins, char*& out) {
    if (at[-1] == '\n') {
        if (*at == '\r') {
            const char* const past = PastBlank(at, end);
            if (past != at) return past;
        } else if (next.BegunAt(at, end)) {
            return nullptr;
        } else if (own.BegunAt(at, end)) {
            const char* const rest = at + own.Size();
            const char* const past = PastBlank(rest, end);
            if (past == rest) lineBegins();
            return past;
        }
        lineBegins();
    }
    const std::string_view reference = ReferenceOf(*at);
    if (reference.empty()) return at;
    out = std::copy(reference.begin(), reference.end(), out);
    return at + 1;
}

// Copies a run of at most a block and a byte into the page, moving `out` past
// it; returns the first byte not copied. The byte at `to` is `after`, 0 at
// the end of the file.
template <bool kConvert>
const char* CopyRun(char*& out, const char* from, const char* to, char after) {
    if constexpr (kConvert) {
        return platform::ToUtf8Until(from, to, static_cast<unsigned char>(after), out);
    } else {
        // As one block, which may overrun the run in both buffers: their
        // slack takes it, and the next copy overwrites it.
        std::memcpy(out, from, kBlock);
        out += to - from;
        return to;
    }
}

}  // namespace

// A copy asks for more once its scan has reached the limit, all but the last
// byte before it copied or passed over.
static_assert(kLookahead + 1 <= platform::kReadAheadFront, "what is left unread goes in front of the next bytes");

std::span<const EntryCopier::StopFinder> EntryCopier::StopFinders(bool text) {
    return text ? kFastTextStopFinders : kFastStopFinders;
}
const EntryCopier::StopFinder EntryCopier::kFindStopsPlainly = FindStopsPlain;
const EntryCopier::StopFinder EntryCopier::kFindTextStopsPlainly = FindTextStopsPlain;

// The mask of a word holds the bytes of the prefix in it: its low bytes, on a
// processor that stores the first byte of a word lowest.
static_assert(std::endian::native == std::endian::little);

std::string Prefix(long long number) { return std::to_string(number).append(kPrefixEnd); }

void CountUp(std::string& prefix) {
    size_t digit = prefix.size() - kPrefixEnd.size();
    while (digit > 0 && prefix[digit - 1] == '9') prefix[--digit] = '0';
    if (digit == 0) {
        prefix.insert(prefix.begin(), '1');
    } else {
        ++prefix[digit - 1];
    }
}

void NumberPrefix::Take(std::string_view text) {
    m_size = std::min(text.size(), kMaxSize);
    // Each word built in a register and stored whole: words read soon after
    // bytes stored into them would wait for those stores to end.
    uint64_t words[kWords] = {};
    for (size_t w = 0; w < kWords; ++w) {
        const size_t first = w * sizeof(uint64_t);
        const size_t bytesIn = m_size > first ? std::min(m_size - first, sizeof(uint64_t)) : 0;
        for (size_t i = bytesIn; i-- > 0;) words[w] = words[w] << 8 | static_cast<unsigned char>(text[first + i]);
        m_mask[w] = bytesIn == sizeof(uint64_t) ? ~uint64_t{0} : (uint64_t{1} << (8 * bytesIn)) - 1;
    }
    std::memcpy(m_bytes, words, sizeof words);
}

template <bool kText>
void EntryCopier::Start() {
    const std::string_view unread = m_file.Unread();
    m_begin = unread.data();
    m_end = m_begin + unread.size();
    m_limit = m_file.Ended() ? m_end : m_end - std::min(unread.size(), kLookahead);
    ScanFrom<kText>(m_begin);
}

template <bool kText>
void EntryCopier::ScanFrom(const char* at) {
    m_from = m_block = at;
    m_word = kChunk;
    m_stops = StopsOf<kText>(at);
}

template <bool kText>
inline uint64_t EntryCopier::StopsOf(const char* block) {
    if (m_word == kChunk) {
        (kText ? kFastTextStops : kFastStops)(block, m_limit, m_words, kChunk);
        m_word = 0;
    }
    return m_words[m_word++];
}

template <bool kText>
bool EntryCopier::ReadMore() {
    m_file.Take(static_cast<size_t>(m_from - m_begin));
    m_begin = m_from;
    if (m_file.Ended() || (!m_file.ReadMore() && m_file.Failed())) return false;
    Start<kText>();
    return true;
}

bool EntryCopier::SkipTo(const NumberPrefix& first) { return m_asText ? Skip<true>(first) : Skip<false>(first); }

template <bool kText>
bool EntryCopier::Skip(const NumberPrefix& first) {
    if (m_begin == nullptr) Start<kText>();
    for (;;) {
        // The unread bytes may begin in the middle of a line.
        const char* line = m_from;
        if (line[-1] != '\n') line = AfterLineFeed(line, m_limit);
        for (; line < m_limit; line = AfterLineFeed(line, m_limit)) {
            if (first.BegunAt(line, m_end)) {
                ScanFrom<kText>(line);
                return true;
            }
        }
        m_from = std::max(m_from, m_limit);
        if (!ReadMore<kText>()) return false;
    }
}

bool EntryCopier::CopyEntry(const NumberPrefix& own, const NumberPrefix& next) {
    if (m_asText) {
        if (m_begin == nullptr) Start<true>();
        m_lineBegun = false;
        return m_convert ? Copy<true, true>(own, next) : Copy<false, true>(own, next);
    }
    if (m_begin == nullptr) Start<false>();
    return m_convert ? Copy<true, false>(own, next) : Copy<false, false>(own, next);
}

template <bool kConvert, bool kText>
bool EntryCopier::Copy(const NumberPrefix& own, const NumberPrefix& next) {
    PageRoom<kText ? kMostPerTextBlock : kMostPerBlock> out(m_page);
    // As plain text, a line of the entry begins: after its first, with a break.
    const auto lineBegins = [this, &out] {
        if (m_lineBegun) out.next = std::copy_n("<br>", 4, out.next);
        m_lineBegun = true;
    };
    for (;;) {
        // Locals, as the bytes written could otherwise be taken to change them.
        const char* const end = m_end;
        const char* const limit = m_limit;
        const char* from = m_from;
        const char* block = m_block;
        uint64_t stops = m_stops;
        while (block < limit) {
            for (; stops != 0; stops &= stops - 1) {
                const char* const at = block + std::countr_zero(stops);
                if (at < from) continue;                            // passed over with a blank line or a prefix
                from = CopyRun<kConvert>(out.next, from, at, *at);  // a stop ends no character
                if (*at == '\n') {  // without a CR: a blank line goes, another gets its CR
                    if (at[-1] == '\n') {
                        from = at + 1;
                    } else {
                        *out.next++ = '\r';
                    }
                } else if constexpr (kText) {
                    from = AtTextStop(at, end, own, next, lineBegins, out.next);
                    if (from == nullptr) {
                        m_from = at;
                        m_block = block;
                        m_stops = stops;
                        out.Give();
                        return true;
                    }
                } else if (*at == '\r') {  // at a line start
                    from = PastBlank(at, end);
                } else if (next.BegunAt(at, end)) {  // a digit at a line start
                    m_from = from;
                    m_block = block;
                    m_stops = stops;
                    out.Give();
                    return true;
                } else if (own.BegunAt(at, end)) {
                    from = PastBlank(at + own.Size(), end);
                }
            }
            const char* const blockEnd = std::min(block + kBlock, limit);
            if (from < blockEnd) from = CopyRun<kConvert>(out.next, from, blockEnd, blockEnd < end ? *blockEnd : 0);
            out.KeepForBlock();
            block += kBlock;
            stops = StopsOf<kText>(block);
        }
        m_from = from;
        m_block = block;
        m_stops = stops;
        if (!ReadMore<kText>()) {
            out.Give();
            return false;
        }
    }
}

bool EntryCopier::PassEntry(const NumberPrefix& next) { return m_asText ? Pass<true>(next) : Pass<false>(next); }

// The copy's stops without the copy: of them, only a line start can begin
// the next entry, and the entry's own line is the first of them.
template <bool kText>
bool EntryCopier::Pass(const NumberPrefix& next) {
    if (m_begin == nullptr) Start<kText>();
    for (;;) {
        const char* const end = m_end;
        const char* const limit = m_limit;
        const char* block = m_block;
        uint64_t stops = m_stops;
        while (block < limit) {
            for (; stops != 0; stops &= stops - 1) {
                const char* const at = block + std::countr_zero(stops);
                if (at < m_from || at[-1] != '\n' || !next.BegunAt(at, end)) continue;
                m_from = at;
                m_block = block;
                m_stops = stops;
                return true;
            }
            block += kBlock;
            stops = StopsOf<kText>(block);
        }
        m_from = std::max(m_from, limit);
        m_block = block;
        m_stops = stops;
        if (!ReadMore<kText>()) return false;
    }
}

namespace {

// A large CP932 input of a UTF-8 page, converted ahead: its entries are then
// copied as the UTF-8 they have become.
class ConvertedAhead final : public EntrySource {
public:
    ConvertedAhead(std::unique_ptr<platform::Utf8ReadAhead> converted, platform::ReplacingTextWriter& page,
                   EntryCopier::Entries entries)
        : m_converted(std::move(converted)), m_copier(*m_converted, page, EntryCopier::Bytes::AsStored, entries) {}

    bool SkipTo(const NumberPrefix& first) override { return m_copier.SkipTo(first); }
    bool CopyEntry(const NumberPrefix& own, const NumberPrefix& next) override { return m_copier.CopyEntry(own, next); }
    bool PassEntry(const NumberPrefix& next) override { return m_copier.PassEntry(next); }
    bool Failed() const override { return m_copier.Failed(); }

private:
    std::unique_ptr<platform::Utf8ReadAhead> m_converted;
    EntryCopier m_copier;
};

}  // namespace

std::unique_ptr<EntrySource> EntriesOf(platform::TextReader& file, platform::ReplacingTextWriter& page,
                                       EntryCopier::Bytes bytes, EntryCopier::Entries entries) {
    if (bytes == EntryCopier::Bytes::Cp932ToUtf8) {
        if (auto converted = platform::Utf8ReadAhead::Start(file))
            return std::make_unique<ConvertedAhead>(std::move(converted), page, entries);
    }
    return std::make_unique<EntryCopier>(file, page, bytes, entries);
}
