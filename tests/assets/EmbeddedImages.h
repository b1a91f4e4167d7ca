#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace qev::assets::testing
{
/** One image compiled into the deliverables, with the size it must have. */
struct EmbeddedImage
{
    std::string name;
    const char* data;
    int size;
    int width, height;
};

const std::vector<EmbeddedImage>& embeddedImages();
const EmbeddedImage& embeddedImage (const std::string& name);

/** Decodes with JUCE's PNG decoder, the one the editor's image cache uses. */
juce::Image decodePng (const void* data, size_t size);
} // namespace qev::assets::testing
