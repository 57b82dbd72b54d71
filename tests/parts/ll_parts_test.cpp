// The plain part's low-level object: its record, dump and EX definition over the real CG and
// hit-area sprites, and its shown state, sounds and per-frame drawing over fake sprites in a
// component list, driven as the controller's frame drives the view.
#include "parts/core/ll_parts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ex_reader.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_view.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/rectangle_detection_sprite.h"
#include "parts/sprites/sound_manager.h"
#include "platform/codepage.h"
#include "support/ex_writer.h"
#include "support/parts/fake_parts.h"
#include "support/parts/plain_part_writer.h"

namespace {

using omrtest::FakeSprite;
using partsengine::CGUIComponent;
using partsengine::CLLParts;
using partsengine::CLLPartsFactory;
using platform::Sys;

/* ===== record, dump and EX over the real sprite kinds ===== */

// The kinds the engine makes: CG sprites without a sprite engine and hit areas.
struct RealKinds {
  RealKinds() {
    m_factory.RegisterSpriteMaker([](int32_t type, CLLPartsFactory*) -> partsengine::CSprite* {
      if (type == CLLParts::kHitAreaSprite) return new partsengine::CRectangleDetectionSprite;
      return type == CLLParts::kCGSprite ? new partsengine::CCGSprite(nullptr) : nullptr;
    });
  }
  std::vector<uint8_t> Image(const CLLParts& parts) {
    fileimage::CFileImageMaker out;
    EXPECT_TRUE(parts.WriteBinary(out));
    return out.GetImage();
  }

