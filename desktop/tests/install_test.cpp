// Vexa as installed: `cmake --install` into a folder of its own (DESTDIR) and
// the Debian packages unpacked, each file where desktops look for it; the
// installed program run by a user who may not write there, who finds the page
// and the settings in the data folder of their own, the installation untouched.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testing/test_files.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kInputs[] = {"questions.txt", "answers.txt"};

struct Outcome {
    int status;  // -1 when the program did not exit by itself
    std::string out;
    std::string err;
};

// A file's kind, size, mode and time of change: what an untouched tree keeps.
using Tree = std::map<std::string, std::string>;

Tree Snapshot(const std::string& root) {
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        tree[entry.path()] = std::to_string(info.st_mode) + " " + std::to_string(info.st_size) + " " +
                             std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
    }
    return tree;
}

// Runs a command of the build's tools; its output goes to the test's log.
int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The width and height that a PNG file's header gives, as WIDTHxHEIGHT.
std::string PngSize(const std::string& bytes) {
    const auto number = [&bytes](size_t at) {
        unsigned long value = 0;
        for (size_t i = at; i < at + 4 && i < bytes.size(); ++i)
            value = value << 8 | static_cast<unsigned char>(bytes[i]);
        return std::to_string(value);
    };
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return "not a PNG";
    return number(16) + "x" + number(20);
}

