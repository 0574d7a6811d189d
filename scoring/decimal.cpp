/*
 * Converts between decimal text and doubles exactly: `nearest` reads a decimal numeral as the
 * double nearest it, with ties going to the even one, and `fifteenDigits` writes a double rounded
 * to 15 significant digits in the style of printf's %.15g. Both use `Big` where plain double
 * arithmetic would round more than once. `nearest` takes a one-rounding quick path when it can.
 * Otherwise it makes an estimate and steps it up or down by comparing the exact digits with the
 * halfway points that `againstHalfway` builds from `binaryOf`.
 */
#include "decimal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace pelmora::decimal {
namespace {

// A non-negative integer of any size, in 32-bit limbs from the least significant: what an
// exact comparison or an exact decimal expansion of a double needs, and no more.
class Big {
  public:
    // Zero is the empty vector. `compare` judges size by limb count, so the top limb must never be
    // zero; `divide` trims to keep that.
    explicit Big(std::uint64_t value) {
        for (; value != 0; value >>= 32)
            limbs_.push_back(static_cast<std::uint32_t>(value));
    }
    // A limb times factor plus carry is at most (2^32−1)^2 + (2^32−1), which is below 2^64, so
    // nothing is lost. Seeding the carry with `add` lets `multiply(10, d)` append the decimal
    // digit d.
    void multiply(std::uint32_t factor, std::uint32_t add = 0) {
        std::uint64_t carry = add;
        for (std::uint32_t& limb : limbs_) {
            carry += std::uint64_t(limb) * factor;
            limb = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0)
            limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    // Multiplies in chunks of 5^13; the rest is below 13 steps, so at most 5^12, which fits in 32
    // bits.
    void multiplyByPowerOf5(long long n) {
        for (; n >= 13; n -= 13)
            multiply(1220703125); // 5^13, the largest power of 5 under 2^32
        std::uint32_t rest = 1;
        for (; n > 0; --n)
            rest *= 5;
        multiply(rest);
    }
    // Moves bits within limbs first, then inserts whole zero limbs at the bottom. A zero value
    // stays empty.
    void shiftLeft(long long bits) {
        if (limbs_.empty() || bits == 0)
            return;
        const std::size_t whole = static_cast<std::size_t>(bits / 32);
        const unsigned part = static_cast<unsigned>(bits % 32);
        if (part != 0) {
            std::uint32_t carry = 0;
            for (std::uint32_t& limb : limbs_) {
                const std::uint32_t next = limb >> (32 - part);
                limb = (limb << part) | carry;
                carry = next;
            }
            if (carry != 0)
                limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), whole, 0);
    }
    // Divides in place; returns the remainder.
    std::uint32_t divide(std::uint32_t divisor) {
        // Long division from the top limb. The remainder is below the divisor, so (remainder <<
        // 32) | limb fits in 64 bits.
        std::uint64_t remainder = 0;
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            const std::uint64_t current = (remainder << 32) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(current / divisor);
            remainder = current % divisor;
        }
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
        return static_cast<std::uint32_t>(remainder);
    }
    bool isZero() const { return limbs_.empty(); }
    friend int compare(const Big& a, const Big& b) {
        if (a.limbs_.size() != b.limbs_.size())
            return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i])
                return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        }
        return 0;
    }
    void add(const Big& other) {
        if (limbs_.size() < other.limbs_.size())
            limbs_.resize(other.limbs_.size(), 0);
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            carry += std::uint64_t(limbs_[i]) + (i < other.limbs_.size() ? other.limbs_[i] : 0);
            limbs_[i] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0)
            limbs_.push_back(static_cast<std::uint32_t>(carry));
    }

  private:
    std::vector<std::uint32_t> limbs_;
};

