// Double-byte aware text and path helpers. A byte from 0x81 to 0xFE starts a two-byte (or GB18030
// four-byte) character whose later bytes are never taken for a backslash, dot or letter; a lead
// byte with nothing after it counts as a character of its own. Paths use the backslash as their
// only separator. None of these touches the file system.
#pragma once

#include <string>
#include <string_view>

inline bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
inline bool IsLeadByte(char c) { return IsLeadByte(static_cast<unsigned char>(c)); }

/* Bytes in the character that starts at i (0 at or past the end): four for a GB18030 four-byte
 * character (lead, digit, lead, digit), two for a lead byte with a byte after it, else one. No
 * CP932 character has a digit as its second byte, so CP932 text walks as two-byte text. */
size_t CharLength(std::string_view text, size_t i);

// Replaces every occurrence of search in text, scanning by characters so that a match never
// begins on a second byte; replacements are not rescanned. An empty search leaves the text as is.
std::string ReplaceAll(std::string_view text, std::string_view search,
                       std::string_view replacement);

// The text after the last dot of the file name, lower-cased, without the dot; empty when none.
std::string PathGetExtension(std::string_view path);
// The path without the last dot of the file name and what follows it.
std::string PathRemoveExtension(std::string_view path);
// The same as a view into the path.
std::string_view PathStem(std::string_view path);
// PathRemoveExtension(path) followed by ext as given (callers pass the dot: ".bone").
std::string PathChangeExtension(std::string_view path, std::string_view ext);
// The path up to and including its last backslash; empty when it has none.
std::string PathGetFolder(std::string_view path);
// PathGetFolder without its trailing backslash.
std::string PathGetParentFolder(std::string_view path);
// The text after the last backslash; the whole path when it has none.
std::string PathGetFileName(std::string_view path);
// The text before the first backslash; empty when it has none.
std::string PathGetFirstElement(std::string_view path);
// The text after the first backslash; the whole path when it has none.
std::string PathRemoveFirstElement(std::string_view path);
// The path with a trailing backslash unless it already ends in one; "" gives "\".
std::string PathAddSeparator(std::string_view path);
// The path without a trailing single-byte backslash.
std::string PathRemoveSeparator(std::string_view path);
// True when the last character (not the second byte of a two-byte one) is a backslash or a slash,
// for paths that may still hold host separators.
bool PathEndsWithAnySeparator(std::string_view path);
// A copy with single-byte A-Z lowered; two-byte characters are copied unchanged.
std::string PathToLower(std::string_view path);
