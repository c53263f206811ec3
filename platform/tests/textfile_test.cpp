/*
 * Runs the platform's text reader and replacing writer on real files in a scratch folder, and
 * compares lines, stored bytes, modes and folder entries. Reading drops the CR of a CR LF and has
 * to give the same lines wherever a buffer happens to end. Writing turns LF into CR LF and goes to
 * a temporary file beside the target, which takes the target's name only at Commit. So the writer
 * tests look at the folder as well as the content: after a refused, discarded or failed write the
 * old file must be unchanged and no temporary file left.
 */
#include "platform/textfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/cp932.h"
#include "testing/test_files.h"

namespace fs = std::filesystem;

namespace {

// Each test works in a fresh folder of its own, removed afterwards.
class TextFileTest : public ::testing::Test, public ScratchFolder {
protected:
    // The mask drops the file type and keeps the permission, set-id and sticky bits. The result of
    // stat is not checked, but info starts zeroed, so a missing file gives mode 0.
    mode_t ModeOf(const std::string& name) const {
        struct stat info {};
        ::stat(PathOf(name).c_str(), &info);
        return info.st_mode & 07777;
    }
    // The lines of the file, read as views; copies into strings must agree.
    std::vector<std::string> ReadLines(const std::string& name) const {
        // Two readers, because ReadLine consumes the line and edits its buffer in place; each
        // overload needs a position and buffer of its own.
        platform::TextReader viewing, copying;
        EXPECT_TRUE(viewing.Open(PathOf(name)));
        EXPECT_TRUE(copying.Open(PathOf(name)));
        std::vector<std::string> lines;
        std::string_view view;
        std::string copy;
        while (viewing.ReadLine(view)) {
            // Copied at once: the view points into the reader's buffer, which the next ReadLine
            // may shift or replace.
            lines.emplace_back(view);
            EXPECT_TRUE(copying.ReadLine(copy));
            EXPECT_EQ(copy, view);
        }
        EXPECT_FALSE(copying.ReadLine(copy));
        EXPECT_FALSE(viewing.Failed());
        return lines;
    }
};

struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST_F(TextFileTest, ReadsLinesAsTextMode) {
    // For "a\r\r\n" the LF moves into the place of the second CR, which leaves "a\r\n". The NUL
    // case gives its length, 4, since a string built from the bare literal would end at the NUL.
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
    // The file has 3 + 600000 bytes. With 262144-byte buffers the first read ends at offset
    // 262143, an odd one and so a CR. The size is below the three buffers (786432 bytes) at which
    // reading ahead starts, so this covers the plain reads.
    for (int i = 0; i < 300000; ++i) crlfs += "\r\n";
    Store("blank.txt", crlfs);
    const auto blanks = ReadLines("blank.txt");
    ASSERT_EQ(blanks.size(), 300001u);
    EXPECT_EQ(blanks.front(), "ab\n");
    EXPECT_EQ(std::count(blanks.begin(), blanks.end(), "\n"), 300000);

    // Over 3 MiB, so the first read starts the read-ahead thread. The 262144 unread bytes then do
    // not fit the 4096 in front of the next buffer: the thread stops, its bytes are kept and the
    // buffer grows until the line is whole.
    const std::string longLine(3 * 1024 * 1024 + 7, 'x');
    Store("long.txt", longLine + "\r\nz");
    EXPECT_EQ(ReadLines("long.txt"), (std::vector<std::string>{longLine + "\n", "z"}));

    // A short last piece lands where line feeds of the piece before still lie.
    std::string shortLines;
    // 131072 times "x\n" and as many "\n" make 393216 bytes, so the second read fills only about
    // half the buffer. A scan that counted line feeds beyond the valid bytes would split "tail" or
    // add lines.
    for (int i = 0; i < 256 * 1024; ++i) shortLines += i % 2 == 0 ? "x\n" : "\n";
    Store("tail.txt", shortLines + "tail");
    const auto tail = ReadLines("tail.txt");
    ASSERT_EQ(tail.size(), 256u * 1024 + 1);
    EXPECT_EQ(tail[tail.size() - 2], "\n");
    EXPECT_EQ(tail.back(), "tail");
}

TEST_F(TextFileTest, GivesTheUnreadBytesAsStoredWithTheOneBeforeThem) {
    // Longer than a read, so that the bytes not taken move to the front.
    const std::string bytes = "ab\r\n" + std::string(platform::kBufferSize, 'x') + "\r\nz";
    Store("in.txt", bytes);
    platform::TextReader reader;
    ASSERT_TRUE(reader.Open(PathOf("in.txt")));
    // Open reads nothing; the first bytes come with ReadMore.
    EXPECT_TRUE(reader.Unread().empty());
    ASSERT_TRUE(reader.ReadMore());
    EXPECT_EQ(reader.Unread().data()[-1], '\n');  // the file begins a line
    EXPECT_TRUE(reader.Unread().starts_with("ab\r\n"));
    reader.Take(3);
    // The CR is still there because Unread gives bytes as stored; only ReadLine removes it.
    EXPECT_EQ(reader.Unread().data()[-1], '\r');
    EXPECT_TRUE(reader.Unread().starts_with("\nxx"));
    // Leaves one 'x' unread. The first read took 262144 of the 262151 bytes, so the next one
    // brings 7.
    reader.Take(reader.Unread().size() - 1);
    ASSERT_TRUE(reader.ReadMore());
    EXPECT_EQ(reader.Unread().data()[-1], 'x');
    EXPECT_EQ(reader.Unread(), "xxxxx\r\nz");  // the one left and the four beyond the first read
    // The end is known only when a read returns 0 bytes, which takes one more ReadMore even though
    // the whole file is already in the buffer.
    EXPECT_FALSE(reader.Ended());
    EXPECT_FALSE(reader.ReadMore());
    EXPECT_TRUE(reader.Ended());
    EXPECT_FALSE(reader.Failed());
    std::string line;
    EXPECT_TRUE(reader.ReadLine(line));  // lines go on from what was taken
    EXPECT_EQ(line, "xxxxx\n");
}

TEST_F(TextFileTest, ReaderRefusesWhatIsNoReadableFile) {
    fs::create_directory(PathOf("folder"));
    // Nobody writes to this FIFO, so an open that waited for a writer would hang the test.
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
    platform::TextReader reader;
    for (const char* name : {"missing.txt", "folder", "fifo"}) {
        EXPECT_FALSE(reader.Open(PathOf(name))) << name;
        EXPECT_FALSE(reader.IsOpen()) << name;
    }
    // Filled beforehand to show that a failed ReadLine clears the string and does not leave the
    // previous line in it.
    std::string line = "old";
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_EQ(line, "");
}

TEST_F(TextFileTest, ReportsAReadErrorApartFromTheEnd) {
    // A regular file whose first byte cannot be read: the process's memory at 0.
    platform::TextReader reader;
    ASSERT_TRUE(reader.Open("/proc/self/mem"));
    std::string line;
    // ReadLine returns false at the end and on an error alike; Failed tells them apart.
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_TRUE(reader.Failed());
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

TEST_F(TextFileTest, WriterCreatesTheFileOnlyAtCommit) {
    // With mask 027 a new file's 0666 becomes 0640, the mode checked below. The mask belongs to
    // the whole process, so it is put back after Commit.
    const mode_t oldMask = ::umask(027);
    platform::ReplacingTextWriter writer;
    ASSERT_TRUE(writer.Open(PathOf("page.htm")));
    writer.Write("a\nb");
    writer.Write("\n\nc");
    writer.WriteLine("line\n");
    // WriteLine adds no line end here: the CR LF after "last" comes from the first "\n" of the
    // stored text. The six line feeds written give the six CR LF expected.
    writer.WriteLine("last");
    writer.Write(platform::StoredText("\n<TR>\n"));
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_TRUE(Entries()[0].starts_with(".page.htm.")) << Entries()[0];
    EXPECT_TRUE(Entries()[0].ends_with(".tmp")) << Entries()[0];

    EXPECT_TRUE(writer.Commit());
    ::umask(oldMask);
    EXPECT_FALSE(writer.Failed());
    EXPECT_EQ(Entries(), std::vector<std::string>{"page.htm"});
    EXPECT_EQ(Load("page.htm"), "a\r\nb\r\n\r\ncline\r\nlast\r\n<TR>\r\n");
    EXPECT_EQ(ModeOf("page.htm"), 0640u);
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
        // Bytes put into the room are stored as they are, while Write still converts. So "ab\r\n"
        // followed by "\n" gives "ab\r\n\r\n".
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
    // Doubles to 2 MiB, eight buffers' worth, so much of the page is written out before Commit
    // while the target must still read "old".
    std::string many(1024 * 1024, '\n');
    writer.Write(many + "end");
    EXPECT_EQ(Load("page.htm"), "old");

    EXPECT_TRUE(writer.Commit());
    std::string expected;
    for (size_t i = 0; i < many.size(); ++i) expected += "\r\n";
    EXPECT_EQ(Load("page.htm"), expected + "end");
    // Under the common mask 022 a new file would get 0644, so 0604 can only come from the replaced
    // file.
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
        // After Discard there is nothing to commit, yet the same writer opens again. The second
        // page is left to the destructor at the end of the block.
        EXPECT_FALSE(writer.Commit());
        ASSERT_TRUE(writer.Open(PathOf("page.htm")));
        writer.Write("newer\n");
    }
    EXPECT_EQ(Load("page.htm"), "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"page.htm"});
}

TEST_F(TextFileTest, WriterRefusesATargetItCannotReplace) {
    fs::create_directory(PathOf("folder"));
    platform::ReplacingTextWriter writer;
    for (const std::string& path : {PathOf("folder"), PathOf("missing/page.htm"), PathOf(""), std::string()}) {
        EXPECT_FALSE(writer.Open(path)) << path;
        EXPECT_FALSE(writer.IsOpen()) << path;
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"folder"});
}

TEST_F(TextFileTest, WriterTakesANameAtTheSystemsLimit) {
    // 255 bytes is the usual limit for one name on Linux. The temporary name adds a prefix and a
    // suffix, so it cannot hold the whole target name.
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
    // Made after Open, which would refuse a folder, so that the failure comes from the rename
    // within Commit.
    fs::create_directory(PathOf("page.htm"));  // a file is never renamed over a folder
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(Entries(), std::vector<std::string>{"page.htm"});
}

TEST_F(TextFileTest, FullDiskFailsTheCommitAndKeepsTheOldFile) {
    Store("page.htm", "old");
    // Under the limit only at the final flush, and over it long before.
    for (const size_t size : {100 * 1024u, 4 * 1024 * 1024u}) {
        // Gives 0 when Commit fails as it should, 1 when it succeeds and 2 when the file cannot be
        // opened.
        const int result = RunOnAFullDisk([&] {
            platform::ReplacingTextWriter writer;
            if (!writer.Open(PathOf("page.htm"))) return 2;
            writer.Write(std::string(size, 'x'));
            return writer.Commit() ? 1 : 0;
        });
        EXPECT_EQ(result, 0) << size;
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
    // The check must not truncate the file it opens.
    EXPECT_EQ(Load("page.htm"), "old");
}

TEST_F(TextFileTest, ReadOnlyFilesReadButDoNotOpenForUpdate) {
    // Root passes over permission bits, so mode 0444 refuses nothing until root is given up.
    const bool ran = RunUnprivileged(Path(), [&] {
        Store("page.htm", "old\n");
        ASSERT_EQ(::chmod(PathOf("page.htm").c_str(), 0444), 0);
        EXPECT_FALSE(platform::OpensForUpdate(PathOf("page.htm")));
        platform::ReplacingTextWriter writer;
        // A rename needs write permission on the folder only, so the writer itself has to refuse a
        // read-only target.
        EXPECT_FALSE(writer.Open(PathOf("page.htm")));
        EXPECT_EQ(ReadLines("page.htm"), std::vector<std::string>{"old\n"});
        EXPECT_EQ(Entries(), std::vector<std::string>{"page.htm"});
    });
    if (!ran) GTEST_SKIP() << "cannot give up root";
}

}  // namespace