std::uint64_t bitsOf(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A finite non-negative double, or infinity as 2^1024, as significand × 2^exponent.
struct Binary {
    std::uint64_t significand;
    long long exponent;
};
// For example, 1.0 has biased exponent 1023 and gives {2^52, −52}. Mapping infinity to 2^1024
// makes the halfway point between the largest double and infinity the overflow threshold.
Binary binaryOf(double value) {
    if (std::isinf(value))
        return {1, 1024};
    const std::uint64_t bits = bitsOf(value);
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    const long long biased = static_cast<long long>(bits >> 52);
    // Subnormals have no hidden bit and a fixed scale of 2^−1074.
    if (biased == 0)
        return {fraction, -1074};
    return {fraction | (std::uint64_t(1) << 52), biased - 1075};
}

// The sign of 2 × digits × 10^exponent − (a + b): where a number lies against the point
// halfway between two neighbouring doubles.
int againstHalfway(const Big& digits, long long exponent, double a, double b) {
    // Both addends are brought to the lower exponent, so the sum a + b is an exact integer times
    // 2^low.
    const Binary x = binaryOf(a), y = binaryOf(b);
    const long long low = std::min(x.exponent, y.exponent);
    Big sum(x.significand);
    sum.shiftLeft(x.exponent - low);
    Big other(y.significand);
    other.shiftLeft(y.exponent - low);
    sum.add(other);
    Big twice = digits;
    // 10^exponent splits into 5^exponent and 2^exponent. A negative power of 5 is moved to the
    // other side as a multiplication, so everything stays an integer.
    if (exponent >= 0)
        twice.multiplyByPowerOf5(exponent);
    else
        sum.multiplyByPowerOf5(-exponent);
    // Only the smaller power of two is cancelled: the side with the larger one is shifted left by
    // the difference.
    const long long twos = exponent + 1 - low; // 2 × 2^exponent against 2^low
    if (twos >= 0)
        twice.shiftLeft(twos);
    else
        sum.shiftLeft(-twos);
    return compare(twice, sum);
}

// Each of 10^0 to 10^22 is exactly a double.
constexpr double kPowersOf10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// Past this many significant digits a number is cut, with a last 1 for what was cut: a
// halfway point between doubles has at most 767, so no comparison changes.
constexpr std::size_t kKeptDigits = 800;

} // namespace

// Reads digits with at most one point, then an optional e or E with a sign. It stops at the first
// other character, and a leading sign also ends the digits. Returns nullopt when the value rounds
// past the largest double, and 0 when no non-zero digit is read.
std::optional<double> nearest(std::string_view number) {
    std::string digits; // significant, without leading zeros
    long long exponent = 0;
    std::size_t i = 0;
    bool point = false;
    for (; i < number.size(); ++i) {
        const char c = number[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            if (point)
                --exponent;
            if (c != '0' || !digits.empty())
                digits += c;
        } else {
            break;
        }
    }
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        bool negative = false;
        if (++i < number.size() && (number[i] == '+' || number[i] == '-'))
            negative = number[i++] == '-';
        long long written = 0;
        for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i)
            written = std::min<long long>(written * 10 + (number[i] - '0'), 1'000'000'000);
        exponent += negative ? -written : written;
    }
    // Trailing zeros move into the exponent: "1200" becomes digits "12" with exponent 2.
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    if (digits.empty())
        return 0.0;
    // The value lies in [10^(magnitude - 1), 10^magnitude).
    const long long magnitude = static_cast<long long>(digits.size()) + exponent;
    if (magnitude > 309)
        return std::nullopt;
    // Anything below 10^−324 is under half of the smallest subnormal, so it rounds to 0.
    if (magnitude < -323)
        return 0.0;
    // Digits past 800 are dropped. A final 1 stands in for any non-zero digits dropped, so a value
    // just above a halfway point stays above it.
    if (digits.size() > kKeptDigits) {
        const bool cut = digits.find_first_not_of('0', kKeptDigits) != std::string::npos;
        exponent += static_cast<long long>(digits.size() - kKeptDigits);
        digits.resize(kKeptDigits);
        if (cut) {
            digits += '1';
            --exponent;
        }
    }
    // Up to 15 digits are exact in a double, as are 10^0 to 10^22: one rounding.
    std::uint64_t leading = 0;
    // 19 digits always fit in 64 bits, since 10^19 is below 2^64.
    const std::size_t used = std::min<std::size_t>(digits.size(), 19);
    for (std::size_t k = 0; k < used; ++k)
        leading = leading * 10 + std::uint64_t(digits[k] - '0');
    // For example, "0.1" is 1 / 10: both operands are exact, so the one division is correctly
    // rounded.
    if (digits.size() <= 15 && exponent >= -22 && exponent <= 22) {
        const double whole = static_cast<double>(leading);
        return exponent >= 0 ? whole * kPowersOf10[exponent] : whole / kPowersOf10[-exponent];
    }
    // Otherwise a near estimate, then exact comparisons with the halfway points around it.
    double z = static_cast<double>(leading);
    // `scale` adds back the digits beyond the 19 used. Steps of 1e22 keep each factor exact,
    // though z itself is rounded at each step.
    long long scale = exponent + static_cast<long long>(digits.size() - used);
    for (; scale > 22; scale -= 22)
        z *= 1e22;
    for (; scale < -22; scale += 22)
        z /= 1e22;
    z = scale >= 0 ? z * kPowersOf10[scale] : z / kPowersOf10[-scale];
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // Clamping keeps z finite and non-zero, so `nextafter` has neighbours on both sides to compare
    // with.
    z = std::clamp(z, std::numeric_limits<double>::denorm_min(),
                   std::numeric_limits<double>::max());
    Big exact(0);
    for (char c : digits)
        exact.multiply(10, static_cast<std::uint32_t>(c - '0'));
    const auto even = [](double value) { return (bitsOf(value) & 1) == 0; };
    // Each pass moves z one double toward the exact value until it lies within the halfway points
    // on both sides.
    for (;;) {
        const double up = std::nextafter(z, kInfinity);
        const int above = againstHalfway(exact, exponent, z, up);
        // Above the upper halfway point, or exactly on it with z odd, the value belongs to `up`.
        // On a tie, `up` is then the even one and is final.
        if (above > 0 || (above == 0 && !even(z))) {
            if (std::isinf(up))
                return std::nullopt;
            z = up;
            if (above == 0)
                return z;
            continue;
        }
        if (above == 0)
            return z;
        // The same test on the lower halfway point. Reaching 0 ends the loop, as there is nothing
        // below it.
        const double down = std::nextafter(z, 0.0);
        const int below = againstHalfway(exact, exponent, down, z);
        if (below < 0 || (below == 0 && !even(z))) {
            z = down;
            if (below == 0 || z == 0)
                return z;
            continue;
        }
        return z;
    }
}

