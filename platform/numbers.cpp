#include "platform/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace platform {
namespace {

// White space as the C locale's isspace sees it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the blanks and the optional sign in front of a number; true for a minus.
bool SkipBlanksAndSign(std::string_view text, size_t& pos) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return false;
    return text[pos++] == '-';
}

size_t SkipDigits(std::string_view text, size_t pos) {
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    return pos;
}

// Where a decimal number stands in a text.
struct DecimalSpan {
    size_t begin = 0;
    size_t end = 0;
    size_t exponentAt = 0;  // where "e" stands, or `end` without an exponent
};

// The number as atof reads it: digits with an optional point and fraction, then
// an exponent only when digits follow its letter and sign. Empty when the text
// has no mantissa digit.
DecimalSpan FindDecimalSpan(std::string_view text, size_t begin) {
    size_t pos = SkipDigits(text, begin);
    bool anyDigit = pos > begin;
    if (pos < text.size() && text[pos] == '.') {
        const size_t fraction = pos + 1;
        pos = SkipDigits(text, fraction);
        anyDigit = anyDigit || pos > fraction;
    }
    if (!anyDigit) return {begin, begin, begin};
    DecimalSpan span{begin, pos, pos};
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        size_t digits = pos + 1;
        if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
        const size_t after = SkipDigits(text, digits);
        if (after > digits) span.end = after;
    }
    return span;
}

// The power of ten of the span's first significant digit, saturated; only its
// sign matters, to tell a number too large for a double from one too small.
std::int64_t LeadingPowerOfTen(std::string_view text, const DecimalSpan& span) {
    constexpr std::int64_t kCap = std::int64_t{1} << 40;
    std::int64_t exponent = 0;
    size_t pos = span.exponentAt + 1;
    bool negativeExponent = false;
    if (pos < span.end && (text[pos] == '+' || text[pos] == '-')) negativeExponent = text[pos++] == '-';
    for (; pos < span.end && exponent < kCap; ++pos) exponent = exponent * 10 + (text[pos] - '0');
    if (negativeExponent) exponent = -exponent;

    const std::string_view mantissa = text.substr(span.begin, span.exponentAt - span.begin);
    auto power = static_cast<std::int64_t>(std::min(mantissa.find('.'), mantissa.size())) - 1;
    for (const char c : mantissa) {
        if (c == '.') continue;
        if (c != '0') return power + exponent;
        --power;
    }
    return exponent;
}

}  // namespace

int DecimalInt(std::string_view text) {
    constexpr std::int64_t kMax = std::numeric_limits<int>::max();
    constexpr std::int64_t kMin = std::numeric_limits<int>::min();
    size_t pos = 0;
    const bool negative = SkipBlanksAndSign(text, pos);
    std::int64_t magnitude = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        // One past the largest magnitude is enough to saturate either way.
        if (magnitude <= kMax) magnitude = magnitude * 10 + (text[pos] - '0');
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int>(value > kMax ? kMax : value < kMin ? kMin : value);
}

double DecimalDouble(std::string_view text) {
    size_t pos = 0;
    const bool negative = SkipBlanksAndSign(text, pos);
    const DecimalSpan span = FindDecimalSpan(text, pos);
    if (span.end == span.begin) return 0.0;
    double value = 0.0;
    // The span holds only what the grammar allows, so from_chars, which never
    // looks at the locale, reads all of it and rounds correctly.
    const auto [end, error] =
        std::from_chars(text.data() + span.begin, text.data() + span.end, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        value = LeadingPowerOfTen(text, span) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

std::string FixedOneDecimal(double value) {
    // Sign, every integer digit of the largest double, the point and one decimal.
    std::array<char, std::numeric_limits<double>::max_exponent10 + 4> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 1);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace platform
