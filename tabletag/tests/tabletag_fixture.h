#pragma once
// A generation record working in a scratch folder, its overwrite question
// noted and answered as the test says.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tabletag/table_tag.h"
#include "testing/test_files.h"

class TableTagTest : public ::testing::Test, public ScratchFolder {
public:
    void SetUp() override { Fresh(); }
    void TearDown() override { m_tag.DiscardFiles(); }

    // An empty folder, no question asked yet and a record just initialised,
    // for each case of a table.
    virtual void Fresh() {
        m_tag.DiscardFiles();
        Empty();
        m_asked.clear();
        m_overwrite = true;
        m_tag = CTableTag();
        m_tag.Init();
        m_tag.m_pszExeDir = Path() + "/";
        m_tag.m_pszQuestionPath = PathOf("q.txt");
        m_tag.m_pszAnswerPath = PathOf("a.txt");
        m_tag.m_pszOutputPath = PathOf("page.htm");
    }

    TagResult Open() {
        return m_tag.OpenFiles([this](const std::string& question) {
            m_asked.push_back(question);
            return m_overwrite;
        });
    }

    bool NoFileOpen() const { return !m_tag.m_fpQuestion && !m_tag.m_fpAnswer && !m_tag.m_fpOutput; }

    CTableTag m_tag;
    std::vector<std::string> m_asked;  // each overwrite question, as asked
    bool m_overwrite = true;           // the answer to it
};

// The rows of a stored page: all between the TABLE start tag and its end tag.
inline std::string RowsOf(const std::string& page) {
    const size_t start = page.find(">\r\n", page.find("<TABLE")) + 3;
    return page.substr(start, page.rfind("\r\n</TABLE>\r\n") - start);
}
