// The check box: its default box, a click's events in order, the label beside the box, button
// mode, a CG that sizes the box, loading without events, and the held left button.
#include "parts/gui/check_box_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "support/parts/control_world.h"
#include "support/parts/recording_observer.h"

namespace {

using partsengine::CConstructionProcess;
using partsengine::CGUICheckBoxView;
using partsengine::CGUIComponent;
using partsengine::CLLParts;

struct CheckWorld : omrtest::GUIViewWorld {
  CGUICheckBoxView* Box(int32_t number) {
    return dynamic_cast<CGUICheckBoxView*>(Get(number)->GetCheckBoxView());
  }
  static void CursorOn(CGUICheckBoxView* box, bool on) {
    box->GetInternalView(0)->GetInput().m_cursorOn = on;
  }
  static int32_t BoxState(CGUICheckBoxView* box) {
    return box->GetInternalView(0)->GetLLParts().GetState();
  }
};

bool HasText(const std::vector<CConstructionProcess>& steps) {
  for (const auto& step : steps)
    if (step.m_command == CConstructionProcess::kTextBlend && !step.m_text.empty()) return true;
  return false;
}

// A click: the owner gets the button event, key up, then check changed; the box then shows the
// check mark. A second click unchecks.
TEST(CheckBox, NewBoxAndAClick) {
  CheckWorld world;
  CGUICheckBoxView* box = world.Box(1);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetViewType(), 1);
  const auto raised = world.Steps(box, 0, 1);
  ASSERT_FALSE(raised.empty());
  EXPECT_EQ(raised[0].m_command, CConstructionProcess::kCreatePixelSurface);
  EXPECT_EQ(raised[0].m_destWidth, 16);
  EXPECT_EQ(raised[0].m_destHeight, 16);
  world.Frame(1);
  EXPECT_FALSE(box->GetInternal(1)->GetModel().m_show);  // no label
  EXPECT_EQ(box->GetWidth(1), 16);

  omrtest::RecordingObserver owner;
  world.Get(1)->AddObserver(&owner);
  CGUIComponent* face = box->GetInternal(0);
  CheckWorld::CursorOn(box, true);
  face->OnButton(nullptr, 3, 4, 1);
  face->OnKeyUp(nullptr, 1);
  EXPECT_EQ(owner.m_lines, (std::vector<std::string>{"button 1 3 4 1", "keyup 1 1", "check 1 1"}));
  EXPECT_TRUE(box->IsChecked());
  EXPECT_GT(world.Steps(box, 0, 1).size(), raised.size());  // the mark's strokes
  face->OnKeyUp(nullptr, 1);
  EXPECT_FALSE(box->IsChecked());
  face->OnKeyUp(nullptr, 2);  // other buttons toggle nothing
  EXPECT_FALSE(box->IsChecked());
  world.Get(1)->RemoveObserver(&owner);
}

// The label sits right of the box, both centred on one middle line; in button mode the text is
// drawn inside the box, no label is shown and checked shows the pressed face.
TEST(CheckBox, LabelBesideTheBoxAndButtonMode) {
  CheckWorld world;
  CGUICheckBoxView* box = world.Box(1);
  world.Get(1)->GetModel().m_x = 100, world.Get(1)->GetModel().m_y = 50;
  box->GetModel().SetSize(16, 30);
  box->GetModel().SetText("AB");  // 16 x 16 in the stand-in's glyphs
  world.Frame(1);
  EXPECT_EQ(box->GetWidth(1), 32);
  EXPECT_EQ(box->GetHeight(1), 30);
  const partsengine::CGUIModel& face = box->GetInternal(0)->GetModel();
  const partsengine::CGUIModel& label = box->GetInternal(1)->GetModel();
  EXPECT_TRUE(label.m_show);
  EXPECT_EQ(face.m_x, 100.0f);
  EXPECT_EQ(face.m_y, 50.0f);
  EXPECT_EQ(label.m_x, 116.0f);
  EXPECT_EQ(label.m_y, 57.0f);
  EXPECT_FALSE(HasText(world.Steps(box, 0, 1)));
  // Settled: another frame writes no drawing state (the label is not moved to the corner and
  // back).
  world.Frame(1);
  const int32_t writes = world.m_engine.m_placeWrites;
  world.Frame(1);
  EXPECT_EQ(world.m_engine.m_placeWrites, writes);

  const auto uncheckedPressed = world.Steps(box, 0, 3);
  box->GetModel().SetButtonMode(true);
  box->SetChecked(true);
  world.Frame(1);
  EXPECT_FALSE(label.m_show);
  EXPECT_EQ(box->GetWidth(1), 16);
  const auto checked = world.Steps(box, 0, 1);
  EXPECT_TRUE(HasText(checked));
  ASSERT_EQ(checked.size(), uncheckedPressed.size());
  for (size_t i = 0; i < checked.size(); ++i)
    EXPECT_EQ(checked[i].m_color1[0], uncheckedPressed[i].m_color1[0]) << i;
}

