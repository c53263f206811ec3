#include "platform/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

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

// Each character that has two forms in its first form.
std::string OneFormEach(std::string_view utf8) {
    std::string out(utf8);
    for (const TwoForms& forms : kTwoForms) {
        for (size_t at = out.find(forms.typed); at != std::string::npos; at = out.find(forms.typed, at)) {
            out.replace(at, forms.typed.size(), forms.given);
            at += forms.given.size();
        }
    }
    return out;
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
    return cp932;
}

std::string Cp932(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8, "?", Utf8SequenceLength); }

std::string Utf8(std::string_view cp932) { return Convert("UTF-8", "CP932", cp932, "\xEF\xBF\xBD", OneByte); }

}  // namespace platform
