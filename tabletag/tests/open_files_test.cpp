/*
 * Drives a record's OpenFiles through the fixture's Open, and CloseFiles after it, on real files
 * in a scratch folder. A failure has to show in the result's status, message, path and error,
 * leave the record's three file pointers null and add nothing to the folder. Fresh stores both
 * inputs, so a case only breaks what it is about, and it must do so after Fresh and before Open.
 * The overwrite question reaches the callback in Open, which notes it in m_asked and answers with
 * m_overwrite. An old page keeps its text until CloseFiles puts the new file in its place.
 */
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "tabletag/tests/tabletag_fixture.h"

namespace {

class OpenFilesTest : public TableTagTest {
public:
    // SetUp reaches this override through the virtual call, and the loops below call it again for
    // each case. The base version must run first: it empties the folder, which would take the two
    // inputs with it.
    void Fresh() override {
        TableTagTest::Fresh();
        Store("q.txt", "1. q\n");
        Store("a.txt", "1. a\n");
    }
};

struct FailureCase {
    const char* name;
    // Runs on the fixture after Fresh, which would undo its changes if it came later. It reaches
    // members through an OpenFilesTest reference, so they have to be public; protected ones would
    // not be accessible from the lambdas.
    std::function<void(OpenFilesTest&)> arrange;
    TagStatus status;
    std::string path;  // the file named, as the record holds its path
    int error;
};

// A failure to open a file names it as the record holds it, a relative path
// staying relative, with the system's error.
TEST_F(OpenFilesTest, EachFailureGivesItsMessageAndLeavesNothingOpen) {
    // The PathOf and Path values here are computed once, before the loop's first Fresh, so they
    // hold only because the scratch folder keeps its path while it is emptied.
    const FailureCase cases[] = {
        {"no paths at all", [](OpenFilesTest& t) { t.m_tag.m_pszQuestionPath = t.m_tag.m_pszAnswerPath = ""; },
         TS_NO_QUESTION_FILE, "", 0},
        {"no answer path", [](OpenFilesTest& t) { t.m_tag.m_pszAnswerPath = ""; }, TS_NO_ANSWER_FILE, "", 0},
        {"no output path", [](OpenFilesTest& t) { t.m_tag.m_pszOutputPath = ""; }, TS_NO_OUTPUT_NAME, "", 0},
        {"an empty output name, inputs missing too",
         [](OpenFilesTest& t) {
             // The composed path ends in "/.htm": a folder and an extension with no name between
             // them, which counts as no output name. As the question file is missing too, the case
             // also shows that the output name is checked before any input is opened.
             t.m_tag.m_pszOutputPath = t.m_tag.m_pszExeDir + ".htm";
             t.m_tag.m_pszQuestionPath = t.PathOf("missing.txt");
         },
         TS_NO_OUTPUT_NAME, "", 0},
        {"a missing question file, the page existing",
         [](OpenFilesTest& t) {
             // With page.htm in place an overwrite question would be possible, so the empty
             // m_asked below shows that the inputs are opened before the user is asked.
             t.m_tag.m_pszQuestionPath = t.PathOf("missing.txt");
             t.Store("page.htm", "old");
         },
         TS_QUESTION_OPEN_FAILED, PathOf("missing.txt"), ENOENT},
        {"a relative question path", [](OpenFilesTest& t) { t.m_tag.m_pszQuestionPath = "missing/q.txt"; },
         TS_QUESTION_OPEN_FAILED, "missing/q.txt", ENOENT},
        {"a folder as the question file", [](OpenFilesTest& t) { t.m_tag.m_pszQuestionPath = t.Path(); },
         TS_QUESTION_OPEN_FAILED, Path(), EISDIR},
        {"a missing answer file, the page existing",
         [](OpenFilesTest& t) {
             t.m_tag.m_pszAnswerPath = t.PathOf("missing.txt");
             t.Store("page.htm", "old");
         },
         TS_ANSWER_OPEN_FAILED, PathOf("missing.txt"), ENOENT},
        {"a folder in the page's place",
         [](OpenFilesTest& t) { std::filesystem::create_directory(t.PathOf("page.htm")); }, TS_OUTPUT_OPEN_FAILED,
         PathOf("page.htm"), EISDIR},
        {"a missing folder in the output name",
         [](OpenFilesTest& t) { t.m_tag.m_pszOutputPath = t.PathOf("missing/page.htm"); }, TS_OUTPUT_OPEN_FAILED,
         PathOf("missing/page.htm"), ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.arrange(*this);
        // Taken after arrange, since a case may itself add page.htm as a file or a folder; the
        // comparison at the end then covers only what Open did.
        const auto before = Entries();
        const TagResult result = Open();
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.message, g_pszStatusMsg[c.status]);
        EXPECT_EQ(result.path, c.path);
        EXPECT_EQ(result.error, c.error);
        EXPECT_TRUE(m_asked.empty());
        EXPECT_TRUE(NoFileOpen());
        EXPECT_EQ(Entries(), before);
    }
}

// The page's path as composed, never its new file's.
TEST_F(OpenFilesTest, APageThatCannotBePutInPlaceIsNamedWithItsError) {
    // No page exists yet, so opening succeeds without a question. The folder appears only
    // afterwards, which moves the failure to CloseFiles.
    ASSERT_TRUE(Open().Ok());
    std::filesystem::create_directory(PathOf("page.htm"));  // a file is never renamed over a folder
    const TagResult result = m_tag.CloseFiles();
    EXPECT_EQ(result.status, TS_OUTPUT_WRITE_FAILED);
    EXPECT_EQ(result.message, g_pszStatusMsg[TS_OUTPUT_WRITE_FAILED]);
    EXPECT_EQ(result.path, PathOf("page.htm"));
    EXPECT_EQ(result.error, EISDIR);
    EXPECT_TRUE(NoFileOpen());
    // The page.htm listed here is the folder made above. The new file that could not take its name
    // must be gone from the list.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.txt", "page.htm", "q.txt"}));
}

TEST_F(OpenFilesTest, AJustInitialisedRecordHasNoQuestionFile) {
    // A separate record, because Fresh has already given m_tag its three paths.
    CTableTag fresh;
    fresh.Init();
    // The callback agrees to everything, so a refusal cannot be what stops the opening.
    const TagResult result = fresh.OpenFiles([](const std::string&) { return true; });
    EXPECT_EQ(result.status, TS_NO_QUESTION_FILE);
    EXPECT_EQ(result.message, platform::Cp932("質問ファイルが指定されていません"));
}

TEST_F(OpenFilesTest, DecliningTheOverwriteLeavesThePageAndTellsNoMore) {
    Store("page.htm", "old");
    m_overwrite = false;
    const TagResult result = Open();
    EXPECT_EQ(result.status, TS_OVERWRITE_DECLINED);
    // The text that belongs to this status is the question itself, as the next check shows. The
    // user has already read it, so the result carries no message to show again.
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(m_asked, std::vector<std::string>{g_pszStatusMsg[TS_OVERWRITE_DECLINED]});
    EXPECT_TRUE(NoFileOpen());
    EXPECT_EQ(Load("page.htm"), "old");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.txt", "page.htm", "q.txt"}));
}

TEST_F(OpenFilesTest, OpensAllThreeAskingOnlyWhenThePageExists) {
    for (const bool pageExists : {false, true}) {
        SCOPED_TRACE(pageExists ? "the page exists" : "no page yet");
        Fresh();
        if (pageExists) Store("page.htm", "old");
        EXPECT_TRUE(Open().Ok());
        // The pointer is tested before IsOpen is called on it, so a file that was not opened fails
        // the check instead of crashing the test.
        EXPECT_TRUE(m_tag.m_fpQuestion && m_tag.m_fpQuestion->IsOpen());
        EXPECT_TRUE(m_tag.m_fpAnswer && m_tag.m_fpAnswer->IsOpen());
        EXPECT_TRUE(m_tag.m_fpOutput && m_tag.m_fpOutput->IsOpen());
        EXPECT_EQ(m_asked.size(), pageExists ? 1u : 0u);
        if (pageExists) {
            EXPECT_EQ(Load("page.htm"), "old");  // replaced only when complete
        }

        // Nothing was written between opening and closing, so the page put in place is empty, and
        // in the second round it replaces "old".
        EXPECT_TRUE(m_tag.CloseFiles().Ok());
        EXPECT_TRUE(NoFileOpen());
        EXPECT_EQ(Load("page.htm"), "");
        EXPECT_TRUE(m_tag.CloseFiles().Ok());  // the second call does nothing
        EXPECT_EQ(Entries(), (std::vector<std::string>{"a.txt", "page.htm", "q.txt"}));
    }
}

// A page that does not open for reading and writing is neither asked about nor
// replaced, whether it may only be read or only be written.
TEST_F(OpenFilesTest, ReadOnlyInputsOpenAndAPageThatDoesNotOpenForUpdateIsNotAsked) {
    for (const auto pageMode : {std::filesystem::perms::owner_read, std::filesystem::perms::owner_write}) {
        SCOPED_TRACE(pageMode == std::filesystem::perms::owner_read ? "read-only page" : "write-only page");
        Fresh();
        // Root passes over permission bits, so the modes set here would have no effect for it; the
        // body therefore runs without those rights. The result says whether that was possible.
        const bool ran = RunUnprivileged(Path(), [&] {
            // Both inputs can be read but not written. The status expected below names the output,
            // so opening them for reading alone must have succeeded first.
            std::filesystem::permissions(PathOf("q.txt"), std::filesystem::perms::owner_read);
            std::filesystem::permissions(PathOf("a.txt"), std::filesystem::perms::owner_read);
            Store("page.htm", "old");
            std::filesystem::permissions(PathOf("page.htm"), pageMode);
            const TagResult result = Open();
            EXPECT_EQ(result.status, TS_OUTPUT_OPEN_FAILED);
            EXPECT_EQ(result.message, g_pszStatusMsg[TS_OUTPUT_OPEN_FAILED]);
            EXPECT_EQ(result.path, PathOf("page.htm"));
            EXPECT_EQ(result.error, EACCES);
            EXPECT_TRUE(m_asked.empty());
            EXPECT_TRUE(NoFileOpen());
            // The write-only page could not be loaded for the comparison, so its rights are
            // restored before its text is checked.
            std::filesystem::permissions(PathOf("page.htm"), std::filesystem::perms::owner_all);
            EXPECT_EQ(Load("page.htm"), "old");
            EXPECT_EQ(Entries(), (std::vector<std::string>{"a.txt", "page.htm", "q.txt"}));
        });
        // Leaves the whole test, not just this round, because the other mode would meet the same
        // obstacle.
        if (!ran) GTEST_SKIP() << "cannot give up root";
    }
}

}  // namespace
