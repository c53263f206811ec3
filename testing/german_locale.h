#pragma once
// Puts the process into a German locale, whose decimal separator is a comma,
// for as long as it lives, so that tests can show a conversion ignores it.

#include <stdlib.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_locale {

class GermanLocale {
public:
    GermanLocale() {
        if (Set()) return;
        // Most machines have no German locale compiled; build one privately.
        m_dir = std::filesystem::temp_directory_path() / ("vexa-locale-" + std::to_string(::getpid()));
        const std::string build =
            "localedef -i de_DE -f UTF-8 '" + (m_dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        std::filesystem::create_directories(m_dir);
        if (std::system(build.c_str()) != 0) return;
        ::setenv("LOCPATH", m_dir.c_str(), 1);
        Set();
    }
    ~GermanLocale() {
        std::setlocale(LC_ALL, "C");
        if (m_dir.empty()) return;
        ::unsetenv("LOCPATH");
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

    // Whether the locale took effect and writes its decimals with a comma.
    bool Active() const { return m_active; }

private:
    bool Set() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                m_active = std::localeconv()->decimal_point[0] == ',';
                return m_active;
            }
        }
        return false;
    }

    std::filesystem::path m_dir;
    bool m_active = false;
};

}  // namespace testing_locale
