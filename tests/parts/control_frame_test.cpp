// The GUI control frame over a small test control: the default look, one rebuild per bracket,
// the owner's state copied into the internal parts, group hover, muted events, labels, the
// character-style block, dump escaping and the loaders.
#include "parts/gui/control_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/core/gui_component.h"
#include "parts/gui/control_io.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/construction_sprite.h"
#include "parts/sprites/construction_surface_maker.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"
#include "support/parts/recording_observer.h"
#include "support/parts/test_control.h"

namespace {

using omrtest::TestControlView;
using partsengine::CConstructionProcess;
using partsengine::CGUIComponent;
using partsengine::CGUIControlView;
using partsengine::CLLParts;
using partsengine::CLLPartsFactory;

// Test controls for type 0, construction sprites that build through the sprite engine stand-in,
// fake sprites of every other kind.
struct ControlWorld : omrtest::PartsWorld {
  ControlWorld() {
    m_host.m_surfaceFactory = m_engine.m_factory;
    m_host.m_graph = &m_engine.m_graph;
    m_factory.m_surfaceMaker = &m_maker;
    m_factory.RegisterViewMaker(omrtest::MakeTestControl);
    m_factory.RegisterSpriteMaker([](int32_t type, CLLPartsFactory* f) -> partsengine::CSprite* {
      if (type == CLLParts::kConstructionSprite)
        return new partsengine::CConstructionSprite(partsengine::GetPartsSpriteEngine(),
                                                    f->m_surfaceMaker);
      return new omrtest::FakeSprite(type);
    });
  }
  // The parts go before the sprite engine they draw through.
  ~ControlWorld() {
    delete m_list;
    m_list = nullptr;
  }
  TestControlView* Control(int32_t number) {
    return dynamic_cast<TestControlView*>(Get(number)->GetButtonView());
  }
  void Frame(int32_t number, bool messageWindowShown = true) {
    Get(number)->Update(16, false, messageWindowShown);
  }
  std::vector<CConstructionProcess> Steps(TestControlView* control, size_t internal,
                                          int32_t state) {
    return control->GetInternalView(internal)
        ->GetLLParts()
        .GetSpriteAs<partsengine::CConstructionSprite>(state)
        ->m_steps.GetSteps();
  }
  const partsengine::CConstructionProcessList& List(TestControlView* control, int32_t state) {
    return control->GetInternalView(0)
        ->GetLLParts()
        .GetSpriteAs<partsengine::CConstructionSprite>(state)
        ->m_steps;
  }

  omrtest::FakeSpriteEngine m_engine;
  partsengine::CConstructionSurfaceMaker m_maker;
};

TEST(ControlFrame, DefaultLookInTheFirstFrame) {
  ControlWorld world;
  TestControlView* control = world.Control(1);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->m_rebuilds, 1);
  const auto steps = world.Steps(control, 0, 1);
  ASSERT_EQ(steps.size(), 1u + 7u + 1u);  // surface, raised face, label
  EXPECT_EQ(steps[0].m_command, CConstructionProcess::kCreatePixelSurface);
  EXPECT_EQ(steps[0].m_destWidth, 64);
  EXPECT_EQ(steps[1].m_color1[0], 210);
  EXPECT_EQ(steps[8].m_command, CConstructionProcess::kTextBlend);
  EXPECT_EQ(world.Steps(control, 0, 3)[1].m_color1[0], 200);  // pressed face

  world.Frame(1);
  EXPECT_EQ(control->GetWidth(1), 64);
  EXPECT_EQ(control->GetHeight(3), 24);
  EXPECT_TRUE(control->GetInternalView(0)->GetLLParts().GetSprite(1)->HasSurface());
}

// Identical plain looks hold one block of steps of its exact size between them, so thousands of
// default controls made at once cost one look; a control whose look changes takes a block of its
// own and leaves the others' steps as they were.
TEST(ControlFrame, IdenticalPlainLooksShareOneBlockOfSteps) {
  ControlWorld world;
  TestControlView* first = world.Control(1);
  TestControlView* second = world.Control(2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  for (int32_t state = 1; state <= 3; ++state) {
    const auto& steps = world.List(first, state).GetSteps();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.capacity(), steps.size()) << "state " << state;
    EXPECT_TRUE(world.List(first, state).SharesStepsWith(world.List(second, state)));
  }
  EXPECT_FALSE(world.List(first, 1).SharesStepsWith(world.List(first, 3)));

  const std::vector<CConstructionProcess> before = world.Steps(second, 0, 1);
  const int32_t shade = before[1].m_color1[0];
  first->GetModel().SetColor(9, 8, 7);
  EXPECT_FALSE(world.List(first, 1).SharesStepsWith(world.List(second, 1)));
  EXPECT_NE(world.Steps(first, 0, 1)[1].m_color1[0], shade);
  EXPECT_TRUE(world.Steps(second, 0, 1) == before);

  // Steps added to a shared list go to a copy of its own.
  partsengine::CConstructionProcessList copy = world.List(second, 1);
  copy.Add(CConstructionProcess());
  EXPECT_EQ(copy.GetCount(), before.size() + 1);
  EXPECT_TRUE(world.Steps(second, 0, 1) == before);
}

