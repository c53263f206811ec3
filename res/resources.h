#pragma once
// The program's resources as data: the two dialog templates with the fixed list
// items, the strings and icon 128. Both back ends build their windows from these.

#include <string_view>

#include "dialog/dialog_template.h"
#include "res/ids.h"

namespace res {

const dialog::DialogTemplate& MainDialog();     // template 102
const dialog::DialogTemplate& VersionDialog();  // template 100
const dialog::IconTemplate& AppIcon();          // icon 128
// A string resource in UTF-8, empty when there is none with that number.
std::string_view LoadString(int id);

// The text of the label that names a box of the main window: the label just
// before it in template order; empty when there is none.
std::string_view LabelOf(int box);

// The version box's first line and the licence's, which `vexa --version` prints too.
inline constexpr std::string_view kVersionLine = "Vexa Version 1.03";
inline constexpr std::string_view kLicenceLine = "MIT licence";

}  // namespace res
