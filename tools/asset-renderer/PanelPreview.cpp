/*
 * Renders all three images and lays them out as the editor would. The fascia is stretched over the
 * whole design area, scaled so design units fit the requested width, and each control image is
 * drawn into a square of its recess's `controlSide`, centred on that recess.
 */
#include "PanelPreview.h"

#include "AssetLook.h"
#include "FasciaRenderer.h"
#include "KnobRenderer.h"
#include "SelectorRenderer.h"

namespace qev::assets
{
RenderedAssets renderAssets()
{
    return { renderFascia(), renderKnob(), renderSelector() };
}

juce::Image composePreview (const RenderedAssets& assets, int width)
{
    using namespace look::fascia;
    // Example: width equal to `designWidth` gives scale 1, and the height follows in proportion.
    const auto scale = (float) width / (float) qev::designWidth;
    juce::Image preview (juce::Image::ARGB, width, juce::roundToInt ((float) qev::designHeight * scale), true);

    juce::Graphics g (preview);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (assets.fascia, { 0.0f, 0.0f, (float) qev::designWidth, (float) qev::designHeight }, juce::RectanglePlacement::stretchToFit);

    const auto square = [] (const Recess& recess)
    {
        return juce::Rectangle<float> (recess.controlSide, recess.controlSide).withCentre ({ recess.centreX, recess.centreY });
    };

    g.drawImage (assets.knob, square (driveRecess), juce::RectanglePlacement::stretchToFit);
    g.drawImage (assets.knob, square (mixRecess), juce::RectanglePlacement::stretchToFit);

    const auto frameSide = assets.selector.getHeight();
    // The selector is treated as a horizontal strip of square frames as tall as the image; the
    // clip takes the square starting at x = `frameSide`, the second one.
    const auto middleFrame = assets.selector.getClippedImage ({ frameSide, 0, frameSide, frameSide });
    g.drawImage (middleFrame, square (coreRecess), juce::RectanglePlacement::stretchToFit);

    return preview;
}
} // namespace qev::assets
