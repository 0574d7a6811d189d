/*
 * Checks the number readers, the writer and the UTF-8 cleaner against tables of texts and their
 * expected results. It then checks decimal.h's conversions against <charconv> on seeded random
 * doubles and on exact halfway points. The locale test sets a decimal-comma locale when one is
 * installed, and LocaleGuard restores the previous locale when that test ends.
 */
#include "scoring/decimal.h"
#include "scoring/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using namespace pelmora;

namespace {

struct TextCase {
    std::string text;
    double expected;
};

TEST(LeadingNumber, ReadsTheNumberATextBeginsWith) {
    // Fullwidth digits, "inf", "nan" and "0x10" read 0 or stop at the 0, since only ASCII decimal
    // digits make a number. "1e309" overflows to 0 and "1e-400" underflows to it.
    const TextCase cases[] = {
        {"", 0},        {"abc", 0},    {"12abc", 12},  {"  42", 42},          {"\t7", 7},
        {"-15", -15},   {"+5", 5},     {"12.5", 12.5}, {".5", 0.5},           {"5.", 5},
        {"1e3x", 1000}, {"12e", 12},   {"12e+", 12},   {"1.2.3", 1.2},        {"-", 0},
        {"1e309", 0},   {"1e-400", 0}, {"-0", 0},      {"0012", 12},          {"１２", 0},
        {"inf", 0},     {"nan", 0},    {"0x10", 0},    {"2.5e+299", 2.5e299},
    };
    for (const auto& c : cases)
        EXPECT_EQ(leadingNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(StrictNumber, AcceptsOnlyWholeNumbers) {
    const TextCase numbers[] = {
        {"0", 0},       {"42", 42},
        {"-20", -20},   {"+5", 5},
        {"12.5", 12.5}, {".5", 0.5},
        {"5.", 5},      {"1e3", 1000},
        {"1E-2", 0.01}, {" 36 ", 36},
        {"0012", 12},   {"1e-400", 0},
        {"-0", 0},      {"2147483648", 2147483648.0},
    };
    for (const auto& c : numbers) {
        auto value = strictNumber(c.text);
        ASSERT_TRUE(value.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(*value, c.expected) << '"' << c.text << '"';
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is checked on its own.
        EXPECT_FALSE(std::signbit(*value) && *value == 0) << "negative zero from " << c.text;
    }
    const std::string notNumbers[] = {"",
                                      " ",
                                      "abc",
                                      "12abc",
                                      "1e",
                                      "1e309",
                                      "-1e309",
                                      "inf",
                                      "nan",
                                      "-",
                                      ".",
                                      "1,000",
                                      "１２",
                                      "0x10",
                                      "1 2",
                                      "--1",
                                      "e5",
                                      "1.2.3",
                                      std::string("1\0", 2)};
    for (const auto& text : notNumbers)
        EXPECT_FALSE(strictNumber(text).has_value()) << '"' << text << '"';
}

TEST(StrictNumber, LongInputsNeitherCrashNorOverflow) {
    // One hundred thousand nines overflow. The hundred thousand zeros after the point give a
    // magnitude near -100000, which marks that out-of-range read as an underflow to 0.
    EXPECT_EQ(strictNumber(std::string(100000, '9')), std::nullopt);
    EXPECT_EQ(strictNumber("0." + std::string(100000, '0') + "1"), 0.0);
    EXPECT_EQ(leadingNumber(std::string(100000, '1') + "x"), 0.0);
    // These exponents are larger than a long long can hold; the scan's cap keeps them far out of
    // range without overflowing.
    EXPECT_EQ(strictNumber("1e99999999999999999999"), std::nullopt);
    EXPECT_EQ(strictNumber("1e-99999999999999999999"), 0.0);
}

TEST(RoundHalfEven, SendsExactHalvesToTheEvenNeighbour) {
    const std::pair<double, double> cases[] = {
        {12.5, 12}, {13.5, 14}, {0.5, 0},   {1.5, 2},     {2.5, 2},       {-2.5, -2},
        {23.5, 24}, {12.4, 12}, {12.6, 13}, {-12.6, -13}, {1e300, 1e300}, {3.6, 4},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(roundHalfEven(in), out) << in;
}

TEST(ShortestDecimal, WritesAtMostFifteenSignificantDigits) {
    // In binary, 0.1 + 0.2 is just above 0.3 and 0.3 * 12 lies near 3.6, and fifteen digits round
    // those errors away. 1e15 needs sixteen digits in fixed form and so takes an exponent, while
    // 123456789012345 fits in fifteen.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {60, "60"},
        {-15, "-15"},
        {-20, "-20"},
        {12.5, "12.5"},
        {0.1 + 0.2, "0.3"},
        {0.3 * 12, "3.6"},
        {1.5 * 12, "18"},
        {100, "100"},
        {750000000, "750000000"},
        {123456789012345, "123456789012345"},
        {1e15, "1e+15"},
        {2.5e299, "2.5e+299"},
        {1.0 / 3, "0.333333333333333"},
        {std::numeric_limits<double>::infinity(), "0"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
    };
    for (auto [value, text] : cases)
        EXPECT_EQ(shortestDecimal(value), text) << value;
}

// The browser's own conversions (decimal.cpp) against this standard library's, on random
// doubles, the texts of their 15, 16 and 17 digits, and the exact halfway points between
// neighbours (where a reading must round to the even one).
TEST(Decimal, AgreesWithCharconv) {
    // The fixed seed makes every run test the same doubles.
    std::mt19937_64 random(11);
    const auto read = [&](const std::string& text) {
        double expected = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), expected,
                                                  std::chars_format::general);
        ASSERT_EQ(error, std::errc{}) << text;
        const std::optional<double> seen = decimal::nearest(text);
        // The results are compared bit by bit, so even a zero of the other sign fails, and a
        // missing result prints as -1.
        if (!seen || std::memcmp(&*seen, &expected, sizeof expected) != 0)
            ADD_FAILURE() << text << " read " << (seen ? *seen : -1) << ", not " << expected;
    };
    for (int k = 0; k < 200; ++k) { // halfway at the fifteenth digit
        char text[40];
        // Each 1e14 + k + 0.5 is an exact double with sixteen significant digits, so rounding it
        // to fifteen is an exact tie. For k = 0, the even neighbour gives "100000000000000".
        const double tie = 1e14 + k + 0.5;
        auto [end, error] =
            std::to_chars(text, text + sizeof text, tie, std::chars_format::general, 15);
        EXPECT_EQ(decimal::fifteenDigits(tie), std::string(text, end));
    }
    for (int n = 0; n < 3000; ++n) {
        double value;
        // Shifting right clears the sign bit, and copying the remaining bits into a double reaches
        // every exponent, subnormals included. Infinities, NaNs and zero are skipped.
        const std::uint64_t bits = random() >> 1; // positive, any exponent
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value) || value == 0)
            continue;
        char text[900];
        auto [end, error] =
            std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
        EXPECT_EQ(decimal::fifteenDigits(value), std::string(text, end));
        // Scientific precision digits - 1 gives that many significant digits. Seventeen always
        // read back as the same double, while fifteen and sixteen usually fall between neighbours
        // and so test the rounding.
        for (int digits : {15, 16, 17}) {
            end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific,
                                digits - 1)
                      .ptr;
            read(std::string(text, end));
        }
        const double next = std::nextafter(value, std::numeric_limits<double>::infinity());
        // The midpoint needs one bit more than a double has. It is exact only in a long double
        // with a wider significand, which the next check requires; that check also skips the
        // largest double, whose next neighbour is infinite.
        const long double halfway = (static_cast<long double>(value) + next) / 2;
        if (std::isfinite(next) && std::numeric_limits<long double>::digits > 53) {
            std::snprintf(text, sizeof text, "%.780Le", halfway); // exact
            read(text);
        }
    }
}

