// The start-up constant, compiled into this file only.
#include "platform/startup_constant.h"

#include <string_view>

#ifndef OMR_STARTUP_CONSTANT
#error "OMR_STARTUP_CONSTANT must be defined by the build"
#endif

namespace halm0 {

namespace {

constexpr bool HasDocumentedForm(std::string_view text) {
  // 47 letters and digits plus the two marks; the view ends at the first NUL, so the terminator is
  // not counted.
  if (text.size() != 49) return false;
  int at = 0, dot = 0;
  for (char c : text) {
    if (c == '@') {
      ++at;
    } else if (c == '.') {
      ++dot;
    } else if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
      return false;
    }
  }
  return at == 1 && dot == 1;
}

// Static storage: the pointer StartupConstant hands out stays valid for the whole run, and callers
// must not free it.
constexpr char kConstant[] = OMR_STARTUP_CONSTANT;
// A malformed value stops the build, so nothing checks it at run time.
static_assert(HasDocumentedForm(kConstant),
              "the start-up constant must be 49 characters: lower-case letters and digits with "
              "one '@' and one '.'");

}  // namespace

const char* StartupConstant() { return kConstant; }

}  // namespace halm0
