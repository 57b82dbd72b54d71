// Seeds of the log window's position file target: files made by its writer (the default place,
// a place off the desktop, extreme values), one with bytes after the place, damaged ones, and
// places followed by the desktop to clamp onto.
#include <cstdint>
#include <vector>

#include "seeds/seed_folder.h"
#include "tools/logviewer/log_viewer_position.h"

namespace omrfuzz {

bool WriteLogViewerPositionSeeds(const std::filesystem::path& root) {
  using lornevat::MakePositionImage;
  SeedFolder seeds(root, "log_viewer_position");
  auto add = [&seeds](const char* name, const lornevat::WindowPlace& place) {
    const auto image = MakePositionImage(place);
    seeds.Add(name, std::vector<uint8_t>(image.begin(), image.end()));
  };
  add("default", {0, 0, 640, 480});
  add("off-desktop", {-3000, 5000, 20, 10});
  add("extremes", {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN});
  const auto image = MakePositionImage({120, 70, 400, 320});
  std::vector<uint8_t> bytes(image.begin(), image.end());
  std::vector<uint8_t> longer = bytes;
  longer.insert(longer.end(), {'L', 'F', 'L', 0});
  seeds.Add("longer", longer);
  std::vector<uint8_t> otherTag = bytes, version = bytes, shorter = bytes;
  otherTag[2] = 'M';
  version[4] = 1;
  shorter.resize(23);
  seeds.Add("other-tag", otherTag);
  seeds.Add("version-1", version);
  seeds.Add("short", shorter);
  // Places clamped onto desktops given after the file: small, empty, far off and wide.
  const struct {
    const char* name;
    lornevat::WindowPlace place;
    int32_t desktop[4];
  } clamps[] = {{"desktop-small", {10, 10, 640, 480}, {0, 0, 120, 90}},
                {"desktop-empty", {-5, 7, 20, 20}, {0, 0, 0, 1080}},
                {"desktop-far", {0, 0, 800, 600}, {INT32_MAX - 100, INT32_MIN, 1000, 700}},
                {"desktop-wide", {3000, -20, 5000, 300}, {-1280, 0, 4096, 1024}}};
  for (const auto& clamp : clamps) {
    const auto place = MakePositionImage(clamp.place);
    std::vector<uint8_t> input(place.begin(), place.end());
    const auto* desktop = reinterpret_cast<const uint8_t*>(clamp.desktop);
    input.insert(input.end(), desktop, desktop + sizeof clamp.desktop);
    seeds.Add(clamp.name, input);
  }
  return !seeds.Failed();
}

}  // namespace omrfuzz
