#include "platform/text_reader.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// that the system's copy of the next buffer overlaps the scan of this one.
// Its buffer holds the next bytes at kHistory + kFront, or the end or error
// that came instead.
class ReadAhead {
public:
    ReadAhead(int fd, Bytes buffer) : m_fd(fd), m_buffer(std::move(buffer)) {}
    ~ReadAhead() { Stop(); }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Starts the first read; false where no thread can be had.
    bool Start() {
        m_pending = true;
        m_running = StartBufferThread(m_thread, Run, this);
        return m_running;
    }

    // Waits for the read under way: its count, 0 at the end, -1 with `error`.
    ssize_t Wait(int& error) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_pending; });
        error = m_error;
        return m_got;
    }

    // The buffer read into.
    char* Data() const { return m_buffer.get(); }
    // Gives the buffer read into for `next`, of the same size, which the next
    // read (ReadNext) goes into.
    Bytes Exchange(Bytes next) {
        std::swap(m_buffer, next);
        return next;
    }
    void ReadNext() {
        const std::lock_guard lock(m_mutex);
        m_pending = true;
        m_changed.notify_one();
    }

    // Ends the thread once its read is done; the buffer keeps what it read.
    void Stop() {
        if (!m_running) return;
        EndBufferThread(m_thread, m_mutex, m_changed, m_pending, m_ending);
        m_running = false;
    }

private:
    static void* Run(void* self) {
        auto& ahead = *static_cast<ReadAhead*>(self);
        // The buffer and the results are the caller's again once the job is done.
        ServeBufferJobs(ahead.m_mutex, ahead.m_changed, ahead.m_pending, ahead.m_ending, [&ahead] {
            ahead.m_got = ReadOnce(ahead.m_fd, ahead.m_buffer.get() + kHistory + kFront, kBufferSize - kFront);
            ahead.m_error = ahead.m_got < 0 ? errno : 0;
        });
        return nullptr;
    }

    const int m_fd;
    Bytes m_buffer;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_pending = false;  // a read asked for and not yet done
    bool m_ending = false;
    ssize_t m_got = 0;
    int m_error = 0;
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
    // what it read once it has stopped (a line grew long) is taken from
    // `kept` on. None for a pipe, which is read as the stream it is.
    std::unique_ptr<ReadAhead> readAhead;
    size_t kept = 0;
    ssize_t keptEnd = 0;  // as a read returns: the end of what is kept, 0 or -1
    int keptError = 0;

    Impl() {
        if (!buffer) throw std::bad_alloc();
        Reset();
    }

    // Empty, at the start of a line.
    void Reset() {
        readAhead.reset();
        kept = 0;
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
        if (readAhead != nullptr && kept == 0 && TakeAhead()) return true;
        char* data = buffer.get();
        data[0] = data[begin - 1];
        std::memmove(data + kHistory, data + begin, end - begin);
        end = kHistory + end - begin;
        begin = kHistory;
        if (end - kHistory == capacity && !Grow()) return false;
        const ssize_t got = kept != 0 ? TakeKept() : ReadOnce(fd.Get(), buffer.get() + end, kHistory + capacity - end);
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
        if (kept != 0 || capacity != kBufferSize || fileSize < bytesRead + 2 * kBufferSize) return;
        Bytes spare = Allocate();
        if (spare == nullptr) return;
        readAhead = std::make_unique<ReadAhead>(fd.Get(), std::move(spare));
        if (!readAhead->Start()) readAhead.reset();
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
        kept = kHistory + kFront;
        keptEnd = got > 0 ? static_cast<ssize_t>(kept) + got : got;
        keptError = why;
        return false;
    }

    // As a read into the buffer's room: from the bytes kept of the reads
    // ahead, then the end or error that came after them.
    ssize_t TakeKept() {
        if (keptEnd <= 0) {
            kept = 0;
            errno = keptError;
            readAhead.reset();
            return keptEnd;
        }
        const size_t size = std::min(static_cast<size_t>(keptEnd) - kept, kHistory + capacity - end);
        std::memcpy(buffer.get() + end, readAhead->Data() + kept, size);
        kept += size;
        if (kept == static_cast<size_t>(keptEnd)) {
            kept = 0;
            readAhead.reset();
        }
        return static_cast<ssize_t>(size);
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
