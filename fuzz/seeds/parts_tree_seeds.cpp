// Seeds of the parts_tree target: one part's state (plain, with a parent/child cycle in its own
// numbers, or a button, check box, scroll bar, layout box, radio box, list box, combo box, text box
// or multi-line text box, also read as version 3) and activity images written by the test-support
// writer: a small tree with links, intents and end keys, and a version-1 image with the old link
// block; the same as ".pact" files of both forms.
#include <string>
#include <utility>
#include <vector>

#include "harness/harness.h"
#include "parts/core/activity.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_component_list.h"
#include "parts/core/ll_parts.h"
#include "parts/gui/parts_view.h"
#include "platform/file_image.h"
#include "seeds/seed_folder.h"
#include "support/parts/activity_writer.h"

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

// The states of a button with a label and a CG, a checked check box in button mode, a wrapping
// layout box with paddings and a radio box listing two numbers, by parts type.
std::vector<std::pair<int32_t, std::vector<uint8_t>>> ControlStates() {
  partsengine::CLLPartsFactory factory;
  partsengine::RegisterGUIViews(factory);
  partsengine::CGUIComponentList list(nullptr, &factory);
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> states;
  auto save = [&](int32_t number) {
    fileimage::CFileImageMaker out;
    partsengine::CGUIComponent* part = list.Get(number);
    if (part->WriteBinary(out)) states.emplace_back(part->GetView()->GetViewType(), out.GetImage());
  };
  if (auto* button = dynamic_cast<partsengine::CGUIButtonView*>(list.Get(1)->GetButtonView())) {
    button->GetModel().SetSize(40, 16);
    button->GetModel().SetText("OK\n");
    button->GetModel().SetCGName("cg");
    save(1);
  }
  if (auto* box = dynamic_cast<partsengine::CGUICheckBoxView*>(list.Get(2)->GetCheckBoxView())) {
    box->GetModel().SetText("A");
    box->GetModel().SetButtonMode(true);
    box->SetChecked(true);
    save(2);
  }
  if (auto* layout =
          dynamic_cast<partsengine::CGUILayoutBoxView*>(list.Get(3)->GetLayoutBoxView())) {
    layout->GetModel().SetWrap(true, 30.0f);
    layout->GetModel().SetPadding(1, 2, 3, 4);
    layout->GetModel().SetAlignment(9);
    list.Get(3)->GetModel().m_children = {3, 1, 2};
    save(3);
  }
  if (auto* radio = dynamic_cast<partsengine::CGUIRadioButtonBoxView*>(
          list.Get(4)->GetRadioButtonBoxView())) {
    radio->GetModel().m_list = {2, 5};
    save(4);
  }
  // Scroll bars of both orientations, the horizontal one with nothing to scroll.
  if (auto* bar = dynamic_cast<partsengine::CGUIScrollbarView*>(list.Get(5)->GetVScrollbarView())) {
    bar->GetModel().SetTotal(20);
    bar->GetModel().SetShown(5);
    bar->GetModel().SetScrollPosition(7);
    bar->GetModel().SetCGName("bar");
    save(5);
  }
  if (auto* bar = dynamic_cast<partsengine::CGUIScrollbarView*>(list.Get(6)->GetHScrollbarView())) {
    bar->GetModel().SetShown(200);
    bar->GetModel().SetFlatName("f");
    save(6);
  }
  // A scrolled list box with a selection and items that need escaping, and a combo box with a
  // CG name and a two-line text.
  if (auto* box = dynamic_cast<partsengine::CGUIListBoxView*>(list.Get(7)->GetListBoxView())) {
    for (const char* item : {"a", "b\\c", "d\ne", "", "f", "g", "h", "i", "j", "k", "l"})
      box->GetModel().AddItem(item);
    box->GetModel().SetLineHeight(12);
    box->GetModel().SetSelectedIndex(9);
    box->SetScrollPosition(2);
    box->GetModel().SetCGName("lb");
    save(7);
  }
  if (auto* combo = dynamic_cast<partsengine::CGUIComboBoxView*>(list.Get(8)->GetComboBoxView())) {
    combo->GetModel().SetSize(120, 20);
    combo->GetModel().SetMargin(4, 3);
    combo->GetModel().SetCGName("cb");
    combo->GetModel().SetText("one\ntwo");
    save(8);
  }
  // A read-only text box with its input state off, and a multi-line box with a CG name, lines
  // and a four-byte character.
  if (auto* box = dynamic_cast<partsengine::CGUITextBoxView*>(list.Get(9)->GetTextBoxView())) {
    box->GetModel().SetText("abc");
    box->GetModel().SetReadOnly(true);
    box->SetInputState(false);
    save(9);
  }
  if (auto* box =
          dynamic_cast<partsengine::CGUIMultiTextBoxView*>(list.Get(10)->GetMultiTextBoxView())) {
    box->GetModel().SetText("a\nb\x95\x32\x82\x36\n");
    box->GetModel().SetCGName("m");
    box->GetModel().SetMaxChars(9);
    save(10);
  }
  return states;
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
  const auto controls = ControlStates();
  if (controls.size() != 10) seeds.Fail("part-control: a control does not save");
  for (const auto& [type, state] : controls) {
    seeds.Add("part-control-" + std::to_string(type), PartsTreeInput(false, false, 6, state));
    seeds.Add("part-control-v3-" + std::to_string(type), PartsTreeInput(false, false, 3, state));
  }
  // The parts take the automatic numbers 1000010000 ("menu") and 1000010001 ("item") in order.
  omrtest::ActivityImage tree;
  tree.parts = {Part("menu", {"item", "ghost"}, PartState(0, {1000010001}, 200)),
                Part("item", {}, PartState(1000010000, {}, 100))};
  tree.parts[1].links[0] = "menu";
  tree.parts[1].links[3] = "item";
  tree.closed = {"menu"};
  tree.intents = {{"item", {"next"}, 1}};
  tree.endKeys = {27, 13};
  seeds.Add("activity-tree", PartsTreeInput(true, false, 6, omrtest::WriteActivityImage(tree)));
  // Stored parents that make a cycle: the link is refused with its message, the load refused.
  omrtest::ActivityImage cyclicTree = tree;
  cyclicTree.parts[0].state = PartState(1000010001, {1000010000}, 200);
  seeds.Add("activity-cyclic",
            PartsTreeInput(true, false, 6, omrtest::WriteActivityImage(cyclicTree)));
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
