#pragma once
// A generation record working in a scratch folder, with a scripted desktop
// that records each message box and answers the overwrite question.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/headless.h"
#include "platform/tests/test_files.h"
#include "tabletag/TableTag.h"

class TableTagTest : public ::testing::Test, public ScratchFolder {
public:
    void SetUp() override {
        auto desktop = std::make_unique<platform::ScriptedDesktop>();
        m_desktop = desktop.get();
        m_previous = platform::InstallDesktop(std::move(desktop));
        Fresh();
    }
    void TearDown() override {
        m_tag.DiscardFiles();
        platform::InstallDesktop(std::move(m_previous));
    }

    // An empty folder, no boxes yet and a record just initialised, for each
    // case of a table.
    virtual void Fresh() {
        m_tag.DiscardFiles();
        Empty();
        m_desktop->shown.clear();
        m_desktop->answers.clear();
        m_tag = CTableTag();
        m_tag.Init();
        m_tag.m_pszExeDir = Path() + "/";
        m_tag.m_pszQuestionPath = PathOf("q.txt");
        m_tag.m_pszAnswerPath = PathOf("a.txt");
        m_tag.m_pszOutputPath = PathOf("page.htm");
    }

    bool NoFileOpen() const { return !m_tag.m_fpQuestion && !m_tag.m_fpAnswer && !m_tag.m_fpOutput; }
    const std::vector<platform::ScriptedDesktop::Shown>& Boxes() const { return m_desktop->shown; }

    CTableTag m_tag;
    platform::ScriptedDesktop* m_desktop = nullptr;

private:
    std::unique_ptr<platform::Desktop> m_previous;
};

// The bytes a text takes in a stored file: CP932, each line feed as CR LF.
inline std::string Stored(const std::string& utf8) {
    std::string bytes;
    for (char c : platform::Cp932(utf8)) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
}
