// Screenshots: the 24-bit BMP image of a captured frame, the proposed file name, and the save
// command with its two settings files.
//
// The BMP file (little-endian): a 54-byte header, then the rows bottom-up, each row B, G, R per
// pixel padded with zeros to a multiple of 4 bytes:
//   0  2  "BM"
//   2  4  file size: 54 + row size × height
//   6  4  0
//  10  4  54, the offset of the rows
//  14  4  40, the size of the information header
//  18  4  width
//  22  4  height (positive: bottom-up)
//  26  2  1 plane
//  28  2  24 bits per pixel
//  30  4  0, no compression
//  34  4  row size × height
//  38 16  0 (resolution and palette counts)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "iface/surface.h"
#include "platform/clock.h"

namespace halm0 {

class CSurfaceUpdater;

// The file image of a 24-bit surface (rows as they are) or a 32-bit one (red, green, blue, alpha
// per pixel, alpha dropped). False for a surface of another depth.
bool EncodeScreenshotBMP(ISurface* surface, std::vector<uint8_t>& out);

// folder (with its trailing backslash) + game name + "_YYYYMMDD_hhmmss.bmp".
std::string ScreenshotProposedName(std::string_view folder, std::string_view gameName,
                                   const platform::LocalDateTime& when);

struct ScreenshotCommand {
  std::string saveRoot;        // ends with a backslash
  std::string settingsFolder;  // ends with a backslash
  std::string gameName;
  CSurfaceUpdater* updater = nullptr;
  ISurfaceFactory* factory = nullptr;
};

// The screenshot command: asks for a name in the screenshot folder, writes the file and shows
// the outcome; a cancelled dialog does nothing. True when a file was written.
bool SaveScreenshot(const ScreenshotCommand& command);

}  // namespace halm0