std::string Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class InstalledVexaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The installation and the inputs are root's and may be read by anyone;
        // the home folder is the user's.
        for (const ScratchFolder* folder : {&root, &inputs}) fs::permissions(folder->Path(), fs::perms(0755));
        for (const char* name : kInputs) {
            fs::copy_file(std::string(VEXA_SAMPLES_DIR) + "/" + name, inputs.PathOf(name));
        }
        if (::geteuid() != 0) return;
        if (::lchown(home.Path().c_str(), Nobody().uid, Nobody().gid) != 0 || !CanBecomeNobody()) {
            GTEST_SKIP() << "cannot run the program as an unprivileged user";
        }
    }

    static bool CanBecomeNobody() {
        const pid_t child = ::fork();
        if (child == 0) {
            GiveUpRootOrExit(Nobody());
            ::_exit(0);
        }
        int status = 0;
        return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // The program of the installation at `prefix` (a folder under root).
    std::string Program(const std::string& prefix) const { return prefix + "/" + VEXA_INSTALL_BINDIR + "/vexa"; }

    // Runs `program` in `folder` with only HOME, PATH and `env` set, its output
    // caught in files; as root, unless told otherwise, as nobody.
    Outcome Run(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                std::vector<std::string> env = {}, bool unprivileged = true) {
        std::vector<std::string> words = {program};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        env.push_back("HOME=" + home.Path());
        env.push_back("PATH=/usr/bin:/bin");
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string out = io.PathOf("out"), err = io.PathOf("err");
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(::open("/dev/null", O_RDONLY), 0);
            ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
            ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            if (unprivileged && ::geteuid() == 0) GiveUpRootOrExit(Nobody());
            if (::chdir(folder.c_str()) != 0) ::_exit(126);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        int wait = 0;
        ::waitpid(pid, &wait, 0);
        return {WIFEXITED(wait) ? WEXITSTATUS(wait) : -1, io.Load("out"), io.Load("err")};
    }

    std::vector<std::string> WriteArgs() const {
        return {"--write",
                "--count",
                "3",
                "--question",
                inputs.PathOf("questions.txt"),
                "--answer",
                inputs.PathOf("answers.txt"),
                "--output",
                "sample"};
    }

    // The installed program, run by a user who may not write its folder, writes
    // the page and the settings into that user's data folder and nowhere else;
    // they are what a copy of the built program in a folder of its own writes.
    void ExpectWritesIntoTheUsersDataFolder(const std::string& prefix) {
        ASSERT_TRUE(fs::exists(Program(prefix))) << Program(prefix);
        const Tree before = Snapshot(root.Path());
        const Outcome run = Run(Program(prefix), WriteArgs(), home.Path());

        const std::string data = home.Path() + "/.local/share/vexa/";
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find(data + "sample.htm"), std::string::npos) << run.out;
        EXPECT_EQ(Snapshot(root.Path()), before);
        EXPECT_EQ(home.Entries(), std::vector<std::string>{".local"});

        ScratchFolder portable;
        fs::copy_file(VEXA_EXECUTABLE, portable.PathOf("vexa"));
        ASSERT_EQ(Run(portable.PathOf("vexa"), WriteArgs(), portable.Path(), {}, false).status, 0);
        for (const char* file : {"sample.htm", "dat/init.vexa"}) {
            EXPECT_EQ(Load(data + file), portable.Load(file)) << file;
        }
    }

    // The installed program finds its window library where it was installed and
    // not through the working folder: a display it cannot reach is then what
    // stops the window, and Qt says why.
    void ExpectTheWindowLibraryFound(const std::string& prefix, bool installed) {
        const std::vector<std::string> noDisplay = {"QT_QPA_PLATFORM=no-such-platform"};
        const Outcome run = Run(Program(prefix), {}, home.Path(), noDisplay);
        const char* expected =
            installed ? "vexa: cannot open the window: " : "vexa: the window library cannot be found";
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind(expected, 0), 0u) << run.err;
    }

    // A copy of the program alone, started in a folder that holds the library.
    void ExpectNoLibraryFromTheWorkingFolder(const std::string& prefix) {
        ScratchFolder alone, working;
        for (const ScratchFolder* folder : {&alone, &working}) fs::permissions(folder->Path(), fs::perms(0755));
        fs::copy_file(Program(prefix), alone.PathOf("vexa"));
        fs::copy_file(prefix + "/" + VEXA_INSTALL_WINDOW_DIR + "/libvexa_qt.so", working.PathOf("libvexa_qt.so"));
        const Outcome run =
            Run(alone.PathOf("vexa"), {}, working.Path(), {"QT_QPA_PLATFORM=no-such-platform", "LD_LIBRARY_PATH=."});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind("vexa: the window library cannot be found", 0), 0u) << run.err;
    }

    // What `command` writes to its standard output.
    std::string Output(const std::string& command) {
        Shell(command + " >'" + io.PathOf("output") + "'");
        return io.Load("output");
    }

    // Installs the build under root with the prefix /usr, which it returns;
    // empty when the installation failed.
    std::string InstallUnderRoot() {
        const int status = Shell("DESTDIR=" + root.Path() + " '" + CMAKE_COMMAND + "' --install '" + VEXA_BUILD_DIR +
                                 "' --prefix /usr >/dev/null");
        EXPECT_EQ(status, 0);
        return status == 0 ? root.Path() + "/usr" : "";
    }

    // The Debian packages of the build, made in `folder`: package name, file.
    static std::map<std::string, std::string> MakeDebianPackages(const ScratchFolder& folder) {
        std::map<std::string, std::string> debs;
        if (Shell("cd '" + std::string(VEXA_BUILD_DIR) + "' && '" + CPACK_COMMAND + "' -G DEB -B '" + folder.Path() +
                  "' >/dev/null") != 0) {
            ADD_FAILURE() << "cpack failed";
            return debs;
        }
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            const std::string name = entry.path().filename();
            if (entry.path().extension() == ".deb") debs[name.substr(0, name.find('_'))] = entry.path();
        }
        return debs;
    }

    ScratchFolder root;    // the installation, under its prefix
    ScratchFolder inputs;  // the sample inputs
    ScratchFolder home;    // the user's home
    ScratchFolder io;      // the program's output
};

