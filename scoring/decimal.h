// Exact conversions between decimal texts and doubles, for a standard library without
// <charconv>'s (emscripten's). Its C library's strtod and "%.15g" give the same results,
// but bring a software long double and the whole of printf into the module a phone
// downloads before the form works.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelmora::decimal {

// The double nearest to an unsigned decimal number: digits with an optional point, then an
// optional exponent ("12.5", ".5", "5.", "1e-3"), as numbers.cpp scans it; a tie goes to
// the even neighbour. nullopt when it rounds beyond the largest double; 0 when it rounds
// below the smallest.
std::optional<double> nearest(std::string_view number);

// A finite, positive value as "%.15g" writes it: rounded from its exact value to 15
// significant digits, a tie to even, trailing zeros dropped.
std::string fifteenDigits(double value);

} // namespace pelmora::decimal
