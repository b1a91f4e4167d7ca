#pragma once

// x^e for processors with FMA (see hasAvx2AndFma), for the core curve's power term. It is called directly,
// with none of the C library's error handling, and agrees with std::pow to rounding: log(x) and e * log(x)
// are carried in two doubles, so the result is within a unit in the last place of the exact power.
// Arguments it does not cover (x not positive and normal, results near overflow or underflow) go to std::pow.
double powerWithFma(double x, double e);
