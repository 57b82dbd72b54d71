// The ADV store harnesses: LoadLog and LoadScenes over a script int array made from the input.
// Whatever a load leaves (whole or partial) must save to ints that load back to the same save;
// the log then takes more text, and stored scenes pass through script structs unchanged.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "adv/adv_log.h"
#include "adv/adv_scene.h"
#include "harness/harness.h"
#include "support/adv/fake_vm.h"

namespace omrfuzz {

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// Four bytes to an element, the first the least significant; a short tail is dropped.
std::vector<int> PackedInts(const uint8_t* data, size_t size) {
  std::vector<int> ints(size / 4);
  for (size_t i = 0; i < ints.size(); ++i)
    ints[i] = int(uint32_t(data[4 * i]) | uint32_t(data[4 * i + 1]) << 8 |
                  uint32_t(data[4 * i + 2]) << 16 | uint32_t(data[4 * i + 3]) << 24);
  return ints;
}

template <class Store>
std::vector<int> Saved(const Store& store) {
  omrtest::FakeVMArray array(10);
  if (!store.Save(&array)) Fail("adv: a store does not save");
  return array.m_ints;
}

template <class Store>
void ExpectSaveLoadsBack(const Store& store, const char* what) {
  const std::vector<int> saved = Saved(store);
  Store again;
  auto array = omrtest::FakeVMArray::Ints(saved);
  if (!again.Load(array.get()) || Saved(again) != saved) Fail(what);
}

}  // namespace

std::vector<uint8_t> AdvScenesInput(bool bytesAreValues, const std::vector<int>& values) {
  std::vector<uint8_t> input{uint8_t(bytesAreValues ? 1 : 0)};
  for (int v : values) {
    if (bytesAreValues) {
      input.push_back(uint8_t(v));
    } else {
      for (int k = 0; k < 4; ++k) input.push_back(uint8_t(uint32_t(v) >> (8 * k)));
    }
  }
  return input;
}

int RunAdvLog(const uint8_t* data, size_t size) {
  vartisel::CADVLogList log;
  auto array = omrtest::FakeVMArray::Ints(PackedInts(data, size));
  log.Load(array.get());
  ExpectSaveLoadsBack(log, "adv_log: the saved log does not load back to the same save");
  // Text goes on whatever the entries hold (an entry without lines included).
  log.NewLine();
  // Another id than the loaded one, which may be the largest int.
  log.AddText("x", int32_t(uint32_t(log.GetCurrentId()) + 1u));
  log.AddSideText("s");
  log.NewEntry();
  for (int32_t i = 0; i < int32_t(log.Entries().size()); ++i) log.GetEntry(i)->CountLines();
  ExpectSaveLoadsBack(log, "adv_log: the log after more text does not load back");
  return 0;
}

int RunAdvScenes(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<int> values;
  if (data[0] == 1) {
    for (size_t i = 1; i < size; ++i) values.push_back(int(static_cast<int8_t>(data[i])));
  } else {
    values = PackedInts(data + 1, size - 1);
  }
  vartisel::CADVSceneKeeper scenes;
  auto array = omrtest::FakeVMArray::Ints(values);
  scenes.Load(array.get());
  ExpectSaveLoadsBack(scenes, "adv_scenes: the saved store does not load back to the same save");
  // Loaded again over its own scenes (whose storage a load reads over): the same store.
  const std::vector<int> once = Saved(scenes);
  scenes.Load(array.get());
  if (Saved(scenes) != once) Fail("adv_scenes: a load over stored scenes differs from a fresh one");
  // Each scene (a few at most) through a script struct and back into a store.
  vartisel::CADVSceneKeeper copies;
  const int32_t count = std::min(scenes.GetCount(), 8);
  for (int32_t i = 0; i < count; ++i) {
    auto scene = omrtest::MakeSceneStruct();
    if (!scenes.Get(i, scene.get()) || !copies.Add(scene.get()))
      Fail("adv_scenes: a stored scene does not pass through a struct");
    std::vector<int32_t> original(scenes.GetScene(i)->ImageValues());
    std::vector<int32_t> copy(copies.GetScene(i)->ImageValues());
    scenes.GetScene(i)->WriteImage(original.data());
    copies.GetScene(i)->WriteImage(copy.data());
    if (original != copy) Fail("adv_scenes: a scene comes back from its struct changed");
  }
  return 0;
}

}  // namespace omrfuzz
