// printf-style formatting into a bounded stack buffer and locale-free float parsing.
#include "platform/format_string.h"

#include <cstdio>

namespace {
constexpr size_t kFormatBufferSize = 16384;
}

std::string FormatStringV(const char* format, va_list args) {
  if (!format) return {};
  char buffer[kFormatBufferSize];
  int written = std::vsnprintf(buffer, sizeof buffer, format, args);
  if (written < 0) return {};
  // vsnprintf never writes past the buffer; a longer result is cut at 16,383 bytes.
  size_t length = size_t(written) < sizeof buffer ? size_t(written) : sizeof buffer - 1;
  return std::string(buffer, length);
}

std::string FormatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatStringV(format, args);
  va_end(args);
  return text;
}

std::string IntToString(int value) { return FormatString("%d", value); }

std::string CopyStringFormatted(std::string_view text) {
  if (text.empty()) return {};
  // "%.*s" keeps the copy bounded by the view, which need not be NUL-terminated.
  int length = text.size() < kFormatBufferSize ? int(text.size()) : int(kFormatBufferSize);
  return FormatString("%.*s", length, text.data());
}

bool ParseFloat(std::string_view text, float& out) {
  std::string terminated(text);
  float value;
  if (std::sscanf(terminated.c_str(), "%f", &value) != 1) return false;
  out = value;
  return true;
}
