/*
 * Tables of input and expected result pin down three conversions: decimal text to int, decimal
 * text to double, and double to text with one decimal. Both readers are lenient: they skip leading
 * white space, stop at the first character that does not fit, and give 0 where no number begins.
 * Values out of range saturate, at the int limits or at infinity. The last test repeats a few
 * cases under a German locale, whose decimal separator is a comma.
 */
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "testing/german_locale.h"

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The text is a std::string so that a case can hold a NUL byte or be built with thousands of
// digits.
struct IntCase {
    std::string text;
    int expected;
};

TEST(DecimalIntTest, ReadsAsAtoiDoesAndSaturates) {
    // Two literals are split on purpose: unsplit, "\xA0" would take the 5 into its hex escape, and
    // "\0" would take the 2 into its octal one. The length 3 keeps the NUL and the 2 in the
    // string.
    const IntCase cases[] = {
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"+", 0},
        {"-", 0},
        {"+-5", 0},
        {"- 5", 0},
        {"0", 0},
        {"007", 7},
        {"12px", 12},
        {"+3", 3},
        {"-5", -5},
        {" \t\n\v\f\r42", 42},
        {"1 2", 1},
        {"\xA0"
         "5",
         0},                      // a half-width kana byte is not white space
        {"\x82\x50\x82\x51", 0},  // full-width digits
        {std::string("4\0"
                     "2",
                     3),
         4},
        {"2147483647", kIntMax},
        {"2147483648", kIntMax},
        {"-2147483648", kIntMin},
        {"-2147483649", kIntMin},
        {"99999999999999999999", kIntMax},
        {std::string(2000, '9'), kIntMax},
        {"-" + std::string(2000, '9'), kIntMin},
        {std::string(2000, '0') + "15", 15},
    };
    for (const IntCase& c : cases) EXPECT_EQ(platform::DecimalInt(c.text), c.expected) << '"' << c.text << '"';
}

struct DoubleCase {
    std::string text;
    double expected;
};

TEST(DecimalDoubleTest, FollowsTheGrammarAndRoundsCorrectly) {
    // The exponent counts together with the position of the digits: 400 zeros after the point and
    // then 1e100 make 10^-401 * 10^100 = 1e-301, so neither part may be cut to zero or infinity
    // alone. 2.4703282292062328e-324 lies just above half the smallest denormal and rounds up to
    // it.
    const DoubleCase cases[] = {
        {"", 0.0},
        {"  ", 0.0},
        {".", 0.0},
        {"-", 0.0},
        {"e5", 0.0},
        {"abc", 0.0},
        {"12", 12.0},
        {"10.5", 10.5},
        {"  +10.5pt", 10.5},
        {"-2.5e-1", -0.25},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e2", 100.0},
        {"1E+2", 100.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"1e-x", 1.0},
        {"1.5.5", 1.5},
        {"10,5", 10.0},
        {"0.1", 0.1},
        {"2.4703282292062328e-324", std::numeric_limits<double>::denorm_min()},
        {"inf", 0.0},
        {"-infinity", 0.0},
        {"nan", 0.0},
        {"NAN(1)", 0.0},
        {"0x1A", 0.0},
        {"0x1p3", 0.0},
        {"1e400", kInf},
        {"-1e400", -kInf},
        {"1e99999999999999999999999", kInf},
        {"1.7976931348623159e308", kInf},
        {std::string(2000, '9'), kInf},
        {"0." + std::string(400, '0') + "1e100", 1e-301},
        {"0." + std::string(400, '0') + "1e800", kInf},
        {std::string(400, '0') + "1e-330", 0.0},
        {"1e-400", 0.0},
        {"0e99999", 0.0},
        {"\x82\x50", 0.0},
    };
    // EXPECT_EQ compares doubles exactly, so a result one bit off fails; it does not tell -0.0
    // from 0.0.
    for (const DoubleCase& c : cases) EXPECT_EQ(platform::DecimalDouble(c.text), c.expected) << '"' << c.text << '"';
}

TEST(FixedOneDecimalTest, WritesOneDecimalAsPrintfInTheCLocale) {
    // 0.25 and -2.25 are exact ties and go to the even digit; 0.05 is stored slightly above its
    // decimal value and 0.35 slightly below, hence 0.1 and 0.3.
    const std::pair<double, std::string> cases[] = {
        {12.0, "12.0"},
        {10.5, "10.5"},
        {0.05, "0.1"},
        {0.25, "0.2"},
        {0.35, "0.3"},
        {-2.25, "-2.2"},
        {1e20, "100000000000000000000.0"},
        {kInf, "inf"},
        {-kInf, "-inf"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(platform::FixedOneDecimal(value), expected) << value;
    const std::string largest = platform::FixedOneDecimal(std::numeric_limits<double>::max());
    // 309 digits before the point, the point and one decimal make 311.
    EXPECT_EQ(largest.size(), 311u);
    EXPECT_EQ(largest.substr(0, 6), "179769");
    EXPECT_EQ(largest.substr(largest.size() - 2), ".0");
}

TEST(NumbersLocaleTest, AGermanLocaleChangesNothing) {
    testing_locale::GermanLocale german;
    // Without the locale the checks below would pass and prove nothing.
    if (!german.Active()) GTEST_SKIP() << "no German locale could be set or built (localedef)";
    EXPECT_EQ(platform::DecimalDouble("10.5"), 10.5);
    EXPECT_EQ(platform::DecimalDouble("10,5"), 10.0);
    EXPECT_EQ(platform::FixedOneDecimal(10.5), "10.5");
    EXPECT_EQ(std::to_string(-1234567), "-1234567");  // how the program writes its integers
    EXPECT_EQ(platform::DecimalInt(" 1234567"), 1234567);
}

}  // namespace
