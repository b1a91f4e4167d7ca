#include "KnobRenderer.h"

#include "Canvas.h"
#include "KnobBody.h"
#include "SurfaceNormal.h"

namespace qev::assets
{
juce::Image renderKnob()
{
    constexpr auto side = look::knob::side;
    const KnobBody body (look::knob::shape, side, look::knob::grainSeed);
    const auto centre = 0.5f * (float) side;
    const auto height = [&body] (float dx, float dy) { return body.height (dx, dy); };

    Canvas canvas (side, side);
    forEachPixel (canvas, [&] (int x, int y)
    {
        const auto dx = (float) x + 0.5f - centre, dy = (float) y + 0.5f - centre;
        const Rgba shadow { 0.0f, 0.0f, 0.0f, body.dropShadow (dx, dy) };
        const auto coverage = body.coverage (dx, dy);

        if (coverage <= 0.0f)
        {
            canvas.set (x, y, shadow);
            return;
        }

        const auto colour = body.shadeAt (dx, dy, surfaceNormal (height, dx, dy), 1.0f, 1.0f);
        canvas.set (x, y, over (withAlpha (colour, coverage), shadow));
    });

    return canvas.toImage (look::knob::ditherSeed);
}
} // namespace qev::assets
