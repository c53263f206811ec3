#pragma once
// The form's memory between runs: the 42-line settings file dat/init.vexa and
// the font list dat/font.vexa, both beside the executable.

#include "form/VexaForm.h"

class CVexaSettings : public CVexaForm {
public:
    // Appends the font list to the font-family list, then reads the settings
    // file into the form. 1 when all 42 lines were read, else 0.
    int LoadSettings();
    // Replaces the settings file with the form. False when it could not, the
    // old file left as it was; the caller tells the user (message 8).
    bool SaveSettings();
};
