// The scene renderer on a recording graph engine: batching, plug-ins between batches, texture
// size refusals, hidden sprites, vertices, render modes and the once-only failure boxes.
#include "sprite/scene_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "sprite/sprite_rig.h"
#include "support/message_capture.h"
#include "support/zpk_writer.h"

namespace {

using omrtest::SpriteRig;
using tarvolin::CSprite;

class SceneRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    omrtest::ZpkWriter archive;
    archive.Add("bg01.qnt", omrtest::Qnt(16, 8, omrtest::SolidRgba(16, 8, 1, 2, 3)));
    m_rig.m_cg.WriteArchive(archive);
    ASSERT_TRUE(m_rig.Start());
    ASSERT_TRUE(m_rig.Engine().SetRenderMode(1));
  }
  void TearDown() override { tarvolin::CDXSpriteList::SetBatching(true); }
  // Sprite n showing "bg01" (all share the cached surface) at z.
  CSprite* Sprite(int32_t number, int32_t z) {
    EXPECT_TRUE(tarvolin::SetSpriteCG(number, "bg01"));
    CSprite* sprite = m_rig.Model().Current().Find(number);
    sprite->m_z = z;
    return sprite;
  }
  // Builds a frame and lets the graph engine draw the listener; the draws it recorded.
  std::vector<std::string> Frame() {
    m_rig.m_graphEngine.m_log.clear();
    EXPECT_TRUE(m_rig.Engine().UpdateFrame());
    EXPECT_EQ(m_rig.m_graphEngine.m_listeners.size(), 1u);
    EXPECT_TRUE(m_rig.m_graphEngine.m_listeners[0]->OnDraw());
    return m_rig.m_graphEngine.Draws();
  }
  omrtest::sprite::RecordingVertexBuffer& CurrentBuffer() {
    return *m_rig.m_graphEngine.m_lastLocked;
  }
  SpriteRig m_rig;
};

using Draws = std::vector<std::string>;

TEST_F(SceneRendererTest, EqualSpritesDrawInOneCallUnlessBatchingIsOff) {
  Sprite(3, 1);
  Sprite(1, 0);
  Sprite(2, 0);
  EXPECT_EQ(Frame(), (Draws{"bind", "draw 0 6"}));
  EXPECT_EQ(m_rig.m_graphEngine.m_log.back(), "reset");
  EXPECT_EQ(m_rig.m_graphEngine.m_textures.size(), 1u);  // one texture for the shared surface

  tarvolin::CDXSpriteList::SetBatching(false);
  EXPECT_EQ(Frame(), (Draws{"bind", "draw 0 2", "draw 6 2", "draw 12 2"}));

  // A different state (the add colour) splits the run.
  tarvolin::CDXSpriteList::SetBatching(true);
  m_rig.Model().Current().Find(2)->m_addColour.r = 5;
  EXPECT_EQ(Frame(), (Draws{"bind", "draw 0 2", "draw 6 2", "draw 12 2"}));
}

TEST_F(SceneRendererTest, PluginSpriteSplitsTheBatchAndRebinds) {
  Sprite(1, 0);
  Sprite(2, 1);
  Sprite(3, 2);
  omrtest::CountingPlugin plugin;
  plugin.m_log = &m_rig.m_graphEngine.m_log;
  ASSERT_TRUE(m_rig.Engine().PluginManager()->SetPlugin(2, &plugin));
  EXPECT_EQ(Frame(), (Draws{"bind", "draw 0 2", "plug-in", "bind", "draw 12 2"}));
  EXPECT_EQ(plugin.m_builds, 1);
  EXPECT_EQ(plugin.m_draws, 1);
  // Detached everywhere, the renderer's sprite lets it go too.
  ASSERT_TRUE(m_rig.Engine().PluginManager()->DetachEverywhere(&plugin));
  EXPECT_EQ(plugin.m_refCount, 1);
}

