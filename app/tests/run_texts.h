#pragma once
// What the tests of whole runs of `vexa --write` share: the messages as the
// program prints them, the arguments of a write of the sample-like inputs,
// and the names that a run leaves in the program's folder.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "tabletag/table_tag.h"

inline std::string Message(int status) { return platform::Utf8(g_pszStatusMsg[status]) + "\n"; }

inline std::string Question() { return Message(TS_OVERWRITE_DECLINED); }

// A message about a file, then the line that names the file and the system's reason.
inline std::string About(int status, const std::string& path, const char* reason) {
    return Message(status) + "vexa: " + path + ": " + reason + "\n";
}

inline std::vector<std::string> Args(int count) {
    return {"--write",  "--count", std::to_string(count), "--question", "questions.txt", "--answer", "answers.txt",
            "--output", "page"};
}

inline const std::vector<std::string> kHomeNames = {"answers.txt", "dat", "page.htm", "questions.txt", "vexa"};
inline const std::vector<std::string> kDatNames = {"init.vexa"};

inline constexpr std::filesystem::perms kReadWriteForAll =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read |
    std::filesystem::perms::group_write | std::filesystem::perms::others_read | std::filesystem::perms::others_write;
