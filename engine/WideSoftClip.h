#pragma once

#include "CoreChannel.h"

// CoreChannel::softClipBlock for processors with AVX2 and FMA (see hasAvx2AndFma): the same Newton
// iteration per value, four values per vector and four vectors interleaved, with the C library's vector
// exp and log1p. Results agree with the scalar clipper to rounding.
void softClipWide(const CoreChannel& channel, double* values, int count);
