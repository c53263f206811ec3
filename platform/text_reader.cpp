#include "platform/text_reader.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/file_descriptor.h"
#include "platform/paths.h"
#include "platform/write_behind.h"

namespace platform {
namespace {

// The bytes whose line feeds are looked for at once.
constexpr size_t kBlock = 64;
static_assert(kScanSlack >= kBlock, "a block read at the last byte stays in the buffer");

// How many open readers read the file that is the standard input.
int g_standardInputReaders = 0;

bool IsStandardInput(const struct stat& file) {
    struct stat input {};
    return ::fstat(STDIN_FILENO, &input) == 0 && input.st_dev == file.st_dev && input.st_ino == file.st_ino;
}

}  // namespace

// One compare a block finds every line end in it, where a search of its own
// for each short line would cost far more.
uint64_t LineFeedBits(const char* p, size_t valid) {
    uint64_t bits = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const auto found = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
        bits |= static_cast<uint64_t>(found) << (16 * i);
    }
#else
    for (size_t i = 0; i < kBlock; ++i) bits |= static_cast<uint64_t>(p[i] == '\n') << i;
#endif
    return valid < kBlock ? bits & ((uint64_t{1} << valid) - 1) : bits;
}

// realloc, not a vector: a large block's pages are moved, not copied, as it
// grows, so a long line costs about its own size.
struct FreeBytes {
    void operator()(char* bytes) const { std::free(bytes); }
};
using Bytes = std::unique_ptr<char, FreeBytes>;

namespace {

// The byte before the unread ones, kept in front of them.
constexpr size_t kHistory = 1;
constexpr size_t kFront = kReadAheadFront;
constexpr size_t kAllocated = kHistory + kBufferSize + kScanSlack;

Bytes Allocate() { return Bytes(static_cast<char*>(std::calloc(kAllocated, 1))); }

// A read that goes on until it is not cut short by a signal: the count, or
// -1 with errno set.
ssize_t ReadOnce(int fd, char* into, size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, into, size);
        if (got >= 0 || errno != EINTR) return got;
    }
}

}  // namespace

// Reads a regular file ahead on a thread of its own, a buffer at a time, so
// that the system's copy of the next buffers overlaps the scan of this one.
// Each of its buffers holds bytes of the file at kHistory + kFront, or the end
// or error that came instead, in the order of the file. The thread reads
// until every buffer is full and then sleeps until all have been taken: the
// scan, far slower than a read, then wakes it once for each kSlots buffers.
class ReadAhead {
public:
    static constexpr size_t kSlots = 2;

    explicit ReadAhead(int fd) : m_fd(fd) {}
    ~ReadAhead() { Stop(); }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Starts the first reads, into the buffers given; false where no thread
    // can be had.
    bool Start(Bytes (&buffers)[kSlots]) {
        for (size_t i = 0; i < kSlots; ++i) m_slots[i].buffer = std::move(buffers[i]);
        m_asked = kSlots;
        m_running = StartBufferThread(m_thread, Run, this);
        return m_running;
    }

    // Waits for the oldest read: its count, 0 at the end, -1 with `error`.
    ssize_t Wait(int& error) {
        std::unique_lock lock(m_mutex);
        m_read.wait(lock, [this] { return m_filled > 0; });
        error = m_slots[m_oldest].error;
        return m_slots[m_oldest].got;
    }

    // The buffer of the oldest read.
    char* Data() const { return m_slots[m_oldest].buffer.get(); }
    // Gives the buffer of the oldest read for `next`, of the same size, which
    // a later read (ReadNext) goes into.
    Bytes Exchange(Bytes next) {
        std::swap(m_slots[m_oldest].buffer, next);
        return next;
    }
    // Passes the oldest read, its buffer to be read into after the others.
    void ReadNext() {
        const std::lock_guard lock(m_mutex);
        m_oldest = (m_oldest + 1) % kSlots;
        --m_filled;
        if (++m_asked == kSlots) m_asking.notify_one();
    }

