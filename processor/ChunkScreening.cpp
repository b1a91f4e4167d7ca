#include "ChunkScreening.h"

#include <algorithm>

namespace
{
constexpr juce::uint32 magicXmlNumber = 0x21324356; // what copyXmlToBinary writes first
constexpr int headerBytes = 8;                       // magic number, then the document's length
constexpr int maximumTagOpenings = 256; // every element (and so every nesting level) needs one '<'

bool isPlainStateText (const juce::String& text)
{
    // No processing instruction but the XML declaration that leads the document: the parser loops
    // forever on one inside an element when text follows it.
    const int firstInstruction = text.indexOf ("<?");
    if (firstInstruction >= 0
        && (text.substring (0, firstInstruction).trim().isNotEmpty() || text.indexOf (firstInstruction + 2, "<?") >= 0))
        return false;

    // Nor a document type declaration: the parser expands its entities recursively and without
    // limit, so one entity that names itself overflows the stack and entities repeating one
    // another grow without end. A state never has one.
    if (text.containsIgnoreCase ("<!DOCTYPE"))
        return false;

    int openings = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p == '<' && ++openings > maximumTagOpenings)
            return false;

    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseScreenedStateDocument (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerBytes || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return {};

    const auto documentLength =
        static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));

    if (documentLength <= 0)
        return {};

    const auto* bytes = static_cast<const char*> (data) + headerBytes;
    const int length = std::min (sizeInBytes - headerBytes, documentLength);

    // The parser walks malformed UTF-8 inconsistently (it can loop forever on it); a state is
    // never written so.
    if (! juce::CharPointer_UTF8::isValidString (bytes, length))
        return {};

    // Screened as decoded, so the checks see exactly what the parser will.
    const auto text = juce::String::fromUTF8 (bytes, length);

    if (! isPlainStateText (text))
        return {};

    return juce::parseXML (text);
}
