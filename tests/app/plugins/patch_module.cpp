// A patch module for the start-up tests: RunPatch answers 7 when it was handed a command line
// and a start-up constant of the documented form, else 3.
#include <cstring>

extern "C" __attribute__((visibility("default"))) int RunPatch(void*, void*,
                                                               const char* commandLine, int,
                                                               const char* constant) {
  if (!commandLine || !constant || std::strlen(constant) != 49) return 3;
  int at = 0, dot = 0;
  for (const char* p = constant; *p; ++p) {
    if (*p == '@')
      ++at;
    else if (*p == '.')
      ++dot;
    else if (!((*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9')))
      return 3;
  }
  return at == 1 && dot == 1 ? 7 : 3;
}
