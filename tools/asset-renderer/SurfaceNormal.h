#pragma once

#include "Shading.h"

namespace qev::assets
{
/** Normal of a height field height (x, y) from central differences half a pixel either side. */
template <typename HeightField>
Vec3 surfaceNormal (const HeightField& height, float x, float y)
{
    constexpr float step = 0.5f;
    const auto dhdx = (height (x + step, y) - height (x - step, y)) / (2.0f * step);
    const auto dhdy = (height (x, y + step) - height (x, y - step)) / (2.0f * step);
    return normalFromSlopes (dhdx, dhdy);
}
} // namespace qev::assets