TEST(CheckBox, UncheckedNormalCGSizesTheBox) {
  CheckWorld world;
  world.AddCG(std::string("C") + platform::Sys("／通常"), 40, 20);
  CGUICheckBoxView* box = world.Box(1);
  box->GetModel().SetCGName("C");
  EXPECT_EQ(box->GetModel().m_width, 40);
  EXPECT_EQ(box->GetModel().m_height, 20);
  EXPECT_EQ(box->GetInternalView(0)->GetLLParts().GetSpriteType(1), CLLParts::kCGSprite);
  EXPECT_EQ(world.Steps(box, 0, 2)[0].m_destWidth, 40);  // the plain states follow the size
}

// Loading a checked state stores it without events; a version-1 image has no FLAT name.
TEST(CheckBox, LoadingRaisesNothing) {
  CheckWorld world;
  CGUICheckBoxView* box = world.Box(1);
  box->GetModel().SetFlatName("F");
  box->GetModel().SetText("t");
  box->SetChecked(true);
  fileimage::CFileImageMaker out;
  box->WriteBinary(out);
  const std::vector<uint8_t>& image = out.GetImage();
  ASSERT_EQ(image.size(), 79u);

  CGUICheckBoxView* copy = world.Box(2);
  omrtest::RecordingObserver owner;
  world.Get(2)->AddObserver(&owner);
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(copy->ReadBinary(2, in, false));
  EXPECT_TRUE(copy->IsChecked());
  EXPECT_EQ(copy->GetModel().m_flatName, "F");
  EXPECT_EQ(copy->GetModel().m_text, "t");
  ASSERT_TRUE(copy->ReadEX(0, nullptr, "x", {}));
  EXPECT_FALSE(copy->IsChecked());
  EXPECT_TRUE(owner.m_lines.empty());
  fileimage::CFileImageAnalyser cut(image.data(), 70);
  EXPECT_FALSE(copy->ReadBinary(2, cut, false));
  EXPECT_TRUE(copy->IsChecked());  // the fields read before the cut stay
  world.Get(2)->RemoveObserver(&owner);

  std::string text;
  copy->WriteText("", text, nullptr);
  EXPECT_NE(text.find(platform::Sys("チェック状態 = 1")), std::string::npos);
}

// Held over the box, out and back: 3, 1, 3; no cursor over while held; releasing outside
// toggles nothing.
TEST(CheckBox, HeldLeftButton) {
  CheckWorld world;
  CGUICheckBoxView* box = world.Box(1);
  omrtest::RecordingObserver owner;
  world.Get(1)->AddObserver(&owner);
  CGUIComponent* face = box->GetInternal(0);
  CheckWorld::CursorOn(box, true);
  face->OnKeyHeld(nullptr, 1);
  EXPECT_EQ(CheckWorld::BoxState(box), 3);
  box->OnCursorOver(nullptr, 1, 1, 0);
  CheckWorld::CursorOn(box, false);
  box->OnCursorLeave(nullptr, 1, 1);
  EXPECT_EQ(CheckWorld::BoxState(box), 1);
  CheckWorld::CursorOn(box, true);
  face->OnKeyHeld(nullptr, 1);
  EXPECT_EQ(CheckWorld::BoxState(box), 3);
  CheckWorld::CursorOn(box, false);
  box->OnCursorLeave(nullptr, 1, 1);
  face->OnKeyUp(nullptr, 1);
  EXPECT_FALSE(box->IsChecked());
  for (const std::string& line : owner.m_lines) EXPECT_NE(line.rfind("over", 0), 0u) << line;
  world.Get(1)->RemoveObserver(&owner);
}

}  // namespace