    // Ends the thread once its read under way is done; the buffers keep
    // what was read.
    void Stop() {
        if (!m_running) return;
        {
            const std::lock_guard lock(m_mutex);
            m_ending = true;
            m_asking.notify_one();
        }
        ::pthread_join(m_thread, nullptr);
        m_running = false;
    }

    // Once stopped: the bytes read and not passed, oldest first, as reads
    // into `into` would give them (`got`, errno set where it is -1). False
    // once none are left: the next bytes are then the file's.
    bool Drain(char* into, size_t room, ssize_t& got) {
        if (m_filled == 0) return false;
        const Slot& slot = m_slots[m_oldest];
        if (slot.got <= 0) {
            errno = slot.error;
            got = slot.got;
            return true;
        }
        const size_t size = std::min(static_cast<size_t>(slot.got) - m_drained, room);
        std::memcpy(into, slot.buffer.get() + kHistory + kFront + m_drained, size);
        m_drained += size;
        if (m_drained == static_cast<size_t>(slot.got)) {
            m_drained = 0;
            m_oldest = (m_oldest + 1) % kSlots;
            --m_filled;
        }
        got = static_cast<ssize_t>(size);
        return true;
    }

private:
    struct Slot {
        Bytes buffer;
        ssize_t got = 0;
        int error = 0;
    };

    static void* Run(void* self) {
        static_cast<ReadAhead*>(self)->Serve();
        return nullptr;
    }

    // Reads into the buffers asked for, in turn, then waits until all are.
    void Serve() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_asking.wait(lock, [this] { return m_asked == kSlots || m_ending; });
            while (m_asked > 0 && !m_ending) {
                Slot& slot = m_slots[(m_oldest + m_filled) % kSlots];  // the scan's again once filled
                lock.unlock();
                slot.got = ReadOnce(m_fd, slot.buffer.get() + kHistory + kFront, kBufferSize - kFront);
                slot.error = slot.got < 0 ? errno : 0;
                lock.lock();
                ++m_filled;
                --m_asked;
                m_read.notify_one();
            }
            if (m_ending) return;
        }
    }

    const int m_fd;
    Slot m_slots[kSlots];
    // The buffers read and not passed, from m_oldest on, then those asked
    // for; under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_asking;
    std::condition_variable m_read;
    size_t m_oldest = 0;
    size_t m_filled = 0;
    size_t m_asked = 0;
    bool m_ending = false;
    size_t m_drained = 0;  // of the oldest read, once stopped
    pthread_t m_thread{};
    bool m_running = false;
};

struct TextReader::Impl {
    Descriptor fd;
    // The history byte, the bytes read, and slack that a scan may look at.
    Bytes buffer = Allocate();
    size_t capacity = kBufferSize;
    size_t begin = kHistory;  // where the next line starts
    size_t end = kHistory;
    size_t blockStart = 0;   // the block that lineFeeds describes
    uint64_t lineFeeds = 0;  // its line feeds
    bool blockValid = false;
    bool ended = false;
    bool failed = false;
    int error = 0;
    // The bytes that a regular file held at its open and those read of it;
    // they tell how far a line can still grow.
    size_t fileSize = 0;
    size_t bytesRead = 0;
    bool standardInput = false;
    // The next bytes of a large regular file, read while the scan goes on;
    // once it has stopped (a line grew long), what it read is taken first
    // (`draining`). None for a pipe, which is read as the stream it is.
    std::unique_ptr<ReadAhead> readAhead;
    bool draining = false;

    Impl() {
        if (!buffer) throw std::bad_alloc();
        Reset();
    }

    // Empty, at the start of a line.
    void Reset() {
        readAhead.reset();
        draining = false;
        buffer.get()[0] = '\n';
        begin = end = kHistory;
        blockValid = ended = failed = false;
        error = 0;
        fileSize = bytesRead = 0;
        if (standardInput) --g_standardInputReaders;
        standardInput = false;
    }

