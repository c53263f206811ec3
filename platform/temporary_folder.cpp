#include "platform/temporary_folder.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/paths.h"

namespace platform {
namespace {

std::string TemporaryBase() {
    const char* base = std::getenv("TMPDIR");
    std::string folder = base != nullptr && *base == kPathSeparator ? base : "/tmp";
    while (folder.size() > 1 && folder.back() == kPathSeparator) folder.pop_back();
    return folder;
}

}  // namespace

// mkdtemp makes the folder with mode 0700 under a name no other run has.
TemporaryFolder::TemporaryFolder() {
    std::string pattern = TemporaryBase() + kPathSeparator + "vexa-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) m_host = pattern + kPathSeparator;
}

TemporaryFolder::~TemporaryFolder() {
    if (!Made()) return;
    std::error_code ignored;  // what cannot be removed is left to the system's cleaning
    std::filesystem::remove_all(m_host, ignored);
}

}  // namespace platform
