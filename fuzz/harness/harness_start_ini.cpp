// The start-up ini harness: the input's files are written into the scratch folder and
// "OmrelStart.ini" is loaded, so that includes resolve among them.
#include "app/ini_file.h"
#include "harness/harness.h"
#include "harness/scratch.h"
#include "platform/path_resolver.h"

namespace omrfuzz {

std::string IniPartName(size_t index) {
  if (index == 0) return "OmrelStart.ini";
  return "f" + std::to_string(index) + (index % 2 ? ".inc" : ".inn");
}

int RunStartIni(const uint8_t* data, size_t size) {
  QuietBoxes boxes;
  const std::vector<std::string_view> parts = SplitTextFiles(data, size);
  for (size_t i = 0; i < kMaxTextFiles; ++i) {
    if (i < parts.size()) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(parts[i].data());
      if (!WriteScratchFile(IniPartName(i), bytes, parts[i].size())) return 0;
    } else {
      RemoveScratchFile(IniPartName(i));  // a part of an earlier input must not be found
    }
  }
  startup::CIniFile ini;
  ini.Load(platform::HostToGamePath(ScratchPath(IniPartName(0))).c_str());
  return 0;
}

}  // namespace omrfuzz
