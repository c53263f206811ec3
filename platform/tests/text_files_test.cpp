#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/cp932.h"
#include "platform/ending_signals.h"
#include "platform/text_reader.h"
#include "platform/text_writer.h"
#include "testing/test_files.h"

namespace fs = std::filesystem;

namespace {

// Each test works in a fresh folder of its own, removed afterwards.
class TextFileTest : public ::testing::Test, public ScratchFolder {
protected:
    mode_t ModeOf(const std::string& name) const {
        struct stat info {};
        ::stat(PathOf(name).c_str(), &info);
        return info.st_mode & 07777;
    }
    // Whether the file system gives unnamed files here, which the writer then takes.
    bool UnnamedFilesHere() const {
        const int fd = ::open(Path().c_str(), O_TMPFILE | O_WRONLY, 0600);
        if (fd >= 0) ::close(fd);
        return fd >= 0;
    }
    // The lines of the file, read as views; copies into strings must agree.
    std::vector<std::string> ReadLines(const std::string& name) const {
        platform::TextReader viewing, copying;
        EXPECT_TRUE(viewing.Open(PathOf(name)));
        EXPECT_TRUE(copying.Open(PathOf(name)));
        std::vector<std::string> lines;
        std::string_view view;
        std::string copy;
        while (viewing.ReadLine(view)) {
            lines.emplace_back(view);
            EXPECT_TRUE(copying.ReadLine(copy));
            EXPECT_EQ(copy, view);
        }
        EXPECT_FALSE(copying.ReadLine(copy));
        EXPECT_FALSE(viewing.Failed());
        return lines;
    }
};

// A path that does not open, and the error that says why.
struct Refusal {
    std::string path;
    int error;
};

struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST_F(TextFileTest, ReadsLinesAsTextMode) {
    const ReadCase cases[] = {
        {"line feeds", "a\nb\n", {"a\n", "b\n"}},
        {"CR LF", "a\r\nb\r\n", {"a\n", "b\n"}},
        {"a lone CR stays", "a\rb\n\r", {"a\rb\n", "\r"}},
        {"only the CR right before the LF goes", "a\r\r\n", {"a\r\n"}},
        {"no line feed at the end", "a\nlast", {"a\n", "last"}},
        {"blank lines", "\n\r\n\n", {"\n", "\n", "\n"}},
        {"NUL bytes", std::string("a\0b\n", 4), {std::string("a\0b\n", 4)}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases) {
        Store("in.txt", c.bytes);
        EXPECT_EQ(ReadLines("in.txt"), c.lines) << c.name;
    }
}

TEST_F(TextFileTest, KeepsLinesWholeAndJoinsCrLfAcrossBuffers) {
    // After "ab\n" every CR stands at an odd offset, so some CR ends a buffer
    // and its LF begins the next, whatever even size the buffer has.
    std::string crlfs = "ab\n";
    for (int i = 0; i < 300000; ++i) crlfs += "\r\n";
    Store("blank.txt", crlfs);
    const auto blanks = ReadLines("blank.txt");
    ASSERT_EQ(blanks.size(), 300001u);
    EXPECT_EQ(blanks.front(), "ab\n");
    EXPECT_EQ(std::count(blanks.begin(), blanks.end(), "\n"), 300000);

    const std::string longLine(3 * 1024 * 1024 + 7, 'x');
    Store("long.txt", longLine + "\r\nz");
    EXPECT_EQ(ReadLines("long.txt"), (std::vector<std::string>{longLine + "\n", "z"}));

    // A short last piece lands where line feeds of the piece before still lie.
    std::string shortLines;
    for (int i = 0; i < 256 * 1024; ++i) shortLines += i % 2 == 0 ? "x\n" : "\n";
    Store("tail.txt", shortLines + "tail");
    const auto tail = ReadLines("tail.txt");
    ASSERT_EQ(tail.size(), 256u * 1024 + 1);
    EXPECT_EQ(tail[tail.size() - 2], "\n");
    EXPECT_EQ(tail.back(), "tail");
}

// A large file is read ahead, the buffers changing places under a line that
// crosses from one to the next; a line longer than the room in front of the
// bytes read ahead, or than a whole buffer, takes them as a read would.
TEST_F(TextFileTest, ReadsAheadWithLinesOfEveryLengthAcrossTheBuffers) {
    const size_t lengths[] = {1, 30, 4095, 4096, 4097, 70000, platform::kBufferSize + 3, 2};
    std::vector<std::string> lines;
    std::string bytes;
    for (int round = 0; bytes.size() < 12 * platform::kBufferSize; ++round) {
        for (size_t length : lengths) {
            lines.push_back(std::string(length + round % 7, static_cast<char>('a' + round % 26)) + "\n");
            bytes += lines.back().substr(0, lines.back().size() - 1) + (round % 2 == 0 ? "\r\n" : "\n");
        }
    }
    Store("large.txt", bytes);
    EXPECT_TRUE(ReadLines("large.txt") == lines);
}

// The threads alive in the process.
size_t Threads() {
    return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

// A file of a few buffers is read on the calling thread alone; a larger one
// has a thread of its own while it is open, and none after Close.
TEST_F(TextFileTest, ReadsAheadOnAThreadOnlyALargeFile) {
    const size_t before = Threads();
    const struct {
        const char* name;
        size_t size;
        size_t threads;
    } cases[] = {
        {"small", 100, 0}, {"two buffers", 2 * platform::kBufferSize, 0}, {"large", 8 * platform::kBufferSize, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store("in.txt", std::string(c.size, 'x'));
        platform::TextReader reader;
        ASSERT_TRUE(reader.Open(PathOf("in.txt")));
        ASSERT_TRUE(reader.ReadMore());
        EXPECT_EQ(Threads(), before + c.threads);
        reader.Close();
        EXPECT_EQ(Threads(), before);
    }
}

TEST_F(TextFileTest, GivesTheUnreadBytesAsStoredWithTheOneBeforeThem) {
    // Longer than a read, so that the bytes not taken move to the front.
    const std::string bytes = "ab\r\n" + std::string(platform::kBufferSize, 'x') + "\r\nz";
    Store("in.txt", bytes);
    platform::TextReader reader;
    ASSERT_TRUE(reader.Open(PathOf("in.txt")));
    EXPECT_TRUE(reader.Unread().empty());
    ASSERT_TRUE(reader.ReadMore());
    EXPECT_EQ(reader.Unread().data()[-1], '\n');  // the file begins a line
    EXPECT_TRUE(reader.Unread().starts_with("ab\r\n"));
    reader.Take(3);
    EXPECT_EQ(reader.Unread().data()[-1], '\r');
    EXPECT_TRUE(reader.Unread().starts_with("\nxx"));
    reader.Take(reader.Unread().size() - 1);
    ASSERT_TRUE(reader.ReadMore());
    EXPECT_EQ(reader.Unread().data()[-1], 'x');
    EXPECT_EQ(reader.Unread(), "xxxxx\r\nz");  // the one left and the four beyond the first read
    EXPECT_FALSE(reader.Ended());
    EXPECT_FALSE(reader.ReadMore());
    EXPECT_TRUE(reader.Ended());
    EXPECT_FALSE(reader.Failed());
    std::string line;
    EXPECT_TRUE(reader.ReadLine(line));  // lines go on from what was taken
    EXPECT_EQ(line, "xxxxx\n");
}

TEST_F(TextFileTest, ReaderRefusesWhatIsNoReadableFileAndSaysWhy) {
    fs::create_directory(PathOf("folder"));
    const Refusal cases[] = {
        {PathOf("missing.txt"), ENOENT},
        {PathOf("folder"), EISDIR},
        {PathOf("missing/q.txt"), ENOENT},
        {"/dev/null", ENOTSUP},  // a device is no file of lines
    };
    platform::TextReader reader;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(reader.Open(c.path));
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_EQ(reader.Error(), c.error);
    }
    std::string line = "old";
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_EQ(line, "");
}

// A file the program keeps must be a regular file: a FIFO in its place is
// refused at once, without waiting for a writer that may never come.
TEST_F(TextFileTest, ReaderOfRegularFilesOnlyRefusesAFifoWithoutWaiting) {
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
    Store("file.txt", "line\n");
    platform::TextReader reader;
    EXPECT_FALSE(reader.Open(PathOf("fifo"), platform::TextReader::Kinds::RegularOnly));
    EXPECT_EQ(reader.Error(), ENOTSUP);
    ASSERT_TRUE(reader.Open(PathOf("file.txt"), platform::TextReader::Kinds::RegularOnly));
    std::string line;
    EXPECT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "line\n");
}

// More than a pipe holds, so that the reader waits for the writer between reads;
// the reader's open waits for the writer, and the writer's for the reader.
TEST_F(TextFileTest, ReadsAPipeAsTheStreamItIs) {
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
    std::string text;
    std::vector<std::string> lines;
    for (int i = 0; i < 100000; ++i) {
        text += std::to_string(i) + (i % 2 == 0 ? ". entry\r\n" : ". entry\n");
        lines.push_back(std::to_string(i) + ". entry\n");
    }
    // A child, so that a writer left waiting or writing is simply ended.
    const pid_t writer = ::fork();
    if (writer == 0) {
        const int fd = ::open(PathOf("fifo").c_str(), O_WRONLY);
        for (size_t at = 0; fd >= 0 && at < text.size(); at += 1000) {
            if (::write(fd, text.data() + at, std::min<size_t>(1000, text.size() - at)) < 0) break;
        }
        ::_exit(0);
    }
    platform::TextReader reader;
    const bool opened = reader.Open(PathOf("fifo"));
    std::vector<std::string> read;
    for (std::string line; opened && reader.ReadLine(line);) read.push_back(line);
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(read, lines);
}

// The first byte of the process's memory, at 0, cannot be read, though it is a regular file.
TEST_F(TextFileTest, ReportsAReadErrorApartFromTheEnd) {
    platform::TextReader reader;
    ASSERT_TRUE(reader.Open("/proc/self/mem"));
    EXPECT_EQ(reader.Error(), 0);
    std::string line;
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.Error(), EIO);
    reader.Close();
    EXPECT_EQ(reader.Error(), 0);
}

// The overwrite question reads the standard input: it must know when a reader
// takes what comes there.
TEST_F(TextFileTest, KnowsWhileItReadsTheStandardInput) {
    Store("in.txt", "1. q\n");
    Store("other.txt", "1. q\n");
    const int saved = ::dup(STDIN_FILENO);
    const int input = ::open(PathOf("in.txt").c_str(), O_RDONLY);
    ASSERT_EQ(::dup2(input, STDIN_FILENO), STDIN_FILENO);
    ::close(input);
    const bool before = platform::StandardInputIsTaken();
    bool whileOther = false, whileInput = false, afterClose = false, afterEnd = false;
    {
        platform::TextReader other, reader;
        whileOther = other.Open(PathOf("other.txt")) && platform::StandardInputIsTaken();
        whileInput = reader.Open("/dev/stdin") && platform::StandardInputIsTaken();
        reader.Close();
        afterClose = platform::StandardInputIsTaken();
        EXPECT_TRUE(reader.Open(PathOf("in.txt")));  // still open when it ends
    }
    afterEnd = platform::StandardInputIsTaken();
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    EXPECT_FALSE(before);
    EXPECT_FALSE(whileOther);
    EXPECT_TRUE(whileInput);
    EXPECT_FALSE(afterClose);
    EXPECT_FALSE(afterEnd);
}

TEST_F(TextFileTest, OpensCp932PathsUnderTheirHostNames) {
    Store("質問.txt", "1. q\n");
    platform::TextReader reader;
    ASSERT_TRUE(reader.Open(platform::Cp932(PathOf("質問.txt"))));
    std::string line;
    EXPECT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "1. q\n");

