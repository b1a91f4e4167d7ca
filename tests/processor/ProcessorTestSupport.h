#pragma once

#include "JuceTestEnvironment.h"
#include "ProcessorProbes.h"
