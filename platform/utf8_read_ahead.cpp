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
// past them and the scan may read past them: half a read, so that three
// buffers take less memory than two whole ones did.
constexpr size_t kConvertedSize = kBufferSize / 2;
constexpr size_t kAllocated = kStart + kConvertedSize + kUtf8Overrun + kScanSlack;
// A byte that may end a pair: the byte after those read so far is taken to be
// one, so that a lead byte at their end waits for the next read.
constexpr unsigned char kPairing = 0x40;

}  // namespace

std::unique_ptr<Utf8ReadAhead> Utf8ReadAhead::Start(TextReader& cp932) {
    if (cp932.Left() < 2 * kBufferSize) return nullptr;
    std::unique_ptr<Utf8ReadAhead> ahead(new Utf8ReadAhead(cp932));
    ahead->m_running = StartBufferThread(ahead->m_thread, Run, ahead.get());
    if (!ahead->m_running) return nullptr;
    return ahead;
}

Utf8ReadAhead::Utf8ReadAhead(TextReader& cp932) : m_source(cp932) {
    for (auto& buffer : m_buffers) buffer = std::make_unique<char[]>(kAllocated);
    // Nothing unread yet, behind the byte before the reader's unread ones: a
    // line feed or not is all that a scan asks of it, the same in either
    // encoding.
    m_begin = m_end = kStart;
    m_buffers[m_scanned][kStart - kHistory] = cp932.Unread().data()[-1];
}

Utf8ReadAhead::~Utf8ReadAhead() {
    if (!m_running) return;
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
        m_changed.notify_all();
    }
    ::pthread_join(m_thread, nullptr);
}

std::string_view Utf8ReadAhead::Unread() const { return {m_buffers[m_scanned].get() + m_begin, m_end - m_begin}; }

void Utf8ReadAhead::Take(size_t size) { m_begin += size; }

bool Utf8ReadAhead::Ended() const { return m_last && !m_failedAfter; }

bool Utf8ReadAhead::Failed() const { return m_failed; }

bool Utf8ReadAhead::ReadMore() {
    if (m_last) {
        m_failed = m_failedAfter;
        return false;
    }
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_ready > 0; });
    const size_t next = (m_scanned + 1) % kBuffers;
    const size_t unread = m_end - m_begin;
    std::memcpy(m_buffers[next].get() + kStart - unread - kHistory, m_buffers[m_scanned].get() + m_begin - kHistory,
                kHistory + unread);
    const Converted converted = m_converted[next];
    m_scanned = next;  // the buffer scanned until now is free
    --m_ready;
    m_changed.notify_one();
    lock.unlock();
    m_begin = kStart - unread;
    m_end = kStart + converted.size;
    m_last = converted.last;
    m_failedAfter = converted.failed;
    return true;
}

void Utf8ReadAhead::Serve() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_ready < kBuffers - 1 || m_ending; });
        if (m_ending) return;
        const size_t filling = (m_scanned + 1 + m_ready) % kBuffers;
        lock.unlock();
        const Converted converted = Convert(m_buffers[filling].get() + kStart);
        lock.lock();
        m_converted[filling] = converted;
        ++m_ready;
        m_changed.notify_one();
        if (converted.last) return;
    }
}

Utf8ReadAhead::Converted Utf8ReadAhead::Convert(char* const begin) {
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
    Converted converted;
    converted.size = static_cast<size_t>(out - begin);
    converted.failed = m_source.Failed();
    converted.last = converted.failed || (m_source.Ended() && m_source.Unread().empty());
    return converted;
}

void* Utf8ReadAhead::Run(void* self) {
    static_cast<Utf8ReadAhead*>(self)->Serve();
    return nullptr;
}

}  // namespace platform
