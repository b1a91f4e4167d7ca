/*
 * Computes the oversampler's two FIR sums for a left and a right lane that share one set of
 * coefficients. Each sum has a portable loop and an AVX2/FMA loop, and the wide flag chooses
 * between them. The dot product keeps sixteen running sums per lane and reduces them at the end,
 * while the polyphase sums keep one running sum per phase. The wide loads and stores are
 * unaligned.
 */
#include "FilterKernels.h"

#include <immintrin.h>

namespace filterKernels
{
namespace
{
// Each pass of both dot products consumes one whole block of 16 terms, so count has to be a
// multiple of 16.
constexpr int partialSums = 16;

void dotProductPairPortable(const double* coeffs, const double* left, const double* right, int count,
                            double& sumLeft, double& sumRight)
{
    // Term k + u always goes into accumulator u, the same set of terms that the matching lane of
    // the wide version's four vectors collects; only rounding differs, through fused multiply-adds
    // and the final reduction order.
    double accL[partialSums] = {};
    double accR[partialSums] = {};
    for (int k = 0; k < count; k += partialSums)
        for (int u = 0; u < partialSums; ++u)
        {
            accL[u] += coeffs[k + u] * left[k + u];
            accR[u] += coeffs[k + u] * right[k + u];
        }
    double l = 0.0;
    double r = 0.0;
    for (int u = 0; u < partialSums; ++u)
    {
        l += accL[u];
        r += accR[u];
    }
    sumLeft = l;
    sumRight = r;
}

// Adds the four vectors pairwise, folds the upper 128-bit half onto the lower, then adds the last
// two lanes.
__attribute__((target("avx2,fma"))) double horizontalSum(__m256d a, __m256d b, __m256d c, __m256d d)
{
    const __m256d sum = _mm256_add_pd(_mm256_add_pd(a, b), _mm256_add_pd(c, d));
    const __m128d half = _mm_add_pd(_mm256_castpd256_pd128(sum), _mm256_extractf128_pd(sum, 1));
    return _mm_cvtsd_f64(_mm_add_sd(half, _mm_unpackhi_pd(half, half)));
}

__attribute__((target("avx2,fma"))) void dotProductPairWide(const double* coeffs, const double* left,
                                                            const double* right, int count, double& sumLeft,
                                                            double& sumRight)
{
    // Vector q of a lane holds terms 4q to 4q + 3 of each block of 16, giving four independent
    // accumulation chains per lane.
    __m256d l0 = _mm256_setzero_pd(), l1 = l0, l2 = l0, l3 = l0;
    __m256d r0 = l0, r1 = l0, r2 = l0, r3 = l0;
    for (int k = 0; k < count; k += partialSums)
    {
        const __m256d c0 = _mm256_loadu_pd(coeffs + k);
        const __m256d c1 = _mm256_loadu_pd(coeffs + k + 4);
        const __m256d c2 = _mm256_loadu_pd(coeffs + k + 8);
        const __m256d c3 = _mm256_loadu_pd(coeffs + k + 12);
        l0 = _mm256_fmadd_pd(c0, _mm256_loadu_pd(left + k), l0);
        l1 = _mm256_fmadd_pd(c1, _mm256_loadu_pd(left + k + 4), l1);
        l2 = _mm256_fmadd_pd(c2, _mm256_loadu_pd(left + k + 8), l2);
        l3 = _mm256_fmadd_pd(c3, _mm256_loadu_pd(left + k + 12), l3);
        r0 = _mm256_fmadd_pd(c0, _mm256_loadu_pd(right + k), r0);
        r1 = _mm256_fmadd_pd(c1, _mm256_loadu_pd(right + k + 4), r1);
        r2 = _mm256_fmadd_pd(c2, _mm256_loadu_pd(right + k + 8), r2);
        r3 = _mm256_fmadd_pd(c3, _mm256_loadu_pd(right + k + 12), r3);
    }
    sumLeft = horizontalSum(l0, l1, l2, l3);
    sumRight = horizontalSum(r0, r1, r2, r3);
}

void polyphaseSumsPortable(const double (*polyphase)[maxPhases], int phases, const double* left,
                           const double* right, int frames, double* sumsLeft, double* sumsRight)
{
    // Only the first `phases` accumulators are used and written back; for each frame j, one input
    // value scales the whole row j.
    double accL[maxPhases] = {};
    double accR[maxPhases] = {};
    for (int j = 0; j < frames; ++j)
    {
        const double l = left[j];
        const double r = right[j];
        for (int s = 0; s < phases; ++s)
        {
            accL[s] += polyphase[j][s] * l;
            accR[s] += polyphase[j][s] * r;
        }
    }
    for (int s = 0; s < phases; ++s)
    {
        sumsLeft[s] = accL[s];
        sumsRight[s] = accR[s];
    }
}

// Phases 0 to 4 * vectors - 1, one 4-wide vector of partial sums per four phases and lane.
template <int vectors>
__attribute__((target("avx2,fma"))) void polyphaseSumsWide(const double (*polyphase)[maxPhases],
                                                           const double* left, const double* right, int frames,
                                                           double* sumsLeft, double* sumsRight)
{
    // One vector covers four consecutive phases, so vectors = 2 sums phases 0 to 7.
    __m256d accL[vectors];
    __m256d accR[vectors];
    for (int v = 0; v < vectors; ++v)
        accL[v] = accR[v] = _mm256_setzero_pd();
    for (int j = 0; j < frames; ++j)
    {
        // The frame's input fills all four lanes, so one fused multiply-add advances four phases
        // at once.
        const __m256d l = _mm256_broadcast_sd(left + j);
        const __m256d r = _mm256_broadcast_sd(right + j);
#pragma GCC unroll 4
        for (int v = 0; v < vectors; ++v)
        {
            // Rows are maxPhases wide, so loads up to phase 15 stay inside row j; phases past
            // `phases` are summed from whatever row j holds there.
            const __m256d c = _mm256_loadu_pd(polyphase[j] + 4 * v);
            accL[v] = _mm256_fmadd_pd(c, l, accL[v]);
            accR[v] = _mm256_fmadd_pd(c, r, accR[v]);
        }
    }
#pragma GCC unroll 4
    for (int v = 0; v < vectors; ++v)
    {
        _mm256_storeu_pd(sumsLeft + 4 * v, accL[v]);
        _mm256_storeu_pd(sumsRight + 4 * v, accR[v]);
    }
}
} // namespace

void dotProductPair(bool wide, const double* coeffs, const double* left, const double* right, int count,
                    double& sumLeft, double& sumRight)
{
    if (wide)
        dotProductPairWide(coeffs, left, right, count, sumLeft, sumRight);
    else
        dotProductPairPortable(coeffs, left, right, count, sumLeft, sumRight);
}

void polyphaseSums(bool wide, const double (*polyphase)[maxPhases], int phases, const double* left,
                   const double* right, int frames, double* sumsLeft, double* sumsRight)
{
    if (! wide)
    {
        polyphaseSumsPortable(polyphase, phases, left, right, frames, sumsLeft, sumsRight);
        return;
    }
    // Rounds the phase count up to whole vectors: 1 to 4 phases take one vector, 5 to 8 two, 9 to
    // 12 three and 13 to 16 four; phases = 6 gives (6 + 3) / 4 = 2.
    switch ((phases + 3) / 4)
    {
    case 1: polyphaseSumsWide<1>(polyphase, left, right, frames, sumsLeft, sumsRight); break;
    case 2: polyphaseSumsWide<2>(polyphase, left, right, frames, sumsLeft, sumsRight); break;
    case 3: polyphaseSumsWide<3>(polyphase, left, right, frames, sumsLeft, sumsRight); break;
    default: polyphaseSumsWide<4>(polyphase, left, right, frames, sumsLeft, sumsRight); break;
    }
}
} // namespace filterKernels
