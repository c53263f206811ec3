#pragma once
// The form's memory between runs: the 42-line settings file dat/init.vexa and
// the font list dat/font.vexa, both beside the executable.

#include "form/vexa_form.h"

class CVexaSettings : public CVexaForm {
public:
    // Appends the font list to the font-family list, then reads the settings
    // file into the form. 1 when all 42 lines were read, else 0.
    int LoadSettings();
    // Replaces the settings file with the form. On failure the old file stays
    // as it was and the result, TS_INIT_WRITE_FAILED with message 8 for the
    // caller to tell, names the settings file and the system's error: that of
    // the folder, the write or the commit, EINVAL for a value holding a line
    // end; or it names the settings file or the font list that was not read
    // through, and why, as what was not read must not be lost.
    TagResult SaveSettings();

private:
    int m_nUnreadError = 0;       // errno of the read that LoadSettings could not finish; 0 when none
    std::string m_strUnreadPath;  // the file of that read
};
