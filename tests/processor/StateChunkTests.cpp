// The saved state: what the writer produces, a round trip, and the lenient reader's rules.

#include "ProcessorTestSupport.h"

#include <map>

namespace
{
// The reader's size limit in bytes as these tests expect it: a chunk of exactly this size is still
// read, one byte more is rejected.
constexpr int maximumChunkBytes = 1048576;

// Parses the text and wraps it with copyXmlToBinary; text that does not parse records a non-fatal
// failure and yields an empty block.
juce::MemoryBlock chunkFromXml (const juce::String& xmlText)
{
    const auto xml = juce::parseXML (xmlText);
    EXPECT_NE (xml, nullptr) << xmlText;
    juce::MemoryBlock chunk;
    if (xml != nullptr)
        juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
    return chunk;
}

// Plain values of the four parameters and the program index, in the order current() reads them.
struct Values
{
    float drive;
    float core;
    float mix;
    float bypass;
    int program;
};

// A processor away from its defaults, so that kept values are told apart from reset ones.
class StateChunk : public ::testing::Test
{
protected:
    // Program 5 is also what the writer test expects in the root's program attribute; drive 40 and
    // mix 70 are the kept values most read cases expect back.
    static constexpr Values start { 40.0f, 1.0f, 70.0f, 1.0f, 5 };

    // gtest calls this before each test, and the table test calls it again before each case, so
    // every case starts from start.
    void SetUp() override
    {
        setPlainValue (processor, "drive", start.drive);
        setPlainValue (processor, "core", start.core);
        setPlainValue (processor, "mix", start.mix);
        setPlainValue (processor, "bypass", start.bypass);
        processor.currentProgram.store (start.program);
    }

    // Parameters are read as raw plain values and the program through getCurrentProgram, the same
    // paths a host's read-back would take.
    Values current()
    {
        return { getPlainValue (processor, "drive"), getPlainValue (processor, "core"), getPlainValue (processor, "mix"),
                 getPlainValue (processor, "bypass"), processor.getCurrentProgram() };
    }

    // Drive and mix are compared with float tolerance; core and bypass are compared exactly
    // because they are stepped. Checks are non-fatal, so every field that differs is reported
    // under the case's description.
    void expectValues (const Values& expected, const std::string& description)
    {
        const auto actual = current();
        EXPECT_FLOAT_EQ (actual.drive, expected.drive) << description;
        EXPECT_EQ (actual.core, expected.core) << description;
        EXPECT_FLOAT_EQ (actual.mix, expected.mix) << description;
        EXPECT_EQ (actual.bypass, expected.bypass) << description;
        EXPECT_EQ (actual.program, expected.program) << description;
    }

    // Feeds the block to setStateInformation as a host would, with its size narrowed to int.
    void apply (const juce::MemoryBlock& chunk)
    {
        processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    }

    // gtest builds a new fixture for each test, so each TEST_F gets its own processor.
    QEVKESTAAudioProcessor processor;
};

// Wraps children in the root tag the reader accepts; an empty rootAttributes still leaves a space
// after the tag name, which parses fine.
juce::String stateWith (const juce::String& rootAttributes, const juce::String& children)
{
    return "<QEVKESTA_STATE " + rootAttributes + ">" + children + "</QEVKESTA_STATE>";
}
} // namespace

// With the fixture's values, the writer must emit exactly two root attributes, schemaVersion then
// program, in that order.
TEST_F (StateChunk, WriterProducesTheRootWithSchemaProgramAndOneChildPerParameter)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), static_cast<int> (chunk.getSize()));
    ASSERT_NE (xml, nullptr);

    EXPECT_EQ (xml->getTagName(), "QEVKESTA_STATE");
    // A fatal check, so that reading attributes 0 and 1 below stays within bounds.
    ASSERT_EQ (xml->getNumAttributes(), 2);
    EXPECT_EQ (xml->getAttributeName (0), "schemaVersion");
    EXPECT_EQ (xml->getAttributeValue (0), "2");
    EXPECT_EQ (xml->getAttributeName (1), "program");
    EXPECT_EQ (xml->getAttributeValue (1), "5");

    // The children come in the order the parameter tree keeps them; each parameter exactly once.
    const std::map<juce::String, double> expected { { "drive", 40.0 }, { "core", 1.0 }, { "mix", 70.0 }, { "bypass", 1.0 } };
    // emplace returns false for an id already seen, which fails the check and catches a repeated
    // parameter. Comparing maps checks the ids and values but not the order of the children.
    std::map<juce::String, double> written;
    for (const auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        EXPECT_EQ (child->getNumAttributes(), 2);
        EXPECT_TRUE (written.emplace (child->getStringAttribute ("id"), child->getDoubleAttribute ("value")).second);
    }
    EXPECT_EQ (written, expected);

    EXPECT_FALSE (processor.parameters.state.hasProperty ("program")) << "the live tree never carries the root attributes";
    EXPECT_FALSE (processor.parameters.state.hasProperty ("schemaVersion"));
}

