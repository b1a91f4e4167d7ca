/*
 * Soft-clips one or two blocks of samples together: they are copied into one aligned buffer, and
 * each value whose magnitude reaches the linear limit for its sign gets a magnitude y solving y +
 * s·exp((y − t)/s) = |x|, found by Newton steps kept inside a shrinking bracket. Values below the
 * limit come back unchanged, the others with their original sign.
 */
#include "WideSoftClip.h"

#include <immintrin.h>

// The C library's vector math (libmvec), four lanes with AVX2.
extern "C" __attribute__((target("avx2,fma"))) __m256d _ZGVdN4v_exp(__m256d);
extern "C" __attribute__((target("avx2,fma"))) __m256d _ZGVdN4v_log1p(__m256d);

namespace
{
constexpr int lanes = 4;
// Precondition: count is at most maxClipBlock, since both blocks must fit in one buffer.
constexpr int maxValues = 2 * CoreChannel::maxClipBlock;
constexpr int vectors = maxValues / lanes;
} // namespace

__attribute__((target("avx2,fma"))) void softClipWide(const CoreChannel& channel, double* first, double* second,
                                                      int count)
{
    // Zeroed so the padding lanes of the last vector hold zero; they are never copied back.
    alignas(32) double buffer[maxValues] = {};
    for (int i = 0; i < count; ++i)
        buffer[i] = first[i];
    const int total = second != nullptr ? 2 * count : count;
    for (int i = count; i < total; ++i)
        buffer[i] = second[i - count];

    const CoreChannel::ClipSettings& settings = channel.getClipSettings();
    const __m256d s = _mm256_set1_pd(settings.knee);
    const __m256d thresholdPositive = _mm256_set1_pd(settings.threshold[0]);
    const __m256d thresholdNegative = _mm256_set1_pd(settings.threshold[1]);
    const __m256d linearLimitPositive = _mm256_set1_pd(settings.linearLimit[0]);
    const __m256d linearLimitNegative = _mm256_set1_pd(settings.linearLimit[1]);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d signBit = _mm256_set1_pd(-0.0);
    const __m256d expCap = _mm256_set1_pd(CoreChannel::maxKneeExponent);

    __m256d x[vectors], a[vectors], t[vectors], lo[vectors], hi[vectors], y[vectors], tol[vectors];
    __m256d clipped[vectors], active[vectors];
    // Vectors in use, rounded up: 10 values take 3, the last with two padding lanes.
    const int used = (total + lanes - 1) / lanes;
    int anyActive = 0;
    for (int v = 0; v < used; ++v)
    {
        x[v] = _mm256_load_pd(buffer + lanes * v);
        a[v] = _mm256_andnot_pd(signBit, x[v]);
        // The negative side's settings below zero, else the positive side's (also for -0).
        const __m256d negative = _mm256_cmp_pd(x[v], zero, _CMP_LT_OQ);
        t[v] = _mm256_blendv_pd(thresholdPositive, thresholdNegative, negative);
        const __m256d limit = _mm256_blendv_pd(linearLimitPositive, linearLimitNegative, negative);
        // A lane is linear only when its limit exceeds |x|; a value exactly at the limit is
        // clipped.
        const __m256d linear = _mm256_cmp_pd(limit, a[v], _CMP_GT_OQ);
        clipped[v] = _mm256_andnot_pd(linear, _mm256_castsi256_pd(_mm256_set1_epi64x(-1)));
        active[v] = clipped[v];
        anyActive |= _mm256_movemask_pd(active[v]);

        lo[v] = zero;
        hi[v] = a[v];
        y[v] = zero;
        if (_mm256_movemask_pd(active[v]) != 0) // below the knee in all four lanes: nothing to solve
        {
            // Starting guess t + s·log1p(|x|/s), capped at |x|, which is also the bracket's upper
            // end.
            const __m256d start =
                _mm256_add_pd(_mm256_mul_pd(s, _ZGVdN4v_log1p(_mm256_div_pd(a[v], s))), t[v]);
            y[v] = _mm256_min_pd(start, a[v]);
        }
        // Tolerance grows with |x| + 1: relative for large values, absolute near zero.
        tol[v] = _mm256_mul_pd(_mm256_add_pd(a[v], one), _mm256_set1_pd(CoreChannel::clipRelativeTolerance));
    }

    // Returning here leaves both blocks exactly as they were.
    if (anyActive == 0)
        return; // every value below the knee: all unchanged

    // Each iteration goes stage by stage across the vectors, so the divisions and exps of different
    // vectors are independent neighbours and overlap.
    for (int iteration = 0; iteration < CoreChannel::clipIterations && anyActive != 0; ++iteration)
    {
        __m256d e[vectors];
        for (int v = 0; v < used; ++v)
            e[v] = _mm256_min_pd(_mm256_div_pd(_mm256_sub_pd(y[v], t[v]), s), expCap);
        for (int v = 0; v < used; ++v)
            if (_mm256_movemask_pd(active[v]) != 0)
                e[v] = _mm256_mul_pd(_ZGVdN4v_exp(e[v]), s);

        anyActive = 0;
        for (int v = 0; v < used; ++v)
        {
            if (_mm256_movemask_pd(active[v]) == 0)
                continue;
            const __m256d g = _mm256_sub_pd(_mm256_add_pd(e[v], y[v]), a[v]);
            const __m256d converged = _mm256_cmp_pd(_mm256_andnot_pd(signBit, g), tol[v], _CMP_LE_OQ);
            const __m256d update = _mm256_andnot_pd(converged, active[v]);
            // A positive residual means y is too large, so y becomes the upper end; otherwise it
            // becomes the lower end.
            const __m256d above = _mm256_and_pd(update, _mm256_cmp_pd(g, zero, _CMP_GT_OQ));
            const __m256d below = _mm256_andnot_pd(above, update);
            hi[v] = _mm256_blendv_pd(hi[v], y[v], above);
            lo[v] = _mm256_blendv_pd(lo[v], y[v], below);
            // Newton step: the residual's derivative in y is 1 + e/s.
            __m256d next = _mm256_sub_pd(y[v], _mm256_div_pd(g, _mm256_add_pd(_mm256_div_pd(e[v], s), one)));
            const __m256d inside =
                _mm256_and_pd(_mm256_cmp_pd(next, lo[v], _CMP_GT_OQ), _mm256_cmp_pd(next, hi[v], _CMP_LT_OQ));
            // A step landing outside (lo, hi) is replaced by the midpoint, so every update stays
            // inside the bracket.
            next = _mm256_blendv_pd(_mm256_mul_pd(_mm256_add_pd(hi[v], lo[v]), half), next, inside);
            y[v] = _mm256_blendv_pd(y[v], next, update);
            // Converged lanes drop out and keep their y; the loop ends when none are active or
            // after clipIterations.
            active[v] = update;
            anyActive |= _mm256_movemask_pd(update);
        }
    }

    for (int v = 0; v < used; ++v)
    {
        // sigma * y is y with the input's sign (y is never negative).
        const __m256d signedY = _mm256_or_pd(y[v], _mm256_and_pd(_mm256_cmp_pd(x[v], zero, _CMP_LT_OQ), signBit));
        // Lanes below the limit get their original x bit for bit.
        _mm256_store_pd(buffer + lanes * v, _mm256_blendv_pd(x[v], signedY, clipped[v]));
    }
    for (int i = 0; i < count; ++i)
        first[i] = buffer[i];
    for (int i = count; i < total; ++i)
        second[i - count] = buffer[i];
}
