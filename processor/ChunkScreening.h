#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The XML document inside a binary state chunk, read as juce::AudioProcessor::getXmlFromBinary
// reads it (magic number, then the document's length, then the document), but parsed only when it
// is safe to hand to JUCE's parser; null for data that is not a binary XML chunk, for a refused
// document and for one that does not parse.
//
// The parser (and the value tree built from its result) recurses once per nesting level, so a
// hostile chunk well under the size limit could nest deep enough to exhaust the stack; it loops
// forever on malformed UTF-8 and on some processing instructions; and it expands the entities of a
// document type declaration recursively and without limit, so one entity naming itself overflows
// the stack and entities repeating each other exhaust the memory. A state is valid UTF-8, starts
// with the XML declaration and holds a handful of elements: a document that is not valid UTF-8,
// has another processing instruction, a document type declaration ("<!DOCTYPE" in any letter case)
// or far more markup than a state needs, is refused.
std::unique_ptr<juce::XmlElement> parseScreenedStateDocument (const void* data, int sizeInBytes);
