#pragma once
// A main-window form on its own, with no window: its values are set directly.

#include <gtest/gtest.h>

#include <string>

#include "form/fields.h"
#include "form/vexa_form.h"

// The font names of the list in CP932, spelled out byte by byte.
inline const std::string kGothic = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック
inline const std::string kMincho = "\x82\x6C\x82\x72 \x96\xBE\x92\xA9";                  // ＭＳ 明朝
inline const std::string kKaisho = "HG\x90\xB3\x9E\xB2\x8F\x91\x91\xCC-PRO";             // HG正楷書体-PRO

class FormTest : public ::testing::Test {
protected:
    CVexaForm m_form;
};
