#pragma once
// The form's memory between runs: the settings file dat/init.vexa (the 42
// lines every copy of Vexa reads, then the page's choices) and the font list
// dat/font.vexa, both in Vexa's folder.

#include <string>

#include "form/vexa_form.h"
#include "tabletag/result.h"

namespace settings {

// What loading found: whether all 42 lines were read, and the errno of the
// read that could not be finished (0 when none) with the file it was about
// (the settings file or the font list), which keeps the settings file from
// being replaced, as what was not read must not be lost.
struct Loaded {
    bool readThrough = false;
    int unreadError = 0;
    std::string unreadPath;
};

// Appends the font list to the font-family list, then reads the settings file
// into the form. `folder` is Vexa's, ending in its separator.
Loaded Load(CVexaForm& form, const std::string& folder);

// Replaces the settings file with the form. On failure the old file stays as
// it was and the result, TS_INIT_WRITE_FAILED with message 8 for the caller to
// tell, names the settings file and the system's error: that of the folder,
// the write or the commit, EINVAL for a value holding a line end; or it
// names the file that loading could not read through, and why.
TagResult Save(const CVexaForm& form, const std::string& folder, const Loaded& loaded);

}  // namespace settings
