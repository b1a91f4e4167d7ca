/*
 * Registers a JuceTestEnvironment with GoogleTest, run around all tests.
 */
#include "JuceTestEnvironment.h"

namespace
{
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new JuceTestEnvironment);
}
