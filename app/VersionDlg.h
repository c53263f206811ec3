#pragma once
// The version box, opened from the main window's system menu: a fixed text with
// the program's icon and an OK button, nothing to edit.

#include "platform/dialog.h"
#include "res/resources.h"

class CVersionDlg : public platform::Dialog {
public:
    CVersionDlg() : Dialog(res::VersionDialog()) {}
};
