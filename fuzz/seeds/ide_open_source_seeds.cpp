// Seeds of the IDE source-file record target: records as the hand-off writes them, read back
// from its shared memory object while the IDE is notified.
#include <string>
#include <vector>

#include "platform/ide_channel.h"
#include "seeds/seed_folder.h"

namespace omrfuzz {

bool WriteIdeOpenSourceSeeds(const std::filesystem::path& root) {
  SeedFolder seeds(root, "ide_open_source");
  const std::vector<std::string> names = {"main.qev", "sys\\a.qev", "\x82\xa0\\\x82\xa1.qev",
                                          std::string(300, 'n')};
  int index = 0;
  for (const std::string& name : names) {
    std::string read;
    platform::SetIDEOpenSourceHook(
        [&](uint64_t, uint32_t, uint64_t, int64_t, const std::string& object) {
          if (!platform::ReadOpenSourceRecord(object, read)) read.clear();
        });
    if (!platform::HandOffSourceFile(1, name, 1) || read != name) {
      seeds.Fail("cannot hand over " + name);
      continue;
    }
    std::vector<uint8_t> record(read.begin(), read.end());
    record.push_back(0);
    seeds.Add("record" + std::to_string(index++), record);
  }
  platform::SetIDEOpenSourceHook(nullptr);
  // A record without its zero byte, and one with bytes after it.
  seeds.Add("unended", {'a', 'b'});
  seeds.Add("trailing", {'a', 0, 'b', 0});
  return !seeds.Failed();
}

}  // namespace omrfuzz
