#pragma once
// Decimal conversions as the C run-time's atoi and atof read and "%.1f" writes,
// but defined for every text and never dependent on the user's locale.

#include <string>
#include <string_view>

namespace platform {

// Leading white space, an optional sign, then digits up to the first other byte;
// 0 without digits. Saturates at the 32-bit range.
int DecimalInt(std::string_view text);

// Leading white space, an optional sign, digits with an optional "." and fraction,
// an optional exponent ("e" or "E", optional sign, digits); 0 when the text does
// not begin with such a number ("inf", "nan" and hexadecimal included). Too large
// for a double: infinity.
double DecimalDouble(std::string_view text);

// One digit after the decimal point, as "%.1f" in the C locale ("inf" for infinity).
std::string FixedOneDecimal(double value);

}  // namespace platform
