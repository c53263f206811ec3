#pragma once
// A folder of the program's own for files that live only while it runs, such as
// a page shown in the browser: made new, entered by the user alone, and gone
// with all it holds when its owner is, when a signal ends the program, or at
// exit().

#include <string>

#include "platform/ending_signals.h"

namespace platform {

// $TMPDIR, or /tmp when that is unset or not absolute; without a final '/'.
std::string TemporaryBase();

class TemporaryFolder {
public:
    // Makes the folder in TemporaryBase().
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    bool Made() const { return !m_host.empty(); }
    // As the system names it (UTF-8), ending in '/'; empty when it could not be made.
    const std::string& Host() const { return m_host; }
    // When it could not be made: the folder that was to be made, its unique
    // part still "XXXXXX", and the system's error (errno); else empty and 0.
    const std::string& Refused() const { return m_refused; }
    int Error() const { return m_error; }

private:
    std::string m_host;
    std::string m_refused;
    int m_error = 0;
    RemovedOnSignal m_removal{RemovedOnSignal::Kind::Folder};
};

}  // namespace platform
