#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace qev
{
// Tolerance comparison: values that are not both finite are equal only when exactly equal; otherwise
// they are equal within the smallest normal value of the type, or within its epsilon relative to the
// larger magnitude.
template <typename Type>
bool approximatelyEqual (Type a, Type b) noexcept
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto difference = std::abs (a - b);
    return difference <= std::numeric_limits<Type>::min()
        || difference <= std::numeric_limits<Type>::epsilon() * std::max (std::abs (a), std::abs (b));
}
} // namespace qev
