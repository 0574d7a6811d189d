/*
 * Reads and writes decimal numbers and UTF-8 without the process locale. scanNumber finds how far
 * a number reaches and where its sign ends. convert hands only the unsigned digits to
 * std::from_chars or decimal::nearest and applies the sign itself. leadingNumber and strictNumber
 * differ only in how much of the text must be that number and in what an overflow gives.
 * shortestDecimal writes the fifteen-digit form, and sanitizedUtf8 replaces each byte that does
 * not begin a valid UTF-8 sequence.
 */
#include "numbers.h"

#include <cmath>
#include <cstdint>
#include <version>

// <charconv> converts doubles exactly and without a locale wherever the standard library
// has it for double. Where it has not (emscripten's libc++), decimal.cpp does the same.
#if defined(__cpp_lib_to_chars)
#define PELMORA_STD_CHARCONV 1
#include <charconv>
#include <system_error>
#else
#include "decimal.h"
#endif

namespace pelmora {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// Only space and tab count as blanks, so a text that starts with a newline holds no number.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The extent of a decimal number at the start of a text:
// [+-]? (digits [. digits?] | . digits) ([eE] [+-]? digits)?
struct Scanned {
    std::size_t length = 0; // 0: no number
    bool negative = false;
    std::size_t signLength = 0;
    // Counts the significant integer digits, or minus the zeros after the point, plus the
    // exponent: "12.5" gives 2, "0.005" gives -2 and "1e-400" gives -399. convert uses it only to
    // tell an overflow from an underflow.
    long long magnitude = 0; // decimal exponent of the leading digit, saturated
};

Scanned scanNumber(std::string_view s) {
    Scanned out;
    std::size_t i = 0;
    // At most one sign is taken, so "--1" finds no digit after it and scans as nothing.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        out.negative = s[i] == '-';
        ++i;
    }
    out.signLength = i;
    std::size_t intDigits = 0;
    // Leading zeros are not counted, so "0012" has the same magnitude as "12".
    std::size_t significantInt = 0; // integer digits after leading zeros
    for (; i < s.size() && isDigit(s[i]); ++i, ++intDigits) {
        if (significantInt > 0 || s[i] != '0')
            ++significantInt;
    }
    std::size_t fracDigits = 0;
    long long fracZeros = 0; // zeros before the first significant fraction digit
    bool seenSignificant = significantInt > 0;
    if (i < s.size() && s[i] == '.') {
        std::size_t j = i + 1;
        for (; j < s.size() && isDigit(s[j]); ++j, ++fracDigits) {
            if (!seenSignificant) {
                if (s[j] == '0')
                    ++fracZeros;
                else
                    seenSignificant = true;
            }
        }
        // A point belongs to the number only with a digit on one side of it: "5." ends after the
        // point, while a lone "." is no number.
        if (intDigits > 0 || fracDigits > 0)
            i = j;
    }
    if (intDigits == 0 && fracDigits == 0)
        return {};
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            negativeExponent = s[j] == '-';
            ++j;
        }
        std::size_t expStart = j;
        for (; j < s.size() && isDigit(s[j]); ++j) {
            // The exponent stops growing once it reaches a billion. That keeps it and the
            // magnitude from overflowing on a long run of digits, while the number still stays far
            // out of range.
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (s[j] - '0');
        }
        // An "e" with no digits after it is not part of the number, so "12e" and "12e+" both end
        // before the "e".
        if (j > expStart) {
            i = j;
            if (negativeExponent)
                exponent = -exponent;
        }
    }
    out.length = i;
    out.magnitude =
        (significantInt > 0 ? static_cast<long long>(significantInt) : -fracZeros) + exponent;
    return out;
}

