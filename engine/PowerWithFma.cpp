#include "PowerWithFma.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
inline std::uint64_t bitsOf(double x)
{
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

inline double doubleOf(std::uint64_t u)
{
    double x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

// log: x = 2^k z with z in [0.7071, 1.4142), split into 128 intervals by the top mantissa bits.
constexpr int logTableBits = 7;
constexpr int logTableSize = 1 << logTableBits;
constexpr std::uint64_t logOffset = 0x3fe6955500000000ULL; // bits of 0.7071..., the lower end of z

// exp: 2^(i / 128) for the 128 values of i.
constexpr int expTableBits = 7;
constexpr int expTableSize = 1 << expTableBits;

// ln 2 in two parts; the first has 32 significant bits, so k * ln2High is exact for any exponent k.
constexpr double ln2High = 6.93147180369123816490e-01;
constexpr double ln2Low = 1.90821492927058770002e-10;

// Beyond this |e * log x| the result leaves the normal range; std::pow handles it.
constexpr double maxExpArgument = 700.0;

struct Tables
{
    struct LogEntry
    {
        double inverseCentre; // 1 / c for the interval's centre c, rounded to 11 significant bits
        double logCentreHigh; // log c = -log(inverseCentre), in two parts
        double logCentreLow;
    };
    LogEntry log[logTableSize];

    struct ExpEntry
    {
        double tail;               // 2^(i / 128) = scale * (1 + tail)
        std::uint64_t scaleBits;   // bits of scale, less i << 45 (the exponent shift adds it back)
    };
    ExpEntry exp[expTableSize];

    double ln2OverNHigh; // ln 2 / 128 in two parts; the first has 36 significant bits
    double ln2OverNLow;

    Tables()
    {
        // long double carries 64 bits: the parts of each constant come out right to about 2^-64.
        const long double ln2 = 0.693147180559945309417232121458176568L;
        for (int i = 0; i < logTableSize; ++i)
        {
            const double start = doubleOf(logOffset + (std::uint64_t(i) << (52 - logTableBits)));
            const double end = doubleOf(logOffset + (std::uint64_t(i + 1) << (52 - logTableBits)));
            // The interval around 1 takes c = 1 exactly: log c is 0, and near x = 1 the sum
            // log c + r stays exact. Elsewhere |log c| exceeds |r|, as the two-part sums need.
            int exponent = 0;
            const double fraction = std::frexp(2.0 / (start + end), &exponent);
            const double inverse = start <= 1.0 && 1.0 < end
                                       ? 1.0
                                       : std::ldexp(std::nearbyint(std::ldexp(fraction, 11)), exponent - 11);
            // The first part is a multiple of 2^-42, so that k ln2High + logCentreHigh is exact for every k.
            const long double logCentre = -std::log(static_cast<long double>(inverse));
            const long double grid = std::ldexp(1.0L, 42);
            log[i].inverseCentre = inverse;
            log[i].logCentreHigh = static_cast<double>(std::nearbyint(logCentre * grid) / grid);
            log[i].logCentreLow = static_cast<double>(logCentre - log[i].logCentreHigh);
        }
        for (int i = 0; i < expTableSize; ++i)
        {
            const long double power = std::exp2(static_cast<long double>(i) / expTableSize);
            const double scale = static_cast<double>(power);
            exp[i].tail = static_cast<double>((power - scale) / scale);
            exp[i].scaleBits = bitsOf(scale) - (std::uint64_t(i) << (52 - expTableBits));
        }
        const long double ln2OverN = ln2 / expTableSize;
        ln2OverNHigh = doubleOf(bitsOf(static_cast<double>(ln2OverN)) & ~((std::uint64_t(1) << 17) - 1));
        ln2OverNLow = static_cast<double>(ln2OverN - ln2OverNHigh);
    }
};

const Tables tables;

// Taylor coefficients: log1p(r) - r + r^2 / 2 = (-r^3 / 2) * (logA0 + logA1 r + ... + logA5 r^5).
constexpr double logA0 = -2.0 / 3.0, logA1 = 1.0 / 2.0, logA2 = -2.0 / 5.0;
constexpr double logA3 = 1.0 / 3.0, logA4 = -2.0 / 7.0, logA5 = 1.0 / 4.0;
// exp(r) - 1 - r = r^2 (1/2 + r / 6) + r^4 (1/24 + r / 120).
constexpr double expC2 = 1.0 / 2.0, expC3 = 1.0 / 6.0, expC4 = 1.0 / 24.0, expC5 = 1.0 / 120.0;

// The largest |r| is about 2^-8 for the log and ln2 / 256 for the exp, so the first omitted terms
// (r^9 / 9 and r^6 / 720) stay below 2^-60 of the result.
} // namespace

__attribute__((target("fma"))) double powerWithFma(double x, double e)
{
    if (! (x >= DBL_MIN && x <= DBL_MAX))
        return std::pow(x, e);

    // log(x) = k ln2 + log c + log1p(r), with r = z / c - 1 formed in one rounding.
    const std::uint64_t ix = bitsOf(x);
    const std::uint64_t offsetBits = ix - logOffset;
    const int i = static_cast<int>((offsetBits >> (52 - logTableBits)) % logTableSize);
    const double k = static_cast<double>(static_cast<std::int64_t>(offsetBits) >> 52);
    const double z = doubleOf(ix - (offsetBits & (std::uint64_t(0xfff) << 52)));
    const Tables::LogEntry& entry = tables.log[i];
    const double r = std::fma(z, entry.inverseCentre, -1.0);

    const double t1 = k * ln2High + entry.logCentreHigh;
    const double t2 = t1 + r;
    const double low1 = k * ln2Low + entry.logCentreLow;
    const double low2 = (t1 - t2) + r;
    const double ar = -0.5 * r;
    const double ar2 = r * ar;
    const double r2 = r * r;
    const double ar3 = ar * r2;
    const double high = t2 + ar2;
    const double low3 = std::fma(ar, r, -ar2);
    const double low4 = (t2 - high) + ar2;
    const double series = ar3 * ((logA0 + r * logA1) + r2 * (logA2 + r * logA3) + (r2 * r2) * (logA4 + r * logA5));
    const double low = ((low1 + low2) + (low3 + low4)) + series;

    // e * log(x) in two parts. The first does not wait for the series, so the exp's reduction can
    // start while the series is still being summed.
    const double argHigh = e * high;
    const double argLow = std::fma(e, high, -argHigh) + e * low;
    if (! (std::fabs(argHigh) < maxExpArgument))
        return std::pow(x, e);

    // exp(a) = 2^(n / 128) exp(s) with n = round(a 128 / ln2) and |s| <= ln2 / 256.
    constexpr double shift = 0x1.8p52; // adding it rounds to an integer held in the low mantissa bits
    const double nShifted = argHigh * (expTableSize / 0.693147180559945309417) + shift;
    const std::uint64_t n = bitsOf(nShifted);
    const double nd = nShifted - shift;
    const double s = ((argHigh - nd * tables.ln2OverNHigh) - nd * tables.ln2OverNLow) + argLow;

    const Tables::ExpEntry& power = tables.exp[n % expTableSize];
    const double scale = doubleOf(power.scaleBits + (n << (52 - expTableBits)));
    const double s2 = s * s;
    const double expMinusOne = power.tail + s + s2 * (expC2 + s * expC3) + (s2 * s2) * (expC4 + s * expC5);
    return scale + scale * expMinusOne;
}