TEST(ControlFrame, OneRebuildPerBracketAndNoneWithoutAChange) {
  ControlWorld world;
  TestControlView* control = world.Control(1);
  omrtest::TestControlModel& model = control->GetModel();
  const int base = control->m_rebuilds;

  control->BeginUpdate();
  model.SetSize(70, 30);
  model.SetColor(1, 2, 3);
  model.SetLabel("OK");
  EXPECT_EQ(control->m_rebuilds, base);
  control->EndUpdate();
  EXPECT_EQ(control->m_rebuilds, base + 1);
  EXPECT_EQ(world.Steps(control, 0, 1)[0].m_destWidth, 70);

  control->BeginUpdate();
  control->EndUpdate();
  model.SetColor(1, 2, 3);  // the value it holds
  EXPECT_EQ(control->m_rebuilds, base + 1);

  // A change outside a bracket rebuilds at once and leaves the pending flag set, so a lone
  // EndUpdate rebuilds once more.
  model.SetColor(4, 5, 6);
  EXPECT_EQ(control->m_rebuilds, base + 2);
  control->EndUpdate();
  EXPECT_EQ(control->m_rebuilds, base + 3);
}

// The internal parts take the owner's place (moved by its origin mode), alpha, colours and
// visibility; a hidden owner hides them and copies nothing else.
TEST(ControlFrame, InternalPartsFollowTheOwner) {
  ControlWorld world;
  ASSERT_TRUE(world.Link(2, 1));
  TestControlView* control = world.Control(1);
  CGUIComponent* owner = world.Get(1);
  owner->GetModel().m_x = 100, owner->GetModel().m_y = 100;
  owner->GetModel().m_originMode = 5;
  owner->GetModel().m_alpha = 128;
  world.Get(2)->GetModel().m_alpha = 128;
  world.Get(2)->GetModel().m_addColor = {200, 0, 0};
  owner->GetModel().m_addColor = {100, 10, 0};
  world.Frame(2);
  const partsengine::CGUIModel& face = control->GetInternal(0)->GetModel();
  EXPECT_EQ(face.m_x, 68.0f);
  EXPECT_EQ(face.m_y, 88.0f);
  EXPECT_EQ(face.m_originMode, 1);
  EXPECT_EQ(face.m_alpha, 64);
  EXPECT_EQ(face.m_addColor, (std::array<int32_t, 3>{255, 10, 0}));
  EXPECT_TRUE(face.m_clickAllowed);
  EXPECT_EQ(control->GetInternal(1)->GetModel().m_x, 68.0f + 64.0f);
  EXPECT_TRUE(control->HitTest(140, 95, 1));  // on the second face only
  EXPECT_FALSE(control->HitTest(10, 10, 1));

  owner->GetModel().m_show = false;
  owner->GetModel().m_x = 300;
  world.Frame(2);
  EXPECT_FALSE(face.m_show);
  EXPECT_EQ(face.m_x, 68.0f);
  owner->GetModel().m_show = true;
  world.Frame(2);
  EXPECT_TRUE(face.m_show);
  EXPECT_EQ(face.m_x, 268.0f);
}

// The internal parts clip with the owner's clipper, whose count of uses stays the owner's: it
// is saved with the parts, so a control must neither add to it nor take from it when it goes.
TEST(ControlFrame, AlphaClipperUseStaysTheOwners) {
  ControlWorld world;
  TestControlView* control = world.Control(1);
  world.Get(1)->SetAlphaClipper(9);
  world.Frame(1);
  EXPECT_EQ(control->GetInternal(0)->GetModel().m_alphaClipper, 9);
  const auto& clippers = world.m_list->GetAlphaClippers();
  EXPECT_EQ(clippers.GetCount(9), 1);
  world.Get(1)->SetPartsType(10, 1);  // the control view and its internal parts go
  EXPECT_EQ(clippers.GetCount(9), 1);
}

