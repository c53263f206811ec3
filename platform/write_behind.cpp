#include "platform/write_behind.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ending_signals.h"
#include "platform/text_buffer.h"

namespace platform {
namespace {

// The thread needs little stack: a small one keeps it within a memory limit.
constexpr size_t kStackSize = 256 * 1024;

// The bytes written between two starts of their writing out: enough for
// the disk to take in large requests.
constexpr size_t kFlushStep = size_t{16} << 20;

// Starts the system writing the file's new bytes to the disk while more are
// made, so that the flush before the file takes its name finds little left
// to do. Only a start: where the system cannot (a pipe, say), that flush
// does it all and tells what failed.
void StartFlush(int fd) { static_cast<void>(::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE)); }

}  // namespace

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

WriteBehind::WriteBehind() {
    for (auto& buffer : m_buffers) buffer = std::make_unique_for_overwrite<char[]>(kBufferSize + kScanSlack);
}

WriteBehind::~WriteBehind() { Finish(); }

void WriteBehind::WriteOut(int fd, const char* data, size_t size) {
    if (m_error.load(std::memory_order_relaxed) == 0 && !WriteAll(fd, data, size))
        m_error.store(errno, std::memory_order_release);
}

void WriteBehind::Hand(int fd, const char* end) {
    const char* const data = Buffer();
    const auto size = static_cast<size_t>(end - data);
    if (!m_running && !Start()) {
        WriteOut(fd, data, size);
        return;
    }
    std::unique_lock lock(m_mutex);
    m_jobs[(m_oldest + m_waiting) % kBuffers] = {fd, data, size};
    if (++m_waiting == kBatch) m_handed.notify_one();
    m_filling = (m_filling + 1) % kBuffers;
    // The next buffer is the oldest handed over while all of them are.
    if (m_waiting == kBuffers) m_written.wait(lock, [this] { return m_waiting <= kBuffers - kBatch; });
}

int WriteBehind::Finish(int fd, const char* end) {
    if (m_running) {
        {
            const std::lock_guard lock(m_mutex);
            m_ending = true;
            m_handed.notify_one();
        }
        ::pthread_join(m_thread, nullptr);
        m_running = false;
        m_ending = false;
        m_unflushed = 0;
    }
    if (end != nullptr) WriteOut(fd, Buffer(), static_cast<size_t>(end - Buffer()));
    return m_error.exchange(0, std::memory_order_acquire);
}

bool StartBufferThread(pthread_t& thread, void* (*run)(void*), void* argument) {
    const EndingSignalsHeld inherited;  // by the new thread, for as long as it lives
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    ::pthread_attr_setstacksize(&attributes, kStackSize);
    const bool started = ::pthread_create(&thread, &attributes, run, argument) == 0;
    ::pthread_attr_destroy(&attributes);
    return started;
}

void EndBufferThread(pthread_t thread, std::mutex& mutex, std::condition_variable& changed, const bool& pending,
                     bool& ending) {
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&pending] { return !pending; });
        ending = true;
        changed.notify_one();
    }
    ::pthread_join(thread, nullptr);
}

bool WriteBehind::Start() {
    m_running = StartBufferThread(m_thread, Run, this);
    return m_running;
}

void* WriteBehind::Run(void* self) {
    static_cast<WriteBehind*>(self)->Serve();
    return nullptr;
}

// Writes the buffers handed over, oldest first, until none is left, then
// waits for a batch of them, or for the end.
void WriteBehind::Serve() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_handed.wait(lock, [this] { return m_waiting >= kBatch || m_ending; });
        if (m_waiting == 0) return;
        while (m_waiting > 0) {
            const Job job = m_jobs[m_oldest];  // kept by the program until it is written
            lock.unlock();
            WriteOut(job.fd, job.data, job.size);
            m_unflushed += job.size;
            if (m_unflushed >= kFlushStep) {
                StartFlush(job.fd);
                m_unflushed = 0;
            }
            lock.lock();
            m_oldest = (m_oldest + 1) % kBuffers;
            if (--m_waiting == kBuffers - kBatch) m_written.notify_one();
        }
    }
}

}  // namespace platform
