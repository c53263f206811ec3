#pragma once
// A main-window form opened on a scripted desktop, with its headless window
// at hand to type into, as the user would, and to look at.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "form/fields.h"
#include "form/vexa_form.h"
#include "res/ids.h"
#include "testing/scripted_desktop.h"

// The font names of the list in CP932, spelled out byte by byte.
inline const std::string kGothic = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック
inline const std::string kMincho = "\x82\x6C\x82\x72 \x96\xBE\x92\xA9";                  // ＭＳ 明朝
inline const std::string kKaisho = "HG\x90\xB3\x9E\xB2\x8F\x91\x91\xCC-PRO";             // HG正楷書体-PRO

class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_form.Create());
        m_window = m_desktop->LastWindow();
        ASSERT_NE(m_window, nullptr);
    }

    // Puts text into a box the way the program does, past any typing limit.
    void SetBox(int id, std::string_view text) { m_window->SetText(id, text); }
    const std::string& Box(int id) const { return m_window->Control(id).text; }

    DesktopInstall<> m_install;
    ScriptedDesktop* m_desktop = m_install.desktop;
    dialog::HeadlessWindow* m_window = nullptr;
    CVexaForm m_form;
};