    platform::ReplacingTextWriter writer;
    ASSERT_TRUE(writer.Open(platform::Cp932(PathOf("ページ.htm"))));
    EXPECT_TRUE(writer.Commit());
    EXPECT_TRUE(fs::is_regular_file(PathOf("ページ.htm")));
}

// The new file bears no name until the commit where the file system allows
// it, else a hidden one beside the target.
TEST_F(TextFileTest, WriterCreatesTheFileOnlyAtCommit) {
    using NewFiles = platform::ReplacingTextWriter::NewFiles;
    for (const NewFiles newFiles : {NewFiles::UnnamedWherePossible, NewFiles::Named}) {
        SCOPED_TRACE(newFiles == NewFiles::Named ? "named" : "unnamed where possible");
        Empty();
        const mode_t oldMask = ::umask(027);
        platform::ReplacingTextWriter writer(newFiles);
        ASSERT_TRUE(writer.Open(PathOf("page.htm")));
        writer.Write("a\nb");
        writer.Write("\n\nc");
        writer.WriteLine("line\n");
        writer.WriteLine("last");
        writer.Write(platform::StoredText("\n<TR>\n"));
        if (newFiles == NewFiles::UnnamedWherePossible && UnnamedFilesHere()) {
            EXPECT_EQ(Entries(), std::vector<std::string>{});
        } else {
            ASSERT_EQ(Entries().size(), 1u);
            EXPECT_TRUE(Entries()[0].starts_with(".page.htm.")) << Entries()[0];
            EXPECT_TRUE(Entries()[0].ends_with(".tmp")) << Entries()[0];
        }

        EXPECT_TRUE(writer.Commit());
        ::umask(oldMask);
        EXPECT_FALSE(writer.Failed());
        EXPECT_EQ(Entries(), std::vector<std::string>{"page.htm"});
        EXPECT_EQ(Load("page.htm"), "a\r\nb\r\n\r\ncline\r\nlast\r\n<TR>\r\n");
        EXPECT_EQ(ModeOf("page.htm"), 0640u);
    }
}

