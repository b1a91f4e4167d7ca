#pragma once

// Whether the XML document inside a binary state chunk is small enough in markup to hand to JUCE's
// parser. The parser (and the value tree built from its result) recurses once per nesting level, so
// a hostile chunk well under the size limit could nest deep enough to exhaust the stack. A state
// holds a handful of elements; a document with far more markup than that is refused. Data that is
// not a binary XML chunk at all passes: the reader rejects it itself.
bool isPlainStateDocument (const void* data, int sizeInBytes);
