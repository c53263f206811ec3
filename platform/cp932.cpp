#include "platform/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <type_traits>

namespace platform {
namespace {

struct IconvCloser {
    void operator()(iconv_t cd) const { iconv_close(cd); }
};
using Converter = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

// A whole UTF-8 sequence that CP932 lacks must become one '?', not one per
// byte; a lead byte without its continuation bytes is a sequence of its own.
size_t Utf8SequenceLength(const char* p, size_t left) {
    const auto lead = static_cast<unsigned char>(p[0]);
    size_t length = 1;
    if ((lead & 0xE0) == 0xC0) length = 2;
    else if ((lead & 0xF0) == 0xE0) length = 3;
    else if ((lead & 0xF8) == 0xF0) length = 4;
    size_t n = 1;
    while (n < length && n < left && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80) ++n;
    return n;
}

size_t OneByte(const char*, size_t) { return 1; }

// Converts with iconv; each sequence it cannot take is replaced by
// `replacement`, `skip` telling how many bytes that sequence has.
template <typename Skip>
std::string Convert(const char* to, const char* from, std::string_view in, std::string_view replacement, Skip skip) {
    Converter cd(iconv_open(to, from));
    if (cd.get() == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    out.reserve(in.size() * 3 / 2 + 4);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buf[4096];
    while (srcLeft > 0) {
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        size_t r = iconv(cd.get(), &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, static_cast<size_t>(dst - buf));
        if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
        // EILSEQ, or EINVAL for a sequence cut off at the end.
        const size_t n = skip(src, srcLeft);
        out.append(replacement);
        src += n;
        srcLeft -= n;
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

// Each occurrence of `from` in the text replaced by `to`.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Each character that has two forms in its given form.
std::string OneFormEach(std::string_view utf8) {
    std::string out(utf8);
    for (const TwoForms& forms : kTwoForms) ReplaceAll(out, forms.typed, forms.given);
    return out;
}

// The form that the system last gave for each character of two forms, in the
// order of kTwoForms; the program has one thread.
using Forms = std::array<std::string_view, std::tuple_size_v<std::remove_cvref_t<decltype(kTwoForms)>>>;
Forms& RememberedForms() {
    static Forms forms = [] {
        Forms given;
        for (size_t i = 0; i < given.size(); ++i) given[i] = kTwoForms[i].given;
        return given;
    }();
    return forms;
}

// Of the forms in which a character occurs in the text, the last.
void Remember(std::string_view utf8) {
    for (size_t i = 0; i < kTwoForms.size(); ++i) {
        const size_t given = utf8.rfind(kTwoForms[i].given);
        const size_t typed = utf8.rfind(kTwoForms[i].typed);
        if (given == std::string_view::npos && typed == std::string_view::npos) continue;
        const bool typedLast = typed != std::string_view::npos && (given == std::string_view::npos || typed > given);
        RememberedForms()[i] = typedLast ? kTwoForms[i].typed : kTwoForms[i].given;
    }
}

}  // namespace

const std::array<TwoForms, 7> kTwoForms = {{
    {"～", "〜"},  // 81 60
    {"∥", "‖"},    // 81 61
    {"－", "−"},   // 81 7C
    {"￠", "¢"},   // 81 91
    {"￡", "£"},   // 81 92
    {"￢", "¬"},   // 81 CA
    {"―", "—"},    // 81 5C
}};

// A conversion that loses nothing comes back the same, but for the characters of two forms.
std::optional<std::string> Cp932Exactly(std::string_view utf8) {
    bool lost = false;
    std::string cp932 = Convert("CP932", "UTF-8", utf8, "", [&lost](const char* p, size_t left) {
        lost = true;
        return Utf8SequenceLength(p, left);
    });
    if (lost || Utf8(cp932) != OneFormEach(utf8)) return std::nullopt;
    Remember(utf8);
    return cp932;
}

std::string InForm(std::string_view utf8, Form form) {
    std::string out(utf8);
    if (form == Form::Given) return out;
    for (size_t i = 0; i < kTwoForms.size(); ++i) {
        const std::string_view wanted = form == Form::Typed ? kTwoForms[i].typed : RememberedForms()[i];
        if (wanted != kTwoForms[i].given) ReplaceAll(out, kTwoForms[i].given, wanted);
    }
    return out;
}

std::string Cp932(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8, "?", Utf8SequenceLength); }

std::string Utf8(std::string_view cp932) { return Convert("UTF-8", "CP932", cp932, "\xEF\xBF\xBD", OneByte); }

}  // namespace platform
