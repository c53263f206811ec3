#include "platform/temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/temporary_folders.h"
#include "testing/test_files.h"

namespace {

namespace fs = std::filesystem;

TEST(TemporaryFolderTest, IsANewPrivateFolderInTmpDirGoneWithAllItHolds) {
    ScratchFolder scratch;
    const std::string base = scratch.Path() + "/";  // a trailing separator is not doubled
    const TemporaryFolders tmpDir(base.c_str());
    std::string host;
    {
        const platform::TemporaryFolder folder;
        const platform::TemporaryFolder other;
        ASSERT_TRUE(folder.Made());
        host = folder.Host();
        EXPECT_EQ(fs::path(host).parent_path().parent_path(), fs::path(scratch.Path()));
        EXPECT_EQ(host.back(), '/');
        EXPECT_NE(other.Host(), host);
        EXPECT_EQ(fs::status(host).permissions(), fs::perms::owner_all);
        fs::create_directory(host + "inner");
        std::ofstream(host + "inner/page.htm") << "page";
    }
    EXPECT_FALSE(fs::exists(host));
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{});
}

TEST(TemporaryFolderTest, FallsBackToTmpAndSaysWhenNoneCanBeMade) {
    const struct {
        const char* what;
        const char* tmpDir;  // null: unset
        std::string parent;  // empty: not made
    } cases[] = {
        {"unset", nullptr, "/tmp"},
        {"relative, which does not count", "tmp", "/tmp"},
        {"a folder that is not there", "/nonexistent-vexa-folder", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TemporaryFolders tmpDir(c.tmpDir);
        const platform::TemporaryFolder folder;
        EXPECT_EQ(folder.Made(), !c.parent.empty());
        if (folder.Made()) {
            EXPECT_EQ(fs::path(folder.Host()).parent_path().parent_path(), fs::path(c.parent));
        } else {
            EXPECT_EQ(folder.Host(), "");
        }
    }
}

}  // namespace
