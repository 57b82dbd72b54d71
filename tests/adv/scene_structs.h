// Fills fake scene structs from the image writer's scenes and reads them back, so that scenes
// can be compared as the values of their ADS image.
#pragma once

#include <memory>
#include <vector>

#include "support/adv/adv_image_writer.h"
#include "support/adv/fake_vm.h"

namespace advtest {

// Moves a scene between the image writer's plain form and a fake script struct, and flattens it to
// ints so that two scenes compare as two vectors. SceneStruct makes the struct and FillScene fills
// it by member position; ReadScene goes through the same positions the other way, so a change of
// layout has to be made in both. Arrays are given one dimension by AllocTo before their contents
// are set.
inline void AllocTo(omrtest::FakeVMArray& array, size_t count) {
  const int n = int(count);
  array.Alloc(&n, 1);
}

// Members 0 and 1 take the id and name, 2 the messages, 3 to 7 the five values, 8 and 9 the int
// lists.
inline void FillScene(omrtest::FakeVMStruct& s, const omrtest::AdsScene& scene) {
  s.At(0).value = scene.id;
  s.At(1).text.Set(scene.name.c_str());
  omrtest::FakeVMArray& messages = s.ArrayAt(2);
  AllocTo(messages, scene.messages.size());
  for (size_t m = 0; m < scene.messages.size(); ++m) {
    // AllocTo has to run before m_structs is indexed, at this level and again for the elements.
    omrtest::FakeVMArray& elements = messages.m_structs[m]->ArrayAt(0);
    AllocTo(elements, scene.messages[m].elements.size());
    for (size_t e = 0; e < scene.messages[m].elements.size(); ++e) {
      const omrtest::AdsElement& from = scene.messages[m].elements[e];
      omrtest::FakeVMStruct& to = *elements.m_structs[e];
      for (size_t k = 0; k < 3; ++k) to.At(k).value = from.head[k];
      to.At(3).text.Set(from.text.c_str());
      // Elements have 20 members: three ints, the text, then these sixteen at 4 to 19.
      for (size_t k = 0; k < 16; ++k) to.At(4 + k).value = from.values[k];
    }
  }
  for (size_t k = 0; k < 5; ++k) s.At(3 + k).value = scene.values[k];
  AllocTo(s.ArrayAt(8), scene.firstList.size());
  // The allocation sets the shape; the values are then put in directly, as many as were allocated.
  s.ArrayAt(8).m_ints.assign(scene.firstList.begin(), scene.firstList.end());
  AllocTo(s.ArrayAt(9), scene.secondList.size());
  s.ArrayAt(9).m_ints.assign(scene.secondList.begin(), scene.secondList.end());
}

inline std::unique_ptr<omrtest::FakeVMStruct> SceneStruct(const omrtest::AdsScene& scene) {
  auto s = omrtest::MakeSceneStruct();
  FillScene(*s, scene);
  return s;
}

// Counts come from the arrays as they stand, so a wrongly sized array shows up in the comparison.
inline omrtest::AdsScene ReadScene(omrtest::FakeVMStruct& s) {
  omrtest::AdsScene scene;
  scene.id = s.At(0).value;
  scene.name = s.At(1).text.Text();
  for (auto& message : s.ArrayAt(2).m_structs) {
    omrtest::AdsMessage& to = scene.messages.emplace_back();
    for (auto& element : message->ArrayAt(0).m_structs) {
      omrtest::AdsElement& e = to.elements.emplace_back();
      for (size_t k = 0; k < 3; ++k) e.head[k] = element->At(k).value;
      e.text = element->At(3).text.Text();
      for (size_t k = 0; k < 16; ++k) e.values[k] = element->At(4 + k).value;
    }
  }
  for (size_t k = 0; k < 5; ++k) scene.values[k] = s.At(3 + k).value;
  scene.firstList.assign(s.ArrayAt(8).m_ints.begin(), s.ArrayAt(8).m_ints.end());
  scene.secondList.assign(s.ArrayAt(9).m_ints.begin(), s.ArrayAt(9).m_ints.end());
  return scene;
}

// A scene as the values of a one-scene image, for comparisons.
inline std::vector<int> ValuesOf(const omrtest::AdsScene& scene) {
  // The result starts with six values that belong to the image, not the scene: five of header and
  // the scene count.
  omrtest::AdsImage image;
  image.scenes = {scene};
  return image.Values();
}

// Scene 7 "ab" with values 1 to 5, no messages and empty lists.
inline omrtest::AdsScene SmallScene(int32_t id = 7, const char* name = "ab") {
  omrtest::AdsScene scene;
  scene.id = id;
  scene.name = name;
  for (int k = 0; k < 5; ++k) scene.values[k] = k + 1;
  return scene;
}

}  // namespace advtest