// Puts the C library's locale back however the test ends.
class LocaleGuard {
  public:
    // std::setlocale returns a name that a later call may overwrite, so it is copied into a
    // string.
    LocaleGuard() : m_saved(std::setlocale(LC_ALL, nullptr)) {}
    ~LocaleGuard() { std::setlocale(LC_ALL, m_saved.c_str()); }

  private:
    std::string m_saved;
};

TEST(Conversions, IgnoreTheProcessLocale) {
    LocaleGuard guard;
    // The names the C library knows: glibc's, then Windows' C runtime's.
    const char* const commaLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "German_Germany.1252",
                                        "de-DE"};
    // std::setlocale returns null for a name the C library does not know. none_of stops at the
    // first name that succeeds, which leaves that locale set.
    if (std::ranges::none_of(commaLocales,
                             [](const char* name) { return std::setlocale(LC_ALL, name); }))
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(shortestDecimal(12.5), "12.5");
    EXPECT_EQ(strictNumber("12.5"), 12.5);
    // The comma is not a decimal point for these readers, so the strict one refuses "12,5" and the
    // leading one stops at the comma.
    EXPECT_EQ(strictNumber("12,5"), std::nullopt);
    EXPECT_EQ(leadingNumber("12,5"), 12);
}

TEST(Utf8, InvalidBytesBecomeReplacementCharacters) {
    // Valid two-, three- and four-byte sequences pass through byte for byte.
    EXPECT_EQ(sanitizedUtf8("年龄42"), "年龄42");
    EXPECT_EQ(sanitizedUtf8("a\xFF"
                            "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(sanitizedUtf8("\xE5\xB9"), "\xEF\xBF\xBD\xEF\xBF\xBD");                 // cut short
    // C0 AF would decode to 0x2F, which is below the two-byte minimum; each of its bytes is then
    // replaced on its own.
    EXPECT_EQ(sanitizedUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");                 // overlong
    EXPECT_EQ(sanitizedUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"); // surrogate
    EXPECT_EQ(sanitizedUtf8("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80");                 // emoji
}

} // namespace
