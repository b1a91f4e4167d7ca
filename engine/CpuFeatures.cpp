/*
 * Reports AVX2 and FMA support through the compiler's CPU-detection builtins.
 */
#include "CpuFeatures.h"

bool hasAvx2AndFma()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}
