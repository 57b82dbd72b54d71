// A condition tree as one line for the tests: Name(child, child), an empty slot as "_", names as
// typed, ints in decimal, floats with an "f", texts in double quotes as they are.
#pragma once

#include <string>

#include "tools/debugger/tokens.h"

namespace omrtest {

std::string PrintTokenTree(const dpanalysis::IToken* node);

}  // namespace omrtest
