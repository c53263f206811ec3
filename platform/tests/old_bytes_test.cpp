// The copies of old bytes as the start meets them: one of a rewrite that was
// cut off is put back, one of a file that holds its new bytes or one still
// being made is removed, one whose file is gone stays, and a hidden file that
// only looks like a copy is left alone.

#include "platform/old_bytes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_descriptor.h"
#include "testing/test_files.h"

namespace {

namespace fs = std::filesystem;

using What = platform::RecoveredCopy::What;

class OldBytesTest : public ::testing::Test, public ScratchFolder {};

TEST_F(OldBytesTest, TheStartPutsBackOrRemovesEachCopyByWhatItsFileHolds) {
    const std::string old = "old bytes, the whole page\n", fresh = "new";
    const struct {
        const char* what;
        std::function<void(platform::OldBytesCopy&)> then;  // after the copy is made
        What done;
        int error;
        std::string file;  // what it holds after; empty: gone
    } cases[] = {
        {"cut off in the middle", [&](platform::OldBytesCopy&) { Store("page.htm", "new bytes, the wh"); },
         What::PutBack, 0, old},
        {"marked new", [&](platform::OldBytesCopy& copy) { Store("page.htm", fresh), copy.MarkNew(); }, What::Removed,
         0, fresh},
        {"cut short while made",
         [&](platform::OldBytesCopy& copy) { fs::resize_file(copy.Path(), fs::file_size(copy.Path()) - 5); },
         What::Removed, 0, old},
        {"its file gone", [&](platform::OldBytesCopy&) { fs::remove(PathOf("page.htm")); }, What::NotPutBack, ENOENT,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store("page.htm", old);
        Store(".look.abcdef.old", "no record");
        const platform::Descriptor page(::open(PathOf("page.htm").c_str(), O_RDONLY));
        platform::OldBytesCopy copy;
        ASSERT_TRUE(copy.Make(page.Get(), static_cast<off_t>(old.size()), PathOf("page.htm"), {Path() + "/"}));
        c.then(copy);

        const std::vector<platform::RecoveredCopy> recovered = platform::RecoverCopies({Path() + "/"});
        ASSERT_EQ(recovered.size(), 1u);
        EXPECT_EQ(recovered[0].what, c.done);
        EXPECT_EQ(recovered[0].error, c.error);
        EXPECT_EQ(recovered[0].target, PathOf("page.htm"));
        EXPECT_EQ(recovered[0].copy, copy.Path());
        EXPECT_EQ(fs::exists(PathOf("page.htm")) ? Load("page.htm") : "", c.file);
        EXPECT_EQ(fs::exists(copy.Path()), c.done == What::NotPutBack);
        EXPECT_TRUE(fs::exists(PathOf(".look.abcdef.old")));
        fs::remove(copy.Path());
    }
}

}  // namespace
