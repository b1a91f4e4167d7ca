#include "ChunkScreening.h"

#include <juce_core/juce_core.h>

namespace
{
constexpr int headerBytes = 8;      // magic number, then the document's length, as JUCE writes them
constexpr int maximumTagOpenings = 256; // every element (and so every nesting level) needs one '<'
} // namespace

bool isPlainStateDocument (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerBytes)
        return true;

    const auto documentLength =
        static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));

    if (documentLength <= 0)
        return true;

    // Counted on the text as the reader decodes it, so the count is of what the parser will see.
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (data) + headerBytes,
                                              std::min (sizeInBytes - headerBytes, documentLength));

    int openings = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p == '<' && ++openings > maximumTagOpenings)
            return false;

    return true;
}
