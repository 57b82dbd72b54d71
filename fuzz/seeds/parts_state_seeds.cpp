// Seeds of the parts_state target: a fresh scene, and a scene with pushed controllers, parts in
// a tree, key frames, messages and an alpha clipper; each as the script array and unpacked.
#include <cstring>
#include <vector>

#include "harness/harness.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/core/state_packing.h"
#include "seeds/seed_folder.h"
#include "support/parts/int_array.h"

namespace omrfuzz {

namespace {

void AddBoth(SeedFolder& seeds, const std::string& name, partsengine::CGUIEngine& engine) {
  omrtest::IntArray array;
  if (!engine.SaveState(&array)) return seeds.Fail(name + ": the state does not save");
  std::vector<uint8_t> raw(array.m_values.size() * 4);
  if (!raw.empty()) std::memcpy(raw.data(), array.m_values.data(), raw.size());
  seeds.Add(name + "-array", PartsStateInput(false, raw));
  std::vector<uint8_t> image;
  if (partsengine::UnpackFileImage(&array, image))
    seeds.Add(name + "-image", PartsStateInput(true, image));
}

}  // namespace

bool WritePartsStateSeeds(const std::filesystem::path& root) {
  SeedFolder seeds(root, "parts_state");
  {
    partsengine::CGUIEngine engine;
    AddBoth(seeds, "fresh", engine);
  }
  partsengine::CGUIEngine engine;
  auto& scene = engine.GetMainScene();
  auto& stack = scene.GetStack();
  stack.m_clickSoundName = "click";
  partsengine::CGUIComponent* a = stack.GetList().Get(10);
  a->GetModel().AddMoveKeyFrame(0, 0, 10, 20, 0, 300, "");
  stack.PushController(1000030001, 1000030000, -1);
  partsengine::CGUIComponent* b = stack.GetList().Get(11);
  b->SetAlphaClipper(10);
  if (b->GetTreeUnit().AddChild(12)) b->GetModel().AppendChild(12);
  scene.GetMessageList().OnButton(a, 1, 2, 1);
  scene.GetMessageList().Flush();
  scene.GetMessageList().OnCursorEnter(b, 3, 4);
  engine.Frame(16, false, false);
  AddBoth(seeds, "layers", engine);
  return !seeds.Failed();
}

}  // namespace omrfuzz
