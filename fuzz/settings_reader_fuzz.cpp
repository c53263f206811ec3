// The settings reader on any settings file and any font list. The input is the
// settings file up to the first form feed, then the font list; without a form
// feed there is no font list at all.
//
// Beyond not crashing, whatever the reader makes of a file must survive a save
// and a second load unchanged: the second save writes the first one's bytes.
// A save succeeds and leaves nothing new in dat/, unless a value read holds a
// CR (one not before a line feed): then it is refused and the file stays.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "settings/vexa_settings.h"
#include "testing/scratch_folder.h"

namespace {

const ScratchFolder& Folder() {
    static const ScratchFolder folder;
    return folder;
}

// A form as start-up has it before the settings are loaded, and what its load found.
struct LoadedForm {
    CVexaForm form;
    settings::Loaded loaded;
};

std::unique_ptr<LoadedForm> LoadForm() {
    auto made = std::make_unique<LoadedForm>();
    made->loaded = settings::Load(made->form, Folder().Path() + "/");
    return made;
}

TagResult Save(const LoadedForm& form) { return settings::Save(form.form, Folder().Path() + "/", form.loaded); }

// The 42 lines and the page's 14, each ended by CR LF, and no other line feed.
bool HasTheStoredLines(std::string_view file) {
    size_t lines = 0;
    for (size_t at = file.find('\n'); at != std::string_view::npos; at = file.find('\n', at + 1)) {
        if (at == 0 || file[at - 1] != '\r') return false;
        ++lines;
    }
    return lines == 56 && file.ends_with("\r\n");
}

// Saves the form and gives back the bytes that it stored.
std::string Saved(const LoadedForm& form) {
    fuzz::Require(Save(form).Ok(), "a save succeeds");
    return Folder().Load("dat/init.vexa");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ScratchFolder& folder = Folder();
    const std::string_view input = fuzz::AsText(data, size);
    const auto [settings, fonts] = fuzz::CutAt(input, '\f');
    const bool hasFontList = settings.size() < input.size();
    std::filesystem::create_directory(folder.PathOf("dat"));
    folder.Store("dat/init.vexa", settings);
    if (hasFontList) {
        folder.Store("dat/font.vexa", fonts);
    } else {
        folder.Remove("dat/font.vexa");
    }

    const auto first = LoadForm();
    if (const TagResult refused = Save(*first); !refused.Ok()) {
        fuzz::Require(refused.error == EINVAL && settings.find('\r') != std::string_view::npos,
                      "only a value with a line end is refused");
        fuzz::Require(folder.Load("dat/init.vexa") == settings, "a refused save leaves the file");
        return 0;
    }
    const std::string once = folder.Load("dat/init.vexa");
    fuzz::Require(HasTheStoredLines(once), "a save writes 56 lines in CR LF");

    const auto second = LoadForm();
    fuzz::Require(second->loaded.readThrough, "a saved file is read through");
    fuzz::Require(Saved(*second) == once, "a saved form comes back unchanged");

    const std::vector<std::string> expected =
        hasFontList ? std::vector<std::string>{"font.vexa", "init.vexa"} : std::vector<std::string>{"init.vexa"};
    fuzz::Require(folder.Entries("dat") == expected, "a save leaves no new file behind");
    return 0;
}