TEST_F(TextFileTest, WriterGivesRoomToFillBetweenWrites) {
    platform::ReplacingTextWriter writer;
    ASSERT_TRUE(writer.Open(PathOf("page.htm")));
    const std::string most(platform::kBufferSize - 2, 'x');
    writer.Write(most);
    for (const std::string_view filled : {"ab\r\n", "cd"}) {
        // The second room is larger than what is left: the buffer is written out first.
        const std::span<char> room = writer.Room(filled.size());
        ASSERT_GE(room.size(), filled.size());
        std::memcpy(room.data(), filled.data(), filled.size());
        writer.Filled(room.data() + filled.size());
        writer.Write("\n");
    }
    EXPECT_TRUE(writer.Commit());
    EXPECT_EQ(Load("page.htm"), most + "ab\r\n\r\ncd\r\n");

    // Without a new file the room takes bytes but the write fails.
    const std::span<char> room = writer.Room(1);
    ASSERT_GE(room.size(), 1u);
    writer.Filled(room.data() + 1);
    EXPECT_TRUE(writer.Failed());
    EXPECT_FALSE(writer.Commit());
}

TEST_F(TextFileTest, WriterReplacesKeepingTheOldMode) {
    Store("page.htm", "old");
    ::chmod(PathOf("page.htm").c_str(), 0604);
    platform::ReplacingTextWriter writer;
    ASSERT_TRUE(writer.Open(PathOf("page.htm")));
    std::string many(1024 * 1024, '\n');
    writer.Write(many + "end");
    EXPECT_EQ(Load("page.htm"), "old");

    EXPECT_TRUE(writer.Commit());
    std::string expected;
    for (size_t i = 0; i < many.size(); ++i) expected += "\r\n";
    EXPECT_EQ(Load("page.htm"), expected + "end");
    EXPECT_EQ(ModeOf("page.htm"), 0604u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"page.htm"});
}

