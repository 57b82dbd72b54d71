// The stand-alone log window's position file: path, bytes, damaged files and the desktop clamp.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_home.h"
#include "tools/logviewer/log_viewer_position.h"

namespace {

using lornevat::WindowPlace;

// These tests cover the position file from its path to its use: the folder joined to the file
// name, the bytes written, the damaged images that loading refuses, and the clamp that fits a
// stored place to a desktop. The three parts are tested apart, with hand-made images and places.
// Files are read and written in binary because the layout is compared byte for byte.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LornevatLogPositionTest, PathAddsOneSeparatorOnlyWhereNeeded) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"Log", "Log\\LogViewerWindowPos.sav"},
      {"Log\\", "Log\\LogViewerWindowPos.sav"},
      {"Log/", "Log/LogViewerWindowPos.sav"},
      // The second byte of a two-byte character is no separator.
      {"\x95\x5c", "\x95\x5c\\LogViewerWindowPos.sav"},
  };
  for (const auto& [folder, path] : cases) EXPECT_EQ(lornevat::PositionFilePath(folder), path);
}

TEST(LornevatLogPositionTest, TheWrittenFileIsExactlyTheTwentyFourBytes) {
  omrtest::TempDir dir;
  const std::string path = lornevat::PositionFilePath(dir.Path().string());
  ASSERT_TRUE(lornevat::SavePositionFile(path, {-2, 300, 0x1234, 480}));
  const std::vector<uint8_t> expected = {
      'L',  'F',  'L',  0,     // tag
      0,    0,    0,    0,     // version
      0xFE, 0xFF, 0xFF, 0xFF,  // x = -2
      0x2C, 0x01, 0,    0,     // y = 300
      0x34, 0x12, 0,    0,     // width
      0xE0, 0x01, 0,    0,     // height
  };
  // The file was written through the joined path and is looked up here through std::filesystem, so
  // both have to name the same file on the host.
  EXPECT_EQ(ReadBytes(dir.Path() / "LogViewerWindowPos.sav"), expected);
  WindowPlace read;
  ASSERT_TRUE(lornevat::LoadPositionFile(path, &read));
  EXPECT_EQ(read, (WindowPlace{-2, 300, 0x1234, 480}));
  // The folder is never made.
  EXPECT_FALSE(lornevat::SavePositionFile(
      lornevat::PositionFilePath((dir.Path() / "missing").string()), {}));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing"));
}

TEST(LornevatLogPositionTest, OnlyAWholeFileWithTheTagAndVersionIsRead) {
  const auto good = lornevat::MakePositionImage({10, 20, 300, 200});
  // Returns a damaged copy, so the good image stays whole for the other rows. Offsets 0 to 3 are
  // the tag and 4 is the lowest byte of the version.
  auto with = [&good](size_t at, uint8_t value) {
    std::vector<uint8_t> bytes(good.begin(), good.end());
    bytes[at] = value;
    return bytes;
  };
  std::vector<uint8_t> longer(good.begin(), good.end());
  longer.insert(longer.end(), {1, 2, 3});
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    bool read;
  } cases[] = {
      {"whole", {good.begin(), good.end()}, true},
      {"bytes after the place are not read", longer, true},
      {"tag LFM", with(2, 'M'), false},
      {"tag without its zero byte", with(3, 'X'), false},
      {"version 1", with(4, 1), false},
      {"23 bytes", {good.begin(), good.end() - 1}, false},
      {"empty", {}, false},
  };
  omrtest::TempDir dir;
  const std::string path = lornevat::PositionFilePath(dir.Path().string());
  for (const auto& c : cases) {
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // the load. Opening truncates, so the tail of the longer row cannot reach the rows after it.
    std::ofstream(dir.Path() / "LogViewerWindowPos.sav", std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
    // Starts with values no row stores, which shows that a refused file leaves the caller's place
    // untouched.
    WindowPlace place{1, 2, 3, 4};
    EXPECT_EQ(lornevat::LoadPositionFile(path, &place), c.read) << c.name;
    EXPECT_EQ(place, (c.read ? WindowPlace{10, 20, 300, 200} : WindowPlace{1, 2, 3, 4})) << c.name;
  }
  // An empty folder gives an empty path, and loading from that fails.
  WindowPlace place;
  EXPECT_FALSE(lornevat::LoadPositionFile(lornevat::PositionFilePath(""), &place));
}

TEST(LornevatLogPositionTest, AStoredPlaceIsMovedOntoTheDesktop) {
  const struct {
    WindowPlace stored;
    int32_t desktopWidth, desktopHeight;
    WindowPlace clamped;
  } cases[] = {
      {{100, 50, 640, 480}, 1920, 1080, {100, 50, 640, 480}},
      {{-5000, -100, 50, 20}, 1920, 1080, {0, 0, 200, 150}},
      {{5000, 3000, 640, 480}, 1920, 1080, {1280, 600, 640, 480}},
      {{INT32_MAX, INT32_MIN, 640, 480}, 1920, 1080, {1280, 0, 640, 480}},
      {{10, 10, 100000, 100000}, 1920, 1080, {0, 0, 1920, 1080}},
      // An unknown desktop only gets the least size.
      {{-7, 9, 0, -5}, 0, 0, {-7, 9, 200, 150}},
  };
  // The size is limited first, then the position is limited to what that size leaves free: x =
  // 5000 with width 640 becomes 1920 - 640 = 1280, and a width of 100000 becomes 1920 and forces x
  // to 0. The INT32_MAX row would overflow if the clamp added the width to x.
  for (const auto& c : cases)
    EXPECT_EQ(lornevat::ClampPlaceToDesktop(c.stored, 0, 0, c.desktopWidth, c.desktopHeight),
              c.clamped)
        << c.stored.x << "," << c.stored.y << " " << c.stored.width << "x" << c.stored.height;
}

}  // namespace
