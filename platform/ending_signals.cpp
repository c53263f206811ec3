#include "platform/ending_signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

// The registered paths, for the signal handler to remove: files first, then
// folders, each slot held by one RemovedOnSignal.
constexpr int kFileSlots = 8;
constexpr int kFolderSlots = 4;
std::atomic<const char*> g_files[kFileSlots];
std::atomic<const char*> g_folders[kFolderSlots];
static_assert(std::atomic<const char*>::is_always_lock_free, "the signal handler may read the slots");

std::atomic<const char*>* SlotsOf(RemovedOnSignal::Kind kind) {
    return kind == RemovedOnSignal::Kind::File ? g_files : g_folders;
}
int SlotCount(RemovedOnSignal::Kind kind) { return kind == RemovedOnSignal::Kind::File ? kFileSlots : kFolderSlots; }

// Every signal whose default ends the program, but SIGXFSZ, which is ignored;
// the first ones are raised by the program's own faults and are never held
// back. SIGKILL and SIGSTOP cannot be caught.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};
constexpr int kAsynchronousSignals[] = {SIGTERM, SIGINT,    SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,   SIGPIPE,
                                        SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGSTKFLT, SIGPWR};

// The asynchronous ones with the real-time signals, which end the program too.
sigset_t AsynchronousSignals() {
    sigset_t set;
    ::sigemptyset(&set);
    for (const int number : kAsynchronousSignals) ::sigaddset(&set, number);
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) ::sigaddset(&set, number);
    return set;
}

// Async-signal-safe: the folder's own files, then the folder. Entries are
// read again after each removal round, as removing may move what is left.
void EmptyAndRemove(const char* folder) {
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        alignas(dirent64) char entries[4096];
        for (bool removed = true; removed;) {
            removed = false;
            ::lseek(fd, 0, SEEK_SET);
            for (ssize_t got; (got = ::getdents64(fd, entries, sizeof entries)) > 0;) {
                for (ssize_t at = 0; at < got;) {
                    const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
                    at += entry->d_reclen;
                    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
                    removed = ::unlinkat(fd, entry->d_name, 0) == 0 || removed;
                }
            }
        }
        ::close(fd);
    }
    ::rmdir(folder);
}

void RemoveRegistered() {
    for (const std::atomic<const char*>& slot : g_files) {
        if (const char* name = slot.load()) ::unlink(name);
    }
    for (const std::atomic<const char*>& slot : g_folders) {
        if (const char* name = slot.load()) EmptyAndRemove(name);
    }
}

// The disposition is back to the default when this runs.
void RemoveRegisteredAndEnd(int number) {
    RemoveRegistered();
    ::raise(number);
}

// The process that registered the clean-up at exit: a child forked from it
// leaves the folders to their owner.
pid_t g_folderOwner = 0;

// exit() ends the program without the destructors of the stack.
void RemoveFoldersAtExit() {
    if (::getpid() != g_folderOwner) return;
    for (std::atomic<const char*>& slot : g_folders) {
        if (const char* name = slot.exchange(nullptr)) EmptyAndRemove(name);
    }
}

void CatchUnlessTaken(int number, const struct sigaction& action) {
    struct sigaction before {};
    if (::sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_DFL) {
        ::sigaction(number, &action, nullptr);
    }
}

}  // namespace

void RemovedOnSignal::Hold(const char* path) {
    Clear();
    if (m_kind == Kind::Folder) {
        static std::once_flag registered;
        std::call_once(registered, [] {
            g_folderOwner = ::getpid();
            std::atexit(RemoveFoldersAtExit);
        });
    }
    std::atomic<const char*>* slots = SlotsOf(m_kind);
    for (int i = 0; i < SlotCount(m_kind); ++i) {
        const char* empty = nullptr;
        if (slots[i].compare_exchange_strong(empty, path)) {
            m_slot = i;
            return;
        }
    }
}

void RemovedOnSignal::Clear() {
    if (m_slot >= 0) SlotsOf(m_kind)[m_slot].store(nullptr);
    m_slot = -1;
}

EndingSignalsHeld::EndingSignalsHeld() {
    const sigset_t ending = AsynchronousSignals();
    ::pthread_sigmask(SIG_BLOCK, &ending, &m_before);
}

EndingSignalsHeld::~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &m_before, nullptr); }

void PrepareForSignals() {
    ::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = RemoveRegisteredAndEnd;
    // Back to the default on entry and not held back, so that the raise in
    // the handler ends the program at once.
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    ::sigemptyset(&action.sa_mask);
    for (const int number : kFaultSignals) CatchUnlessTaken(number, action);
    for (const int number : kAsynchronousSignals) CatchUnlessTaken(number, action);
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) CatchUnlessTaken(number, action);
}

}  // namespace platform
