#pragma once

// The two FIR sums of the oversampler, with a portable version and one for processors with AVX2 and FMA
// (see hasAvx2AndFma).
// Both keep several partial sums; results agree to rounding.
namespace filterKernels
{
constexpr int maxPhases = 16;

// sumLeft = sum of coeffs[k] * left[k], sumRight likewise, for k < count. count is a multiple of 16,
// and all three arrays hold that many values.
void dotProductPair(bool wide, const double* coeffs, const double* left, const double* right, int count,
                    double& sumLeft, double& sumRight);

// For each phase s < phases (1 to 16): sums[s] = sum over j < frames of polyphase[j][s] * x[j], in j order
// per phase. The wide version also writes the phases up to the next multiple of 4, so both sums arrays
// must hold that many values.
void polyphaseSums(bool wide, const double (*polyphase)[maxPhases], int phases, const double* left,
                   const double* right, int frames, double* sumsLeft, double* sumsRight);
} // namespace filterKernels
