#pragma once

// Whether the XML document inside a binary state chunk is safe to hand to JUCE's parser. The parser
// (and the value tree built from its result) recurses once per nesting level, so a hostile chunk
// well under the size limit could nest deep enough to exhaust the stack; and it loops forever on
// malformed UTF-8 and on some processing instructions; and it expands the entities of a document
// type declaration recursively and without limit, so one entity naming itself overflows the stack
// and entities repeating each other exhaust the memory. A state is valid UTF-8, starts with the XML
// declaration and holds a handful of elements: a document that is not valid UTF-8, has another
// processing instruction, a document type declaration ("<!DOCTYPE" in any letter case) or far more
// markup than a state needs, is refused. Data that is not a binary XML chunk at all passes: the
// reader rejects it itself.
bool isPlainStateDocument (const void* data, int sizeInBytes);
