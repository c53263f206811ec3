#pragma once
// Where a test's temporary files go: $TMPDIR pointed at a scratch folder of
// its own, or at the folder given, for as long as this lives; the value
// before is put back after.

#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "testing/test_files.h"

class TemporaryFolders {
public:
    TemporaryFolders() : m_old(Current()) { Set(m_scratch.Path().c_str()); }
    // Null unsets $TMPDIR.
    explicit TemporaryFolders(const char* tmpDir) : m_old(Current()) { Set(tmpDir); }
    ~TemporaryFolders() { Set(m_old ? m_old->c_str() : nullptr); }
    TemporaryFolders(const TemporaryFolders&) = delete;
    TemporaryFolders& operator=(const TemporaryFolders&) = delete;

    // The scratch folder, when $TMPDIR is that.
    const std::string& Path() const { return m_scratch.Path(); }

private:
    static std::optional<std::string> Current() {
        const char* value = std::getenv("TMPDIR");
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Set(const char* value) {
        if (value != nullptr) {
            ::setenv("TMPDIR", value, 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

    ScratchFolder m_scratch;
    std::optional<std::string> m_old;
};
