// The one validator of CG name patterns: text, "%%" and at most one integer conversion.
#include "parts/core/cg_name_format.h"

#include <cstring>

#include "platform/format_string.h"

namespace partsengine {

namespace {

// Reads up to three digits; false for more.
bool SkipNumber(std::string_view pattern, size_t& i) {
  size_t digits = 0;
  while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') {
    ++i;
    if (++digits > 3) return false;
  }
  return true;
}

// The number of integer conversions of a valid pattern; -1 for a refused one.
int CountConversions(std::string_view pattern) {
  if (pattern.find('\0') != std::string_view::npos) return -1;
  int conversions = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    ++i;
    if (i < pattern.size() && pattern[i] == '%') continue;
    while (i < pattern.size() && std::strchr("-+ #0", pattern[i])) ++i;
    if (!SkipNumber(pattern, i)) return -1;
    if (i < pattern.size() && pattern[i] == '.') {
      ++i;
      if (!SkipNumber(pattern, i)) return -1;
    }
    if (i >= pattern.size() || !std::strchr("diuxXo", pattern[i])) return -1;
    if (++conversions > 1) return -1;
  }
  return conversions;
}

}  // namespace

bool IsValidCGNamePattern(std::string_view pattern) { return CountConversions(pattern) >= 0; }

bool CGNameUsesValue(std::string_view pattern) { return CountConversions(pattern) == 1; }

std::string FormatCGName(std::string_view pattern, int32_t value) {
  if (!IsValidCGNamePattern(pattern)) return {};
  std::string format(pattern);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
  // Checked above: at most one integer conversion, which takes the value.
  return FormatString(format.c_str(), value);
#pragma GCC diagnostic pop
}

// The one conversion gets the "ll" length, so the 64-bit value is the argument it reads.
std::string FormatCGName(std::string_view pattern, int64_t value) {
  if (!IsValidCGNamePattern(pattern)) return {};
  std::string format;
  for (size_t i = 0; i < pattern.size(); ++i) {
    format += pattern[i];
    if (pattern[i] != '%') continue;
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      format += pattern[++i];
      continue;
    }
    while (++i < pattern.size() && !std::strchr("diuxXo", pattern[i])) format += pattern[i];
    format += "ll";
    format += pattern[i];
  }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
  return FormatString(format.c_str(), static_cast<long long>(value));
#pragma GCC diagnostic pop
}

}  // namespace partsengine
