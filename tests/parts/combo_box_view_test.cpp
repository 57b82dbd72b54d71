// The combo box view: the default look and its places, the active tint, rebuilds whatever the
// update lock, the events that reach the owner, the script operations, image, EX and loaders.
#include "parts/gui/combo_box_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/gui/button_view.h"
#include "parts/sprites/text_sprite.h"
#include "platform/codepage.h"
#include "support/parts/control_world.h"
#include "support/parts/easing_tables.h"
#include "support/parts/recording_observer.h"

namespace {

using partsengine::CConstructionProcess;
using partsengine::CGUIComboBoxView;
using partsengine::CGUIPlainCG;
using partsengine::CTextSprite;
using platform::Sys;
using Part = CGUIComboBoxView::Internal;

// The text part draws through a real text sprite.
struct ComboWorld : omrtest::TextViewWorld {
  // Get makes the part when its number is new. The cast gives null if the view is of another type,
  // which the first test checks for.
  CGUIComboBoxView* Combo(int32_t number) {
    return dynamic_cast<CGUIComboBoxView*>(Get(number)->GetComboBoxView());
  }
  // The sprite of state 1 inside the text part; tests read it to see what the view passed on from
  // the model.
  static CTextSprite* Text(CGUIComboBoxView* combo) {
    return combo->GetInternalView(Part::kText)
        ->GetLLParts()
        .GetSpriteAs<partsengine::CTextSprite>(1);
  }
  // Widens the three colour channels to int32_t so that they compare with plain integer lists.
  static std::vector<int32_t> Multiply(CGUIComboBoxView* combo, Part part) {
    const auto& m = combo->GetInternal(part)->GetModel().m_multiplyColor;
    return {m[0], m[1], m[2]};
  }
};

struct Counter : partsengine::IUpdateEvent {
  void OnUpdate() override { ++count; }
  int count = 0;
};

TEST(ComboBox, NewBoxLookAndPlaces) {
  ComboWorld world;
  CGUIComboBoxView* combo = world.Combo(1);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetViewType(), 6);
  EXPECT_EQ(combo->GetWidth(1), 200);
  EXPECT_EQ(combo->GetHeight(3), 16);
  const auto field = world.Steps(combo, Part::kBackground, 1);
  ASSERT_EQ(field.size(), 2u);
  EXPECT_EQ(field[0].m_command, CConstructionProcess::kCreatePixelSurface);
  // The field leaves room for the arrow: 200 - 16 = 184.
  EXPECT_EQ(field[0].m_destWidth, 184);
  EXPECT_EQ(field[0].m_destHeight, 16);
  EXPECT_EQ(field[1].m_color1[0], 255);
  CTextSprite* text = ComboWorld::Text(combo);
  ASSERT_NE(text, nullptr);
  // The drawn size comes from the box height less the margin above and below, 16 - 2 * 2 = 12, and
  // not from the size in the model's style.
  EXPECT_EQ(text->GetCharProperty().m_size, 12);
  // The horizontal margin moves the text but does not narrow its area, which stays as wide as the
  // field.
  EXPECT_EQ(text->GetSurfaceArea().m_width, 184);
  EXPECT_EQ(text->GetSurfaceArea().m_height, 12);