// The block is first filled with 20000 bytes of 0x5a. Equality with a block written into an empty
// one shows the writer neither appends to the block nor leaves old bytes behind.
TEST_F (StateChunk, WriterReplacesWhateverTheBlockHeld)
{
    juce::MemoryBlock clean;
    processor.getStateInformation (clean);

    juce::MemoryBlock used;
    used.setSize (20000);
    used.fillWith (0x5a);
    processor.getStateInformation (used);

    EXPECT_EQ (used, clean);
}

// The fresh processor is compared with what the source reads back, not with the literals, so any
// snapping applied when the values were set cannot make the test fail.
TEST_F (StateChunk, RoundTripRestoresValuesAndProgramIntoAFreshProcessor)
{
    setPlainValue (processor, "drive", 33.33f);
    setPlainValue (processor, "core", 2.0f);
    setPlainValue (processor, "mix", 12.5f);
    processor.currentProgram.store (6);
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);

    // It starts from its own defaults, so program 6 and each value can only come from the chunk.
    QEVKESTAAudioProcessor fresh;
    fresh.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));

    for (const char* id : { "drive", "core", "mix", "bypass" })
        EXPECT_EQ (getPlainValue (fresh, id), getPlainValue (processor, id)) << id;
    EXPECT_EQ (fresh.getCurrentProgram(), 6);
}

struct ReadCase
{
    const char* description;
    juce::String xml;
    Values expected;
};