TEST_F(TextFileTest, WriterEndedWithoutCommitLeavesTheTarget) {
    Store("page.htm", "old");
    {
        platform::ReplacingTextWriter writer;
        ASSERT_TRUE(writer.Open(PathOf("page.htm")));
        writer.Write("new\n");
        writer.Discard();
        EXPECT_FALSE(writer.Commit());
        ASSERT_TRUE(writer.Open(PathOf("page.htm")));
        writer.Write("newer\n");
    }
    EXPECT_EQ(Load("page.htm"), "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"page.htm"});
}

TEST_F(TextFileTest, WriterRefusesATargetItCannotReplaceAndSaysWhy) {
    fs::create_directory(PathOf("folder"));
    fs::create_symlink("loop", PathOf("loop"));
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
    const Refusal cases[] = {
        {PathOf("folder"), EISDIR},
        {PathOf("missing/page.htm"), ENOENT},
        {PathOf(""), EISDIR},
        {std::string(), ENOENT},
        {PathOf("loop"), ELOOP},
        {PathOf("fifo"), ENOTSUP},
        {PathOf("fifo/page.htm"), ENOTDIR},
    };
    platform::ReplacingTextWriter writer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(writer.Open(c.path));
        EXPECT_FALSE(writer.IsOpen());
        EXPECT_EQ(writer.Error(), c.error);
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{"fifo", "folder", "loop"}));
}

