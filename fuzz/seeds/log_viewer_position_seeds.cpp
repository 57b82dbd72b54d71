// Seeds of the log window's position file target: files made by its writer (the default place,
// a place off the desktop, extreme values), one with bytes after the place, and damaged ones.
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
  return !seeds.Failed();
}

}  // namespace omrfuzz
