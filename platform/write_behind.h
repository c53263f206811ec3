#pragma once
// The page writer's buffers, written out on a thread of their own: the system
// copies full buffers into the file while the program fills the next, so
// that the two take about the longer of their times rather than their sum.
// The buffers go out whole and in the order they were handed over; after a
// failed write nothing more is written and its errno is kept. Where no thread
// can be had (a memory limit, say), each buffer is written as it is handed over.

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

namespace platform {

// Writes all of the bytes, as often as the system takes only a part of them.
// False with errno set when a write fails.
bool WriteAll(int fd, const char* data, size_t size);

// Starts a thread for a file's buffers, with a small stack and the signals
// that end the program held back, so that they come to the program's own
// thread alone, as they did before it: that thread holds them back while a
// new file gets or loses its name. False where no thread can be had.
bool StartBufferThread(pthread_t& thread, void* (*run)(void*), void* argument);
// Waits until the thread's job under way (`pending`, under `mutex`) is done,
// then asks it to end (`ending`) and joins it.
void EndBufferThread(pthread_t thread, std::mutex& mutex, std::condition_variable& changed, const bool& pending,
                     bool& ending);

// The loop of such a thread: does `job` each time `pending` is set (under
// `mutex`), then clears it and tells `changed`; returns once `ending` is set
// with no job pending.
template <typename Job>
void ServeBufferJobs(std::mutex& mutex, std::condition_variable& changed, bool& pending, const bool& ending, Job job) {
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [&pending, &ending] { return pending || ending; });
        if (!pending) return;
        lock.unlock();
        job();
        lock.lock();
        pending = false;
        changed.notify_one();
    }
}

class WriteBehind {
public:
    WriteBehind();
    // Waits for the buffers being written, as Finish does.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // The buffer to fill: kBufferSize bytes and kScanSlack more.
    char* Buffer() const { return m_buffers[m_filling].get(); }

    // Hands the bytes of Buffer() up to `end` over to be written to `fd`, and
    // makes the next buffer the one to fill once its own write is done.
    void Hand(int fd, const char* end);

    // Waits until every buffer handed over is written; the thread ends, to be
    // started again by the next Hand. Then writes the bytes of Buffer() up to
    // `end` to `fd` where they are given, in the calling thread, so that a
    // small file needs no thread. Returns Error() and clears it, for the next
    // file.
    int Finish(int fd = -1, const char* end = nullptr);

    // The errno of the first failed write of the buffers written so far; 0
    // when none.
    int Error() const { return m_error.load(std::memory_order_acquire); }

private:
    // Buffers enough that each thread, once it has waited for the other,
    // finds a few to go on with: each wait, and the waking that ends it,
    // then stands for several buffers rather than one.
    static constexpr size_t kBuffers = 6;
    static constexpr size_t kBatch = kBuffers / 2;

    struct Job {
        int fd = -1;
        const char* data = nullptr;
        size_t size = 0;
    };

    bool Start();
    static void* Run(void* self);
    void Serve();
    void WriteOut(int fd, const char* data, size_t size);

    std::unique_ptr<char[]> m_buffers[kBuffers];
    size_t m_filling = 0;
    std::atomic<int> m_error{0};

    // The buffers handed over and not yet written, oldest first, and whether
    // the thread is to end once they are; under m_mutex. The thread sleeps
    // until kBatch of them wait, the program (all of them handed over) until
    // kBatch are free again.
    std::mutex m_mutex;
    std::condition_variable m_handed;
    std::condition_variable m_written;
    Job m_jobs[kBuffers];
    size_t m_oldest = 0;
    size_t m_waiting = 0;
    bool m_ending = false;
    size_t m_unflushed = 0;  // the thread's: written since its writing out began
    pthread_t m_thread{};
    bool m_running = false;
};

}  // namespace platform
