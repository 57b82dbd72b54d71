// Fuzz target of the SLK shader archive: the input is opened from memory and every key its
// table names (plus a few others) is read.
#include <cstdint>
#include <vector>

#include "graphics/shader_archive.h"
#include "platform/file_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> image(data, data + size);
  graphengine::CShaderArchive archive;
  archive.OpenMemory(image);
  std::vector<uint32_t> keys{0, 1, 2, 0xFFFFFFFF};
  fileimage::CFileImageAnalyser table(data, size);
  int32_t count = 0;
  if (table.Skip(12) && table.ReadInt(count))
    for (int32_t i = 0; i < count && i < 256; ++i) {
      uint32_t key = 0;
      if (!table.Skip(16) || !table.ReadUInt(key)) break;
      keys.push_back(key);
    }
  std::vector<uint8_t> out;
  for (uint32_t key : keys) archive.Read(key, out);
  return 0;
}
