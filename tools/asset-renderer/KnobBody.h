#pragma once

#include "AssetLook.h"
#include "Noise.h"

namespace qev::assets
{
/** The round knob body shared by the knob and the selector, at one image size. Positions are
    in pixels from the knob's centre, heights in pixels above the ground. */
class KnobBody
{
public:
    KnobBody (const look::KnobShape& shape, int side, std::uint64_t grainSeed);

    float height (float dx, float dy) const noexcept;

    /** Share of the pixel covered by the knob: soft-edged by one pixel. */
    float coverage (float dx, float dy) const noexcept;

    /** Colour of the body at a point, lit with the given normal. lit is 1 where the lamp
        reaches the point, lower in a cast shadow; occlusion darkens creases. */
    Rgba shadeAt (float dx, float dy, Vec3 normal, float lit, float occlusion) const noexcept;

    /** Opacity of the soft shadow the knob throws on the panel, away from the lamp. */
    float dropShadow (float dx, float dy) const noexcept;

    /** A pixel of a control image: the knob's drop shadow on a transparent ground and over it,
        as far as the knob covers the pixel, the opaque colour that surfaceColour() gives there. */
    template <typename SurfaceColour>
    Rgba composite (float dx, float dy, const SurfaceColour& surfaceColour) const
    {
        const Rgba shadow { 0.0f, 0.0f, 0.0f, dropShadow (dx, dy) };
        const auto covered = coverage (dx, dy);

        if (covered <= 0.0f)
            return shadow;

        return over (withAlpha (surfaceColour(), covered), shadow);
    }

private:
    float spunGrain (float dx, float dy, float radius) const noexcept;

    look::KnobShape shape;
    float faceRadius, bevelRadius, skirtRadius, rimRadius;
    float faceHeight, bevelDrop, skirtFootHeight, rimHeight, faceDome, knurlDepth;
    float shadowSoftness;
    StreakField grain; // spun grain: x runs round the knob, y outwards
};
} // namespace qev::assets