  omrtest::FakePartsHost m_host;
  CLLPartsFactory m_factory;
};

// 01 | count 4 | four times: type 11, then the CG record (empty name, variant, area).
std::vector<uint8_t> NewObjectImage() {
  std::vector<uint8_t> bytes{1, 4, 0, 0, 0};
  for (int slot = 0; slot < 4; ++slot) {
    bytes.insert(bytes.end(), {11, 0, 0, 0, 0});
    bytes.insert(bytes.end(), 20, 0);
  }
  return bytes;
}

TEST(PlainPartRecord, NewObjectWritesFourCGSlotsAndReadsThemBack) {
  RealKinds kinds;
  CLLParts parts(&kinds.m_factory);
  const std::vector<uint8_t> image = kinds.Image(parts);
  EXPECT_EQ(image.size(), 105u);
  EXPECT_EQ(image, NewObjectImage());
  EXPECT_EQ(image, omrtest::WritePlainPartImage(omrtest::NewPlainPartImage()));

  CLLParts back(&kinds.m_factory);
  back.SetSpriteType(CLLParts::kHitAreaSprite, 0);
  back.SetSpriteType(CLLParts::kHitAreaSprite, 2);
  back.SetClipAllowed(false);
  back.ClearChanged();
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(back.ReadBinary(7, in));
  EXPECT_EQ(in.GetRemaining(), 0u);
  for (int32_t state = 0; state < 4; ++state) {
    EXPECT_EQ(back.GetSpriteType(state), 11) << state;
    EXPECT_EQ(back.GetSprite(state)->GetType(), 11) << state;
  }
  EXPECT_TRUE(back.IsClipAllowed());
  EXPECT_TRUE(back.IsChanged());
}

// Counts of 0 or below read no slot and succeed; above 4 is refused. A slot whose record fails
// keeps the new sprite of the type it read, later slots stay, and the changed flag stays clear.
TEST(PlainPartRecord, SlotCountsAndAFailingSlot) {
  RealKinds kinds;
  const struct {
    std::vector<uint8_t> bytes;
    bool ok;
    std::vector<int32_t> types;  // slots 0..3 afterwards
    bool changed;
  } cases[] = {
      {{1, 0, 0, 0, 0}, true, {11, 17, 11, 11}, true},
      {{1, 0xFF, 0xFF, 0xFF, 0xFF}, true, {11, 17, 11, 11}, true},
      {{1, 5, 0, 0, 0}, false, {11, 17, 11, 11}, false},
      // Slot 0 turns into a hit area whose record is cut after its mode byte.
      {{1, 4, 0, 0, 0, 17, 0, 0, 0, 1}, false, {17, 17, 11, 11}, false},
      // Slot 0 reads whole, slot 1 turns into a CG sprite and is cut in its name.
      {{1, 2, 0, 0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0,
        0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'a'},
       false,
       {11, 11, 11, 11},
       false},
  };
  for (const auto& c : cases) {
    CLLParts parts(&kinds.m_factory);
    parts.SetSpriteType(CLLParts::kHitAreaSprite, 1);
    parts.ClearChanged();
    fileimage::CFileImageAnalyser in(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(parts.ReadBinary(7, in), c.ok) << c.bytes.size();
    std::vector<int32_t> types;
    for (int32_t state = 0; state < 4; ++state) {
      types.push_back(parts.GetSpriteType(state));
      EXPECT_EQ(parts.GetSprite(state)->GetType(), parts.GetSpriteType(state));
    }
    EXPECT_EQ(types, c.types) << c.bytes.size();
    EXPECT_EQ(parts.IsChanged(), c.changed) << c.bytes.size();
  }
}

TEST(PlainPartRecord, DumpShowsStatesOneToThreeWithTheirSprites) {
  RealKinds kinds;
  CLLParts parts(&kinds.m_factory);
  std::string text;
  ASSERT_TRUE(parts.WriteText("\t", text));
  std::string expected = "\t" + std::string(Sys("クリップ許可 = 1")) + "\r\n";
  for (const char* state : {"通常状態", "オンカーソル状態", "キーダウン状態"}) {
    expected += "\t" + std::string(Sys(state)) + "\r\n";
    for (const char* line : {"*\tパーツタイプ = 11", "*\tＣＧ名 = \"\"", "*\t変形 = 0",
                             "*\tサーフェイスエリア = [0, 0, 0, 0]"})
      expected += "\t" + std::string(Sys(line)) + "\r\n";
  }
  EXPECT_EQ(text, expected);
}

std::unique_ptr<IEXReader, void (*)(IEXReader*)> ReaderOf(const omrtest::ExEntries& entries) {
  const std::vector<uint8_t> ex = omrtest::WriteExBinary(entries);
  return {exfile::CreateEXReaderFromBinary(ex.data(), ex.size()),
          [](IEXReader* reader) { reader->Release(); }};
}

// A missing clip key clears the flag; missing kinds give new CG sprites even over hit areas.
TEST(PlainPartEX, MissingKeysClearTheClipFlagAndGiveCGSprites) {
  using omrtest::ExBranch;
  using omrtest::ExInt;
  using omrtest::ExLeaf;
  using omrtest::ExTree;
  RealKinds kinds;
  auto state = [](const char* name, int32_t type) {
    return ExBranch(Sys(name), {ExLeaf(Sys("パーツタイプ"), ExInt(type))});
  };
  const auto full = ReaderOf(
      {{"P", ExTree(ExBranch("P", {ExLeaf(Sys("クリップ許可"), ExInt(1)), state("通常状態", 17),
                                   state("オンカーソル状態", 11), state("キーダウン状態", 17)}))}});
  const auto bare = ReaderOf({{"P", ExTree(ExBranch("P", {ExLeaf("other", ExInt(1))}))}});

  CLLParts parts(&kinds.m_factory);
  parts.ClearChanged();
  ASSERT_TRUE(parts.ReadEX(full.get(), "P"));
  EXPECT_TRUE(parts.IsClipAllowed());
  EXPECT_EQ((std::vector<int32_t>{parts.GetSpriteType(1), parts.GetSpriteType(2),
                                  parts.GetSpriteType(3)}),
            (std::vector<int32_t>{17, 11, 17}));
  EXPECT_TRUE(parts.IsChanged());

  parts.ClearChanged();
  ASSERT_TRUE(parts.ReadEX(bare.get(), "P"));
  EXPECT_FALSE(parts.IsClipAllowed());
  for (int32_t at = 1; at <= 3; ++at) EXPECT_EQ(parts.GetSprite(at)->GetType(), 11) << at;
  EXPECT_TRUE(parts.IsChanged());
}

/* ===== slots, shown state and sounds over fake sprites ===== */

struct FakeWorld : omrtest::PartsWorld {
  FakeWorld() {
    m_host.m_soundSets = &m_sets;
    m_factory.m_soundManager = &m_sounds;
    for (int32_t number = 1; number <= 3; ++number) Get(number);
  }
  ~FakeWorld() { m_host.m_soundSets = nullptr; }
  CLLParts& Parts(int32_t number) { return *Get(number)->GetLLParts(); }
  // One frame of the part as its controller runs it: the view's update, then the flags cleared.
  void Frame(int32_t number, bool messageWindowShown = true) {
    CGUIComponent* part = Get(number);
    part->GetView()->Update(16, false, messageWindowShown);
    part->GetModel().m_changed = false;
    part->GetView()->ClearChanged();
  }

  omrtest::RecordingChannelSets m_sets;
  partsengine::CSoundManager m_sounds;
};

TEST(PlainPartSlots, ShownStateFollowsTheClipRule) {
  FakeWorld world;
  CLLParts& parts = world.Parts(1);
  EXPECT_EQ(parts.GetShownState(3), 1);  // slots 2 and 3 show nothing
  world.Sprite(1, 2)->m_width = 10;
  EXPECT_EQ(parts.GetShownState(3), 2);
  world.Sprite(1, 3)->m_width = 10;
  EXPECT_EQ(parts.GetShownState(3), 3);

  // Without the clip rule an empty state is stored and shows nothing.
  CGUIComponent* other = world.Get(2);
  other->GetModel().m_stateLock = true;
  world.Sprite(2, 1)->m_width = 10;
  world.Frame(2);
  other->GetModel().m_stateLock = false;
  EXPECT_FALSE(world.Parts(2).IsClipAllowed());
  other->GetView()->SetState(2);
  EXPECT_EQ(world.Parts(2).GetState(), 2);
  other->GetModel().m_stateLock = true;  // keeps the clip rule off for the next frame
  world.Frame(2);
  EXPECT_FALSE(world.Sprite(2, 1)->m_show);
  EXPECT_EQ(world.Sprite(2, 2)->m_width, 0);
}

TEST(PlainPartSlots, SetSpriteTypeKeepsTheSameKindOnly) {
  FakeWorld world;
  const struct {
    int32_t type;
    bool replaced;
    int32_t kind;
  } cases[] = {{11, false, 11}, {0, true, 11},  {10, true, 11},
               {23, true, 11},  {99, true, 11}, {17, true, 17}};
  for (const auto& c : cases) {
    CLLParts& parts = world.Parts(1);
    parts.SetSpriteType(11, 2);
    world.Sprite(1, 2)->m_cg = "kept";
    parts.ClearChanged();
    parts.SetSpriteType(c.type, 2);
    // A kept sprite keeps its CG; a new one starts empty. (Addresses tell nothing here: the
    // allocator may hand the freed sprite's address to its successor.)
    EXPECT_EQ(world.Sprite(1, 2)->m_cg, c.replaced ? "" : "kept") << c.type;
    EXPECT_EQ(parts.IsChanged(), c.replaced) << c.type;
    EXPECT_EQ(parts.GetSpriteType(2), c.kind) << c.type;
  }
  // States outside 0..3 change nothing.
  world.Parts(1).ClearChanged();
  world.Parts(1).SetSpriteType(17, 4);
  world.Parts(1).SetSpriteType(17, -1);
  EXPECT_FALSE(world.Parts(1).IsChanged());
}

TEST(PlainPartSounds, ObjectsFollowTheNames) {
  FakeWorld world;
  CLLParts& parts = world.Parts(1);
  parts.SetSoundName("se_on", 2);
  partsengine::ISound* first = parts.GetSound(2);
  ASSERT_NE(first, nullptr);
  parts.SetSoundName("se_on", 2);
  EXPECT_EQ(parts.GetSound(2), first);  // one name twice makes one object
  parts.SetSoundName("se_click", 3);
  parts.SetSoundName("se_normal", 1);
  EXPECT_EQ(parts.GetSoundName(1), "se_normal");
  EXPECT_EQ(parts.GetSound(1), nullptr);  // states 0 and 1 keep a name only
  EXPECT_TRUE(parts.PlaySound(2));
  EXPECT_TRUE(parts.PlaySound(3));
  EXPECT_EQ(world.m_sets.m_plays, (std::vector<std::string>{"3:se_on", "3:se_click"}));

  parts.SetSoundName("", 2);
  EXPECT_EQ(parts.GetSound(2), nullptr);
  EXPECT_FALSE(parts.PlaySound(2));
  EXPECT_EQ(parts.GetSoundName(7), "");
}

TEST(PlainPartView, SetStateHonoursTheLockAndRestartsTheNewLook) {
  FakeWorld world;
  CGUIComponent* part = world.Get(1);
  for (int32_t state = 1; state <= 3; ++state) world.Sprite(1, state)->m_width = 10;
  part->GetModel().m_timeReset = {1, 1, 0, 1};
  part->GetModel().m_stateLock = true;
  part->GetView()->SetState(3);
  EXPECT_EQ(world.Parts(1).GetState(), 1);

  part->GetModel().m_stateLock = false;
  world.Parts(1).ClearChanged();
  part->GetView()->SetState(2);
  EXPECT_EQ(world.Sprite(1, 2)->m_resets, 0);
  EXPECT_TRUE(world.Parts(1).IsChanged());
  part->GetView()->SetState(3);
  EXPECT_EQ(world.Sprite(1, 3)->m_resets, 1);
  world.Parts(1).ClearChanged();
  part->GetView()->SetState(3);  // no change: no restart, no flag
  EXPECT_EQ(world.Sprite(1, 3)->m_resets, 1);
  EXPECT_FALSE(world.Parts(1).IsChanged());
}

// A part that takes no clicks shows its parent's state; one that does keeps its own.
TEST(PlainPartView, StateFollowsTheParentWhenClicksAreOff) {
  FakeWorld world;
  ASSERT_TRUE(world.Link(1, 2));
  ASSERT_TRUE(world.Link(1, 3));
  world.Get(3)->GetModel().m_clickAllowed = true;
  for (int32_t number = 1; number <= 3; ++number)
    for (int32_t state = 1; state <= 3; ++state) world.Sprite(number, state)->m_width = 10;
  world.Get(1)->GetView()->SetState(2);
  world.Frame(2);
  world.Frame(3);
  EXPECT_EQ(world.Get(2)->GetView()->GetShownState(), 2);
  EXPECT_EQ(world.Get(3)->GetView()->GetShownState(), 1);
}

// The point must lie on the clipper's normal look as well as on the part's own.
TEST(PlainPartView, HitTestGoesThroughTheAlphaClipper) {
  FakeWorld world;
  for (int32_t number : {1, 2}) {
    world.Sprite(number, 1)->m_width = 100;
    world.Sprite(number, 1)->m_height = 100;
  }
  world.Get(1)->GetModel().m_x = 50;
  world.Get(2)->SetAlphaClipper(1);
  const struct {
    int32_t x;
    bool hit;
  } cases[] = {{10, false}, {60, true}, {120, false}};
  for (const auto& c : cases) EXPECT_EQ(world.Get(2)->GetView()->HitTest(c.x, 10, 1), c.hit) << c.x;
}

/* ===== drawing ===== */

TEST(PlainPartDrawing, StillPartPushesNothingAndAChangePushesOnce) {
  FakeWorld world;
  world.Sprite(1, 1)->m_width = 10;
  world.Frame(1);
  FakeSprite* shown = world.Sprite(1, 1);
  EXPECT_EQ(shown->m_pushes, 1);
  EXPECT_TRUE(shown->m_show);
  EXPECT_FALSE(world.Sprite(1, 2)->m_show);
  world.Frame(1);
  world.Frame(1);
  EXPECT_EQ(shown->m_pushes, 1);

  world.Get(1)->GetModel().m_x = 40;
  world.Get(1)->GetModel().m_changed = true;
  world.Frame(1);
  world.Frame(1);
  EXPECT_EQ(shown->m_pushes, 2);
  EXPECT_EQ(shown->m_transform.x, 40);

  shown->m_changed = true;  // the sprite's own content changed
  world.Frame(1);
  EXPECT_EQ(shown->m_pushes, 3);
  EXPECT_EQ(world.Sprite(1, 2)->m_pushes, 0);  // only the shown slot
}

// A hidden part that clips another still carries its transform in slot 1 every frame, even
// when nothing reported a change; a hidden one that does not clip gets nothing.
TEST(PlainPartDrawing, HiddenAlphaClipperStillFollowsThePart) {
  FakeWorld world;
  world.Get(2)->SetAlphaClipper(1);
  for (int32_t number : {1, 3}) {
    world.Get(number)->GetModel().m_show = false;
    world.Frame(number);
  }
  const int32_t pushes = world.Sprite(1, 1)->m_pushes;
  for (int32_t number : {1, 3}) {
    world.Get(number)->GetModel().m_x = 7;  // unannounced
    world.Frame(number);
  }
  EXPECT_EQ(world.Sprite(1, 1)->m_pushes, pushes + 1);
  EXPECT_EQ(world.Sprite(1, 1)->m_transform.x, 7);
  EXPECT_FALSE(world.Sprite(1, 1)->m_show);
  EXPECT_EQ(world.Sprite(3, 1)->m_pushes, 0);
}

TEST(PlainPartDrawing, ScaleAndAddColourCombineWithTheParent) {
  FakeWorld world;
  ASSERT_TRUE(world.Link(1, 2));
  world.Get(1)->GetModel().m_scaleX = 0.5f;
  world.Get(1)->GetModel().m_addColor = {100, 0, 250};
  world.Get(2)->GetModel().m_scaleX = 2.0f;
  world.Get(2)->GetModel().m_scaleY = -3.0f;
  world.Get(2)->GetModel().m_addColor = {200, 7, 10};
  world.Frame(2);
  FakeSprite* sprite = world.Sprite(2, 1);
  EXPECT_EQ(sprite->m_transform.scaleX, 1.0f);
  EXPECT_EQ(sprite->m_transform.scaleY, 0.0f);  // nothing below zero
  EXPECT_EQ(sprite->m_add, (std::array<int32_t, 3>{255, 7, 255}));
}

// The clipper's slot-1 surface number goes to slots 1..3 when that slot is a CG sprite; another
// kind leaves the last number, and no clipper part gives -1.
TEST(PlainPartDrawing, AlphaClipperNumberByKind) {
  FakeWorld world;
  world.Sprite(1, 1)->m_surfaceNumber = 42;
  world.Get(2)->SetAlphaClipper(1);
  world.Frame(2);
  for (int32_t state = 1; state <= 3; ++state) EXPECT_EQ(world.Sprite(2, state)->m_clipper, 42);

  world.Parts(1).SetSpriteType(CLLParts::kHitAreaSprite, 1);
  world.Sprite(1, 1)->m_surfaceNumber = 9;
  world.Frame(2);
  EXPECT_EQ(world.Sprite(2, 1)->m_clipper, 42);

  world.Get(2)->SetAlphaClipper(77);  // no such part
  world.Frame(2);
  EXPECT_EQ(world.Sprite(2, 1)->m_clipper, -1);
}

}  // namespace
