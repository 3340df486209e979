// Reading and writing numbers the way the templates expect them, independent of the locale the
// desktop front end sets: a point is the decimal separator in both directions.
#pragma once
#include <string>
#include <string_view>

namespace report {

// Reads a floating-point number at the start of text as strtod does (optional sign, digits,
// point, exponent), but without skipping white space and always with a decimal point. Returns the
// number of bytes used, 0 when the text does not start with a number.
size_t readDouble(std::string_view text, double* value);

// Like atof: leading white space skipped, 0 when no number follows.
double leadingNumber(std::string_view text);

// printf("%.*f", decimals, value) in the C locale.
std::string formatFixed(double value, int decimals);

}  // namespace report