    bool Fail(int why) {
        failed = true;
        error = why;
        return false;
    }

    // The first line feed at or after `from`, or end when there is none.
    size_t FindLineFeed(size_t from) {
        for (;;) {
            if (blockValid && from >= blockStart && from - blockStart < kBlock) {
                const uint64_t ahead = lineFeeds >> (from - blockStart);
                if (ahead != 0) return from + static_cast<size_t>(std::countr_zero(ahead));
                from = blockStart + kBlock;
            }
            if (from >= end) return end;
            blockStart = from;
            lineFeeds = LineFeedBits(buffer.get() + from, end - from);
            blockValid = true;
        }
    }

    // Room for a line that fills the buffer: half as much again, or what the
    // rest of a regular file holds where that is less, and a byte to find its
    // end by. False when there is no memory for it.
    bool Grow() {
        const size_t rest = fileSize > bytesRead ? fileSize - bytesRead : 0;
        const size_t more = rest > 0 && rest < capacity / 2 ? rest + 1 : capacity / 2;
        char* grown = static_cast<char*>(std::realloc(buffer.get(), kHistory + capacity + more + kScanSlack));
        if (grown == nullptr) return Fail(ENOMEM);
        static_cast<void>(buffer.release());
        buffer.reset(grown);
        std::memset(grown + kHistory + capacity, 0, more + kScanSlack);
        capacity += more;
        return true;
    }

    // Moves the unread bytes, and the one before them, to the front, grows
    // the buffer when a line fills it, and reads more behind them. False at
    // the end of the file or on an error.
    bool Refill() {
        blockValid = false;
        if (readAhead != nullptr && !draining && TakeAhead()) return true;
        char* data = buffer.get();
        data[0] = data[begin - 1];
        std::memmove(data + kHistory, data + begin, end - begin);
        end = kHistory + end - begin;
        begin = kHistory;
        if (end - kHistory == capacity && !Grow()) return false;
        const ssize_t got = ReadOn(buffer.get() + end, kHistory + capacity - end);
        if (got > 0) {
            end += static_cast<size_t>(got);
            bytesRead += static_cast<size_t>(got);
            StartAhead();
            return true;
        }
        if (got == 0) {
            ended = true;
            return false;
        }
        return Fail(errno);
    }

    // Once a read has filled the buffer and more of a regular file is to
    // come, the reads go on ahead; a small file starts no thread.
    void StartAhead() {
        if (readAhead != nullptr || capacity != kBufferSize || fileSize < bytesRead + 2 * kBufferSize) return;
        Bytes spares[ReadAhead::kSlots];
        for (Bytes& spare : spares) {
            spare = Allocate();
            if (spare == nullptr) return;
        }
        readAhead = std::make_unique<ReadAhead>(fd.Get());
        if (!readAhead->Start(spares)) readAhead.reset();
    }

    // The bytes read ahead behind the unread ones, the buffers changing
    // places. False when they cannot (the unread bytes are too many for the
    // room in front, or the buffer has grown for a long line): then the
    // reads go on here, from what was read ahead.
    bool TakeAhead() {
        int why = 0;
        const ssize_t got = readAhead->Wait(why);
        const size_t unread = end - begin;
        if (got > 0 && unread <= kFront && capacity == kBufferSize) {
            char* const next = readAhead->Data();
            char* const at = next + kHistory + kFront - unread;
            std::memcpy(at - kHistory, buffer.get() + begin - kHistory, kHistory + unread);
            buffer = readAhead->Exchange(std::move(buffer));
            begin = kHistory + kFront - unread;
            end = kHistory + kFront + static_cast<size_t>(got);
            bytesRead += static_cast<size_t>(got);
            readAhead->ReadNext();
            return true;
        }
        readAhead->Stop();
        draining = true;
        return false;
    }

    // A read into the buffer's room: of what was read ahead while any is
    // left, then of the file.
    ssize_t ReadOn(char* into, size_t room) {
        if (draining) {
            ssize_t got = 0;
            if (readAhead->Drain(into, room, got)) return got;
            draining = false;
            readAhead.reset();
        }
        return ReadOnce(fd.Get(), into, room);
    }

