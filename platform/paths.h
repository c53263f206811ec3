#pragma once
// Where the program lies and where Vexa keeps its files (dat/ and the pages),
// and the making of folders.

#include <string>
#include <string_view>

namespace platform {

// The host's path separator, which every folder here ends in.
inline constexpr char kPathSeparator = '/';

// Why a folder cannot serve as Vexa's.
enum class FolderProblem {
    None,
    NotFound,  // the system does not say where the program lies
    TooLong,   // the path is longer than the system's limit
    NotCp932,  // the name holds a character CP932 cannot hold
};

struct ProgramFolder {
    std::string host;   // as the system names it (UTF-8), ending in '/'; empty when not found
    std::string cp932;  // the same as the program holds it; empty unless usable
    FolderProblem problem = FolderProblem::None;

    bool Usable() const { return problem == FolderProblem::None; }
};

// The user's home folder (UTF-8): $HOME when it is absolute, else the one the
// system records; empty when neither says.
std::string HomeFolder();

// The folder of the running executable.
ProgramFolder ExecutableFolder();

// Vexa's folder: the executable's folder when it already holds dat/ or the user
// may write there, as for a copy of its own; otherwise, and always for an
// installed copy (in the bin/ of an installation, whose man page or window
// library lies beside that bin/), $XDG_DATA_HOME/vexa/ (~/.local/share/vexa/
// when unset), which the first write makes.
ProgramFolder VexaFolder();

// The host's name (UTF-8) for a CP932 path, as every open, probe, folder and
// rename takes it: HostName, looking for each name in its folder.
std::string HostPath(std::string_view cp932Path);

// Creates the last folder of the path; true also when a folder is there
// already. False, with errno telling why, when it cannot be made.
bool MakeFolder(std::string_view cp932Path);

// Creates every missing folder of the path; errno tells why when it cannot.
bool MakeFolders(std::string_view cp932Path);

}  // namespace platform