// A build mirrors the list in whatever state the frames before left it, and draws the shown
// sprites (alpha above 0) in z, y, x order with equal keys in number order: what a stable sort of
// the number order by that rule gives. Frames in turn: ties at each key, both zeros, negative
// places, sprites that come, go, hide or lose their surface, an order already kept, and a large
// shuffled list.
TEST_F(SceneRendererTest, DrawOrderIsZYXThenNumberWhateverTheListWasBefore) {
  struct Place {
    int32_t number, z;
    float y = 0, x = 0;
    int32_t alpha = 255;
    bool surface = true;
  };
  std::vector<Place> shuffled;
  uint32_t seed = 7;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  for (int32_t n = 1; n <= 300; ++n)
    shuffled.push_back({n, int32_t(next(4)) - 1, float(next(3)), float(next(2)), int32_t(next(3))});
  const std::vector<std::vector<Place>> frames = {
      {{3, 1}, {1, 0}, {2, 0}},
      {{1, 0, 5, 1}, {2, 0, 5, 0}, {3, 0, 4, 9}, {4, 0, 5, 0}, {9, -2}},
      {{1, 0, -0.0f, 0},
       {2, 0, 0.0f, -0.0f},
       {5, 0, -3, 0},
       {6, 1, 0, 0, 0},
       {7, 1, 0, 0, 255, false}},
      {{2, 0}, {6, 0}, {7, -1}, {8, -1, 2, 2}, {20, 3}},
      {{2, 0}, {6, 1}, {7, 2}, {8, 3}, {20, 4}},
      shuffled,
      {{1, 5}, {300, 0}},
  };
  std::vector<int32_t> listed;
  for (size_t f = 0; f < frames.size(); ++f) {
    for (int32_t number : listed) ASSERT_TRUE(tarvolin::DeleteSprite(number));
    listed.clear();
    std::vector<const CSprite*> shown;
    for (const Place& place : frames[f]) {
      CSprite* sprite =
          place.surface ? Sprite(place.number, place.z) : m_rig.Model().GetSprite(place.number);
      sprite->m_z = place.z, sprite->m_y = place.y, sprite->m_x = place.x;
      sprite->m_alpha = place.alpha;
      listed.push_back(place.number);
    }
    for (const auto& [number, sprite] : m_rig.Model().Current().Entries())
      if (sprite->GetSurface() && sprite->m_alpha > 0) shown.push_back(sprite);
    std::stable_sort(shown.begin(), shown.end(), [](const CSprite* a, const CSprite* b) {
      if (a->m_z != b->m_z) return a->m_z < b->m_z;
      if (a->m_y != b->m_y) return a->m_y < b->m_y;
      return a->m_x < b->m_x;
    });
    std::vector<int32_t> expected, drawn, mirrored;
    for (const CSprite* sprite : shown) expected.push_back(sprite->m_number);
    Frame();
    const tarvolin::CDXSpriteList& list = m_rig.Engine().Renderer()->ListA();
    for (const tarvolin::CDXSprite* sprite : list.DrawOrder())
      drawn.push_back(sprite->Sprite()->m_number);
    EXPECT_EQ(drawn, expected) << "frame " << f;
    for (const auto& [number, sprite] : list.Sprites()) mirrored.push_back(number);
    std::vector<int32_t> withSurface;
    for (const Place& place : frames[f])
      if (place.surface) withSurface.push_back(place.number);
    std::sort(withSurface.begin(), withSurface.end());
    EXPECT_EQ(mirrored, withSurface) << "frame " << f;
  }
}

// A place that is not a number still has one: past every number at its z, in number order.
TEST_F(SceneRendererTest, APlaceThatIsNotANumberDrawsLastAtItsZ) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Sprite(1, 0)->m_y = nan;
  Sprite(2, 0)->m_y = 5;
  Sprite(3, 0)->m_x = nan;
  Sprite(4, 0)->m_y = nan;
  Sprite(5, 1)->m_y = -1;
  Sprite(6, 0)->m_y = std::numeric_limits<float>::infinity();
  Frame();
  std::vector<int32_t> drawn;
  for (const tarvolin::CDXSprite* sprite : m_rig.Engine().Renderer()->ListA().DrawOrder())
    drawn.push_back(sprite->Sprite()->m_number);
  EXPECT_EQ(drawn, (std::vector<int32_t>{3, 2, 6, 1, 4, 5}));
}

TEST_F(SceneRendererTest, OversizedSurfacesAreRefusedOnceAndNotDrawn) {
  omrtest::MessageCapture boxes;
  ASSERT_TRUE(tarvolin::CreateSpritePixelOnly(1, 2048, 2048));
  ASSERT_TRUE(tarvolin::CreateSpritePixelOnly(7, 2049, 1));
  EXPECT_EQ(Frame(), (Draws{"bind", "draw 0 2"}));
  EXPECT_EQ(
      boxes.Texts(),
      (std::vector<std::string>{
          "テクスチャの幅が2048pxを超えています。",
          "テクスチャを作成しません。正しいデータを使用してください。【スプライト番号：7】"}));
  Frame();
  EXPECT_EQ(boxes.Count(), 2u);  // once per surface change, not every frame
  ASSERT_TRUE(tarvolin::CreateSpritePixelOnly(7, 1, 2049));
  Frame();
  ASSERT_EQ(boxes.Count(), 4u);
  EXPECT_EQ(boxes.Texts()[2], "テクスチャの高さが2048pxを超えています。");
}

