// printf-style formatting into a string and locale-free number helpers.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/line_escape.h"

// Formats like printf into a 16 KB buffer and returns the text; longer results are cut to
// 16,383 bytes.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

/* Formats like printf, whole however long. The format is the runtime's own text; each text
 * argument (%s, and %ls, %S and %m, written in bytes as printf writes them) is a name or text from
 * elsewhere, whose line feeds `arguments` keeps as they are (kEndLines) or writes as \n
 * (kInsideLine), so that a name never starts a line of the text: there a line feed that ends an
 * argument still ends the text's last line when the format has nothing after the argument but
 * line feeds. With kInsideLine, a format that takes a text and names its arguments by number
 * (%1$s) is refused: the result is the format as it stands, and no argument is read. */
std::string FormatTextV(platform::LineFeeds arguments, const char* format, va_list args)
    __attribute__((format(printf, 2, 0)));
std::string FormatText(platform::LineFeeds arguments, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// FormatString("%d", value).
std::string IntToString(int value);
// FormatString("%s", text): a copy of at most 16,383 bytes.
std::string CopyStringFormatted(std::string_view text);
// Scans the text with "%f" (leading blanks skipped, anything after the number ignored); writes
// out and answers true only when one value was read.
bool ParseFloat(std::string_view text, float& out);
