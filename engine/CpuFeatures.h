#pragma once

// True when the running processor has AVX2 and FMA, so the wide kernels may run. Call outside the audio thread.
bool hasAvx2AndFma();