    std::string_view Take(size_t length, size_t next) {
        const std::string_view line(buffer.get() + begin, length);
        begin = next;
        return line;
    }
};

TextReader::TextReader() : m_impl(std::make_unique<Impl>()) {}
TextReader::~TextReader() { Close(); }

bool TextReader::Open(std::string_view cp932Path, Kinds kinds) {
    Close();
    Impl& in = *m_impl;
    const std::string host = HostPath(cp932Path);
    const bool pipes = kinds == Kinds::RegularOrPipe;
    // Only a FIFO's open waits, for its writer: any other file opens at once,
    // even one that became a FIFO in between, which then reads as it stands.
    struct stat info {};
    const bool fifo = pipes && ::stat(host.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
    in.fd = OpenKind(host, O_RDONLY | (fifo ? 0 : O_NONBLOCK), pipes ? IsReadable : IsRegular, info, in.error);
    if (!in.fd.IsOpen()) return false;
    if (!fifo) ::fcntl(in.fd.Get(), F_SETFL, ::fcntl(in.fd.Get(), F_GETFL) & ~O_NONBLOCK);
    if (S_ISREG(info.st_mode)) {
        in.fileSize = static_cast<size_t>(info.st_size);
        ::posix_fadvise(in.fd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    in.standardInput = IsStandardInput(info);
    if (in.standardInput) ++g_standardInputReaders;
    return true;
}

bool TextReader::IsOpen() const { return m_impl->fd.IsOpen(); }

void TextReader::Close() {
    m_impl->readAhead.reset();  // before the file it reads goes
    m_impl->fd.Close();
    m_impl->Reset();
}

bool TextReader::ReadLine(std::string& line) {
    std::string_view view;
    const bool read = ReadLine(view);
    line.assign(view);
    return read;
}

bool TextReader::ReadLine(std::string_view& line) {
    Impl& in = *m_impl;
    line = {};
    if (!in.fd.IsOpen() || in.failed) return false;
    size_t from = in.begin;
    for (;;) {
        const size_t at = in.FindLineFeed(from);
        if (at < in.end) {
            // A CR before the LF goes: the LF moves into its place. The line is
            // whole in the buffer here, so a CR read before its LF is found too.
            // Computed without a branch, as CR LF and LF lines may alternate.
            char* const data = in.buffer.get();
            const size_t cr = data[at > in.begin ? at - 1 : at] == '\r' ? 1 : 0;
            data[at - cr] = '\n';
            line = in.Take(at + 1 - cr - in.begin, at + 1);
            return true;
        }
        const size_t scanned = in.end - in.begin;
        if (in.ended || !in.Refill()) {
            if (in.failed || in.begin == in.end) return false;
            line = in.Take(in.end - in.begin, in.end);  // the last line, without a line feed
            return true;
        }
        from = in.begin + scanned;
    }
}

bool TextReader::Failed() const { return m_impl->failed; }

int TextReader::Error() const { return m_impl->error; }

std::string_view TextReader::Unread() const {
    const Impl& in = *m_impl;
    return {in.buffer.get() + in.begin, in.end - in.begin};
}

void TextReader::Take(size_t size) { m_impl->begin += size; }

void TextReader::TakeMark(size_t size) {
    Impl& in = *m_impl;
    in.begin += size;
    in.buffer.get()[in.begin - 1] = '\n';
}

bool TextReader::ReadMore() {
    Impl& in = *m_impl;
    return in.fd.IsOpen() && !in.ended && !in.failed && in.Refill();
}

bool TextReader::Ended() const { return m_impl->ended; }

size_t TextReader::Left() const {
    const Impl& in = *m_impl;
    return in.fileSize > in.bytesRead ? in.fileSize - in.bytesRead : 0;
}

bool StandardInputIsTaken() { return g_standardInputReaders > 0; }

}  // namespace platform
