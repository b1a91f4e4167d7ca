#include "SelectorRenderer.h"

#include "KnobBody.h"
#include "RenderImage.h"
#include "SurfaceNormal.h"

#include <cmath>
#include <vector>

namespace qev::assets
{
namespace
{
    /** The bar handle of one frame, turned to its angle, in pixels from the knob's centre. */
    class Handle
    {
    public:
        Handle (float angleDegrees, float side)
            : alongX (std::sin (juce::degreesToRadians (angleDegrees))),
              alongY (-std::cos (juce::degreesToRadians (angleDegrees))),
              tailRadius (look::selector::handleTailRadius * side),
              tipRadius (look::selector::handleTipRadius * side),
              tailCentre (-(look::selector::handleTailReach * side - tailRadius)),
              length (look::selector::handleTipReach * side - tipRadius - tailCentre),
              topHeight (look::selector::handleHeight * side),
              crown (look::selector::handleCrown * side),
              edgeRound (look::selector::handleEdgeRound * side),
              markStart (look::selector::markStart * side), markEnd (look::selector::markEnd * side),
              markHalfWidth (look::selector::markHalfWidth * side)
        {
        }

        /** Signed distance to the handle's outline, negative inside: a bar whose round ends
            narrow from the tail to the pointing tip. */
        float distance (float dx, float dy) const noexcept
        {
            const auto across = std::abs (dx * -alongY + dy * alongX);
            const auto along = dx * alongX + dy * alongY - tailCentre;

            const auto b = (tailRadius - tipRadius) / length;
            const auto a = std::sqrt (1.0f - b * b);
            const auto k = across * -b + along * a;

            if (k < 0.0f)
                return std::sqrt (across * across + along * along) - tailRadius;
            if (k > a * length)
                return std::sqrt (across * across + (along - length) * (along - length)) - tipRadius;
            return across * a + along * b - tailRadius;
        }

        /** Height above the knob face: flat on top, rounded over its edges. */
        float height (float dx, float dy) const noexcept
        {
            const auto inside = -distance (dx, dy);
            if (inside <= 0.0f)
                return 0.0f;

            const auto t = 1.0f - std::min (inside / edgeRound, 1.0f);
            const auto towardsMiddle = std::min (inside / tailRadius, 1.0f);
            return topHeight * std::sqrt (1.0f - t * t) + crown * towardsMiddle * (2.0f - towardsMiddle);
        }

        /** Share of the pixel covered by the index mark. */
        float markCoverage (float dx, float dy) const noexcept
        {
            const auto across = std::abs (dx * -alongY + dy * alongX);
            const auto along = dx * alongX + dy * alongY;
            const auto acrossCover = clamp01 (markHalfWidth - across + 0.5f);
            const auto alongCover = clamp01 (along - markStart + 0.5f) * clamp01 (markEnd - along + 0.5f);
            return acrossCover * alongCover;
        }

        /** How much of the lamp reaches a point of the face beside the handle. */
        float lightPast (float dx, float dy) const noexcept
        {
            // Walk from the point towards the lamp; where that walk meets the handle below its
            // top, the handle stands in the way.
            constexpr int steps = 6;
            const auto light = lightDirection();
            auto nearest = distance (dx, dy);

            for (int i = 1; i <= steps; ++i)
            {
                const auto rise = topHeight * (float) i / (float) steps;
                const auto reach = rise / light.z;
                nearest = std::min (nearest, distance (dx + light.x * reach, dy + light.y * reach));
            }

            return smoothStep (-0.35f * edgeRound, 0.6f * edgeRound, nearest);
        }

        float getEdgeRound() const noexcept { return edgeRound; }

    private:
        float alongX, alongY; // unit vector towards the tip
        float tailRadius, tipRadius, tailCentre, length;
        float topHeight, crown, edgeRound;
        float markStart, markEnd, markHalfWidth;
    };
} // namespace

juce::Image renderSelector()
{
    constexpr auto side = look::selector::frameSide;
    const KnobBody body (look::selector::shape, side, look::selector::grainSeed);
    const auto centre = 0.5f * (float) side;

    std::vector<Handle> handles;
    for (const auto angle : qev::selectorHandleDegrees)
        handles.emplace_back (angle, (float) side);

    // One pass over the strip: the column picks the frame, and so the handle's angle.
    return renderImage (side * qev::selectorFrameCount, side, look::selector::ditherSeed, [&] (int x, int y)
    {
        const auto frame = x / side;
        const auto& handle = handles[(size_t) frame];
        const auto height = [&] (float hx, float hy) { return body.height (hx, hy) + handle.height (hx, hy); };
        const auto dx = (float) (x - frame * side) + 0.5f - centre, dy = (float) y + 0.5f - centre;

        return body.composite (dx, dy, [&]
        {
            const auto normal = surfaceNormal (height, dx, dy);
            const auto outline = handle.distance (dx, dy);
            Rgba colour;

            if (outline < 0.5f)
            {
                colour = shade (look::handleFinish, normal);
                const auto mark = handle.markCoverage (dx, dy);
                if (mark > 0.0f)
                    colour = over (withAlpha (shade (look::indexLacquer, normal), mark), colour);
            }

            if (outline > -0.5f)
            {
                // The face around the handle: in its shadow, and darker right at its foot.
                const auto foot = 0.55f + 0.45f * smoothStep (0.0f, 1.2f * handle.getEdgeRound(), outline);
                const auto face = body.shadeAt (dx, dy, normal, handle.lightPast (dx, dy), foot);
                colour = outline < 0.5f ? mix (colour, face, clamp01 (outline + 0.5f)) : face;
            }

            return colour;
        });
    });
}
} // namespace qev::assets
