#pragma once
// What must not outlive the program when a signal ends it: the writers' named
// new files and the program's temporary folders. Each registers its path here
// for as long as it exists; the handler that PrepareForSignals installs
// removes them all, then ends the program as the signal does.

#include <signal.h>

namespace platform {

// Once, at the start: SIGXFSZ is ignored, so that a write beyond the file size
// limit fails as a write; every other signal whose default ends the program
// removes what is registered and then ends it so. A signal ignored from the
// start (nohup, a background job) or handled already (by a sanitizer) stays so.
void PrepareForSignals();

// A path registered for removal, from its creation until it is gone. A file
// is unlinked; a folder loses the files in it, then itself, on a signal and
// also at exit(), which runs no destructor of the stack (as when the window
// system's library ends the program on a lost display). Beyond the slots
// there are, a path is not registered and so not removed.
class RemovedOnSignal {
public:
    enum class Kind { File, Folder };
    explicit RemovedOnSignal(Kind kind) : m_kind(kind) {}
    ~RemovedOnSignal() { Clear(); }
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

    // The path must stay valid until Clear.
    void Hold(const char* path);
    void Clear();

private:
    Kind m_kind;
    int m_slot = -1;
};

// The asynchronous signals that end the program, held back while this lives:
// while a file gets or loses its name and its slot, so that none comes
// between the two, or while a file is rewritten in place.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t m_before;
};

}  // namespace platform
