// Seeds of the parts_tree target: one part's state (plain, with a parent/child cycle in its own
// numbers, or a test control) and activity images written by the test-support writer: a small tree
// with links, intents and end keys, and a version-1 image with the old link block; the same as
// ".pact" files of both forms.
#include <string>
#include <vector>

#include "harness/harness.h"
#include "parts/core/activity.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_component_list.h"
#include "parts/core/ll_parts.h"
#include "platform/file_image.h"
#include "seeds/seed_folder.h"
#include "support/parts/activity_writer.h"
#include "support/parts/test_control.h"

namespace omrfuzz {

namespace {

// The state of a plain part whose links name the given numbers.
std::vector<uint8_t> PartState(int32_t parent, std::vector<int32_t> children, int32_t alpha) {
  partsengine::CLLPartsFactory factory;
  partsengine::CGUIComponentList list(nullptr, &factory);
  partsengine::CGUIComponent* part = list.Get(1);
  part->SetPartsType(14, 2);
  part->GetModel().m_parent = parent;
  part->GetModel().m_children = std::move(children);
  part->GetModel().m_alpha = alpha;
  part->GetModel().AddAlphaKeyFrame(0, 255, 0, 100, "");
  fileimage::CFileImageMaker out;
  part->WriteBinary(out);
  return out.GetImage();
}

// The state of a test control with a label, a style and names.
std::vector<uint8_t> ControlState() {
  partsengine::CLLPartsFactory factory;
  omrtest::RegisterTestControl(factory);
  partsengine::CGUIComponentList list(nullptr, &factory);
  partsengine::CGUIComponent* part = list.Get(1);
  auto* control = dynamic_cast<omrtest::TestControlView*>(part->GetButtonView());
  if (!control) return {};
  control->GetModel().SetSize(40, 16);
  control->GetModel().SetLabel("OK\n");
  control->GetModel().SetCGName("cg");
  control->GetModel().SetFlag(true);
  fileimage::CFileImageMaker out;
  part->WriteBinary(out);
  return out.GetImage();
}

omrtest::ActivityPartImage Part(std::string name, std::vector<std::string> children,
                                std::vector<uint8_t> state) {
  omrtest::ActivityPartImage part;
  part.name = std::move(name);
  part.children = std::move(children);
  part.state = std::move(state);
  return part;
}

}  // namespace

bool WritePartsTreeSeeds(const std::filesystem::path& root) {
  SeedFolder seeds(root, "parts_tree");
  const std::vector<uint8_t> plain = PartState(0, {}, 255);
  const std::vector<uint8_t> cyclic = PartState(1, {1, 2, 0, -5}, 128);
  for (bool keep : {false, true}) {
    const std::string k = keep ? "-keep" : "";
    seeds.Add("part-plain" + k, PartsTreeInput(false, keep, 6, plain));
    seeds.Add("part-cyclic" + k, PartsTreeInput(false, keep, 6, cyclic));
  }
  const std::vector<uint8_t> control = ControlState();
  if (control.empty()) seeds.Fail("part-control: no test control");
  seeds.Add("part-control", PartsTreeInput(false, false, 6, control));
  omrtest::ActivityImage tree;
  tree.parts = {Part("menu", {"item", "ghost"}, PartState(1000010001, {1000010000}, 200)),
                Part("item", {}, PartState(1000010000, {}, 100))};
  tree.parts[1].links[0] = "menu";
  tree.parts[1].links[3] = "item";
  tree.closed = {"menu"};
  tree.intents = {{"item", {"next"}, 1}};
  tree.endKeys = {27, 13};
  seeds.Add("activity-tree", PartsTreeInput(true, false, 6, omrtest::WriteActivityImage(tree)));
  omrtest::ActivityImage old = tree;
  old.version = 1;
  old.oldLinks = omrtest::WriteOldLinkBlock({{"x", {1, 1}}});
  seeds.Add("activity-v1", PartsTreeInput(true, false, 6, omrtest::WriteActivityImage(old)));
  seeds.Add("pact-packed", PactFileInput(omrtest::WritePackedActivity(6, tree)));
  seeds.Add("pact-packed-v1", PactFileInput(omrtest::WritePackedActivity(6, old)));
  // The EX form: the text the activity writes of itself.
  {
    partsengine::CLLPartsFactory factory;
    partsengine::CGUIComponentList list(nullptr, &factory);
    const std::vector<uint8_t> image = omrtest::WriteActivityImage(tree);
    fileimage::CFileImageAnalyser in(image.data(), image.size());
    partsengine::CActivityData activity;
    std::string text;
    if (!activity.ReadBinary(6, in, &list) || !activity.WriteText(text, &list))
      seeds.Fail("pact-text: the activity does not read or write");
    seeds.Add("pact-text", PactFileInput(std::vector<uint8_t>(text.begin(), text.end())));
  }
  return !seeds.Failed();
}

}  // namespace omrfuzz