  // The arrow: a 16 x 16 button drawn with the down-arrow looks.
  partsengine::CGUIButtonView* arrow = combo->GetArrow();
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->GetModel().m_width, 16);
  EXPECT_EQ(arrow->GetModel().m_height, 16);
  const CGUIPlainCG::Drawing drawings[3] = {&CGUIPlainCG::DrawDownArrowRaised,
                                            &CGUIPlainCG::DrawDownArrowRaisedLit,
                                            &CGUIPlainCG::DrawDownArrowPressed};
  // The looks are held in the order raised, lit, pressed, and each is identified by the drawing
  // function it points to.
  for (size_t i = 0; i < 3; ++i) {
    auto* look = dynamic_cast<CGUIPlainCG*>(arrow->GetModel().m_looks[i]);
    ASSERT_NE(look, nullptr) << i;
    EXPECT_EQ(look->GetDrawing(), drawings[i]) << i;
  }
  const auto face = world.Steps(arrow, 0, 1);
  ASSERT_FALSE(face.empty());
  EXPECT_EQ(face[0].m_destWidth, 16);
  // States 1 and 3 must differ in their construction steps, or a pressed arrow would look like a
  // raised one.
  EXPECT_NE(face, world.Steps(arrow, 0, 3));

  // Writing the owner's position moves nothing by itself; the internal parts take it over in the
  // next frame.
  world.Get(1)->GetModel().m_x = 10;
  world.Get(1)->GetModel().m_y = 20;
  world.Frame(1);
  const struct {
    Part part;
    float x, y;
  } places[] = {{Part::kBackground, 10, 20}, {Part::kText, 18, 22}, {Part::kArrow, 194, 20}};
  // With the owner at (10, 20), the text is shifted by the margins to (10 + 8, 20 + 2) and the
  // arrow by the field width to 10 + 184 = 194.
  for (const auto& p : places) {
    const auto& model = combo->GetInternal(p.part)->GetModel();
    EXPECT_EQ(model.m_x, p.x) << p.part;
    EXPECT_EQ(model.m_y, p.y) << p.part;
    EXPECT_TRUE(model.m_show) << p.part;
  }
  // The text lies over the field, so it lets the cursor through and the field beneath takes the
  // clicks.
  EXPECT_TRUE(combo->GetInternal(Part::kText)->GetModel().m_onCursorTransparent);
  EXPECT_TRUE(combo->GetInternal(Part::kBackground)->GetModel().m_clickAllowed);

  // A hidden owner hides all three and moves nothing.
  world.Get(1)->GetModel().m_show = false;
  // Moved while hidden, so the old places checked below show that the layout was skipped and not
  // just repeated.
  world.Get(1)->GetModel().m_x = 50;
  world.Frame(1);
  for (const auto& p : places) {
    EXPECT_FALSE(combo->GetInternal(p.part)->GetModel().m_show) << p.part;
    EXPECT_EQ(combo->GetInternal(p.part)->GetModel().m_x, p.x) << p.part;
  }
}

TEST(ComboBox, ActiveTintAndIdleFrames) {
  ComboWorld world;
  CGUIComboBoxView* combo = world.Combo(1);
  // Set on the owner before the frame, which copies it to the field and the arrow.
  world.Get(1)->GetModel().m_soundNames[2] = "over";
  world.Frame(1);
  // Even without the focus the field has a faint tint, one step below white in two channels; the
  // text has none.
  EXPECT_EQ(ComboWorld::Multiply(combo, Part::kBackground), (std::vector<int32_t>{254, 254, 255}));
  EXPECT_EQ(ComboWorld::Multiply(combo, Part::kText), (std::vector<int32_t>{255, 255, 255}));
  EXPECT_EQ(combo->GetInternal(Part::kArrow)->GetModel().m_soundNames[2], "over");
  EXPECT_EQ(combo->GetInternal(Part::kBackground)->GetModel().m_soundNames[2], "over");
  combo->SetFocused(true);
  world.Frame(1);
  // The focus deepens the tint of the field alone; the arrow stays white.
  EXPECT_EQ(ComboWorld::Multiply(combo, Part::kBackground), (std::vector<int32_t>{199, 199, 255}));
  EXPECT_EQ(ComboWorld::Multiply(combo, Part::kArrow), (std::vector<int32_t>{255, 255, 255}));
  world.Get(1)->GetModel().m_multiplyColor = {128, 64, 32};
  world.Frame(1);
  // The owner's colour is multiplied with the focus tint: 128 * 199 / 255 = 99.9 and 64 * 199 /
  // 255 = 49.9 come out as 100 and 50, while 32 against 255 stays 32.
  EXPECT_EQ(ComboWorld::Multiply(combo, Part::kBackground), (std::vector<int32_t>{100, 50, 32}));

  // The tint and the text's transparency are final values: a frame with nothing new marks no
  // internal part changed.
  world.Frame(1);
  // Clears the marks left by the earlier frames, so that any mark found after the next layout was
  // set by that layout. Writing a passing value first and the tinted one after it would set one
  // every time.
  for (size_t i = 0; i < combo->GetInternalCount(); ++i) {
    combo->GetInternal(i)->GetModel().m_changed = false;
  }
  combo->Layout(true);
  for (size_t i = 0; i < combo->GetInternalCount(); ++i)
    EXPECT_FALSE(combo->GetInternal(i)->GetModel().m_changed) << i;
}

