// Background pictures: the entry list's setters and saved image (damaged counts included), and
// the view's textures, quads and draws over a recording engine.
#include "engine3d/render/back_cg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine3d/core/game_texture.h"
#include "platform/file_image.h"
#include "support/engine3d/texture_folder.h"
#include "support/recording_graph_engine.h"

namespace {

using murlengine::CBackCGEntry;
using murlengine::CBackCGModel;
using murlengine::CBackCGView;
using Calls = std::vector<std::string>;

// The image starts with the entry count in four bytes and the entries follow, so the tests can
// damage the count by changing the first four bytes.
std::vector<uint8_t> Save(const CBackCGModel& model) {
  fileimage::CFileImageMaker out;
  model.Save(out);
  return out.GetImage();
}

// Passes on the model's own answer. A false one does not promise an untouched model: DamagedCounts
// shows a load that fails after it has replaced the first entry.
bool Load(CBackCGModel& model, const std::vector<uint8_t>& bytes) {
  fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
  return model.Load(in);
}

// An entry names its picture either by text or by number, so each setter resets the other: a name
// puts the number back to -1, a number empties the name.
TEST(BackCGModel, SettersKeepNameAndNumberExclusiveAndRefuseOutside) {
  CBackCGModel model;
  ASSERT_EQ(model.GetCount(), 16u);
  ASSERT_TRUE(model.SetNumber(3, 12));
  ASSERT_TRUE(model.SetName(3, "sky"));
  EXPECT_EQ(model.GetEntries()[3].m_number, -1);
  EXPECT_EQ(model.GetName(3), "sky");
  ASSERT_TRUE(model.SetNumber(3, 7));
  EXPECT_EQ(model.GetName(3), "");
  EXPECT_EQ(model.GetEntries()[3].m_number, 7);
  ASSERT_TRUE(model.SetPosition(15, {1, 2, 3}));
  EXPECT_EQ(model.GetPosition(15).y, 2.0f);
  // The nearest numbers outside the 16 entries, one on each side. Setters refuse them with false,
  // while the getters answer an empty name, a zero position or null.
  for (int32_t n : {-1, 16}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(model.SetName(n, "x"));
    EXPECT_FALSE(model.SetNumber(n, 1));
    EXPECT_FALSE(model.SetPosition(n, {1, 1, 1}));
    EXPECT_EQ(model.GetName(n), "");
    EXPECT_EQ(model.GetPosition(n).x, 0.0f);
    EXPECT_EQ(model.GetEntry(n), nullptr);
  }
}

TEST(BackCGModel, SavedImageLoadsBackEqual) {
  const CBackCGModel defaults;
  const std::vector<uint8_t> image = Save(defaults);
  // An entry with an empty name takes 30 bytes after the four of the count, so the default image
  // is 4 + 16 × 30 = 484 bytes.
  EXPECT_EQ(image.size(), 4u + 16u * 30u);
  // Starts with another count and a name already set, so equality proves that loading replaces the
  // old list, growing it from 2 entries to 16.
  CBackCGModel loaded(2);
  loaded.SetName(0, "old");
  ASSERT_TRUE(Load(loaded, image));
  EXPECT_EQ(loaded.GetEntries(), defaults.GetEntries());

  CBackCGModel set(2);
  // The name and the number go to different entries, since setting both on one would leave only
  // the later.
  set.SetName(0, "sky");
  set.SetNumber(1, 42);
  CBackCGEntry& e = *set.GetEntry(1);
  e.m_opacity = 0.5f, e.m_position = {1, 2, 3}, e.m_size = 2, e.m_offset = 0.25f;
  e.m_visible = false;
  CBackCGModel back(0);
  ASSERT_TRUE(Load(back, Save(set)));
  EXPECT_EQ(back.GetEntries(), set.GetEntries());
}

TEST(BackCGModel, DamagedCounts) {
  CBackCGModel model(2);
  model.SetName(0, "kept");
  const auto original = model.GetEntries();
  struct Case {
    const char* name;
    std::vector<uint8_t> image;
    bool loads;
    size_t count;  // entries afterwards
  };
  // Counts are stored low byte first, so these bytes are 0x80000000. Such a count loads as an
  // empty list and is no failure.
  std::vector<uint8_t> top = {0x00, 0x00, 0x00, 0x80};
  std::vector<uint8_t> million = {0x40, 0x42, 0x0F, 0x00};  // 1,000,000
  // 36 bytes remain after the count, room for one entry of 30 bytes at most, so a count of a
  // million is refused before any entry changes.
  million.resize(40, 0);
  // Count 2 within the bound, the second entry ends early.
  CBackCGModel longName(2);
  longName.SetName(0, std::string(40, 'n'));
  std::vector<uint8_t> twoCut = Save(longName);
  // The 40 letters make the first entry 30 + 40 = 70 bytes. The cut keeps the count, that whole
  // entry and 10 bytes of the second.
  twoCut.resize(4 + 70 + 10);
  const std::vector<Case> cases = {
      {"top bit set: empty", top, true, 0},
      {"zero: empty", {0, 0, 0, 0}, true, 0},
      {"no count", {1, 0}, false, 2},
      {"more entries than bytes", million, false, 2},
      {"cut inside the second entry", twoCut, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case loads into a fresh copy, because a load can change the entries even when it fails.
    CBackCGModel m = model;
    EXPECT_EQ(Load(m, c.image), c.loads);
    EXPECT_EQ(m.GetCount(), c.count);
    // Only these two failures come before the first entry is read and so leave the list as it was.
    // The cut image also ends with 2 entries, but its first has been overwritten.
    if (std::string(c.name) == "more entries than bytes" || std::string(c.name) == "no count") {
      EXPECT_EQ(m.GetEntries(), original);
    }
  }
  // The cut image: the first entry read whole stays.
  CBackCGModel m = model;
  ASSERT_FALSE(Load(m, twoCut));
  EXPECT_EQ(m.GetName(0), std::string(40, 'n'));
}

/* ===== view ===== */

class BackCGViewTest : public omrtest::TextureFolderTest {
 protected:
  void SetUp() override {
    TextureFolderTest::SetUp();
    // The view finds its pictures through this manager, so it is set before any Build. The file
    // CG00005 is the one that entry number 5 leads to.
    m_view.SetTextureManager(&Textures());
    WritePicture("sky.bmp", 8, 4);
    WritePicture("CG\\CG00005.png", 16, 16, true);
  }
  void TearDown() override {
    // The view lets go of its textures while the fixture's folder and manager are still up.
    m_view.Clear();
    TextureFolderTest::TearDown();
  }
  // The calls of one draw, without the questions.
  Calls DrawCalls() {
    // Forgets the calls made by Build, so that only those of this draw are compared. Counts over
    // earlier calls must therefore be taken before calling this.
    m_engine.Clear();
    EXPECT_TRUE(m_view.Draw(&m_engine));
    return m_engine.Actions();
  }

  omrtest::RecordingGraphEngine m_engine;
  CBackCGView m_view;
  CBackCGModel m_model;
};

TEST_F(BackCGViewTest, QuadAtOriginPositionAndScaledOffset) {
  m_model.SetName(2, "sky");
  m_model.SetPosition(2, {10, 20, 99});
  m_model.GetEntry(2)->m_size = 2;
  m_model.GetEntry(2)->m_offset = 0.5f;
  ASSERT_TRUE(m_view.Build(m_model, 100, 200, {3, -4, 0}, &m_engine)) << Reported();
  EXPECT_EQ(m_view.GetTexture(1), nullptr);  // an empty entry
  ASSERT_NE(m_view.GetDeviceTexture(2), nullptr);
  auto* device = static_cast<omrtest::RecordingTexture*>(m_view.GetDeviceTexture(2));
  EXPECT_FALSE(device->m_mipmap);
  EXPECT_EQ(device->m_width, 8);
  // The only quad: x = 100 + 10 + 8 × 3 × 0.5, y = 200 + 20 + 8 × -4 × 0.5, 16 x 8 pixels.
  ASSERT_NE(m_engine.m_lastVertexBuffer, nullptr);
  murlengine::ScreenVertex corners[4];
  // The recorded buffer holds raw bytes, copied here into four vertices. Corner 0 is the top left
  // and corner 3 the bottom right: 122 + 16 = 138 and 204 + 8 = 212.
  std::memcpy(corners, m_engine.m_lastVertexBuffer->m_bytes.data(), sizeof corners);
  EXPECT_EQ(corners[0].x, 122.0f);
  EXPECT_EQ(corners[0].y, 204.0f);
  EXPECT_EQ(corners[3].x, 138.0f);
  EXPECT_EQ(corners[3].y, 212.0f);

  // Placed again each frame: a quad that stays keeps its buffer, a scrolled one moves.
  const auto made = [this] {
    return std::count(m_engine.m_calls.begin(), m_engine.m_calls.end(), "CreateVertexBuffer");
  };
  m_engine.Clear();
  ASSERT_TRUE(m_view.Build(m_model, 100, 200, {3, -4, 0}, &m_engine));
  EXPECT_EQ(made(), 0);
  ASSERT_TRUE(m_view.Build(m_model, 100, 200, {1, -4, 0}, &m_engine));
  // Counted since the Clear above, over both builds: the unchanged one adds none, the scrolled one
  // adds one. The new left edge is 100 + 10 + 8 × 1 × 0.5 = 114.
  EXPECT_EQ(made(), 1);
  std::memcpy(corners, m_engine.m_lastVertexBuffer->m_bytes.data(), sizeof corners);
  EXPECT_EQ(corners[0].x, 114.0f);
}

TEST_F(BackCGViewTest, BlendingFollowsOpacityAndAlphaAndHiddenEntriesKeepTheirTexture) {
  m_model.SetName(0, "sky");  // no alpha, opacity 1: no blending
  m_model.SetNumber(1, 5);    // an alpha plane: blending
  m_model.SetName(2, "sky");  // no alpha, opacity 0.5: blending
  m_model.GetEntry(2)->m_opacity = 0.5f;
  ASSERT_TRUE(m_view.Build(m_model, 0, 0, {}, &m_engine)) << Reported();
  const Calls one = {"SetDepthTest(0)",   "SetDepthWrite(0)",
                     "SetBlendMode(0)",   "Texture.SetToStage(0,1,0,1)",
                     "VertexBuffer.Bind", "VertexBuffer.DrawTriangleStrip"};
  Calls expected = one;
  // Entries 1 and 2 both blend, one for its alpha plane and the other for its opacity. Their calls
  // follow entry 0's in entry order and differ from them only in the blend mode.
  for (int blend : {1, 1}) {
    Calls next = one;
    next[2] = "SetBlendMode(" + std::to_string(blend) + ")";
    expected.insert(expected.end(), next.begin(), next.end());
  }
  EXPECT_EQ(DrawCalls(), expected);

  // Hidden: not bound nor drawn, and its texture stays through the next build.
  murlengine::CGameTexture* texture = m_view.GetTexture(1);
  m_model.GetEntry(1)->m_visible = false;
  m_engine.Clear();
  ASSERT_TRUE(m_view.Build(m_model, 0, 0, {}, &m_engine));
  EXPECT_EQ(std::count(m_engine.m_calls.begin(), m_engine.m_calls.end(), "CreateTexture"), 0);
  // Two visible entries with six calls each leave 12.
  EXPECT_EQ(DrawCalls().size(), 2 * one.size());
  EXPECT_EQ(m_view.GetTexture(1), texture);
  EXPECT_NE(m_view.GetDeviceTexture(1), nullptr);
}

TEST_F(BackCGViewTest, TexturesAreLookedUpAgainOnlyWhenANameOrNumberChanged) {
  m_model.SetName(0, "sky");
  ASSERT_TRUE(m_view.Build(m_model, 0, 0, {}, &m_engine));
  ITexture* first = m_view.GetDeviceTexture(0);
  ASSERT_TRUE(m_view.Build(m_model, 0, 0, {}, &m_engine));
  EXPECT_EQ(m_view.GetDeviceTexture(0), first);
  // Also clears the name, so the entry now leads to the picture 16 pixels wide; the width tells it
  // from the 8 of "sky".
  m_model.SetNumber(0, 5);
  ASSERT_TRUE(m_view.Build(m_model, 0, 0, {}, &m_engine));
  ASSERT_NE(m_view.GetDeviceTexture(0), nullptr);
  EXPECT_EQ(static_cast<omrtest::RecordingTexture*>(m_view.GetDeviceTexture(0))->m_width, 16);
}

// Neither "none" nor number 77 has a picture, so the first two cases fail at the look-up. The
// third finds "sky" and fails only when the engine makes the texture, hence the 8 x 4 in its
// message.
TEST_F(BackCGViewTest, FailureMessages) {
  struct Case {
    const char* name;
    std::function<void(CBackCGModel&)> set;
    std::string failing;  // an engine call made to fail
    std::string message;
  };
  const std::vector<Case> cases = {
      {"named", [](CBackCGModel& m) { m.SetName(4, "none"); }, "",
       "【 none 】\n背景ＣＧの生成に失敗しました\n"},
      {"numbered", [](CBackCGModel& m) { m.SetNumber(4, 77); }, "",
       "77番\n背景ＣＧの生成に失敗しました\n"},
      {"device texture", [](CBackCGModel& m) { m.SetName(4, "sky"); }, "Texture.Create",
       "テクスチャの生成に失敗しました\nピクセル尺寸 = (8 x 4)\n"
       "ビデオカードメモリが足りないか、ビデオカードがこの尺寸のテクスチャに\n"
       "対応していない可能性があります\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBackCGModel model;
    c.set(model);
    // A new engine for each case also keeps a call set to fail from reaching the next one.
    omrtest::RecordingGraphEngine engine;  // outlives the view's textures
    CBackCGView view;
    view.SetTextureManager(&Textures());
    if (!c.failing.empty()) engine.m_failing.insert(c.failing);
    EXPECT_FALSE(view.Build(model, 0, 0, {}, &engine));
    EXPECT_EQ(Reported(), c.message);
  }
}

}  // namespace
