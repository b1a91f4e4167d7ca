#include "JuceTestEnvironment.h"

// JUCE's message manager for every test of the host program.
[[maybe_unused]] static auto* const environment = ::testing::AddGlobalTestEnvironment (new JuceTestEnvironment);