std::string fifteenDigits(double value) {
    constexpr int kPrecision = 15;
    std::string digits;
    long long point; // value = 0.digits × 10^point
    // Whole numbers below 10^15 have at most 15 digits and are written as they are.
    if (value < 1e15 && value == std::floor(value)) {
        digits = std::to_string(static_cast<long long>(value));
        point = static_cast<long long>(digits.size());
    } else {
        // value = significand × 2^exponent. With a negative exponent this equals significand ×
        // 5^−exponent × 10^exponent, so `exact` holds every decimal digit and the point moves left
        // by −exponent.
        const Binary binary = binaryOf(value);
        Big exact(binary.significand);
        if (binary.exponent >= 0)
            exact.shiftLeft(binary.exponent);
        else
            exact.multiplyByPowerOf5(-binary.exponent); // value = exact × 10^exponent
        // Dividing by 10^9 yields nine decimal digits per step, least significant group first;
        // inner groups are padded back to nine digits.
        std::vector<std::uint32_t> groups;              // of 9 digits, from the last
        while (!exact.isZero())
            groups.push_back(exact.divide(1'000'000'000));
        digits = std::to_string(groups.back());
        for (std::size_t k = groups.size() - 1; k-- > 0;) {
            const std::string group = std::to_string(groups[k]);
            digits += std::string(9 - group.size(), '0') + group;
        }
        point = static_cast<long long>(digits.size()) + std::min<long long>(binary.exponent, 0);
    }
    if (digits.size() > kPrecision) {
        const char next = digits[kPrecision];
        const bool beyond = digits.find_first_not_of('0', kPrecision + 1) != std::string::npos;
        const bool odd = (digits[kPrecision - 1] - '0') % 2 == 1;
        digits.resize(kPrecision);
        // Rounds half to even, with any later non-zero digit counting as past half: …45|5 rounds
        // up because 5 is odd, …44|5 stays.
        if (next > '5' || (next == '5' && (beyond || odd))) {
            std::size_t k = digits.size();
            while (k > 0 && digits[k - 1] == '9')
                digits[--k] = '0';
            // A carry through all nines, as in 999…9 becoming 1000…0, adds one digit, so the point
            // moves right by one.
            if (k == 0) {
                digits.insert(digits.begin(), '1');
                digits.pop_back();
                ++point;
            } else {
                ++digits[k - 1];
            }
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const long long power = point - 1;
    std::string out;
    // Uses exponent form when the power is below −4 or at least 15, with at least two exponent
    // digits: 1e20 prints as "1e+20" and 0.0001 as "0.0001".
    if (power < -4 || power >= kPrecision) {
        out = digits;
        if (out.size() > 1)
            out.insert(1, 1, '.');
        out += power < 0 ? "e-" : "e+";
        const std::string written = std::to_string(power < 0 ? -power : power);
        if (written.size() < 2)
            out += '0';
        out += written;
    } else if (power < 0) {
        out.assign("0.");
        out.append(static_cast<std::size_t>(-power - 1), '0');
        out += digits;
    } else {
        const std::size_t whole = static_cast<std::size_t>(power + 1);
        out = digits;
        if (out.size() <= whole)
            out.append(whole - out.size(), '0');
        else
            out.insert(whole, 1, '.');
    }
    return out;
}

} // namespace pelmora::decimal