TEST(ComboBox, RebuildsAtOnceWhateverTheLock) {
  ComboWorld world;
  CGUIComboBoxView* combo = world.Combo(1);
  // The lock stays held through the changes below, and each check up to EndUpdate expects the
  // result already in place.
  combo->BeginUpdate();
  combo->GetModel().SetText("abc");
  EXPECT_EQ(ComboWorld::Text(combo)->GetText(), "abc");
  combo->GetModel().SetSize(100, 30);
  // The arrow keeps its width of 16 whatever the box size, so the field is 100 - 16 = 84; only the
  // arrow's height follows the box.
  EXPECT_EQ(world.Steps(combo, Part::kBackground, 1)[0].m_destWidth, 84);
  EXPECT_EQ(combo->GetArrow()->GetModel().m_height, 30);
  // Character size and area height are both worked out again from the new height: 30 - 2 * 2 = 26.
  EXPECT_EQ(ComboWorld::Text(combo)->GetCharProperty().m_size, 26);
  EXPECT_EQ(ComboWorld::Text(combo)->GetSurfaceArea().m_height, 26);
  combo->EndUpdate();
  EXPECT_EQ(ComboWorld::Text(combo)->GetText(), "abc");

  // A narrower box than its arrow keeps the text area it had.
  combo->GetModel().SetSize(10, 30);
  // 10 - 16 would give a width of -6, so the area keeps the 84 of the previous size.
  EXPECT_EQ(ComboWorld::Text(combo)->GetSurfaceArea().m_width, 84);
  // The CG has to be known before the model names it, because the field is rebuilt within
  // SetCGName.
  world.AddCG("field", 50, 20);
  combo->GetModel().SetCGName("field");
  const auto field = world.Steps(combo, Part::kBackground, 1);
  ASSERT_FALSE(field.empty());
  // With a CG name the field starts from the CG's surface and no longer from a plain pixel
  // surface.
  EXPECT_EQ(field[0].m_command, CConstructionProcess::kCreateCGSurface);
}

TEST(ComboBox, ClicksPassSelectionsDoNot) {
  ComboWorld world;
  CGUIComboBoxView* combo = world.Combo(1);
  world.Frame(1);
  omrtest::RecordingObserver owner;
  world.Get(1)->AddObserver(&owner);
  // A release over the arrow's face travels face, button, arrow part, combo box, owner.
  combo->GetArrow()->GetInternal(0)->OnButton(nullptr, 190, 5, 1);
  // A click on the field takes the same way out as one on the arrow, with its position and button
  // number unchanged.
  combo->GetInternal(Part::kBackground)->OnButton(nullptr, 20, 5, 2);
  combo->GetInternal(Part::kBackground)->OnSelectionChanged(nullptr, 3);
  combo->GetInternal(Part::kBackground)->OnScrollChanged(nullptr, 1, 2);
  // A selection notice raised on the combo box's own subject is dropped too, not just those coming
  // from its internal parts.
  combo->GetSubject().NotifySelectionChanged(1, nullptr);
  // Both clicks reach the owner under part number 1, although they were raised on internal parts
  // with no component given.
  EXPECT_EQ(owner.m_lines, (std::vector<std::string>{"button 1 190 5 1", "button 1 20 5 2"}));
  // The observer is destroyed before the world, so it has to be taken off the part first.
  world.Get(1)->RemoveObserver(&owner);
}

