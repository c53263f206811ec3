#pragma once
// A folder of the program's own for files that live only while it runs, such as
// a page shown in the browser: made new, entered by the user alone, and gone
// with all it holds when its owner is.

#include <string>

namespace platform {

class TemporaryFolder {
public:
    // Makes the folder in $TMPDIR, or /tmp when that is unset or not absolute.
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    bool Made() const { return !m_host.empty(); }
    // As the system names it (UTF-8), ending in '/'; empty when it could not be made.
    const std::string& Host() const { return m_host; }

private:
    std::string m_host;
};

}  // namespace platform
