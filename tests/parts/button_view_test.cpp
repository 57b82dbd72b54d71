// The push button: its default faces and image, CG states with a centred label, the disabled
// look and held-back clicks, look objects, and the loaders.
#include "parts/gui/button_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "parts/gui/plain_cg.h"
#include "platform/codepage.h"
#include "support/parts/control_world.h"
#include "support/parts/recording_observer.h"

namespace {

using partsengine::CConstructionProcess;
using partsengine::CGUIButtonModel;
using partsengine::CGUIButtonView;
using platform::Sys;

// Fixture for the push button tests. The dynamic cast gives null when a part's button view is of
// another class; the first test checks for that, and the others use the pointer directly.
struct ButtonWorld : omrtest::GUIViewWorld {
  CGUIButtonView* Button(int32_t number) {
    return dynamic_cast<CGUIButtonView*>(Get(number)->GetButtonView());
  }
  std::vector<CConstructionProcess> Face(CGUIButtonView* button, int32_t state) {
    // Index 0 is the same internal part that the click test reaches through GetInternal(0). States
    // run 1 to 3: normal, on-cursor, pressed. The steps come back by value, so a face taken before
    // a model change can be compared with one taken after it.
    return Steps(button, 0, state);
  }
};

// A look object that draws nothing but counts its calls.
struct CountingLook : partsengine::IAddConstructionPartsProcess {
  void AddProcesses(partsengine::CLLParts&, int32_t, int32_t, int32_t state) override {
    // One entry is added per call, so the list shows both how often the faces were rebuilt and for
    // which states.
    states.push_back(state);
  }
  bool IsChanged() const override { return false; }
  std::vector<int32_t> states;
};

// Gives the first text step, or null when the face draws no label. The pointer refers into the
// vector passed in, so callers keep that vector in a named local for as long as they use the
// result.
const CConstructionProcess* TextStep(const std::vector<CConstructionProcess>& steps) {
  for (const auto& step : steps)
    if (step.m_command == CConstructionProcess::kTextBlend) return &step;
  return nullptr;
}

TEST(Button, NewButtonFacesImageAndDump) {
  ButtonWorld world;
  CGUIButtonView* button = world.Button(1);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetViewType(), 0);
  for (int32_t state = 1; state <= 3; ++state) {
    const auto steps = world.Face(button, state);
    // Two steps are needed because the colour checks below read index 1, the step after the
    // surface is created.
    ASSERT_GE(steps.size(), 2u) << state;
    EXPECT_EQ(steps[0].m_command, CConstructionProcess::kCreatePixelSurface);
    EXPECT_EQ(steps[0].m_destWidth, 200);
    EXPECT_EQ(steps[0].m_destHeight, 30);
  }
  // Raised, lit and pressed faces differ.
  EXPECT_NE(world.Face(button, 1)[1].m_color1[0], world.Face(button, 2)[1].m_color1[0]);
  EXPECT_NE(world.Face(button, 1)[1].m_color1[0], world.Face(button, 3)[1].m_color1[0]);
  world.Frame(1);
  EXPECT_EQ(button->GetWidth(2), 200);
  EXPECT_EQ(button->GetHeight(3), 30);