TEST(ComboBox, ScriptOperationsNotifyOnce) {
  partsengine::CGUIComboBoxModel model;
  Counter counter;
  model.AttachChangeListener(&counter);
  counter.count = 0;
  // These three calls repeat the values a new model starts with, so none of them may notify.
  model.SetSize(200, 16);
  model.SetMargin(8, 2);
  model.SetCharSpacing(0);
  EXPECT_EQ(counter.count, 0);
  model.SetSize(-5, 16);  // no range check
  model.SetMargin(1, 3);
  model.SetCharSpacing(4);
  model.SetCharSpacing(4);
  // One notice per call that changed something: SetMargin changes both margins and still counts
  // once, and the second SetCharSpacing(4) adds nothing.
  EXPECT_EQ(counter.count, 3);
  EXPECT_EQ(model.m_width, -5);
  EXPECT_EQ(model.m_marginX, 1);
  EXPECT_EQ(model.m_marginY, 3);
  EXPECT_EQ(model.m_charSpacing, 4);
  model.DetachChangeListener();

  ComboWorld world;
  CGUIComboBoxView* combo = world.Combo(1);
  combo->GetModel().SetMargin(4, 6);
  world.Frame(1);
  EXPECT_EQ(combo->GetInternal(Part::kText)->GetModel().m_x, 4.0f);
  EXPECT_EQ(combo->GetInternal(Part::kText)->GetModel().m_y, 6.0f);
  // The vertical margin counts twice, above and below: 16 - 2 * 6 = 4.
  EXPECT_EQ(ComboWorld::Text(combo)->GetSurfaceArea().m_height, 4);
}

TEST(ComboBox, ImageEXAndLoaders) {
  ComboWorld world;
  CGUIComboBoxView* combo = world.Combo(1);
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(combo->WriteBinary(out));
  fileimage::CFileImageMaker want;
  // The expected image is built by hand in the stored order, starting with width, height and the
  // two margins. A change in the order or type of a field shows up here.
  for (int32_t v : {200, 16, 8, 2}) want.WriteInt(v);
  want.WriteString("");                                 // CG name
  want.WriteString("");                                 // text
  // The style's own size of 16 is what gets stored, although the sprite draws at 12; the size
  // worked out for drawing is not written back to the model.
  for (int32_t v : {0, 16, 0, 0, 0}) want.WriteInt(v);  // font type, size, blue, green, red
  want.WriteFloat(0.0f);                                // weight
  want.WriteFloat(0.0f);                                // edge width
  for (int32_t v : {0, 0, 0, 0}) want.WriteInt(v);      // edge blue, green, red; spacing
  EXPECT_EQ(out.GetImage().size(), 62u);
  EXPECT_EQ(out.GetImage(), want.GetImage());

  using omrtest::ExLeaf, omrtest::ExString;
  omrtest::MainEXEasingTables ex({
      {"cb",
       omrtest::ExTree(omrtest::ExBranch("cb", {ExLeaf(Sys("ＣＧ名"), ExString("field")),
                                                ExLeaf(Sys("テキスト"), ExString("shown"))}))},
  });
  CGUIComboBoxView* defined = world.Combo(2);
  ASSERT_TRUE(defined->ReadEX(0, mainex::GetMainEXFile(), "cb", {}));
  EXPECT_EQ(defined->GetModel().m_cgName, "field");
  EXPECT_EQ(defined->GetModel().m_text, "shown");
  // Reading the definition also updates the sprite, with no setter call or frame needed.
  EXPECT_EQ(ComboWorld::Text(defined)->GetText(), "shown");
  EXPECT_EQ(defined->GetModel().m_width, 0);  // a missing size reads as 0

  // A cut image fails, and the box still follows its model.
  const std::vector<uint8_t> image = out.GetImage();
  CGUIComboBoxView* cut = world.Combo(3);
  {
    // The sizes and margins take 16 bytes and the two empty strings 2, so 20 bytes end halfway
    // through the font type.
    fileimage::CFileImageAnalyser in(image.data(), 20);
    EXPECT_FALSE(cut->ReadBinary(0, in, false));
  }
  // The read stopped partway, yet a setter must still reach the view, so the link between model
  // and view has to survive the failure.
  cut->GetModel().SetText("later");
  EXPECT_EQ(ComboWorld::Text(cut)->GetText(), "later");
}

}  // namespace
