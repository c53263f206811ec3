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
    for (auto& buffer : m_buffers) buffer = std::make_unique<char[]>(kBufferSize + kScanSlack);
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
    m_changed.wait(lock, [this] { return !m_pending; });
    m_fd = fd;
    m_data = data;
    m_size = size;
    m_pending = true;
    m_changed.notify_one();
    m_filling ^= 1;  // the other buffer's write ended with the wait above
}

int WriteBehind::Finish(int fd, const char* end) {
    if (m_running) {
        EndBufferThread(m_thread, m_mutex, m_changed, m_pending, m_ending);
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
    auto& behind = *static_cast<WriteBehind*>(self);
    // What to write is set before the job is asked for and kept until it is done.
    ServeBufferJobs(behind.m_mutex, behind.m_changed, behind.m_pending, behind.m_ending, [&behind] {
        behind.WriteOut(behind.m_fd, behind.m_data, behind.m_size);
        behind.m_unflushed += behind.m_size;
        if (behind.m_unflushed >= kFlushStep) {
            StartFlush(behind.m_fd);
            behind.m_unflushed = 0;
        }
    });
    return nullptr;
}

}  // namespace platform