TEST_F(SceneRendererTest, HiddenAndTransparentSpritesKeepTheirTexture) {
  Sprite(1, 0)->m_alpha = 0;
  Sprite(2, 0)->m_show = false;
  EXPECT_EQ(Frame(), Draws{});
  const int requests = m_rig.m_graphEngine.m_textureRequests;
  EXPECT_EQ(requests, 2);  // each sprite asks the cache once
  const auto& sprites = m_rig.Engine().Renderer()->ListA().Sprites();
  ASSERT_EQ(sprites.size(), 2u);
  for (const auto& [number, sprite] : sprites) EXPECT_NE(sprite->Texture(), nullptr) << number;
  m_rig.Model().Current().Find(1)->m_alpha = 255;
  EXPECT_EQ(Frame(), (Draws{"bind", "draw 0 2"}));
  EXPECT_EQ(m_rig.m_graphEngine.m_textureRequests, requests);  // not made again
  // A deleted sprite leaves the list at the next build.
  ASSERT_TRUE(tarvolin::DeleteSprite(2));
  Frame();
  EXPECT_EQ(m_rig.Engine().Renderer()->ListA().Sprites().size(), 1u);
}

TEST_F(SceneRendererTest, RectangleVerticesFollowPositionOffsetAndArea) {
  CSprite* sprite = Sprite(1, 0);  // 16 × 8
  sprite->m_x = 256;
  sprite->m_y = 192;
  ASSERT_TRUE(m_rig.Engine().Renderer());
  m_rig.Model().m_offsetX = 256;
  Frame();
  tarvolin::SpriteVertex v[6];
  std::memcpy(v, CurrentBuffer().m_bytes.data(), sizeof(v));
  // X = 512 of 1024 -> 0; right edge 528 -> 0.03125; Y = 192 of 768 -> 0.5; bottom 200.
  EXPECT_FLOAT_EQ(v[0].x, 0.0f);
  EXPECT_FLOAT_EQ(v[0].y, 0.5f);
  EXPECT_FLOAT_EQ(v[5].x, 0.03125f);
  EXPECT_FLOAT_EQ(v[5].y, 1.0f - 400.0f / 768.0f);
  EXPECT_EQ((std::vector<float>{v[0].u, v[0].v, v[5].u, v[5].v, v[5].z, v[5].w}),
            (std::vector<float>{0, 0, 1, 1, 0.5f, 1}));
  EXPECT_EQ(v[2].x, v[3].x);  // left-bottom twice
  EXPECT_EQ(v[1].y, v[4].y);  // right-top twice

  // An area 0 wide draws a quad without width.
  sprite->m_surfaceArea = {2, 1, 0, 5};
  Frame();
  std::memcpy(v, CurrentBuffer().m_bytes.data(), sizeof(v));
  EXPECT_EQ(v[0].x, v[1].x);
  EXPECT_EQ(v[0].u, v[1].u);
  EXPECT_FLOAT_EQ(v[5].v, 6.0f / 8.0f);
}

TEST_F(SceneRendererTest, UnknownModeInModeOneLeavesNothing) {
  Sprite(1, 0);
  EXPECT_EQ(m_rig.m_graphEngine.m_listeners.size(), 1u);
  EXPECT_FALSE(m_rig.Engine().SetRenderMode(2));
  EXPECT_EQ(m_rig.Engine().Renderer(), nullptr);
  EXPECT_EQ(m_rig.Engine().Listener(), nullptr);
  EXPECT_TRUE(m_rig.m_graphEngine.m_listeners.empty());
  EXPECT_EQ(m_rig.Engine().m_renderMode, 1);  // the stored mode is unchanged
  EXPECT_FALSE(m_rig.Engine().UpdateFrame());
  EXPECT_TRUE(m_rig.Engine().SetRenderMode(0));
  EXPECT_TRUE(m_rig.Engine().UpdateFrame());
  EXPECT_EQ(m_rig.m_graphEngine.m_refCount, 1);  // the listener gave its reference back
}

