// Display names of compiled function names, shared by the debugger and the variable viewer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dptools {

// The longest display name; a longer one is cut before the character that would cross it.
inline constexpr size_t kMaxFunctionNameBytes = 4095;

// "Class@Method" becomes "Class::Method"; "@0", "@1" and "@2" end the name as the constructor,
// the destructor ("~") and the third special method ("!") of the class built so far. A byte from
// 0x81 to 0xFE takes the next byte with it, so a trail byte is never read as "@".
std::string FormatFunctionName(std::string_view name);

}  // namespace dptools
