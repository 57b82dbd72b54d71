// The store harness: the first byte picks the store (common system data, pass register,
// read-message flags, value file) and the form of its file, the second is a key or message
// number, the rest is the file it loads and reads. A store that loads is saved and loaded again,
// and must come back unchanged.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/common_system_data.h"
#include "data/msg_skip.h"
#include "data/packed_store_file.h"
#include "data/pass_register.h"
#include "data/vs_file.h"
#include "harness/harness.h"
#include "harness/scratch.h"

namespace omrfuzz {

namespace {

constexpr char kStoreName[] = "store.bin";
constexpr char kCopyName[] = "store-copy.bin";

// A store that changed on its way through a save and a load has lost or corrupted data.
[[noreturn]] void RoundTripFailed(const char* store) {
  std::fprintf(stderr, "%s: the saved copy does not load back unchanged\n", store);
  std::abort();
}

bool SameProperty(const commonsystemdata::CProperty& a, const commonsystemdata::CProperty& b) {
  return a.type == b.type && a.intValue == b.intValue && a.stringValue == b.stringValue &&
         a.boolValue == b.boolValue &&
         std::memcmp(&a.floatValue, &b.floatValue, sizeof(float)) == 0;
}

void RunCommonSystemData(const std::string& path, int32_t key) {
  commonsystemdata::CCommonSystemData store;
  store.SetFileName(path);
  if (!store.Load()) return;
  int32_t i = 0;
  store.GetInt(std::to_string(key), i);
  store.SetFileName(kCopyName);
  if (!store.Save()) return;
  commonsystemdata::CCommonSystemData copy;
  copy.SetFileName(kCopyName);
  if (!copy.Load() || copy.Properties().size() != store.Properties().size())
    RoundTripFailed("common system data");
  auto it = copy.Properties().begin();
  for (const auto& [name, property] : store.Properties()) {
    if (it->first != name || !SameProperty(it->second, property))
      RoundTripFailed("common system data");
    ++it;
  }
}

void RunPassRegister(int32_t key) {
  passregister::CPassRegister reg(ScratchFolder() + "/");
  reg.SetFileName(kStoreName);
  reg.HasInt(key);  // loads the file first
  if (!reg.IsLoaded()) return;
  reg.HasString(std::to_string(key));
  reg.SetFileName(kCopyName);
  if (!reg.Save()) return;
  passregister::CPassRegister copy(ScratchFolder() + "/");
  copy.SetFileName(kCopyName);
  if (!copy.Load() || copy.Ints() != reg.Ints() || copy.Strings() != reg.Strings())
    RoundTripFailed("pass register");
}

void RunMsgSkip(const std::string& path, int32_t number) {
  msgskip::CMsgSkip flags;
  flags.SetMsgSkipFile(number * 8 - 64, path);
  flags.IsMessageRead(number);
}

// Reads values in the order the parameter's low bits start at (string, int, float, byte).
void RunValueFile(const std::string& path, int32_t order, size_t limit) {
  vsfile::CVSFile file;
  if (!file.OpenRead(path)) return;
  int32_t i = 0;
  float f = 0;
  std::string s;
  for (size_t n = 0; n < limit && file.IsReading(); ++n) {
    switch ((n + size_t(order)) % 4) {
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

int RunStores(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  QuietBoxes boxes;
  ScratchBase base;  // the stores take relative names only
  const auto kind = static_cast<StoreKind>(data[0] % kStoreKinds);
  const int32_t parameter = data[1];
  RemoveScratchFile(kCopyName);
  const std::vector<uint8_t> file = StoreFileOf(data, size);
  if (!WriteScratchFile(kStoreName, file.data(), file.size())) return 0;
  const std::string path = kStoreName;
  switch (kind) {
    case StoreKind::kCommonSystemData:
    case StoreKind::kCommonSystemDataBody:
      RunCommonSystemData(path, parameter);
      break;
    case StoreKind::kPassRegister:
    case StoreKind::kPassRegisterBody:
      RunPassRegister(parameter);
      break;
    case StoreKind::kMsgSkip:
      RunMsgSkip(path, parameter);
      break;
    case StoreKind::kValueFile:
      RunValueFile(path, parameter, size + 8);
      break;
  }
  return 0;
}

std::vector<uint8_t> StoreFileOf(const uint8_t* data, size_t size) {
  if (size < 2) return {};
  const auto kind = static_cast<StoreKind>(data[0] % kStoreKinds);
  std::vector<uint8_t> rest(data + 2, data + size);
  const char* tag = kind == StoreKind::kCommonSystemDataBody ? "CSD"
                    : kind == StoreKind::kPassRegisterBody   ? "PSR"
                                                             : nullptr;
  std::vector<uint8_t> image;
  if (!tag) return rest;
  if (!storefile::MakePackedImage(tag, rest, image)) return {};
  return image;
}

std::vector<uint8_t> StoreInput(StoreKind kind, uint8_t parameter,
                                const std::vector<uint8_t>& file) {
  std::vector<uint8_t> input = {static_cast<uint8_t>(kind), parameter};
  input.insert(input.end(), file.begin(), file.end());
  return input;
}

}  // namespace omrfuzz
