// Entry point of the runtime: run in a game folder.
#include <cstdio>
#include <cstring>

#include "app/version.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("omrelrun %s\n", halm0::RuntimeVersion());
      return 0;
    }
  }
  std::fprintf(stderr, "usage: omrelrun [--version] [-D=plugin-folder] [-H=ide-window] [-P=pid]\n");
  return 2;
}
