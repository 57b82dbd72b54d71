// The log window's position file harness: the input is a file. The file reader and the reader
// over bytes must agree; a place read must write back to the same first 24 bytes, and its clamp
// onto a desktop must lie wholly on it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "harness/harness.h"
#include "harness/scratch.h"
#include "tools/logviewer/log_viewer_position.h"

namespace omrfuzz {

namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "log_viewer_position: %s\n", what);
  std::abort();
}

}  // namespace

int RunLogViewerPosition(const uint8_t* data, size_t size) {
  using namespace lornevat;
  WindowPlace parsed{-1, -1, -1, -1};
  const bool read = ParsePositionImage(data, size, &parsed);
  if (WriteScratchFile(kPositionFileName, data, size)) {
    WindowPlace loaded{-1, -1, -1, -1};
    const bool fromFile = LoadPositionFile(PositionFilePath(ScratchFolder() + "/"), &loaded);
    if (fromFile != read || !(loaded == parsed)) Broken("the file and byte readers disagree");
    RemoveScratchFile(kPositionFileName);
  }
  if (!read) {
    if (!(parsed == WindowPlace{-1, -1, -1, -1})) Broken("a refused file changed the place");
    return 0;
  }
  const auto image = MakePositionImage(parsed);
  if (std::memcmp(image.data(), data, image.size()) != 0) Broken("the place writes back otherwise");
  const WindowPlace clamped = ClampPlaceToDesktop(parsed, -1920, 0, 3840, 1080);
  if (clamped.width < 200 || clamped.height < 150 || clamped.x < -1920 || clamped.y < 0 ||
      int64_t(clamped.x) + clamped.width > 1920 || int64_t(clamped.y) + clamped.height > 1080)
    Broken("a clamped place leaves the desktop");
  return 0;
}

}  // namespace omrfuzz
