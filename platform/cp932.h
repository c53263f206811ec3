#pragma once
// Text conversion at the edges of the system: all of its own text is CP932 bytes,
// widgets, terminals and host file names speak UTF-8.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The bytes that begin a two-byte CP932 character.
inline bool IsCp932LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// UTF-8 (as the source's literals are written) to CP932. A character that CP932
// cannot hold becomes '?'.
std::string Cp932(std::string_view utf8);

// The system's error (errno) of the first converter that could not be had
// (iconv_open failed, as where no descriptor is left), whose text then went on
// unconverted; 0 while every conversion was made. The program's texts may be
// wrong from then on, so that nothing more is to be written.
int ConversionFailure();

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
// the full-width tilde, say) pass as the one CP932 character. Nothing is
// remembered: a name the system gives goes through TakeHostName.
std::optional<std::string> Cp932Exactly(std::string_view utf8);

// The bytes of the UTF-8 sequence that begins at p, of the `left` there: a lead
// byte without its continuation bytes is a sequence of its own.
size_t Utf8SequenceLength(const char* p, size_t left);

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

// The same for the bytes from `from` to `to` of a longer text, the byte at
// `to` being `after` (0 where the text ends there), into `out`, which it
// moves past the UTF-8 written: a last byte that begins a character with
// `after` is left for the next piece. Returns the first byte not converted,
// `to` or the one before it. The kUtf8Overrun bytes at each byte before `to`
// must be readable.
const char* ToUtf8Until(const char* from, const char* to, unsigned char after, char*& out);

// The same into UTF-16, one unit a character, into `out`, which has room for
// a unit a byte and kUtf8Overrun units more.
const char* ToUtf16Until(const char* from, const char* to, unsigned char after, char16_t*& out);

}  // namespace platform