// Each case runs against the fixture's start values, and each expectation lists every field, so a
// field reset to its default would show up. Where a case repeats an id, the later child is applied
// after clamping. For example core 7 clamps to 2, then -1 clamps to 0, leaving 0. Bypass writes
// 0.3 before 0.7 because start already has bypass 1, and a lone 0.7 could not be told apart from a
// skipped child. The non-finite case adds bypass 0 to prove the document was read and not rejected
// as a whole.
TEST_F (StateChunk, ReaderClampsSnapsAndSkipsWhatItCannotUse)
{
    const ReadCase cases[] = {
        { "only drive: the rest keep their values", stateWith ("program=\"2\"", "<PARAM id=\"drive\" value=\"60\"/>"),
          { 60.0f, 1.0f, 70.0f, 1.0f, 2 } },
        { "root tag in other letter case", "<qevkesta_state program=\"4\"><PARAM id=\"mix\" value=\"10\"/></qevkesta_state>",
          { 40.0f, 1.0f, 10.0f, 1.0f, 4 } },
        { "no program attribute gives program 0", stateWith ("", "<PARAM id=\"mix\" value=\"20\"/>"),
          { 40.0f, 1.0f, 20.0f, 1.0f, 0 } },
        { "program 12 gives 7", stateWith ("program=\"12\"", ""), { 40.0f, 1.0f, 70.0f, 1.0f, 7 } },
        { "program -2 gives 0", stateWith ("program=\"-2\"", ""), { 40.0f, 1.0f, 70.0f, 1.0f, 0 } },
        { "program not a number gives 0", stateWith ("program=\"three\"", ""), { 40.0f, 1.0f, 70.0f, 1.0f, 0 } },
        { "program with a huge digit run gives 7", stateWith ("program=\"99999999999999999999\"", ""),
          { 40.0f, 1.0f, 70.0f, 1.0f, 7 } },
        { "drive 150 clamps to 100", stateWith ("program=\"1\"", "<PARAM id=\"drive\" value=\"150\"/>"),
          { 100.0f, 1.0f, 70.0f, 1.0f, 1 } },
        { "drive -20 clamps to 0", stateWith ("program=\"1\"", "<PARAM id=\"drive\" value=\"-20\"/>"),
          { 0.0f, 1.0f, 70.0f, 1.0f, 1 } },
        { "drive 25.004 snaps to 25", stateWith ("program=\"1\"", "<PARAM id=\"drive\" value=\"25.004\"/>"),
          { 25.0f, 1.0f, 70.0f, 1.0f, 1 } },
        { "bypass 0.3 is off", stateWith ("program=\"1\"", "<PARAM id=\"bypass\" value=\"0.3\"/>"),
          { 40.0f, 1.0f, 70.0f, 0.0f, 1 } },
        { "bypass 0.7 is on", stateWith ("program=\"1\"", "<PARAM id=\"bypass\" value=\"0.3\"/><PARAM id=\"bypass\" value=\"0.7\"/>"),
          { 40.0f, 1.0f, 70.0f, 1.0f, 1 } },
        { "core 1.6 rounds to Steel", stateWith ("program=\"1\"", "<PARAM id=\"core\" value=\"1.6\"/>"),
          { 40.0f, 2.0f, 70.0f, 1.0f, 1 } },
        { "core 7 clamps to Steel, -1 to Nickel",
          stateWith ("program=\"1\"", "<PARAM id=\"core\" value=\"7\"/><PARAM id=\"core\" value=\"-1\"/>"),
          { 40.0f, 0.0f, 70.0f, 1.0f, 1 } },
        { "empty value text reads as 0", stateWith ("program=\"1\"", "<PARAM id=\"mix\" value=\"\"/>"),
          { 40.0f, 1.0f, 0.0f, 1.0f, 1 } },
        { "a child of another tag is applied", stateWith ("program=\"1\"", "<KNOB id=\"mix\" value=\"55\"/>"),
          { 40.0f, 1.0f, 55.0f, 1.0f, 1 } },
        { "the later of two children wins",
          stateWith ("program=\"1\"", "<PARAM id=\"drive\" value=\"10\"/><PARAM id=\"drive\" value=\"20\"/>"),
          { 20.0f, 1.0f, 70.0f, 1.0f, 1 } },
        { "unknown, missing and id-less children are skipped",
          stateWith ("program=\"1\"", "<PARAM id=\"gain\" value=\"5\"/><PARAM id=\"drive\"/><PARAM value=\"3\"/>"
                                      "<PARAM id=\"mix\" value=\"30\"/>"),
          { 40.0f, 1.0f, 30.0f, 1.0f, 1 } },
        { "values that are not finite are skipped",
          stateWith ("program=\"1\"", "<PARAM id=\"drive\" value=\"inf\"/><PARAM id=\"mix\" value=\"nan\"/>"
                                      "<PARAM id=\"core\" value=\"1e999\"/><PARAM id=\"bypass\" value=\"0\"/>"),
          { 40.0f, 1.0f, 70.0f, 0.0f, 1 } },
        { "schemaVersion has no effect", stateWith ("schemaVersion=\"99\" program=\"1\"", ""),
          { 40.0f, 1.0f, 70.0f, 1.0f, 1 } },
        { "program 3 does not apply its own values",
          stateWith ("program=\"3\"", "<PARAM id=\"drive\" value=\"11\"/><PARAM id=\"core\" value=\"2\"/>"
                                      "<PARAM id=\"mix\" value=\"99\"/>"),
          { 11.0f, 2.0f, 99.0f, 1.0f, 3 } },
        { "nested elements below a child are not read",
          stateWith ("program=\"1\"", "<GROUP><PARAM id=\"drive\" value=\"90\"/></GROUP>"),
          { 40.0f, 1.0f, 70.0f, 1.0f, 1 } },
    };

    // All cases share one processor within this single test, so start is restored by hand before
    // each case.
    for (const auto& c : cases)
    {
        SetUp();
        apply (chunkFromXml (c.xml));
        expectValues (c.expected, c.description);
    }
}