TEST_F(InstalledVexaTest, CmakeInstallPutsEachFileWhereDesktopsLookForIt) {
    const std::string prefix = InstallUnderRoot();
    ASSERT_FALSE(prefix.empty());
    const std::string manPage = std::string(VEXA_INSTALL_MANDIR) + "/man1/vexa.1.gz";
    std::vector<std::string> files = {std::string(VEXA_INSTALL_BINDIR) + "/vexa", manPage};
    if (VEXA_WITH_WINDOW) {
        const std::string icons = std::string(VEXA_INSTALL_DATADIR) + "/icons/hicolor/";
        files.push_back(std::string(VEXA_INSTALL_WINDOW_DIR) + "/libvexa_qt.so");
        files.push_back(std::string(VEXA_INSTALL_DATADIR) + "/applications/vexa.desktop");
        files.push_back(std::string(VEXA_INSTALL_DATADIR) + "/metainfo/" + VEXA_METAINFO);
        files.push_back(icons + "scalable/apps/vexa.svg");
        for (const int size : {VEXA_ICON_SIZES}) {
            const std::string dimensions = std::to_string(size) + "x" + std::to_string(size);
            const std::string icon = icons + dimensions + "/apps/vexa.png";
            EXPECT_EQ(PngSize(Load(prefix + "/" + icon)), dimensions) << icon;
            files.push_back(icon);
        }
    }
    for (const std::string& file : files) EXPECT_TRUE(fs::is_regular_file(prefix + "/" + file)) << file;
    EXPECT_EQ(fs::status(prefix + "/" + files[0]).permissions() & fs::perms::others_exec, fs::perms::others_exec);
    EXPECT_EQ(Shell("gzip -dc '" + prefix + "/" + manPage + "' | cmp -s - '" VEXA_MAN_PAGE "'"), 0);
    // The changelog, the copyright file and lintian's overrides are the Debian
    // packages' own.
    for (const char* folder : {"doc", "lintian"}) {
        EXPECT_FALSE(fs::exists(prefix + "/" + VEXA_INSTALL_DATADIR + "/" + folder)) << folder;
    }

    ExpectWritesIntoTheUsersDataFolder(prefix);
    if (VEXA_WITH_WINDOW) {
        ExpectTheWindowLibraryFound(prefix, true);
        ExpectNoLibraryFromTheWorkingFolder(prefix);
    }
}

// Software centres list the window from its metainfo, which names the desktop
// entry installed beside it; appstreamcli checks the two as they are installed.
TEST_F(InstalledVexaTest, SoftwareCentresFindTheWindowsMetainfo) {
    if (!VEXA_WITH_WINDOW) GTEST_SKIP() << "built without the window";
    if (Shell("command -v appstreamcli >/dev/null") != 0) GTEST_SKIP() << "appstreamcli is not installed";
    ASSERT_FALSE(InstallUnderRoot().empty());
    EXPECT_EQ(Shell("appstreamcli validate-tree --pedantic --no-net '" + root.Path() + "'"), 0);
}

// The program's package links no Qt, so `vexa --write` runs where Qt is not
// installed; the window's package brings Qt and needs the program's.
TEST_F(InstalledVexaTest, DebianPackagesHoldTheProgramAndTheWindowApart) {
    ScratchFolder packages;
    std::map<std::string, std::string> debs = MakeDebianPackages(packages);
    const auto field = [this](const std::string& deb, const std::string& name) {
        return Output("dpkg-deb -f '" + deb + "' " + name);
    };
    ASSERT_EQ(debs.count("vexa"), 1u);
    const std::string depends = field(debs["vexa"], "Depends");
    EXPECT_NE(depends.find("libc6"), std::string::npos) << depends;
    EXPECT_EQ(depends.find("libqt6"), std::string::npos) << depends;

    ASSERT_EQ(Shell("dpkg-deb -x '" + debs["vexa"] + "' '" + root.Path() + "'"), 0);
    const std::string prefix = root.Path() + "/usr";
    ExpectWritesIntoTheUsersDataFolder(prefix);
    if (!VEXA_WITH_WINDOW) return;

    ExpectTheWindowLibraryFound(prefix, false);
    ASSERT_EQ(debs.count("vexa-window"), 1u);
    const std::string windowDepends = field(debs["vexa-window"], "Depends");
    EXPECT_NE(windowDepends.find("libqt6widgets6"), std::string::npos) << windowDepends;
    EXPECT_NE(windowDepends.find("vexa (= "), std::string::npos) << windowDepends;
    // The preview opens the desktop's browser through xdg-open.
    const std::string recommends = field(debs["vexa-window"], "Recommends");
    EXPECT_NE(recommends.find("xdg-utils"), std::string::npos) << recommends;
    ASSERT_EQ(Shell("dpkg-deb -x '" + debs["vexa-window"] + "' '" + root.Path() + "'"), 0);
    ExpectTheWindowLibraryFound(prefix, true);
}

