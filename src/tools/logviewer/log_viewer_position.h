// "LogViewerWindowPos.sav": where the stand-alone log window was when it last closed. Written
// into the folder the script names, read back when the window next opens. Little-endian, 24
// bytes:
//
//   offset  size  field
//        0     4  tag "LFL" and a zero byte
//        4     4  int32 version, 0
//        8     4  int32 x of the window's place
//       12     4  int32 y
//       16     4  int32 width
//       20     4  int32 height
//
// The place is the window's top-left corner on the screen and its client size, as tool windows
// are made (a menu bar added later grows the window below that corner); a file with another
// tag, another version or fewer bytes is not used.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lornevat {

inline constexpr size_t kPositionFileSize = 24;
inline constexpr char kPositionFileName[] = "LogViewerWindowPos.sav";

struct WindowPlace {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 640;
  int32_t height = 480;
  bool operator==(const WindowPlace&) const = default;
};

// The file's path in the folder (a game path): the folder, a backslash unless it already ends
// with a backslash or a slash, then the fixed name. Empty for an empty folder: no file is used.
std::string PositionFilePath(std::string_view folder);

// The file's bytes for the place.
std::array<uint8_t, kPositionFileSize> MakePositionImage(const WindowPlace& place);
// Reads a place from the first bytes of a file; false (place untouched) when fewer than 24
// bytes are given or the tag or the version differs.
bool ParsePositionImage(const uint8_t* data, size_t size, WindowPlace* place);

// Reads at most 24 bytes of the file; false when it is missing, short or not a position file.
bool LoadPositionFile(std::string_view path, WindowPlace* place);
// Writes the file whole (atomically); the folder is never made. False on any failure.
bool SavePositionFile(std::string_view path, const WindowPlace& place);

// A stored place moved onto the desktop (x, y, width, height): at least 200 × 150 and at most
// the desktop's size, wholly inside it. An empty desktop (unknown) only enforces the least size.
WindowPlace ClampPlaceToDesktop(WindowPlace place, int32_t desktopX, int32_t desktopY,
                                int32_t desktopWidth, int32_t desktopHeight);

}  // namespace lornevat