// The owner sees one enter, one over a frame and one leave for the whole control, however the
// cursor moves between its internal parts, and first update once after the first frame.
TEST(ControlFrame, GroupHoverAndFirstUpdate) {
  ControlWorld world;
  TestControlView* control = world.Control(1);
  omrtest::RecordingObserver owner;
  world.Get(1)->AddObserver(&owner);
  CGUIComponent* face = control->GetInternal(0);
  CGUIComponent* second = control->GetInternal(1);

  face->OnCursorOver(nullptr, 0, 0, 0);
  world.Frame(1);
  EXPECT_TRUE(control->IsCursorOn());
  EXPECT_EQ(control->GetShownState(), 2);
  face->OnCursorLeave(nullptr, 0, 0);
  second->OnCursorEnter(nullptr, 0, 0);
  second->OnCursorOver(nullptr, 0, 0, 0);
  world.Frame(1);
  second->OnCursorLeave(nullptr, 0, 0);
  world.Frame(1);
  world.Frame(1);
  EXPECT_EQ(owner.m_lines, (std::vector<std::string>{"enter 1 0 0", "over 1 0 0 0", "first 1",
                                                     "over 1 0 0 0", "leave 1 0 0"}));
  EXPECT_EQ(control->GetShownState(), 1);
  world.Get(1)->RemoveObserver(&owner);
}

