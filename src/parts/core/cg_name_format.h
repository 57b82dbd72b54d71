// CG names from printf-style patterns taken from scripts, EX data and saved states.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace partsengine {

// True when the pattern holds only plain text, "%%" and at most one integer conversion (flags
// "-+ #0", a width and a precision of at most three digits, one of d i u x X o). Anything else
// could read arguments that were never passed.
bool IsValidCGNamePattern(std::string_view pattern);

// True when the pattern is valid and holds its one conversion, so different values give
// different names.
bool CGNameUsesValue(std::string_view pattern);

// The pattern formatted with the value; an empty name for a pattern IsValidCGNamePattern refuses.
std::string FormatCGName(std::string_view pattern, int32_t value);
// The same for numbers beyond the int32 range (a numbered sequence counted in 64 bits).
std::string FormatCGName(std::string_view pattern, int64_t value);

}  // namespace partsengine