// Every rejected block must leave all of start in place, so even a partly applied state would
// fail.
TEST_F (StateChunk, UnusableBlocksAreIgnoredAsAWhole)
{
    const auto valid = chunkFromXml (stateWith ("program=\"1\"", "<PARAM id=\"drive\" value=\"90\"/>"));

    // A valid document padded with zero bytes to one past the limit, so its size is the only thing
    // wrong with it.
    juce::MemoryBlock tooLarge (valid);
    tooLarge.setSize (maximumChunkBytes + 1, true);

    juce::MemoryBlock noise (4096);
    // A fixed seed keeps the noise the same on every run.
    juce::Random random (7);
    random.fillBitsRandomly (noise.getData(), noise.getSize());

    juce::MemoryBlock brokenXml (valid);
    static_cast<char*> (brokenXml.getData())[8] = '#'; // the first character of the document

    juce::MemoryBlock emptyDocument (valid);
    // Index 1 of the uint32 view covers bytes 4 to 7. The header stays intact and only the
    // declared length becomes zero.
    static_cast<juce::uint32*> (emptyDocument.getData())[1] = 0; // the document's length

    struct RejectCase
    {
        const char* description;
        const void* data;
        int size;
    };
    // The header-only case passes 8 bytes, while the header declares a longer document than the
    // bytes given.
    const RejectCase cases[] = {
        { "null data", nullptr, 100 },
        { "size 0", valid.getData(), 0 },
        { "negative size", valid.getData(), -1 },
        { "one byte over the limit", tooLarge.getData(), maximumChunkBytes + 1 },
        { "not binary XML", noise.getData(), static_cast<int> (noise.getSize()) },
        { "XML that does not parse", brokenXml.getData(), static_cast<int> (brokenXml.getSize()) },
        { "empty document", emptyDocument.getData(), static_cast<int> (emptyDocument.getSize()) },
        { "header only", valid.getData(), 8 },
    };

    // There is no SetUp between cases: each rejection must leave start untouched for the next case
    // to check against.
    for (const auto& c : cases)
    {
        processor.setStateInformation (c.data, c.size);
        expectValues (start, c.description);
    }

    // The document parses, but its root tag differs by more than letter case, unlike the
    // lower-case root the table test accepts.
    apply (chunkFromXml ("<OTHER_STATE program=\"1\"><PARAM id=\"drive\" value=\"90\"/></OTHER_STATE>"));
    expectValues (start, "another root tag");
}

TEST_F (StateChunk, ChunkOfExactlyTheLimitIsRead)
{
    auto chunk = chunkFromXml (stateWith ("program=\"2\"", "<PARAM id=\"drive\" value=\"90\"/>"));
    // Zero padding follows the document's terminating zero; the reader still takes drive 90 and
    // program 2 from the document.
    chunk.setSize (maximumChunkBytes, true);
    apply (chunk);
    expectValues ({ 90.0f, 1.0f, 70.0f, 1.0f, 2 }, "padded to the limit");
}

TEST_F (StateChunk, HostileDocumentsAreIgnoredWithoutExhaustingTheStack)
{
    // Each case is built with chunkAroundText because several of these texts would not parse for
    // chunkFromXml. The nesting case is 140000 × 7 bytes of tags, which is 980000 bytes plus the
    // root, so it stays under the limit.
    const std::pair<const char*, std::string> cases[] = {
        { "nested 140000 deep, under the size limit",
          stateWith ("program=\"2\"",
                     juce::String::repeatedString ("<a>", 140000) + juce::String::repeatedString ("</a>", 140000))
              .toStdString() },
        { "a processing instruction followed by text inside the state",
          stateWith ("program=\"2\"", "<?pi?>text<PARAM id=\"drive\" value=\"90\"/>").toStdString() },
        { "malformed UTF-8 in a comment",
          "<QEVKESTA_STATE program=\"2\"><!-- \xff\xff\xff --><PARAM id=\"drive\" value=\"90\"/></QEVKESTA_STATE>" },
        { "more elements than a state could hold",
          stateWith ("program=\"2\"", juce::String::repeatedString ("<PARAM id=\"gain\" value=\"1\"/>", 300)).toStdString() },
        { "an entity that refers to itself",
          "<!DOCTYPE x [<!ENTITY a \"&xa;\">]><QEVKESTA_STATE>&a;</QEVKESTA_STATE>" },
        { "an entity that repeats another without end",
          "<!DOCTYPE x [<!ENTITY a \"xxxxxa;\"> <!ENTITY b \"&xxxxa;&\">]>"
          "<QEVKESTA_STATE program=\"2\">&b;<PARAM id=\"drive\" value=\"90\"/></QEVKESTA_STATE>" },
    };

    for (const auto& [description, text] : cases)
    {
        const auto chunk = chunkAroundText (text);
        // A fatal check that each document fits within the limit, so any rejection must come from
        // the document's content and not from its size.
        ASSERT_LE (chunk.getSize(), static_cast<size_t> (maximumChunkBytes)) << description;
        apply (chunk);
        expectValues (start, description);
    }
}

// Together with the 300-child case above, this places the reader's element bound between the
// counts these two tests use: 200 unknown children plus drive are still applied.
TEST_F (StateChunk, StateWithManyUnknownChildrenIsStillRead)
{
    apply (chunkAroundText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            + stateWith ("program=\"2\"", juce::String::repeatedString ("<PARAM id=\"gain\" value=\"1\"/>", 200)
                                                            + "<PARAM id=\"drive\" value=\"90\"/>")
                                  .toStdString()));
    expectValues ({ 90.0f, 1.0f, 70.0f, 1.0f, 2 }, "200 unknown children");
}