  fileimage::CFileImageMaker out;
  button->WriteBinary(out);
  const std::vector<uint8_t>& image = out.GetImage();
  ASSERT_EQ(image.size(), 76u);
  // Read as little-endian 32-bit values, the last twelve bytes are 5, 0 and 0.
  EXPECT_EQ(std::vector<uint8_t>(image.end() - 12, image.end()),
            (std::vector<uint8_t>{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  std::string text;
  partsengine::CGUIModel::NameOfNumber names;
  button->WriteText("*\t", text, &names);
  // Searching backwards from position 0 can only match at the very start, so this checks that the
  // size line comes first and carries the given indent.
  EXPECT_EQ(text.rfind(std::string("*\t") + Sys("尺寸 = [200, 30]") + "\r\n", 0), 0u);
  EXPECT_NE(text.find(Sys("フォント色 = [0, 0, 0]")), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 15);
}

// CG states take the CG's size with the label centred; a missing on-cursor CG leaves state 2
// plain; only the plain pressed label moves one pixel; the same name rebuilds nothing.
TEST(Button, CGStatesAndLabelPlaces) {
  ButtonWorld world;
  world.AddCG(std::string("N") + Sys("／通常"), 100, 40);
  world.AddCG(std::string("N") + Sys("／ダウン"), 100, 40);
  CGUIButtonView* button = world.Button(1);
  CountingLook look;
  button->GetModel().SetLookObject(CGUIButtonModel::kOnCursor, &look);
  button->GetModel().SetText("OK");  // 16 x 16 in the stand-in's glyphs
  button->GetModel().SetCGName("N");
  // Drops the calls made by the setters above, so that what is recorded from here on comes from
  // later changes.
  look.states.clear();

  const auto normal = world.Face(button, 1);
  EXPECT_EQ(normal[0].m_command, CConstructionProcess::kCreateCGSurface);
  ASSERT_NE(TextStep(normal), nullptr);
  // Centred in the 100 x 40 CG: (100 - 16) / 2 = 42 across and (40 - 16) / 2 = 12 down.
  EXPECT_EQ(TextStep(normal)->m_destX, 42);
  EXPECT_EQ(TextStep(normal)->m_destY, 12);
  const auto down = world.Face(button, 3);
  ASSERT_NE(TextStep(down), nullptr);
  EXPECT_EQ(TextStep(down)->m_destX, 42);  // a CG label is not pressed in
  EXPECT_EQ(world.Face(button, 2)[0].m_command, CConstructionProcess::kCreatePixelSurface);
  // State 2 has no CG, so it keeps the default width of 200 while the normal state takes the CG's
  // 100.
  EXPECT_EQ(world.Face(button, 2)[0].m_destWidth, 200);
  world.Frame(1);
  EXPECT_EQ(button->GetWidth(1), 100);

  button->GetModel().SetCGName("N");
  // Still empty after the faces were read, a frame ran and the same name was set, so none of these
  // runs the look object again.
  EXPECT_TRUE(look.states.empty());
  button->GetModel().SetCGName("");
  // Clearing the name is a real change: the faces are rebuilt once, and the look set for on-cursor
  // is asked for state 2 alone.
  EXPECT_EQ(look.states, std::vector<int32_t>{2});
  const auto raisedSteps = world.Face(button, 1), pressedSteps = world.Face(button, 3);
  const CConstructionProcess* raised = TextStep(raisedSteps);
  const CConstructionProcess* pressed = TextStep(pressedSteps);
  ASSERT_TRUE(raised && pressed);
  // Back on the plain 200 x 30 face the label sits at (200 - 16) / 2 = 92 and (30 - 16) / 2 = 7;
  // pressed, it moves to 93 and 8.
  EXPECT_EQ(raised->m_destX, 92);
  EXPECT_EQ(raised->m_destY, 7);
  EXPECT_EQ(pressed->m_destX, 93);
  EXPECT_EQ(pressed->m_destY, 8);
}

// Disabled: one look in every state (a look object for it wins), no button event; other events
// and the enabled button's right and middle clicks pass.
TEST(Button, DisabledLookAndClicks) {
  ButtonWorld world;
  CGUIButtonView* button = world.Button(1);
  omrtest::RecordingObserver owner;
  world.Get(1)->AddObserver(&owner);
  partsengine::CGUIComponent* face = button->GetInternal(0);
  // The click goes in at the internal face, yet the observer of part 1 records it under number 1,
  // with position and button unchanged.
  face->OnButton(nullptr, 5, 6, 2);
  face->OnButton(nullptr, 5, 6, 4);

  const auto raised = world.Face(button, 1);
  button->GetModel().SetEnabled(false);
  const auto disabled = world.Face(button, 1);
  EXPECT_NE(disabled[1].m_color1[0], raised[1].m_color1[0]);
  for (int32_t state = 2; state <= 3; ++state) {
    const auto steps = world.Face(button, state);
    // Equal lengths are required before the loop indexes both lists together.
    ASSERT_EQ(steps.size(), disabled.size());
    for (size_t i = 0; i < steps.size(); ++i)
      EXPECT_EQ(steps[i].m_color1[0], disabled[i].m_color1[0]) << state << " " << i;
  }
  // Button 1 on the disabled button must leave no line, while the key release after it is still
  // recorded.
  face->OnButton(nullptr, 5, 6, 1);
  face->OnKeyUp(nullptr, 1);
  EXPECT_EQ(owner.m_lines,
            (std::vector<std::string>{"button 1 5 6 2", "button 1 5 6 4", "keyup 1 1"}));

  CountingLook look;
  button->GetModel().SetLookObject(CGUIButtonModel::kDisabled, &look);
  // Setting the disabled look rebuilds at once, and it is asked for all three states because a
  // disabled button looks the same in each.
  EXPECT_EQ(look.states, (std::vector<int32_t>{1, 2, 3}));
  // The observer is declared after the world and so is destroyed first; the part has to let go of
  // it before that.
  world.Get(1)->RemoveObserver(&owner);
}

TEST(Button, LoadersByVersionAndMissingKeys) {
  ButtonWorld world;
  CGUIButtonView* button = world.Button(1);
  button->GetModel().SetFlatName("F");
  button->GetModel().SetText("a\\b");
  // 300 is beyond a byte's range on purpose: the copy below must read back 300, neither clamped
  // nor wrapped.
  button->GetModel().SetButtonColor(1, 2, 300);
  fileimage::CFileImageMaker out;
  button->WriteBinary(out);
  const std::vector<uint8_t>& image = out.GetImage();

  CGUIButtonView* copy = world.Button(2);
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(copy->ReadBinary(2, in, false));
  EXPECT_EQ(copy->GetModel().m_flatName, "F");
  // The per-state names follow from the loaded base name: "F" gives the disabled name by adding
  // its suffix.
  EXPECT_EQ(copy->GetModel().m_flatStates[CGUIButtonModel::kDisabled],
            std::string("F") + Sys("／無効"));
  EXPECT_EQ(copy->GetModel().m_text, "a\\b");
  EXPECT_EQ(copy->GetModel().m_color[2], 300);

  // A version-1 image has no FLAT name: without "F\0" the fields line up and the name stays.
  std::vector<uint8_t> v1(image.begin(), image.begin() + 62);
  // Skips bytes 62 and 63, the "F" and its terminator, and joins the rest on. The offsets hold
  // only for the values set above.
  v1.insert(v1.end(), image.begin() + 64, image.end());
  CGUIButtonView* old = world.Button(3);
  // A name set beforehand tells a field left alone from one that was cleared.
  old->GetModel().SetFlatName("kept");
  fileimage::CFileImageAnalyser in1(v1.data(), v1.size());
  ASSERT_TRUE(old->ReadBinary(1, in1, false));
  EXPECT_EQ(old->GetModel().m_flatName, "kept");
  EXPECT_EQ(old->GetModel().m_text, "a\\b");

  // Only 30 bytes are offered, so the read fails, and the button must still be enabled afterwards.
  fileimage::CFileImageAnalyser cut(image.data(), 30);
  EXPECT_FALSE(old->ReadBinary(2, cut, false));
  EXPECT_TRUE(old->GetModel().m_enabled);

  // With no data given the load still succeeds, but the fields checked below become zero or false
  // instead of keeping their former values.
  ASSERT_TRUE(old->ReadEX(0, nullptr, "x", {}));
  EXPECT_FALSE(old->GetModel().m_enabled);
  EXPECT_EQ(old->GetModel().m_width, 0);
  EXPECT_EQ(old->GetModel().m_height, 0);
}

}  // namespace
