// The parts-tree harness (the GUI views registered; nothing is drawn, so looks cost nothing): the
// first byte picks the image (bit 0: an activity, else one part's state; bit 1: keep links for a
// part) and its parts version (the byte >> 2); the rest is the image. Parent and child numbers in
// these images are outside input, so every read is followed by the walks over the tree (update,
// drawing state, relink, release). A part that reads must write back to bytes that read again to
// the same bytes. A ".pact" file goes through a scene's activity list over an activity engine that
// hands out the input as the file.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/scratch.h"
#include "parts/core/activity.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_component_list.h"
#include "parts/core/gui_scene.h"
#include "parts/core/ll_parts.h"
#include "parts/gui/parts_view.h"

namespace omrfuzz {

namespace {

using fileimage::CFileImageAnalyser;
using fileimage::CFileImageMaker;
using partsengine::CGUIComponent;

// The version the writers write.
constexpr int32_t kCurrentVersion = 6;

[[noreturn]] void RoundTripFailed() {
  std::fprintf(stderr, "parts_tree: the written part does not read back unchanged\n");
  std::abort();
}

void Walk(partsengine::CGUIComponentList& list) {
  std::vector<int32_t> numbers;
  list.CollectNumbers(numbers);
  for (int32_t number : numbers) {
    CGUIComponent* part = list.Find(number);
    if (!part) continue;
    part->Update(16, true, true);
    float corners[8];
    part->GetScreenQuad(1, corners);
    part->GetDrawAlpha();
    part->GetDrawMultiplyR();
    part->IsVisible(false);
    part->IsChangedInTree();
    part->GetMaxAbsoluteZInTree();
    part->FindFocusedInTree();
    part->IsAlphaClipperInTree();
    part->ApplyMotionToDescendants(33, false);
  }
  for (int32_t number : numbers)
    if (CGUIComponent* part = list.Find(number)) part->GetTreeUnit().RelinkTree();
}

void RunPart(const uint8_t* data, size_t size, int32_t version, bool keepLinks) {
  partsengine::CLLPartsFactory factory;
  partsengine::RegisterGUIViews(factory);
  partsengine::CGUIComponentList list(nullptr, &factory);
  CFileImageAnalyser in(data, size);
  CGUIComponent* part = list.Get(1);
  const bool read = part->ReadBinary(version, in, keepLinks);
  if (read) {
    CFileImageMaker once;
    if (!part->WriteBinary(once)) RoundTripFailed();
    CGUIComponent* copy = list.Get(2);
    CFileImageAnalyser again(once.GetImage().data(), once.GetImage().size());
    if (!copy->ReadBinary(kCurrentVersion, again, false)) RoundTripFailed();
    CFileImageMaker twice;
    if (!copy->WriteBinary(twice) || twice.GetImage() != once.GetImage()) RoundTripFailed();
  }
  Walk(list);
}

void RunActivity(const uint8_t* data, size_t size, int32_t version) {
  partsengine::CLLPartsFactory factory;
  partsengine::RegisterGUIViews(factory);
  partsengine::CGUIComponentList list(nullptr, &factory);
  CFileImageAnalyser in(data, size);
  partsengine::CActivityData activity;
  activity.ReadBinary(version, in, &list);
  Walk(list);
  std::string text;
  activity.WriteText(text, &list);
  std::vector<int32_t> tags;
  activity.ReleaseParts(&list, tags);
}

// Every name finds the input; a write only counts.
class InputActivityEngine : public partsengine::CActivityEngine {
 public:
  InputActivityEngine(const uint8_t* data, size_t size) : m_file(data, data + size) {}
  bool ReadFile(const std::string&, std::vector<uint8_t>& bytes) override {
    bytes = m_file;
    return true;
  }
  bool FileExists(const std::string&) override { return true; }
  bool WriteFile(const std::string&, const std::string&) override { return true; }

 private:
  std::vector<uint8_t> m_file;
};

void RunPactFile(const uint8_t* data, size_t size) {
  partsengine::CLLPartsFactory factory;
  partsengine::RegisterGUIViews(factory);
  InputActivityEngine activities(data, size);
  partsengine::CGUIScene scene(&activities, nullptr, &factory);
  partsengine::CActivityDataList& list = scene.GetActivities();
  if (!list.LoadFile("a", "a", scene)) return;
  Walk(scene.GetStack().GetList());
  list.Save("a", "a", scene);
  std::vector<int32_t> tags;
  list.Remove("a", scene, tags);
}

}  // namespace

std::vector<uint8_t> PactFileInput(const std::vector<uint8_t>& file) {
  std::vector<uint8_t> input{3};
  input.insert(input.end(), file.begin(), file.end());
  return input;
}

std::vector<uint8_t> PartsTreeInput(bool activity, bool keepLinks, uint8_t version,
                                    const std::vector<uint8_t>& image) {
  std::vector<uint8_t> input{uint8_t(version << 2 | (keepLinks ? 2 : 0) | (activity ? 1 : 0))};
  input.insert(input.end(), image.begin(), image.end());
  return input;
}

int RunPartsTree(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  QuietBoxes boxes;  // a refused cycle shows a box
  const int32_t version = data[0] >> 2;
  if ((data[0] & 3) == 3)
    RunPactFile(data + 1, size - 1);
  else if (data[0] & 1)
    RunActivity(data + 1, size - 1, version);
  else
    RunPart(data + 1, size - 1, version, (data[0] & 2) != 0);
  return 0;
}

}  // namespace omrfuzz
