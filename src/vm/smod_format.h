// The script's format operator: one value applied at the first conversion of a format text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace halm3vm {

/*
 * Each formatter walks the format text byte by byte (two-byte characters kept whole), turns a
 * "%%" before the first conversion into "%", applies the value at the first conversion it knows
 * and copies everything after it unchanged, so a text with several conversions is filled by
 * applying the operator once per value. A "%" that starts no conversion of the formatter is
 * copied as text. Flags, width and precision follow printf; what reaches printf is rebuilt from
 * them alone, so no text of the script can make printf read an argument that is not there.
 *
 *   SModFormatInt:    d x X (printf), D (as d, then full width), c (the character of a code:
 *                     first byte + 256 * second byte), b ("true"/"false"); "%*d" and "%0*d" put
 *                     the value in as the width ("%5d", "%05d") for the next application.
 *   SModFormatFloat:  f (printf on the value as a double), F (as f, then full width).
 *   SModFormatString: s.
 *
 * One conversion's output is at most 16,383 bytes; a longer one, or a string value longer than
 * that, fails and leaves out unchanged.
 */
bool SModFormatInt(int32_t value, std::string_view format, std::string& out);
bool SModFormatFloat(float value, std::string_view format, std::string& out);
bool SModFormatString(std::string_view value, std::string_view format, std::string& out);

// The full-width form of a formatted number: digits, blank, "-" and "." become the two-byte
// characters of the system code page; other bytes and two-byte characters stay.
std::string ToFullWidth(std::string_view text);

}  // namespace halm3vm
