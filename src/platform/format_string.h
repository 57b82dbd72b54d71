// printf-style formatting into a string and locale-free number helpers.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

// Formats like printf into a 16 KB buffer and returns the text; longer results are cut to
// 16,383 bytes.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// FormatString("%d", value).
std::string IntToString(int value);
// FormatString("%s", text): a copy of at most 16,383 bytes.
std::string CopyStringFormatted(std::string_view text);
// Scans the text with "%f" (leading blanks skipped, anything after the number ignored); writes
// out and answers true only when one value was read.
bool ParseFloat(std::string_view text, float& out);
