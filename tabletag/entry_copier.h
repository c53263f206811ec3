#pragma once
// Takes the entries of one numbered input file into the page a read buffer at a
// time. Most bytes pass as they are stored; the copy stops only where the page
// may differ from the file: at a line feed without a CR before it, and at a
// line that may be blank or may begin with a number prefix.

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/text_reader.h"
#include "platform/text_writer.h"

// What follows the number in the line that begins an entry.
inline constexpr std::string_view kPrefixEnd = ". ";

// The text that begins the line of entry `number`: "12. ".
std::string Prefix(long long number);

// Turns the prefix of one entry into that of the next by counting up its
// digits, as a conversion for each of a million rows would cost more.
void CountUp(std::string& prefix);

// The prefix of an entry's number ("12. "), compared with the start of a line
// two words at a time. Long enough for the numbers of an int count.
class NumberPrefix {
public:
    static constexpr size_t kMaxSize = 16;

    explicit NumberPrefix(std::string_view text) { Take(text); }

    // Becomes the prefix `text`, in place: a copy of a prefix just made would
    // wait for the stores that made it.
    void Take(std::string_view text);

    size_t Size() const { return m_size; }
    std::string_view Text() const { return {reinterpret_cast<const char*>(m_bytes), m_size}; }

    // Whether the bytes at `at`, of which those before `end` are the file's,
    // begin with the prefix. The kMaxSize bytes at `at` must be readable.
    bool BegunAt(const char* at, const char* end) const {
        uint64_t words[kWords];
        std::memcpy(words, at, sizeof words);
        const uint64_t differ = ((words[0] ^ m_bytes[0]) & m_mask[0]) | ((words[1] ^ m_bytes[1]) & m_mask[1]);
        return differ == 0 && static_cast<size_t>(end - at) >= m_size;
    }

private:
    static constexpr size_t kWords = kMaxSize / sizeof(uint64_t);
    uint64_t m_bytes[kWords] = {};
    uint64_t m_mask[kWords] = {};
    size_t m_size = 0;
};

// The way of one input's entries into the page.
class EntrySource {
public:
    virtual ~EntrySource() = default;

    // Passes over the lines before the first one that begins with `first`,
    // which stays unread. False when the file ends or fails first.
    virtual bool SkipTo(const NumberPrefix& first) = 0;

    // Copies the entry that begins here into the page: its lines as stored, each
    // line feed as CR LF, less `own` where a line begins with it and less the
    // lines that are blank then. Stops before the line that begins with `next`
    // and returns true; false when the file ended first, or failed.
    virtual bool CopyEntry(const NumberPrefix& own, const NumberPrefix& next) = 0;

    // Passes over the entry that begins here as CopyEntry would take it,
    // copying nothing: stops before the line that begins with `next` and
    // returns true; false when the file ended first, or failed.
    virtual bool PassEntry(const NumberPrefix& next) = 0;

    // Whether the file could not be read as far as the copy went.
    virtual bool Failed() const = 0;
};

// The bytes of the entries go into the page as they are stored, or converted
// from CP932 into UTF-8: a CP932 character never holds a line feed, a CR, a
// digit, a full stop or a blank, so the stops are the same in both encodings.
// Entries taken as plain text stop too at every line start and at each of
// < > & ", which no character of either encoding holds either: those become
// their references, and each line of an entry after its first begins with <br>.
class EntryCopier final : public EntrySource {
public:
    enum class Bytes { AsStored, Cp932ToUtf8 };
    enum class Entries { AsMarkup, AsText };

    EntryCopier(platform::ScanSource& file, platform::ReplacingTextWriter& page, Bytes bytes = Bytes::AsStored,
                Entries entries = Entries::AsMarkup)
        : m_file(file), m_page(page), m_convert(bytes == Bytes::Cp932ToUtf8), m_asText(entries == Entries::AsText) {}

    bool SkipTo(const NumberPrefix& first) override;
    bool CopyEntry(const NumberPrefix& own, const NumberPrefix& next) override;
    bool PassEntry(const NumberPrefix& next) override;
    bool Failed() const override { return m_file.Failed(); }

    // The stops of `count` blocks of 64 bytes from `block`, one word each,
    // lowest bit first; the bytes from `limit` on have none. `block[-1]` and
    // the 64 bytes of every block before `limit` must be readable. Shown for
    // the tests, which hold each that this processor runs (the first is the
    // one in use) to the plain one, byte by byte: of any entry, and of
    // entries taken as plain text (`text`).
    using StopFinder = void (*)(const char* block, const char* limit, uint64_t* words, size_t count);
    static std::span<const StopFinder> StopFinders(bool text = false);
    static const StopFinder kFindStopsPlainly;
    static const StopFinder kFindTextStopsPlainly;

private:
    template <bool kText>
    bool Skip(const NumberPrefix& first);
    template <bool kConvert, bool kText>
    bool Copy(const NumberPrefix& own, const NumberPrefix& next);
    template <bool kText>
    bool Pass(const NumberPrefix& next);
    // Takes in the reader's unread bytes and scans them from their start.
    template <bool kText>
    void Start();
    // Scans from `at` on, in blocks of 64 bytes.
    template <bool kText>
    void ScanFrom(const char* at);
    // The stops of the block after the one asked before.
    template <bool kText>
    uint64_t StopsOf(const char* block);
    // Gives the bytes passed back to the reader and takes in what follows.
    // False when nothing follows: the file has ended, or failed.
    template <bool kText>
    bool ReadMore();

    // The stops of the blocks ahead are found a chunk of blocks at a time.
    static constexpr size_t kChunk = 16;

    platform::ScanSource& m_file;
    platform::ReplacingTextWriter& m_page;
    bool m_convert;
    bool m_asText;
    bool m_lineBegun = false;  // as plain text: a line of the entry being copied has begun
    // The unread bytes in the reader's buffer, taken in by Start.
    const char* m_begin = nullptr;
    const char* m_end = nullptr;
    // Where the scan ends: the end, less the bytes that a stop near it looks
    // at, unless the file has ended.
    const char* m_limit = nullptr;
    // The first byte neither copied nor passed over, the block being scanned
    // and the stops in it that are still ahead.
    const char* m_from = nullptr;
    const char* m_block = nullptr;
    uint64_t m_stops = 0;
    uint64_t m_words[kChunk] = {};
    size_t m_word = kChunk;  // the next of m_words to give
};

// The entries of `file` as they go into the page: as stored, or converted
// from CP932, a large file's on a thread of its own ahead of the copy.
std::unique_ptr<EntrySource> EntriesOf(platform::TextReader& file, platform::ReplacingTextWriter& page,
                                       EntryCopier::Bytes bytes,
                                       EntryCopier::Entries entries = EntryCopier::Entries::AsMarkup);
