#include "platform/temporary_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/paths.h"

namespace platform {

std::string TemporaryBase() {
    const char* base = std::getenv("TMPDIR");
    std::string folder = base != nullptr && *base == kPathSeparator ? base : "/tmp";
    while (folder.size() > 1 && folder.back() == kPathSeparator) folder.pop_back();
    return folder;
}

// mkdtemp makes the folder with mode 0700 under a name no other run has.
TemporaryFolder::TemporaryFolder() {
    const std::string pattern = TemporaryBase() + kPathSeparator + "vexa-XXXXXX";
    std::string made = pattern;
    if (::mkdtemp(made.data()) == nullptr) {
        m_error = errno;
        m_refused = pattern;
        return;
    }
    m_host = made + kPathSeparator;
    m_removal.Hold(m_host.c_str());
}

TemporaryFolder::~TemporaryFolder() {
    if (!Made()) return;
    m_removal.Clear();
    std::error_code ignored;  // what cannot be removed is left to the system's cleaning
    std::filesystem::remove_all(m_host, ignored);
}

}  // namespace platform
