#pragma once
// Text conversion at the edges of the system: all of its own text is CP932 bytes,
// widgets, terminals and host file names speak UTF-8.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// UTF-8 (as the source's literals are written) to CP932. A character that CP932
// cannot hold becomes '?'.
std::string Cp932(std::string_view utf8);

// The characters CP932 stores once that Unicode has twice: the form the
// conversion to UTF-8 gives (the one Windows uses) and the one Linux input
// methods type, both in UTF-8.
struct TwoForms {
    std::string_view given;
    std::string_view typed;
};
extern const std::array<TwoForms, 7> kTwoForms;

// UTF-8 to CP932 when every character has a CP932 form that means it; nothing
// when one has none or the bytes are not UTF-8. Yen and overline count as
// having none, since CP932 would turn them into a backslash and a tilde. The
// characters CP932 holds once where Unicode has two forms (the wave dash and
// the full-width tilde, say) pass as the one CP932 character; for names the
// system gives, a name that holds one is remembered in the form it came in,
// so that it can name that very file again (HostName).
std::optional<std::string> Cp932Exactly(std::string_view utf8);

// Whether Cp932Exactly would take the text; nothing is remembered.
bool Cp932Holds(std::string_view utf8);

// CP932 to UTF-8. A lead byte without a trail byte becomes U+FFFD, the byte
// after it read afresh; a pair or a single byte that CP932 does not assign
// becomes one U+FFFD. Each character of two forms takes the given one.
std::string Utf8(std::string_view cp932);

// The first characters of a CP932 text that fit in `most` bytes (the first
// one at least), so that a long text converts in pieces as it does whole.
std::string_view Cp932Piece(std::string_view cp932, size_t most);

// The same conversion, appended to `utf8`, from a table of every character
// made on first use: for many texts (the lines of a file), each of which
// Utf8 would convert with a converter of its own.
void AppendUtf8(std::string_view cp932, std::string& utf8);

// The bytes past its end that ToUtf8 may overwrite.
inline constexpr size_t kUtf8Overrun = 16;

// The same conversion into `out`, which has room for three bytes a CP932 byte
// (the most a character can take) and kUtf8Overrun more; returns the end of
// the UTF-8 written.
char* ToUtf8(std::string_view cp932, char* out);

// The host's name (UTF-8) for a CP932 path, name by name: where the path holds
// a name the system gave (Cp932Exactly), its characters of two forms take the
// form they came in, the latest name winning; the others take the given form
// or the typed one, whichever `exists` finds in the folder, else the given one.
std::string HostName(std::string_view cp932Path, const std::function<bool(const std::string&)>& exists);

// CP932 to UTF-8 as HostName names what does not exist: a name the system gave
// in its own form, the rest as Utf8 gives it. For showing a name as it was given.
std::string Utf8AsNamed(std::string_view cp932);

}  // namespace platform
