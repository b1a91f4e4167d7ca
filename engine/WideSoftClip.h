#pragma once

#include "CoreChannel.h"

// CoreChannel::softClipBlock for processors with AVX2 and FMA (see hasAvx2AndFma): the same Newton
// iteration per value, four values per vector and four vectors interleaved, with the C library's vector
// exp and log1p. Results agree with the scalar clipper to rounding.
// Clips `count` values at `first` and, when `second` is not null, `count` more at `second`, all with the
// constants of `channel`, in one interleaved pass.
void softClipWide(const CoreChannel& channel, double* first, double* second, int count);
