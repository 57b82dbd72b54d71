// Writing screenshots.
#include "app/screenshot.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "app/settings_files.h"
#include "app/surface_updater.h"
#include "platform/codepage.h"
#include "platform/file_dialog.h"
#include "platform/file_image.h"
#include "platform/file_util.h"
#include "platform/message_box.h"
#include "platform/path_resolver.h"
#include "platform/text_util.h"

namespace halm0 {

namespace {

// Turns a surface into a BMP image in memory and runs the screenshot command. The command picks a
// starting folder, proposes a time-stamped name, lets the user change it in a dialog and has the
// updater write the picture. Only after a successful write does it store the chosen folder, which
// the next call reads back as its starting point. The encoder shares no state with the command and
// computes its sizes in 64 bits before narrowing them for the header.
constexpr int32_t kHeaderBytes = 54;

// The folder part of a game path, without its trailing backslash.
std::string FolderOf(std::string_view path) {
  // A path without a backslash gives an empty folder, which SaveScreenshot later treats as no
  // stored folder.
  size_t slash = path.find_last_of('\\');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

}  // namespace

bool EncodeScreenshotBMP(ISurface* surface, std::vector<uint8_t>& out) {
  out.clear();
  if (!surface) return false;
  const int32_t bits = surface->GetBitsPerPixel();
  // Another depth would give a file of a header and no picture.
  if (bits != 24 && bits != 32) return false;
  const int64_t width = surface->GetWidth(), height = surface->GetHeight();
  if (width <= 0 || height <= 0) return false;
  // Rounds the row up to a multiple of 4: width 5 has 15 pixel bytes, and (15 + 3) / 4 * 4 = 16
  // leaves one byte of padding.
  const int64_t rowSize = (3 * width + 3) / 4 * 4;
  const int64_t imageSize = rowSize * height;
  // The header holds sizes as int32, so a larger image is refused before the casts below could cut
  // it.
  if (kHeaderBytes + imageSize > INT32_MAX) return false;
  fileimage::CFileImageMaker bmp;
  bmp.WriteStringBytes("BM");
  bmp.WriteInt(int32_t(kHeaderBytes + imageSize));
  bmp.WriteInt(0);
  bmp.WriteInt(kHeaderBytes);
  bmp.WriteInt(40);
  bmp.WriteInt(int32_t(width));
  bmp.WriteInt(int32_t(height));
  const uint8_t planesAndBits[4] = {1, 0, 24, 0};
  bmp.WriteBytes(planesAndBits, 4);
  bmp.WriteInt(0);
  bmp.WriteInt(int32_t(imageSize));
  for (int i = 0; i < 4; ++i) bmp.WriteInt(0);
  out = bmp.GetImage();
  out.reserve(size_t(kHeaderBytes + imageSize));
  // Zeroed once for all rows: the copies below write only the first 3 * width bytes, so the
  // padding stays zero.
  std::vector<uint8_t> row(size_t(rowSize), 0);
  for (int64_t y = height - 1; y >= 0; --y) {
    // A null row ends with out already holding the header and earlier rows, so out is meaningful
    // only when the answer is true.
    const uint8_t* source = surface->GetPixelAddress(0, int32_t(y));
    if (!source) return false;
    if (bits == 24) {
      std::copy(source, source + 3 * width, row.begin());
    } else {
      // Swaps red and blue and skips alpha: pixel 2 reads bytes 8 to 10 and writes them reversed
      // to 6 to 8.
      for (int64_t x = 0; x < width; ++x) {
        row[size_t(3 * x)] = source[4 * x + 2];
        row[size_t(3 * x + 1)] = source[4 * x + 1];
        row[size_t(3 * x + 2)] = source[4 * x];
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return true;
}

std::string ScreenshotProposedName(std::string_view folder, std::string_view gameName,
                                   const platform::LocalDateTime& when) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "_%4d%02d%02d_%02d%02d%02d", when.year, when.month, when.day,
                when.hour, when.minute, when.second);
  return std::string(folder) + std::string(gameName) + stamp + "." + "bmp";
}

bool SaveScreenshot(const ScreenshotCommand& command) {
  if (!command.updater) return false;
  std::string folder = command.saveRoot + "Screenshot\\";
  CScreenshotFolderPath stored;
  // A remembered folder that has since been removed is passed over in favour of the default one.
  if (stored.Load(command.settingsFolder) && !stored.GetFolder().empty() &&
      filesystem::FolderExists(PathRemoveSeparator(stored.GetFolder())))
    folder = PathAddSeparator(stored.GetFolder());
  filesystem::CreateFolderTree(PathRemoveSeparator(folder));

  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::kSave;
  request.filters = {{platform::Sys("ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ (*.bmp)"), "*.bmp"}};
  request.filterIndex = 1;
  request.name =
      ScreenshotProposedName(folder, command.gameName, platform::CurrentClock().LocalNow());
  if (!platform::ShowFileDialog(&request) || request.filterIndex != 1) return false;

  if (!command.updater->SaveScreenshotBMP(request.name, command.factory)) {
    InfoBox("%s", platform::Sys("スクリーンショットの保存に失敗しました"));
    return false;
  }
  // The box names the file as the host shows it: slashes, not the runtime's backslashes.
  const std::string shown = platform::HostPathText(request.name);
  InfoBox(platform::Sys("スクリーンショットを保存しました\n【 %s 】"), shown.c_str());
  // Reached only once the picture is written. The results of these saves are ignored, since losing
  // the remembered folder does not make the screenshot a failure.
  filesystem::CreateFolderTree(PathRemoveSeparator(command.settingsFolder));
  CScreenshotSaveType().Save(command.settingsFolder, 0);
  CScreenshotFolderPath chosen;
  chosen.SetFolder(FolderOf(request.name));
  chosen.Save(command.settingsFolder);
  return true;
}

}  // namespace halm0