TEST_F(SceneRendererTest, FailingFramesShowTheirBoxOnceUntilAFrameSucceeds) {
  omrtest::MessageCapture boxes;
  Sprite(1, 0);
  m_rig.m_graphEngine.m_giveBuffers = false;  // the vertex ring cannot be made
  EXPECT_FALSE(m_rig.Engine().UpdateFrame());
  EXPECT_FALSE(m_rig.Engine().UpdateFrame());
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"Direct3Dビューの構築に失敗しました"}));
  m_rig.m_graphEngine.m_giveBuffers = true;
  EXPECT_TRUE(m_rig.Engine().UpdateFrame());
  m_rig.m_graphEngine.m_giveBuffers = false;
  m_rig.Engine().Renderer()->ListA().Clear();
  EXPECT_TRUE(m_rig.Engine().UpdateFrame());  // the ring exists now: this frame builds
  EXPECT_EQ(boxes.Count(), 1u);

  // A texture that cannot be made fails its first frame only: the sprite stays without it.
  m_rig.m_graphEngine.m_giveTextures = false;
  Sprite(2, 0);
  EXPECT_FALSE(m_rig.Engine().UpdateFrame());
  EXPECT_EQ(boxes.Count(), 4u);
  EXPECT_TRUE(boxes.Contains("テクスチャの作成に失敗しました"));
  EXPECT_TRUE(boxes.Contains("Direct3Dスプライトの作成に失敗しました"));
  EXPECT_TRUE(m_rig.Engine().UpdateFrame());
  EXPECT_EQ(boxes.Count(), 4u);
  m_rig.m_graphEngine.m_giveTextures = true;

  // The shader set-up box follows the same rule.
  m_rig.m_graphEngine.m_shaderWorks = false;
  IDXPlugin* listener = m_rig.m_graphEngine.m_listeners[0];
  EXPECT_TRUE(listener->OnDraw());
  EXPECT_TRUE(listener->OnDraw());
  ASSERT_EQ(boxes.Count(), 5u);
  EXPECT_EQ(boxes.LastText(), "スプライトレンダラのシェーダ設定に失敗しました");
}

// The shader box belongs to the failing sprite and its state: a good sprite drawn beside it in
// every frame does not bring the box back, another failing state or a failure after a success
// of that sprite does.
TEST_F(SceneRendererTest, ShaderBoxShowsOncePerFailingSpriteAndState) {
  omrtest::MessageCapture boxes;
  Sprite(1, 0);
  CSprite* bad = Sprite(2, 1);
  bad->m_drawFilter = 7;
  m_rig.m_graphEngine.m_failingFilters = {7, 8};
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(Frame(), (Draws{"bind", "draw 0 2"}));  // the good sprite still draws
  }
  EXPECT_EQ(boxes.Count(), 1u);
  struct Step {
    int32_t filter;
    size_t boxes;  // after two frames with it
  };
  for (const Step& step : {Step{8, 2}, Step{8, 2}, Step{0, 2}, Step{7, 3}, Step{7, 3}}) {
    SCOPED_TRACE(step.filter);
    bad->m_drawFilter = step.filter;
    Frame();
    Frame();
    EXPECT_EQ(boxes.Count(), step.boxes);
  }
  EXPECT_EQ(boxes.LastText(), "スプライトレンダラのシェーダ設定に失敗しました");
}

TEST_F(SceneRendererTest, AfterTheGraphEngineDetachesFramesBuildNothingAndSucceed) {
  omrtest::MessageCapture boxes;
  Sprite(1, 0);
  ASSERT_TRUE(m_rig.Engine().UpdateFrame());
  ASSERT_EQ(m_rig.m_graphEngine.m_listeners.size(), 1u);
  // What the graph engine's detaching of its listeners does (a reset, the program's end).
  ASSERT_TRUE(m_rig.m_graphEngine.m_listeners[0]->OnDetach());
  EXPECT_EQ(m_rig.Engine().m_renderMode, 1);
  EXPECT_TRUE(m_rig.Engine().UpdateFrame());
  EXPECT_TRUE(m_rig.Engine().UpdateTransition(0.5f));
  EXPECT_FALSE(m_rig.Engine().Renderer()->IsBuilt());
  EXPECT_TRUE(m_rig.Engine().Renderer()->ListA().Sprites().empty());
  EXPECT_FALSE(m_rig.Engine().BeginTransition(1));  // the transition went with the detach
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(SceneRendererTest, TransitionsRunInModeOneAndCaptureStillWorks) {
  EXPECT_FALSE(m_rig.Engine().BeginTransition(53));  // the one number without an effect
  EXPECT_FALSE(m_rig.Engine().EndTransition());
  ASSERT_TRUE(m_rig.Engine().BeginTransition(1));
  EXPECT_TRUE(m_rig.Engine().UpdateTransition(0.5f));
  Sprite(1, 0);
  ASSERT_TRUE(tarvolin::CaptureScreenToSprite(1));
  EXPECT_EQ(m_rig.m_graphEngine.m_captureCount, 1);
  EXPECT_TRUE(m_rig.Engine().EndTransition());
  // The capture gave its reference back: the listener's and the transition's remain.
  EXPECT_EQ(m_rig.m_graphEngine.m_refCount, 3);
}

}  // namespace