// Converts a scanned number; nullopt when it overflows a double.
std::optional<double> convert(std::string_view s, const Scanned& scanned) {
    // The sign is left out of the slice because std::from_chars takes no "+". Applying the sign
    // afterwards lets one path serve both signs.
    const char* first = s.data() + scanned.signLength;
    const char* last = s.data() + scanned.length;
#ifdef PELMORA_STD_CHARCONV
    double value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // On out of range, std::from_chars leaves value untouched, so the magnitude decides. A
    // positive magnitude is an overflow; otherwise the number lies below the smallest double and
    // reads as 0.
    if (ec == std::errc::result_out_of_range) {
        if (scanned.magnitude > 0)
            return std::nullopt;
        value = 0; // too small to represent
    } else if (ec != std::errc{} || ptr != last) {
        return std::nullopt; // cannot happen for a scanned number; never trust it blindly
    }
#else
    const std::optional<double> read = decimal::nearest(std::string_view(first, last - first));
    if (!read)
        return std::nullopt;
    double value = *read;
#endif
    if (scanned.negative)
        value = -value;
    // "-0" and a negative underflow such as "-1e-400" both come out as +0.
    return value == 0 ? 0.0 : value; // no negative zero
}

} // namespace

// Only leading blanks are skipped and whatever follows the number is ignored, so "12abc" reads 12
// and "1.2.3" reads 1.2. A text with no number, or one that overflows, gives 0.
double leadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    text.remove_prefix(i);
    Scanned scanned = scanNumber(text);
    if (scanned.length == 0)
        return 0;
    return convert(text, scanned).value_or(0.0);
}

std::optional<double> strictNumber(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    Scanned scanned = scanNumber(text);
    // The number must cover the whole trimmed text, so "1 2", which scans only as "1", is refused.
    if (scanned.length == 0 || scanned.length != text.size())
        return std::nullopt;
    // Unlike in leadingNumber, an overflow stays nullopt here.
    return convert(text, scanned);
}

double roundHalfEven(double value) {
    double rounded = std::round(value); // halves away from zero
    // Only an exact half takes this branch. For 2.5, half is 1.25, which rounds to 1, so the
    // result is 2 where std::round alone gives 3. The last line also turns a negative zero, as
    // from -0.4, into 0.
    if (std::fabs(value - std::trunc(value)) == 0.5)
        rounded = 2.0 * std::round(value / 2.0);
    return rounded == 0 ? 0.0 : rounded;
}

std::string shortestDecimal(double value) {
    // Zero, negative zero, infinity and NaN all write "0".
    if (!std::isfinite(value) || value == 0)
        return "0";
#ifdef PELMORA_STD_CHARCONV
    char buffer[64];
    // General format at precision 15 matches "%.15g", including its switch to an exponent, so 1e15
    // writes "1e+15".
    auto [ptr, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (ec != std::errc{})
        return "0";
    return std::string(buffer, ptr);
#else
    // fifteenDigits takes only positive values, so the sign is written here.
    return value < 0 ? "-" + decimal::fifteenDigits(-value) : decimal::fifteenDigits(value);
#endif
}

// Picks one to four bytes by the code point's range; for example, 0x4E2D gives E4 B8 AD.
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

std::string sanitizedUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char b = s[i];
        std::size_t length = 0;
        // Holds the smallest code point each length may carry; a lower one is an overlong
        // encoding.
        std::uint32_t minimum = 0;
        std::uint32_t cp = 0;
        if (b < 0x80) {
            length = 1;
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            length = 2;
            cp = b & 0x1F;
            minimum = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3;
            cp = b & 0x0F;
            minimum = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4;
            cp = b & 0x07;
            minimum = 0x10000;
        }
        // A sequence cut off by the end of the text is invalid. So is a lead byte that fits none
        // of the four patterns, such as a lone continuation byte or 0xF8 and above.
        bool valid = length > 0 && i + length <= n;
        for (std::size_t k = 1; valid && k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Also rejects code points above 0x10FFFF and UTF-16 surrogates; for example, ED A0 80
        // decodes to 0xD800.
        if (valid && length > 1 &&
            (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            valid = false;
        if (valid) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // Only one byte is replaced and the scan resumes at the next one, so "\xE5\xB9"
            // becomes two U+FFFD.
            out.append("\xEF\xBF\xBD");
            ++i;
        }
    }
    return out;
}

} // namespace pelmora
