// libFuzzer target for the start-up ini reader: each input is written as "OmrelStart.ini" in a
// private folder and loaded (includes resolve inside that folder).
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/start_ini.h"
#include "platform/message_box.h"

namespace {

class SilentBoxes : public platform::MessageBoxService {
 public:
  int Show(const platform::MessageBoxRequest&) override { return platform::IDOK; }
};

const std::string& Folder() {
  static const std::string s_folder = [] {
    char templ[] = "/tmp/omr-fuzz-ini-XXXXXX";
    const char* made = mkdtemp(templ);
    return std::string(made ? made : "/tmp");
  }();
  return s_folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SilentBoxes s_boxes;
  static bool s_installed = (platform::SetMessageBoxService(&s_boxes), true);
  (void)s_installed;
  const std::string path = Folder() + "/OmrelStart.ini";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  startup::CIniFile ini;
  ini.Load(path.c_str());
  return 0;
}
