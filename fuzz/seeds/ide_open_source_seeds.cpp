// Seeds of the IDE source-file record target: records as the hand-off writes them into its shared
// memory object (the name and one zero byte).
#include <string>
#include <vector>

#include "seeds/seed_folder.h"

namespace omrfuzz {

bool WriteIdeOpenSourceSeeds(const std::filesystem::path& root) {
  SeedFolder seeds(root, "ide_open_source");
  const std::vector<std::string> names = {"main.qev", "sys\\a.qev", "\x82\xa0\\\x82\xa1.qev",
                                          std::string(300, 'n')};
  int index = 0;
  for (const std::string& name : names) {
    std::vector<uint8_t> record(name.begin(), name.end());
    record.push_back(0);
    seeds.Add("record" + std::to_string(index++), record);
  }
  // A record without its zero byte, and one with bytes after it.
  seeds.Add("unended", {'a', 'b'});
  seeds.Add("trailing", {'a', 0, 'b', 0});
  return !seeds.Failed();
}

}  // namespace omrfuzz
