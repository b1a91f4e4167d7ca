/*
 * Lists the images compiled in as binary data with the pixel size each must have, finds one of
 * them by name, and decodes raw bytes with JUCE's PNG decoder, so every asset test shares one
 * table and one decoder.
 */
#include "EmbeddedImages.h"

#include <QEVKESTAAssets.h>

#include <stdexcept>

namespace qev::assets::testing
{
const std::vector<EmbeddedImage>& embeddedImages()
{
    // A function-local static, built once on the first call, so every caller gets the same vector
    // and references into it stay valid.
    static const std::vector<EmbeddedImage> images {
        { "fascia", BinaryData::qev_kesta_fascia_png, BinaryData::qev_kesta_fascia_pngSize, 3000, 1740 },
        { "knob", BinaryData::qev_kesta_knob_png, BinaryData::qev_kesta_knob_pngSize, 768, 768 },
        { "selector", BinaryData::qev_kesta_selector_png, BinaryData::qev_kesta_selector_pngSize, 1536, 512 },
    };
    return images;
}

const EmbeddedImage& embeddedImage (const std::string& name)
{
    for (const auto& image : embeddedImages())
        if (image.name == name)
            return image;

    // An unknown name throws, since a reference cannot be empty.
    throw std::out_of_range ("no embedded image " + name);
}

juce::Image decodePng (const void* data, size_t size)
{
    // false reads the bytes in place without copying them.
    juce::MemoryInputStream stream (data, size, false);
    juce::PNGImageFormat png;
    // On bytes that do not decode, this returns an invalid image, which callers check with
    // isValid.
    return png.decodeImage (stream);
}
} // namespace qev::assets::testing