// The link stays a link: the file it points to is replaced in its own folder,
// keeping its mode. A link to nothing yet makes the file it points to.
TEST_F(TextFileTest, WriterReplacesTheFileALinkPointsTo) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name, target
        std::string file;                                        // where the text goes
    } cases[] = {
        {"beside it", {{"page.htm", "real.htm"}}, "real.htm"},
        {"in another folder, relative", {{"page.htm", "store/real.htm"}}, "store/real.htm"},
        {"in another folder, absolute", {{"page.htm", PathOf("store/real.htm")}}, "store/real.htm"},
        {"a link to a link, relative to its own folder",
         {{"page.htm", "store/link.htm"}, {"store/link.htm", "real.htm"}},
         "store/real.htm"},
        {"a link to nothing yet", {{"page.htm", "store/new.htm"}}, "store/new.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Empty();
        fs::create_directory(PathOf("store"));
        for (const auto& [name, target] : c.links) fs::create_symlink(target, PathOf(name));
        const bool existed = c.file != "store/new.htm";
        if (existed) {
            Store(c.file, "old");
            ::chmod(PathOf(c.file).c_str(), 0604);
        }
        const std::vector<std::string> before = Entries();
        platform::ReplacingTextWriter writer;
        ASSERT_TRUE(writer.Open(PathOf("page.htm")));
        writer.Write("new\n");
        ASSERT_TRUE(writer.Commit());
        EXPECT_EQ(Load(c.file), "new\r\n");
        if (existed) {
            EXPECT_EQ(ModeOf(c.file), 0604u);
        }
        EXPECT_TRUE(fs::is_symlink(PathOf("page.htm")));
        EXPECT_EQ(Entries(), before);
        for (const auto& entry : fs::directory_iterator(PathOf("store"))) {
            EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
        }
    }
}

