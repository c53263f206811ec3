#include "settings/vexa_settings.h"

#include <array>
#include <cerrno>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "form/fields.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/text_reader.h"
#include "platform/text_writer.h"
#include "tabletag/old_bytes_told.h"

namespace {

// Beside the executable; the font list is the user's, only ever read.
constexpr char kFolder[] = "dat";
constexpr char kSettingsFile[] = "dat/init.vexa";
constexpr char kFontListFile[] = "dat/font.vexa";

// What a value line holds: a text as it is, the index of a list's selection
// (-1 for none), or a check box's state; a heading or an empty line holds none.
using LineValue = std::variant<std::monostate, const form::TextField*, const form::ListField*, const form::CheckField*>;

// One line of the settings file. `lead` is the whole line of a heading or an
// empty line, and the label of a value line, whose length is the value's column.
struct SettingsLine {
    std::string_view lead;
    LineValue value;
};

constexpr SettingsLine Skip(std::string_view line) { return {line, std::monostate{}}; }
constexpr SettingsLine Text(std::string_view label, const form::TextField& field) { return {label, &field}; }
constexpr SettingsLine Index(std::string_view label, const form::ListField& field) { return {label, &field}; }
constexpr SettingsLine Check(std::string_view label, const form::CheckField& field) { return {label, &field}; }

// The file line by line. Files of earlier versions must keep reading, so every
// byte stays as it always was, misspellings included; the reader goes by
// position and column only, so hand-edited labels do not matter.
constexpr std::array kSettingsLines = {
    Skip("*** NUMBER OF QUESTION AND ANSWER ***"),
    Text("01. ", form::kCount),
    Skip(""),
    Skip("*** <TABLE> TAG ATTRIBUTE ***"),
    Text("11.            width: ", form::kWidth),
    Text("12.           border: ", form::kBorder),
    Text("13.      cellspacing: ", form::kCellSpacing),
    Text("14.      cdllpadding: ", form::kCellPadding),
    Index("15.            rules: ", form::kRules),
    Index("16.            frame: ", form::kFrame),
    Text("17.          bgcolor: ", form::kBgColor),
    Text("18.      bordercolor: ", form::kBorderColor),
    Text("19.  bordercolordark: ", form::kBorderColorDark),
    Text("20. bordercolorlight: ", form::kBorderColorLight),
    Text("21.        font-size: ", form::kFontSize),
    Index("22.      font-family: ", form::kFontFamily),
    Skip(""),
    Skip("*** <TD> OR <COLGROUP> OF 1ST TAG ATTRIBUTE ***"),
    Text("30.  width: ", form::kColWidth1),
    Index("31.  align: ", form::kAlign1),
    Index("32. valing: ", form::kVAlign1),
    Skip(""),
    Skip("*** <TD> OR <COLGROUP> OF 2ND TAG ATTRIBUTE ***"),
    Text("40.  width: ", form::kColWidth2),
    Index("41.  align: ", form::kAlign2),
    Index("42. valing: ", form::kVAlign2),
    Skip(""),
    Skip("*** <TD> OR <COLGROUP> OF 3RD TAG ATTRIBUTE ***"),
    Text("50.  width: ", form::kColWidth3),
    Index("51.  align: ", form::kAlign3),
    Index("52. valing: ", form::kVAlign3),
    Skip(""),
    Skip("*** CHECK CONTROL BOX ***"),
    Check("80.  unit of width %: ", form::kPercent),
    Check("80. unit of width px: ", form::kPixel),
    Check("81.   <COLGROUP> use: ", form::kColgroupUse),
    Check("81. <COLGROUP> nouse: ", form::kColgroupNoUse),
    Skip(""),
    Skip("*** CONTROLED FILE  ***"),
    Text("90. question file path: ", form::kQuestionFile),
    Text("91.   answer file path: ", form::kAnswerFile),
    Text("92.   output file name: ", form::kOutputName),
};
static_assert(kSettingsLines.size() == 42);

// The page's choices, after the lines that older copies read and write: a
// file of theirs ends before them and leaves the choices as a form starts.
constexpr std::array kPageLines = {
    Skip(""),
    Skip("*** PAGE STYLE ***"),
    Index("60.         page style: ", form::kPageStyle),
    Check("61.         header row: ", form::kHeaderRow),
    Text("62.     header label 1: ", form::kHeaderLabel1),
    Text("63.     header label 2: ", form::kHeaderLabel2),
    Text("64.     header label 3: ", form::kHeaderLabel3),
    Text("65.            caption: ", form::kCaption),
    Text("66.       stripe color: ", form::kStripeColor),
    Check("67.       text as text: ", form::kEntriesAsText),
    Index("68.            answers: ", form::kAnswers),
    Text("69.      summary label: ", form::kSummaryLabel),
    Text("70.       blank height: ", form::kBlankHeight),
    Check("71.         answer key: ", form::kAnswerKey),
};

constexpr std::span<const SettingsLine> kSections[] = {kSettingsLines, kPageLines};

// The most of a line that is held: no value has a use for more, and a file
// of one endless line must not take the memory.
constexpr size_t kLongestLine = size_t{1} << 20;

// The next line, its first kLongestLine bytes at most, the rest of it passed
// over; without its line feed and the CR before that. False when the file has
// ended and nothing was read, or on a read error.
bool ReadHeldLine(platform::TextReader& file, std::string& line) {
    line.clear();
    size_t length = 0;  // of the whole line
    bool read = false;
    for (;;) {
        const std::string_view unread = file.Unread();
        const size_t lineFeed = unread.find('\n');
        const std::string_view part = unread.substr(0, lineFeed);
        line.append(part.substr(0, kLongestLine - line.size()));
        length += part.size();
        read = read || !unread.empty();
        if (lineFeed != std::string_view::npos) {
            file.Take(lineFeed + 1);
            if (length == line.size() && line.ends_with('\r')) line.pop_back();
            return true;
        }
        file.Take(unread.size());
        if (!file.ReadMore()) return read && !file.Failed();
    }
}

// The line's text: up to a NUL, which ends a stored text, and without its line
// feed (a CR before it is already gone); nothing else is cut.
std::string_view LineText(std::string_view line) {
    line = line.substr(0, line.find('\0'));
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    return line;
}

// From the column to the end; empty when the line stops short of the column.
std::string_view ValueAt(std::string_view line, size_t column) {
    return line.size() > column ? line.substr(column) : std::string_view{};
}

// Whether an open that failed found no file there: then there is nothing to
// read through. A file that is there but does not open counts as unread.
bool NoFile(const platform::TextReader& file) { return file.Error() == ENOENT || file.Error() == ENOTDIR; }

// Whether a file that is there is no regular file (a FIFO, a device): never
// waited for, it counts as not read through.
bool NotRegular(const platform::TextReader& file) { return file.Error() == ENOTSUP; }

// Each line is one name, an empty line an empty name. The list is optional:
// one that does not open (missing, a folder, not to be read) adds nothing.
// The errno of a failure to read it through, 0 when none.
int AppendFontList(form::ChoiceList& list, const std::string& path) {
    platform::TextReader file;
    if (!file.Open(path, platform::TextReader::Kinds::RegularOnly)) return NotRegular(file) ? file.Error() : 0;
    std::string line;
    while (ReadHeldLine(file, line)) list.Append(LineText(line));
    return file.Error();
}

// Each kind of value as it is read into the form and as it is stored.
void Apply(CVexaForm& form, const form::TextField& field, std::string_view value) { form.*field.value = value; }
std::string Stored(const CVexaForm& form, const form::TextField& field) { return form.*field.value; }

void Apply(CVexaForm& form, const form::ListField& field, std::string_view value) {
    (form.*field.member).Select(platform::DecimalInt(value));
}
std::string Stored(const CVexaForm& form, const form::ListField& field) {
    return std::to_string((form.*field.member).Selection());
}

// The pair's flag follows its first box: only a state of 1 sets it.
void Apply(CVexaForm& form, const form::CheckField& field, std::string_view value) {
    const int state = platform::DecimalInt(value);
    (form.*field.check).SetState(state);
    if (field.flag != nullptr) form.*field.flag = state == 1;
}
std::string Stored(const CVexaForm& form, const form::CheckField& field) {
    return std::to_string((form.*field.check).State());
}

void ApplyLine(CVexaForm& form, const SettingsLine& entry, std::string_view line) {
    const std::string_view value = ValueAt(LineText(line), entry.lead.size());
    std::visit(
        [&](auto field) {
            if constexpr (std::is_pointer_v<decltype(field)>) {
                Apply(form, *field, value);
            }
        },
        entry.value);
}

std::string StoredValue(const CVexaForm& form, const SettingsLine& entry) {
    return std::visit(
        [&](auto field) {
            if constexpr (std::is_pointer_v<decltype(field)>) {
                return Stored(form, *field);
            } else {
                return std::string();
            }
        },
        entry.value);
}

// The whole file; nothing when a value holds a line end, which would move
// every later value to another line.
std::optional<std::string> SettingsText(const CVexaForm& form) {
    std::string text;
    for (std::span<const SettingsLine> section : kSections) {
        for (const SettingsLine& entry : section) {
            const std::string value = StoredValue(form, entry);
            if (value.find_first_of("\r\n") != std::string::npos) return std::nullopt;
            text.append(entry.lead).append(value).append("\n");
        }
    }
    return text;
}

// The settings file into the form, line by line; `read` is 1 when the 42 lines
// were read, whether or not the page's follow. The errno of a failure to read
// it through, 0 when none.
int ReadSettings(CVexaForm& form, const std::string& path, int& read) {
    platform::TextReader file;
    if (!file.Open(path, platform::TextReader::Kinds::RegularOnly)) return NoFile(file) ? 0 : file.Error();
    std::string line;
    for (const SettingsLine& entry : kSettingsLines) {
        if (!ReadHeldLine(file, line)) return file.Error();
        ApplyLine(form, entry, line);
    }
    read = 1;
    for (const SettingsLine& entry : kPageLines) {
        if (!ReadHeldLine(file, line)) return file.Error();
        ApplyLine(form, entry, line);
    }
    return 0;
}

// The reading's errno, or ENOMEM where memory ran out, as it does only for a
// line of enormous length: such a file counts as not read through too.
template <typename Reading>
int UnreadError(Reading reading) {
    try {
        return reading();
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
}

TagResult SaveFailure(const std::string& path, int error) {
    TagResult result(TS_INIT_WRITE_FAILED, g_pszStatusMsg[TS_INIT_WRITE_FAILED]);
    result.path = path;
    result.error = error;
    return result;
}

}  // namespace

namespace settings {

Loaded Load(CVexaForm& form, const std::string& folder) {
    const std::string fontList = folder + kFontListFile;
    const int fontListError = UnreadError([&form, &fontList] { return AppendFontList(form.m_cbFontFamily, fontList); });
    int read = 0;
    const std::string settingsFile = folder + kSettingsFile;
    const int settingsError =
        UnreadError([&form, &settingsFile, &read] { return ReadSettings(form, settingsFile, read); });
    if (settingsError != 0) return {read == 1, settingsError, settingsFile};
    return {read == 1, fontListError, fontListError != 0 ? fontList : std::string()};
}

TagResult Save(const CVexaForm& form, const std::string& folder, const Loaded& loaded) {
    const std::string path = folder + kSettingsFile;
    // An installed copy's own folder is made on its first write, the page's
    // folder too, whether or not the settings can be saved.
    platform::MakeFolders(folder);
    if (loaded.unreadError != 0) return SaveFailure(loaded.unreadPath, loaded.unreadError);
    const std::optional<std::string> text = SettingsText(form);
    if (!text) return SaveFailure(path, EINVAL);
    platform::ReplacingTextWriter file;
    // The folders are made only when the file cannot be opened without them, as
    // on the first save; an installed copy's own folder may be missing too.
    if (!file.Open(path)) {
        if (!platform::MakeFolders(folder + kFolder)) return SaveFailure(path, errno);
        if (!file.Open(path)) return SaveFailure(path, file.Error());
    }
    file.Write(*text);
    const bool committed = file.Commit();
    return WithLeftCopy(committed ? TagResult() : SaveFailure(path, file.Error()), file.Left());
}

}  // namespace settings