// Each package names its terms and its history where Debian keeps them, and
// holds no maintainer script and no conffile: with neither, `apt remove` takes
// all of it, leaving nothing for a purge.
TEST_F(InstalledVexaTest, EachDebianPackageHasItsDocumentsAndNoScripts) {
    ScratchFolder packages;
    for (const auto& [package, deb] : MakeDebianPackages(packages)) {
        SCOPED_TRACE(package);
        EXPECT_EQ(Output("dpkg-deb --ctrl-tarfile '" + deb + "' | tar -t | sort"), "./control\n./md5sums\n");
        ScratchFolder unpacked;
        ASSERT_EQ(Shell("dpkg-deb -x '" + deb + "' '" + unpacked.Path() + "'"), 0);
        const std::string doc = unpacked.Path() + "/usr/" + VEXA_INSTALL_DATADIR + "/doc/" + package;
        EXPECT_EQ(Load(doc + "/copyright"), Load(VEXA_COPYRIGHT));
        EXPECT_EQ(Output("gzip -dc '" + doc + "/changelog.gz' | head -1"),
                  "vexa (" VEXA_VERSION ") unstable; urgency=medium\n");
    }
}

// The copyright file is in Debian's machine-readable form and gives the MIT
// licence of LICENSE word for word, as its format writes a text: each line
// indented by a space, a blank line as " .".
TEST(DebianCopyrightTest, GivesTheLicenceOfTheSources) {
    const std::string copyright = Load(VEXA_COPYRIGHT);
    EXPECT_TRUE(copyright.starts_with("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    EXPECT_NE(copyright.find("\nFiles: *\nCopyright: 2002-2027 the Vexa developers"), std::string::npos);
    EXPECT_NE(copyright.find("\nLicense: MIT\n\nLicense: MIT\n"), std::string::npos) << copyright;

    const std::string licence = Load(VEXA_LICENSE);
    EXPECT_TRUE(licence.starts_with("MIT License\n\nCopyright (c) 2027 the Vexa developers\n\n")) << licence;
    const std::string terms = licence.substr(licence.find("Permission is hereby granted"));
    std::istringstream lines(terms);
    std::string asDebianWritesIt;
    for (std::string line; std::getline(lines, line);) asDebianWritesIt += line.empty() ? " .\n" : " " + line + "\n";
    EXPECT_TRUE(copyright.ends_with("\nLicense: MIT\n" + asDebianWritesIt)) << asDebianWritesIt;
}

// The live preview's package holds its library alone, which brings the browser
// engine; the window's package recommends it and links no engine itself.
TEST_F(InstalledVexaTest, ThePreviewsPackageHoldsTheBrowserEngineApart) {
    if (!VEXA_WITH_PREVIEW) GTEST_SKIP() << "built without Qt WebEngine";
    ScratchFolder packages;
    ASSERT_EQ(Shell("cd '" + std::string(VEXA_BUILD_DIR) + "' && '" + CPACK_COMMAND + "' -G DEB -B '" +
                    packages.Path() + "' >/dev/null"),
              0);
    const auto info = [this, &packages](const std::string& package, const std::string& what) {
        const std::string out = io.PathOf("info");
        Shell("dpkg-deb " + what + " '" + packages.Path() + "/" + package + "_'*.deb >'" + out + "'");
        return io.Load("info");
    };
    const std::string depends = info("vexa-preview", "-f");
    EXPECT_NE(depends.find("libqt6webenginewidgets6"), std::string::npos) << depends;
    EXPECT_NE(depends.find("vexa-window (= "), std::string::npos) << depends;
    const std::string contents = info("vexa-preview", "-c");
    EXPECT_NE(contents.find(std::string(VEXA_INSTALL_WINDOW_DIR) + "/libvexa_preview.so"), std::string::npos);
    const std::string window = info("vexa-window", "-f");
    EXPECT_NE(window.find("Recommends: "), std::string::npos) << window;
    EXPECT_NE(window.find(", vexa-preview"), std::string::npos) << window;
    EXPECT_EQ(window.find("webengine"), std::string::npos) << window;
}

}  // namespace
