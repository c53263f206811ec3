#include "platform/utf8_read_ahead.h"

#include <algorithm>
#include <cstring>

#include "platform/cp932.h"
#include "platform/text_buffer.h"
#include "platform/write_behind.h"

namespace platform {
namespace {

// The byte before the unread ones, kept in front of them.
constexpr size_t kHistory = 1;
// Where a buffer's converted bytes begin, after room for what is left unread.
constexpr size_t kStart = kHistory + kReadAheadFront;
// The converted bytes a buffer takes, and the room the conversion may run
// past them and the scan may read past them.
constexpr size_t kConvertedSize = kBufferSize;
constexpr size_t kAllocated = kStart + kConvertedSize + kUtf8Overrun + kScanSlack;
// A byte that may end a pair: the byte after those read so far is taken to be
// one, so that a lead byte at their end waits for the next read.
constexpr unsigned char kPairing = 0x40;

}  // namespace

std::unique_ptr<Utf8ReadAhead> Utf8ReadAhead::Start(TextReader& cp932) {
    if (cp932.Left() < 2 * kBufferSize) return nullptr;
    std::unique_ptr<Utf8ReadAhead> ahead(new Utf8ReadAhead(cp932));
    ahead->m_pending = true;
    ahead->m_running = StartBufferThread(ahead->m_thread, Run, ahead.get());
    if (!ahead->m_running) return nullptr;
    return ahead;
}

Utf8ReadAhead::Utf8ReadAhead(TextReader& cp932) : m_source(cp932) {
    for (auto& buffer : m_buffers) buffer = std::make_unique<char[]>(kAllocated);
    // Nothing unread yet, behind the byte before the reader's unread ones: a
    // line feed or not is all that a scan asks of it, the same in either
    // encoding.
    m_current = m_buffers[0].get();
    m_begin = m_end = kStart;
    m_current[kStart - kHistory] = cp932.Unread().data()[-1];
}

Utf8ReadAhead::~Utf8ReadAhead() {
    if (m_running) EndBufferThread(m_thread, m_mutex, m_changed, m_pending, m_ending);
}

std::string_view Utf8ReadAhead::Unread() const { return {m_current + m_begin, m_end - m_begin}; }

void Utf8ReadAhead::Take(size_t size) { m_begin += size; }

bool Utf8ReadAhead::Ended() const { return m_last && !m_failedAfter; }

bool Utf8ReadAhead::Failed() const { return m_failed; }

bool Utf8ReadAhead::ReadMore() {
    if (m_last) {
        m_failed = m_failedAfter;
        return false;
    }
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_pending; });
    char* const next = m_buffers[m_filling].get();
    const size_t unread = m_end - m_begin;
    std::memcpy(next + kStart - unread - kHistory, m_current + m_begin - kHistory, kHistory + unread);
    m_current = next;
    m_begin = kStart - unread;
    m_end = kStart + m_converted.size;
    m_last = m_converted.last;
    m_failedAfter = m_converted.failed;
    if (!m_last) {
        m_filling ^= 1;  // the buffer just given up
        m_pending = true;
        m_changed.notify_one();
    }
    return true;
}

void Utf8ReadAhead::Convert() {
    char* const begin = m_buffers[m_filling].get() + kStart;
    char* out = begin;
    for (;;) {
        // Three bytes of UTF-8 at most for each byte, and room for a pair.
        const size_t room = static_cast<size_t>(begin + kConvertedSize - out) / 3;
        if (room < 2) break;
        const std::string_view bytes = m_source.Unread();
        const size_t size = std::min(bytes.size(), room);
        const bool whole = size == bytes.size();
        const auto after = static_cast<unsigned char>(!whole ? bytes[size] : m_source.Ended() ? 0 : kPairing);
        const char* const done = ToUtf8Until(bytes.data(), bytes.data() + size, after, out);
        m_source.Take(static_cast<size_t>(done - bytes.data()));
        if (!whole) continue;
        // At the end the last byte went too; else the next bytes are read.
        if (m_source.Ended() || (!m_source.ReadMore() && m_source.Failed())) break;
    }
    m_converted.size = static_cast<size_t>(out - begin);
    m_converted.failed = m_source.Failed();
    m_converted.last = m_converted.failed || (m_source.Ended() && m_source.Unread().empty());
}

void* Utf8ReadAhead::Run(void* self) {
    auto& ahead = *static_cast<Utf8ReadAhead*>(self);
    ServeBufferJobs(ahead.m_mutex, ahead.m_changed, ahead.m_pending, ahead.m_ending, [&ahead] { ahead.Convert(); });
    return nullptr;
}

}  // namespace platform
