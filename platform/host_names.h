#pragma once
// The names the system gives (a file chosen or dropped, a path on the command
// line, a box's text, the program's folder) and the host's names for CP932
// paths. CP932 holds each character of two forms once (kTwoForms), so a name
// the system gave is remembered in the form it came in, for the CP932 path
// that holds it to name that very file again.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A name the system gave (UTF-8) as CP932 holds it exactly (Cp932Exactly),
// remembered in the form it came in where it holds a character of two forms;
// nothing, and nothing remembered, when CP932 cannot hold it.
std::optional<std::string> TakeHostName(std::string_view utf8);

// The host's name (UTF-8) for a CP932 path, name by name: where the path holds
// a name the system gave (TakeHostName), its characters of two forms take the
// form they came in, the latest name winning; the others take the given form
// or the typed one, whichever `exists` finds in the folder, else the given one.
std::string HostName(std::string_view cp932Path, const std::function<bool(const std::string&)>& exists);

// CP932 to UTF-8 as HostName names what does not exist: a name the system gave
// in its own form, the rest as Utf8 gives it. For showing a name as it was given.
std::string Utf8AsNamed(std::string_view cp932);

}  // namespace platform
