// Fuzz target of the ZPK archive reader: the input is an archive file, loaded into a set whose
// entries are then enumerated, searched and read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/zpk_factory.h"
#include "platform/memory.h"

namespace {

// A private scratch folder, removed at exit. Held by a pointer that is never freed, so that it
// outlives the exit handler that removes the folder.
const std::string& Folder() {
  static const std::string* folder = [] {
    std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("omr-fuzz-zpk-" + std::to_string(getpid()));
    std::filesystem::create_directories(p);
    auto* text = new std::string(p.string());
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return text;
  }();
  return *folder;
}

bool WriteInput(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen((Folder() + "/a.zpk").c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteInput(data, size)) return 0;
  auto* factory = new zpkfactory::CZPKFactory(Folder());
  factory->Load(0, "a");
  IZPKFile* set = factory->GetFile(0);
  const int32_t count = set->GetNumof();
  for (int32_t i = 0; i < count && i < 64; ++i) {
    const char* name = set->GetName(i);
    if (IMemory* m = set->Get(name)) m->Release();
    set->FindPrefix(name);
    set->FindSuffix(name);
  }
  set->FindContains("a");
  set->GetFoundName(set->GetNumofFound() - 1);
  factory->Release();
  return 0;
}
