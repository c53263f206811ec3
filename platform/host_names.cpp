#include "platform/host_names.h"

#include <algorithm>
#include <vector>

#include "platform/cp932.h"

namespace platform {
namespace {

// The index in kTwoForms of a character (its UTF-8) that has two forms, in either.
std::optional<size_t> TwoFormsIndexOf(std::string_view utf8Char) {
    for (size_t i = 0; i < kTwoForms.size(); ++i) {
        if (utf8Char == kTwoForms[i].given || utf8Char == kTwoForms[i].typed) return i;
    }
    return std::nullopt;
}

// The characters of a UTF-8 text, each its own sequence.
std::vector<std::string> Utf8Chars(std::string_view utf8) {
    std::vector<std::string> chars;
    for (size_t at = 0; at < utf8.size();) {
        const size_t n = Utf8SequenceLength(utf8.data() + at, utf8.size() - at);
        chars.emplace_back(utf8.substr(at, n));
        at += n;
    }
    return chars;
}

// The characters of a CP932 text in UTF-8, as Utf8 converts them, and where
// each begins in the text.
struct Cp932Chars {
    std::vector<std::string> utf8;
    std::vector<size_t> start;
};

Cp932Chars CharsOf(std::string_view cp932) {
    Cp932Chars chars;
    for (size_t at = 0; at < cp932.size();) {
        const size_t n = Cp932Piece(cp932.substr(at), 1).size();
        chars.utf8.emplace_back();
        AppendUtf8(cp932.substr(at, n), chars.utf8.back());
        chars.start.push_back(at);
        at += n;
    }
    return chars;
}

// A name the system gave that holds a character of two forms: as CP932 holds
// it, and each of its characters as it came in.
struct GivenName {
    std::string cp932;
    std::vector<std::string> chars;
};

// The names given lately, the latest last; the program has one thread.
constexpr size_t kMostGivenNames = 64;

std::vector<GivenName>& GivenNames() {
    static std::vector<GivenName> names;
    return names;
}

void Remember(std::string_view utf8, const std::string& cp932) {
    std::vector<std::string> chars = Utf8Chars(utf8);
    if (std::none_of(chars.begin(), chars.end(), [](const std::string& c) { return TwoFormsIndexOf(c).has_value(); })) {
        return;
    }
    std::vector<GivenName>& names = GivenNames();
    std::erase_if(names, [&cp932](const GivenName& name) { return name.cp932 == cp932; });
    if (names.size() == kMostGivenNames) names.erase(names.begin());
    names.push_back({cp932, std::move(chars)});
}

// For each character of the text, the form that a given name puts it in where
// the text holds that name, the latest name winning; empty where none does.
std::vector<std::string> NamedForms(std::string_view cp932, const Cp932Chars& chars) {
    std::vector<std::string> named(chars.utf8.size());
    const auto startsAt = [&chars, &cp932](size_t i) { return i < chars.start.size() ? chars.start[i] : cp932.size(); };
    for (const GivenName& name : GivenNames()) {
        for (size_t i = 0; i + name.chars.size() <= chars.utf8.size(); ++i) {
            const bool there = cp932.substr(chars.start[i]).starts_with(name.cp932) &&
                               startsAt(i + name.chars.size()) == chars.start[i] + name.cp932.size();
            if (!there) continue;
            for (size_t k = 0; k < name.chars.size(); ++k) {
                if (TwoFormsIndexOf(name.chars[k])) named[i + k] = name.chars[k];
            }
        }
    }
    return named;
}

// The characters [from, to) of a path, one name of it: each character of two
// forms that a given name decides in that form; the others all in the given
// form or all in the typed one, whichever names something in the folder (the
// given one when neither does, as for a new file).
std::string NameInForm(const Cp932Chars& chars, const std::vector<std::string>& named, size_t from, size_t to,
                       const std::string& folder, const std::function<bool(const std::string&)>& exists) {
    std::string given;
    std::string typed;
    bool undecided = false;
    for (size_t k = from; k < to; ++k) {
        const std::optional<size_t> forms = named[k].empty() ? TwoFormsIndexOf(chars.utf8[k]) : std::nullopt;
        given += named[k].empty() ? chars.utf8[k] : named[k];
        typed += forms ? std::string(kTwoForms[*forms].typed) : named[k].empty() ? chars.utf8[k] : named[k];
        undecided = undecided || forms.has_value();
    }
    if (undecided && !exists(folder + given) && exists(folder + typed)) return typed;
    return given;
}

}  // namespace

std::optional<std::string> TakeHostName(std::string_view utf8) {
    std::optional<std::string> cp932 = Cp932Exactly(utf8);
    if (cp932) Remember(utf8, *cp932);
    return cp932;
}

std::string HostName(std::string_view cp932Path, const std::function<bool(const std::string&)>& exists) {
    std::string given = Utf8(cp932Path);
    const auto holds = [&given](const TwoForms& forms) { return given.find(forms.given) != std::string::npos; };
    if (std::none_of(kTwoForms.begin(), kTwoForms.end(), holds)) return given;  // as most paths are
    const Cp932Chars chars = CharsOf(cp932Path);
    const std::vector<std::string> named = NamedForms(cp932Path, chars);
    std::string host;
    size_t first = 0;  // the first character of the name in hand
    for (size_t i = 0; i <= chars.utf8.size(); ++i) {
        if (i < chars.utf8.size() && chars.utf8[i] != "/") continue;
        host += NameInForm(chars, named, first, i, host, exists);
        if (i < chars.utf8.size()) host += '/';
        first = i + 1;
    }
    return host;
}

std::string Utf8AsNamed(std::string_view cp932) {
    return HostName(cp932, [](const std::string&) { return false; });
}

}  // namespace platform
