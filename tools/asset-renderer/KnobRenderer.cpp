/*
 * Renders the bare knob: one `KnobBody` at `look::knob::side` pixels, with pixel centres measured
 * from the image centre. Each pixel is shaded with the normal of the body's own height field,
 * fully lit and unoccluded, over its drop shadow.
 */
#include "KnobRenderer.h"

#include "KnobBody.h"
#include "RenderImage.h"
#include "SurfaceNormal.h"

namespace qev::assets
{
juce::Image renderKnob()
{
    constexpr auto side = look::knob::side;
    const KnobBody body (look::knob::shape, side, look::knob::grainSeed);
    const auto centre = 0.5f * (float) side;
    const auto height = [&body] (float dx, float dy) { return body.height (dx, dy); };

    return renderImage (side, side, look::knob::ditherSeed, [&] (int x, int y)
    {
        const auto dx = (float) x + 0.5f - centre, dy = (float) y + 0.5f - centre;
        return body.composite (dx, dy, [&] { return body.shadeAt (dx, dy, surfaceNormal (height, dx, dy), 1.0f, 1.0f); });
    });
}
} // namespace qev::assets
