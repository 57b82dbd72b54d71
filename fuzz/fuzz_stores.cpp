// Fuzz target of the store readers: the first byte picks the store (common system data, pass
// register, read-message flags, value file), the rest is the file it loads and reads.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/common_system_data.h"
#include "data/msg_skip.h"
#include "data/pass_register.h"
#include "data/vs_file.h"
#include "platform/message_box.h"

namespace {

// Boxes of unreadable files are answered at once and shown nowhere.
class QuietBoxes : public platform::MessageBoxService {
 public:
  int Show(const platform::MessageBoxRequest& request) override {
    return platform::DefaultAnswer(request);
  }
};

// A private scratch folder, removed at exit. Held by a pointer that is never freed, so that it
// outlives the exit handler that removes the folder.
const std::string& Folder() {
  static const std::string* folder = [] {
    std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("omr-fuzz-stores-" + std::to_string(getpid()));
    std::filesystem::create_directories(p);
    static QuietBoxes boxes;
    platform::SetMessageBoxService(&boxes);
    auto* text = new std::string(p.string() + "/");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return text;
  }();
  return *folder;
}

bool WriteInput(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

void ReadValues(vsfile::CVSFile& file, size_t limit) {
  int32_t i = 0;
  float f = 0;
  std::string s;
  for (size_t n = 0; n < limit && file.IsReading(); ++n) {
    switch (n % 4) {
      case 0:
        file.ReadString(s);
        break;
      case 1:
        file.ReadInt(i);
        break;
      case 2:
        file.ReadFloat(f);
        break;
      default:
        file.ReadByte(i);
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string path = Folder() + "store.bin";
  if (!WriteInput(path, data + 2, size - 2)) return 0;
  switch (data[0] % 4) {
    case 0: {
      commonsystemdata::CCommonSystemData store;
      store.SetFileName(path);
      store.Load();
      break;
    }
    case 1: {
      passregister::CPassRegister reg(Folder());
      reg.SetFileName("store.bin");
      reg.HasInt(data[1]);
      break;
    }
    case 2: {
      msgskip::CMsgSkip flags;
      flags.SetMsgSkipFile(data[1] * 8 - 64, path);
      flags.IsMessageRead(data[1]);
      break;
    }
    default: {
      vsfile::CVSFile file;
      if (file.OpenRead(path)) ReadValues(file, size + 8);
      break;
    }
  }
  return 0;
}