// A file with a second name keeps its inode, so both names see the new
// bytes; the copy of the old bytes made meanwhile goes.
TEST_F(TextFileTest, WriterRewritesAFileWithASecondNameInPlace) {
    using NewFiles = platform::ReplacingTextWriter::NewFiles;
    for (const NewFiles newFiles : {NewFiles::UnnamedWherePossible, NewFiles::Named}) {
        SCOPED_TRACE(newFiles == NewFiles::Named ? "named" : "unnamed");
        Empty();
        Store("page.htm", std::string(3 * platform::kBufferSize, 'o'));
        fs::create_hard_link(PathOf("page.htm"), PathOf("published.htm"));
        struct stat before {};
        ASSERT_EQ(::stat(PathOf("page.htm").c_str(), &before), 0);
        platform::ReplacingTextWriter writer(newFiles);
        ASSERT_TRUE(writer.Open(PathOf("page.htm")));
        writer.Write("new\n");
        EXPECT_EQ(Load("published.htm").size(), 3 * platform::kBufferSize);
        ASSERT_TRUE(writer.Commit());
        EXPECT_EQ(Load("page.htm"), "new\r\n");
        EXPECT_EQ(Load("published.htm"), "new\r\n");
        struct stat after {};
        ASSERT_EQ(::stat(PathOf("page.htm").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_nlink, 2u);
        EXPECT_EQ(Entries(), (std::vector<std::string>{"page.htm", "published.htm"}));
    }
}

TEST_F(TextFileTest, WriterKeepsTheOwnerAndGroupWhereItMay) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root gives a file to another owner";
    const UnprivilegedUser nobody = Nobody();
    Store("page.htm", "old");
    ASSERT_EQ(::chown(PathOf("page.htm").c_str(), nobody.uid, nobody.gid), 0);
    platform::ReplacingTextWriter writer;
    ASSERT_TRUE(writer.Open(PathOf("page.htm")));
    writer.Write("new");
    ASSERT_TRUE(writer.Commit());
    struct stat info {};
    ASSERT_EQ(::stat(PathOf("page.htm").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, nobody.uid);
    EXPECT_EQ(info.st_gid, nobody.gid);
    EXPECT_EQ(Load("page.htm"), "new");
}

TEST_F(TextFileTest, WriterTakesANameAtTheSystemsLimit) {
    const std::string name(255, 'n');
    platform::ReplacingTextWriter writer;
    ASSERT_TRUE(writer.Open(PathOf(name)));
    writer.Write("x");
    EXPECT_TRUE(writer.Commit());
    EXPECT_EQ(Load(name), "x");
}

TEST_F(TextFileTest, FailedRenameRemovesTheNewFile) {
    platform::ReplacingTextWriter writer;
    ASSERT_TRUE(writer.Open(PathOf("page.htm")));
    writer.Write("new");
    fs::create_directory(PathOf("page.htm"));  // a file is never renamed over a folder
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(writer.Error(), EISDIR);
    EXPECT_EQ(Entries(), std::vector<std::string>{"page.htm"});
}

TEST_F(TextFileTest, FullDiskFailsTheCommitAndKeepsTheOldFile) {
    Store("page.htm", "old");
    // Under the limit only at the final flush, and over it long before.
    for (const size_t size : {100 * 1024u, 4 * 1024 * 1024u}) {
        const int result = RunOnAFullDisk([&] {
            platform::ReplacingTextWriter writer;
            if (!writer.Open(PathOf("page.htm"))) return 2;
            writer.Write(std::string(size, 'x'));
            return writer.Commit() ? 1 : writer.Error();
        });
        EXPECT_EQ(result, EFBIG) << size;
        EXPECT_EQ(Load("page.htm"), "old") << size;
        EXPECT_EQ(Entries(), std::vector<std::string>{"page.htm"}) << size;
    }
}

TEST_F(TextFileTest, OpensForUpdateOnlyAnExistingRegularFile) {
    Store("page.htm", "old");
    fs::create_directory(PathOf("folder"));
    EXPECT_TRUE(platform::OpensForUpdate(PathOf("page.htm")));
    EXPECT_FALSE(platform::OpensForUpdate(PathOf("missing.htm")));
    EXPECT_FALSE(platform::OpensForUpdate(PathOf("folder")));
    EXPECT_EQ(Load("page.htm"), "old");
}

// A replaced file must open for reading and writing: one that may only be
// read, or only be written, stays as it is.
TEST_F(TextFileTest, FilesThatDoNotOpenForUpdateAreNotReplaced) {
    const struct {
        mode_t mode;
        bool readable;
    } cases[] = {{0444, true}, {0200, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readable ? "read-only" : "write-only");
        const bool ran = RunUnprivileged(Path(), [&] {
            Store("page.htm", "old\n");
            ASSERT_EQ(::chmod(PathOf("page.htm").c_str(), c.mode), 0);
            EXPECT_FALSE(platform::OpensForUpdate(PathOf("page.htm")));
            platform::ReplacingTextWriter writer;
            EXPECT_FALSE(writer.Open(PathOf("page.htm")));
            EXPECT_EQ(writer.Error(), EACCES);
            platform::TextReader reader;
            EXPECT_EQ(reader.Open(PathOf("page.htm")), c.readable);
            EXPECT_EQ(reader.Error(), c.readable ? 0 : EACCES);
            ASSERT_EQ(::chmod(PathOf("page.htm").c_str(), 0600), 0);
            EXPECT_EQ(Load("page.htm"), "old\n");
            EXPECT_EQ(Entries(), std::vector<std::string>{"page.htm"});
        });
        if (!ran) GTEST_SKIP() << "cannot give up root";
    }
}

// In a child, which ends by the signal: the old page whole, no new file left.
// A named new file is removed by the signal's handler, an unnamed one never
// had a name to leave.
TEST_F(TextFileTest, SignalsThatEndTheProgramLeaveNoNewFile) {
    using NewFiles = platform::ReplacingTextWriter::NewFiles;
    Store("page.htm", "old");
    for (const NewFiles newFiles : {NewFiles::UnnamedWherePossible, NewFiles::Named})
        for (const int ending : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGVTALRM,
                                 SIGPROF, SIGXCPU, SIGPWR, SIGRTMIN}) {
            SCOPED_TRACE(std::string(strsignal(ending)) + (newFiles == NewFiles::Named ? ", named" : ""));
            const pid_t child = ::fork();
            if (child == 0) {
                platform::PrepareForSignals();
                platform::ReplacingTextWriter writer(newFiles);
                if (!writer.Open(PathOf("page.htm"))) ::_exit(2);
                writer.Write(std::string(3 * platform::kBufferSize, 'x'));
                ::raise(ending);
                ::_exit(1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == ending) << status;
            EXPECT_EQ(Load("page.htm"), "old");
            EXPECT_EQ(Entries(), std::vector<std::string>{"page.htm"});
        }
}

// nohup and background jobs start a program with signals ignored, which stay so;
// a file size limit fails a write rather than ending the program.
TEST_F(TextFileTest, SignalsIgnoredAtTheStartStaySoAndAFileSizeLimitFailsTheWrite) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGHUP, SIG_IGN);
        platform::PrepareForSignals();
        ::raise(SIGHUP);
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        platform::ReplacingTextWriter writer;
        if (!writer.Open(PathOf("page.htm"))) ::_exit(2);
        writer.Write(std::string(4096, 'x'));
        ::_exit(!writer.Commit() && writer.Error() == EFBIG ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Entries(), std::vector<std::string>{});
}

}  // namespace
