#pragma once
// The version box, opened from the main window's system menu: a fixed text with
// the program's icon and an OK button, nothing to edit.

#include "dialog/dialog.h"
#include "res/resources.h"

class CVersionDlg : public dialog::Dialog {
public:
    CVersionDlg() : Dialog(res::VersionDialog()) {}
};
