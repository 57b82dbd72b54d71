// The stand-alone log window's position file: its path, image, reader, writer and the clamp.
#include "tools/logviewer/log_viewer_position.h"

#include <algorithm>
#include <cstring>

#include "platform/file.h"
#include "platform/file_image.h"
#include "platform/file_util.h"
#include "platform/text_util.h"
#include "tools/kit/window_place.h"

namespace lornevat {

namespace {

// The zero byte is part of the tag: ParsePositionImage compares all four bytes, so "LFL" followed
// by anything else is refused.
constexpr char kTag[4] = {'L', 'F', 'L', '\0'};
constexpr int32_t kVersion = 0;

}  // namespace

std::string PositionFilePath(std::string_view folder) {
  if (folder.empty()) return {};
  std::string path(folder);
  if (!PathEndsWithAnySeparator(path)) path += '\\';
  return path + kPositionFileName;
}

std::array<uint8_t, kPositionFileSize> MakePositionImage(const WindowPlace& place) {
  fileimage::CFileImageMaker maker;
  maker.WriteBytes(kTag, sizeof(kTag));
  maker.WriteInt(kVersion);
  maker.WriteInt(place.x);
  maker.WriteInt(place.y);
  maker.WriteInt(place.width);
  maker.WriteInt(place.height);
  std::array<uint8_t, kPositionFileSize> image{};
  // Copies a fixed 24 bytes: the tag's 4 plus five int32 fields of 4. A field added or dropped
  // above must change kPositionFileSize too, or the copy cuts the image short or reads past its
  // end.
  std::memcpy(image.data(), maker.GetImage().data(), image.size());
  return image;
}

// Bytes beyond the first 24 are ignored. The fields go into a local place first and are copied out
// only after the last read succeeds, so a failure halfway leaves the caller's place as it was.
bool ParsePositionImage(const uint8_t* data, size_t size, WindowPlace* place) {
  fileimage::CFileImageAnalyser reader(data, std::min(size, kPositionFileSize));
  char tag[sizeof(kTag)];
  int32_t version = -1;
  WindowPlace read;
  if (!reader.ReadBytes(tag, sizeof(tag)) || std::memcmp(tag, kTag, sizeof(kTag)) != 0)
    return false;
  if (!reader.ReadInt(version) || version != kVersion) return false;
  if (!reader.ReadInt(read.x) || !reader.ReadInt(read.y) || !reader.ReadInt(read.width) ||
      !reader.ReadInt(read.height))
    return false;
  *place = read;
  return true;
}

bool LoadPositionFile(std::string_view path, WindowPlace* place) {
  if (path.empty()) return false;
  filesystem::CFile file;
  if (!file.OpenRead(path)) return false;
  uint8_t bytes[kPositionFileSize];
  // A 30-byte file gives n = 24 and is read; a 20-byte one gives n = 20 and is refused before any
  // read.
  const int64_t n = std::min<int64_t>(file.GetSize(), int64_t(sizeof(bytes)));
  if (n < int64_t(sizeof(bytes)) || !file.Read(bytes, n)) return false;
  return ParsePositionImage(bytes, size_t(n), place);
}

bool SavePositionFile(std::string_view path, const WindowPlace& place) {
  if (path.empty()) return false;
  const std::array<uint8_t, kPositionFileSize> image = MakePositionImage(place);
  return platform::WriteFileAtomic(path, image.data(), image.size());
}

WindowPlace ClampPlaceToDesktop(WindowPlace place, int32_t desktopX, int32_t desktopY,
                                int32_t desktopWidth, int32_t desktopHeight) {
  // Both rectangles are x, y, width, height: the last two are sizes, not right and bottom edges.
  const platform::DisplayRect fitted =
      dpanalysis::FitRectToArea({place.x, place.y, place.width, place.height},
                                {desktopX, desktopY, desktopWidth, desktopHeight});
  return {fitted.x, fitted.y, fitted.width, fitted.height};
}

}  // namespace lornevat
