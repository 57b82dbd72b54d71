// The system code page: runtime text is bytes of this code page, converted to UTF-8 only at the
// host edge (window titles, message boxes, glyph lookup, clipboard, host file names, stderr).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The iconv name of the system code page: "GB18030" unless the environment variable
// OMRELRUN_CODEPAGE names another code page iconv knows (e.g. "CP932"). Fixed at first use.
const char* SystemCodePageName();

// A UTF-8 literal in the system code page. Converted once and cached for the life of the process
// (keyed by the literal's text); the pointer stays valid. Thread-safe. Characters the code page
// cannot hold become '?'.
const char* Sys(const char* utf8Literal);

// System code page text to UTF-8. Invalid or truncated sequences become U+FFFD; never reads past
// the input.
std::string ToUtf8(std::string_view sysText);

// UTF-8 to the system code page. Invalid UTF-8 and characters the code page cannot hold become
// '?'; never reads past the input.
std::string FromUtf8(std::string_view utf8);

// UTF-16 (without a byte-order mark) to UTF-8 and back, strictly: nothing is substituted, and a
// text that does not convert whole (an odd byte count, a broken surrogate pair, invalid UTF-8)
// answers false. For files other programs write in UTF-16.
enum class Utf16Order { kLittleEndian, kBigEndian };
bool Utf16ToUtf8(std::string_view utf16, Utf16Order order, std::string& utf8);
bool Utf8ToUtf16(std::string_view utf8, Utf16Order order, std::string& utf16);

}  // namespace platform