TEST(ControlFrame, MutedEventsNeverReachTheOwner) {
  const struct {
    int32_t type;
    partsengine::EventSlot slot;
    bool muted;
  } cases[] = {
      {0, partsengine::kEventCheckChanged, true},  {0, partsengine::kEventButton, false},
      {1, partsengine::kEventCheckChanged, false}, {2, partsengine::kEventScrollChanged, false},
      {5, partsengine::kEventScrollChanged, true}, {6, partsengine::kEventScrollChanged, true},
      {7, partsengine::kEventTextChanged, false},  {8, partsengine::kEventCursorEnter, true},
      {8, partsengine::kEventTextDecided, false},  {9, partsengine::kEventCheckChanged, false},
      {9, partsengine::kEventButton, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ((partsengine::MutedEventsOf(c.type) >> c.slot & 1) != 0, c.muted)
        << c.type << " " << c.slot;

  ControlWorld world;
  TestControlView* control = world.Control(1);
  omrtest::RecordingObserver owner;
  world.Get(1)->AddObserver(&owner);
  control->GetInternal(0)->OnCheckChanged(nullptr, 1);
  control->GetSubject().NotifyCheckChanged(1, nullptr);
  control->GetInternal(0)->OnButton(nullptr, 3, 4, 1);
  control->GetInternal(0)->OnKeyDown(nullptr, 13);
  EXPECT_EQ(owner.m_lines, (std::vector<std::string>{"button 1 3 4 1", "keydown 1 13"}));
  world.Get(1)->RemoveObserver(&owner);
}

TEST(ControlFrame, FocusGoesToTheFirstInternalPart) {
  ControlWorld world;
  TestControlView* control = world.Control(1);
  control->SetFocused(true);
  EXPECT_TRUE(control->GetInternal(0)->GetView()->IsFocused());
  EXPECT_FALSE(control->GetInternal(1)->GetView()->IsFocused());
  EXPECT_TRUE(control->IsFocused());
  control->SetFocused(false);
  EXPECT_FALSE(control->IsFocused());
}

// 8-pixel glyphs at size 16 (cell 16): widths sum the characters and spacings, heights the
// lines and spacings; a four-byte character is one character, a lead byte at the end is one.
TEST(ControlLabels, MeasureAndPlace) {
  omrtest::FakeSpriteEngine engine;
  const partsengine::CCharSpriteProperty style;
  const struct {
    const char* text;
    int32_t charSpacing, lineSpacing, width, height;
  } measures[] = {
      {"AB\nC", 2, 4, 18, 32},
      {"AB", 2, 4, 18, 12},
      {"", 2, 4, 0, 0},
      {"\x81\x30\x81\x30", 2, 0, 32, 16},
      {"A\x81", 2, 0, 18, 16},
      {"\xB0\xA1"
       "A",
       0, 0, 24, 16},
  };
  for (const auto& m : measures) {
    int32_t w = -1, h = -1;
    CGUIControlView::MeasureLabel(m.text, style, m.charSpacing, m.lineSpacing, w, h);
    EXPECT_EQ(w, m.width) << m.text;
    EXPECT_EQ(h, m.height) << m.text;
  }

  const struct {
    int32_t position, x, y;
  } places[] = {{1, 3, 3}, {5, 41, 4}, {9, 79, 5}, {3, 79, 3}, {0, 0, 0}, {10, 0, 0}};
  for (const auto& p : places) {
    int32_t x = -1, y = -1;
    CGUIControlView::PlaceLabel(100, 24, 18, 16, p.position, x, y);
    EXPECT_EQ(x, p.x) << p.position;
    EXPECT_EQ(y, p.y) << p.position;
  }
}

// Blue, green, red in the image; channels read back clamped; a short block changes nothing.
TEST(ControlPersistence, CharacterStyleBlock) {
  fileimage::CFileImageMaker out;
  partsengine::WriteCharStyle(
      out, partsengine::CCharSpriteProperty(1, 20, 10, 20, 30, 1.5f, 2.0f, 40, 50, 60));
  std::vector<uint8_t> bytes = out.GetImage();
  ASSERT_EQ(bytes.size(), 40u);
  EXPECT_EQ((std::vector<uint8_t>{bytes[8], bytes[12], bytes[16], bytes[28], bytes[32], bytes[36]}),
            (std::vector<uint8_t>{30, 20, 10, 60, 50, 40}));

  bytes[16] = 0x2C, bytes[17] = 0x01;  // red 300
  partsengine::CCharSpriteProperty style;
  fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
  ASSERT_TRUE(partsengine::ReadCharStyle(in, style));
  EXPECT_EQ(style.m_colour.m_r, 255);
  EXPECT_EQ(style.m_colour.m_b, 30);
  EXPECT_EQ(style.m_colour.m_a, 255);
  EXPECT_EQ(style.m_edge, 2.0f);

  partsengine::CCharSpriteProperty kept;
  fileimage::CFileImageAnalyser shortIn(bytes.data(), bytes.size() - 1);
  EXPECT_FALSE(partsengine::ReadCharStyle(shortIn, kept));
  EXPECT_EQ(kept, partsengine::CCharSpriteProperty());
}

// Backslashes doubled and line feeds escaped, but never a second byte 0x5C, and a four-byte
// character stays whole.
TEST(ControlPersistence, DumpTextEscapesSingleBytesOnly) {
  const struct {
    std::string text, dumped;
  } cases[] = {
      {"a\\b\nc", "a\\\\b\\nc"},
      {"\x95\x5C\\", "\x95\x5C\\\\"},
      {"\x81\x30\x81\x30\n", "\x81\x30\x81\x30\\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(partsengine::EscapeDumpText(c.text), c.dumped);
  std::string text;
  partsengine::AppendDumpLine("*\t", "name", partsengine::DumpString("\x95\x5C"), text);
  EXPECT_EQ(text, "*\tname = \"\x95\x5C\"\r\n");
}

// The control's block follows the owner's model and its type; a load rebuilds once, a cut-short
// one fails and keeps what it read, and the view still rebuilds on later changes.
TEST(ControlPersistence, ImagesAndLoaders) {
  ControlWorld world;
  TestControlView* control = world.Control(1);
  control->GetModel().SetSize(80, 20);
  control->GetModel().SetLabel("\x95\x5C");
  control->GetModel().SetFlag(true);
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(world.Get(1)->WriteBinary(out));
  const std::vector<uint8_t>& image = out.GetImage();

  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(world.Get(2)->ReadBinary(6, in, false));
  TestControlView* copy = world.Control(2);
  EXPECT_EQ(copy->GetModel().m_width, 80);
  EXPECT_EQ(copy->GetModel().m_label, "\x95\x5C");
  EXPECT_TRUE(copy->GetModel().m_flag);
  EXPECT_EQ(copy->m_rebuilds, 2);  // the default look, then one after the load

  fileimage::CFileImageMaker block;
  control->WriteBinary(block);
  const std::vector<uint8_t>& bytes = block.GetImage();
  fileimage::CFileImageAnalyser cut(bytes.data(), 10);
  const int before = control->m_rebuilds;
  EXPECT_FALSE(control->ReadBinary(6, cut, false));
  EXPECT_EQ(control->m_rebuilds, before + 1);
  EXPECT_EQ(control->GetModel().m_width, 80);
  control->GetModel().SetColor(9, 9, 9);
  EXPECT_EQ(control->m_rebuilds, before + 2);

  // Without a reader every key reads as 0 or empty: a size of 0 leaves the states unbuilt.
  ASSERT_TRUE(control->ReadEX(6, nullptr, "P", {}));
  EXPECT_EQ(control->GetModel().m_width, 0);
  EXPECT_FALSE(control->GetModel().m_flag);
  EXPECT_EQ(world.Steps(control, 0, 1)[0].m_destWidth, 80);

  std::string text;
  ASSERT_TRUE(world.Get(2)->WriteText("", text, {}));
  EXPECT_NE(text.find("*\tlabel = \"\x95\x5C\"\r\n"), std::string::npos);
}

}  // namespace
