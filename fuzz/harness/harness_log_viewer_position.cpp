// The log window's position file harness: the input is a file, and after its 24 bytes a desktop
// (x, y, width, height as int32). The file reader and the reader over bytes must agree; a place
// read must write back to the same first 24 bytes and save to a file that reads back the same,
// and its clamp onto the desktop must lie wholly on it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
  const std::string path = PositionFilePath(ScratchFolder() + "/");
  if (WriteScratchFile(kPositionFileName, data, size)) {
    WindowPlace loaded{-1, -1, -1, -1};
    const bool fromFile = LoadPositionFile(path, &loaded);
    if (fromFile != read || !(loaded == parsed)) Broken("the file and byte readers disagree");
    RemoveScratchFile(kPositionFileName);
  }
  if (!read) {
    if (!(parsed == WindowPlace{-1, -1, -1, -1})) Broken("a refused file changed the place");
    return 0;
  }
  const auto image = MakePositionImage(parsed);
  if (std::memcmp(image.data(), data, image.size()) != 0) Broken("the place writes back otherwise");
  WindowPlace saved{-1, -1, -1, -1};
  if (!SavePositionFile(path, parsed) || !LoadPositionFile(path, &saved) || !(saved == parsed))
    Broken("a saved place reads back otherwise");
  RemoveScratchFile(kPositionFileName);
  // The desktop: the four int32 after the file's bytes when given (the clamp meets desktops of
  // any size and place, empty ones too), else a wide one left of the origin.
  int32_t desktop[4] = {-1920, 0, 3840, 1080};
  if (size >= kPositionFileSize + sizeof desktop)
    std::memcpy(desktop, data + kPositionFileSize, sizeof desktop);
  const auto [dx, dy, dw, dh] = desktop;
  const WindowPlace clamped = ClampPlaceToDesktop(parsed, dx, dy, dw, dh);
  if (clamped.width < 200 || clamped.height < 150)
    Broken("a clamped place is under the least size");
  if (dw <= 0 || dh <= 0) {
    if (clamped.x != parsed.x || clamped.y != parsed.y)
      Broken("an unknown desktop moved the place");
    return 0;
  }
  // Wholly on the desktop; on a desktop below the least size, the least size at its corner.
  const auto inside = [](int64_t at, int64_t length, int64_t start, int64_t extent, int64_t least) {
    if (at < start) return false;
    return length <= extent ? at + length <= start + extent : at == start && length == least;
  };
  if (!inside(clamped.x, clamped.width, dx, dw, 200) ||
      !inside(clamped.y, clamped.height, dy, dh, 150))
    Broken("a clamped place leaves the desktop");
  return 0;
}

}  // namespace omrfuzz
