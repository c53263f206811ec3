#pragma once
// A main-window form opened on a scripted desktop, with its headless window
// at hand to type into, as the user would, and to look at.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "form/VexaForm.h"
#include "platform/headless.h"
#include "res/ids.h"

// The font names of the list in CP932, spelled out byte by byte.
inline const std::string kGothic = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック
inline const std::string kMincho = "\x82\x6C\x82\x72 \x96\xBE\x92\xA9";                  // ＭＳ 明朝
inline const std::string kKaisho = "HG\x90\xB3\x9E\xB2\x8F\x91\x91\xCC-PRO";             // HG正楷書体-PRO

struct FormText {
    std::string CVexaForm::*value;
    int id;
    int limit;
};

// The 16 texts with their boxes and typing limits, in the order of the walk.
inline const FormText kFormTexts[] = {
    {&CVexaForm::m_strWidth, res::kWidthEdit, 0},
    {&CVexaForm::m_strCount, res::kCountEdit, 0},
    {&CVexaForm::m_strBorder, res::kBorderEdit, 0},
    {&CVexaForm::m_strCellSpacing, res::kCellSpacingEdit, 0},
    {&CVexaForm::m_strCellPadding, res::kCellPaddingEdit, 0},
    {&CVexaForm::m_strBgColor, res::kBgColorEdit, 6},
    {&CVexaForm::m_strBorderColor, res::kBorderColorEdit, 6},
    {&CVexaForm::m_strBorderColorDark, res::kBorderColorDarkEdit, 6},
    {&CVexaForm::m_strBorderColorLight, res::kBorderColorLightEdit, 6},
    {&CVexaForm::m_strFontSize, res::kFontSizeEdit, 0},
    {&CVexaForm::m_strColWidth1, res::kColWidth1Edit, 0},
    {&CVexaForm::m_strColWidth2, res::kColWidth2Edit, 0},
    {&CVexaForm::m_strColWidth3, res::kColWidth3Edit, 0},
    {&CVexaForm::m_strAnswerFile, res::kAnswerFileEdit, 0},
    {&CVexaForm::m_strOutputName, res::kOutputNameEdit, 0},
    {&CVexaForm::m_strQuestionFile, res::kQuestionFileEdit, 0},
};

class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto desktop = std::make_unique<platform::ScriptedDesktop>();
        m_desktop = desktop.get();
        m_previous = platform::InstallDesktop(std::move(desktop));
        ASSERT_TRUE(m_form.Create());
        m_window = m_desktop->LastWindow();
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override { platform::InstallDesktop(std::move(m_previous)); }

    // Puts text into a box the way the program does, past any typing limit.
    void SetBox(int id, std::string_view text) { m_window->SetText(id, text); }
    const std::string& Box(int id) const { return m_window->Control(id).text; }

    platform::ScriptedDesktop* m_desktop = nullptr;
    platform::HeadlessWindow* m_window = nullptr;
    CVexaForm m_form;

private:
    std::unique_ptr<platform::Desktop> m_previous;
};
