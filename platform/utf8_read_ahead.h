#pragma once
// A CP932 text converted into UTF-8 on a thread of its own, a buffer ahead of
// the scan that takes it: the conversion of a large input of a UTF-8 page
// would otherwise take most of the page's time on the program's one thread.
// The bytes, and the end or read error after them, come as a scan of the
// converted text would find them; an error the thread meets beyond what is
// taken is told only once the scan asks for the bytes after it.

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/text_reader.h"

namespace platform {

class Utf8ReadAhead final : public ScanSource {
public:
    // Converts the unread bytes of `cp932` and all that follows them; the
    // reader is this one's until it is gone, and then holds the read error,
    // if one came. Nothing where less than two buffers are left to read (a
    // small file, or a pipe) or no thread can be had: the caller converts
    // as it goes, as it costs less there.
    static std::unique_ptr<Utf8ReadAhead> Start(TextReader& cp932);
    // Waits for the conversion under way.
    ~Utf8ReadAhead() override;
    Utf8ReadAhead(const Utf8ReadAhead&) = delete;
    Utf8ReadAhead& operator=(const Utf8ReadAhead&) = delete;

    std::string_view Unread() const override;
    void Take(size_t size) override;
    // At most kReadAheadFront bytes may be left unread.
    bool ReadMore() override;
    bool Ended() const override;
    bool Failed() const override;

private:
    explicit Utf8ReadAhead(TextReader& cp932);
    static void* Run(void* self);
    // The thread's: converts into the buffer to fill until it is full or the
    // text has ended or failed.
    void Convert();

    // What a conversion left in its buffer.
    struct Converted {
        size_t size = 0;
        bool last = false;    // nothing comes after it
        bool failed = false;  // because the read failed
    };

    TextReader& m_source;
    std::unique_ptr<char[]> m_buffers[2];
    // The scan's: the buffer it takes from, its unread bytes, and whether
    // they are the last.
    char* m_current = nullptr;
    size_t m_begin = 0;
    size_t m_end = 0;
    bool m_last = false;
    bool m_failedAfter = false;
    bool m_failed = false;

    // The buffer the thread fills and what it left there, and whether it is
    // to end; under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_filling = 1;
    Converted m_converted;
    bool m_pending = false;
    bool m_ending = false;
    pthread_t m_thread{};
    bool m_running = false;
};

}  // namespace platform
