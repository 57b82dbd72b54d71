// Shadow maps on a recording engine: sizes from any level, the caster disc's bytes, the caster
// pass's open/close rules, what a caster binds, the blur after the pass, the debug view and the
// split owner's copy-in and index rules.
#include "engine3d/render/shadow_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine3d/core/error_queue.h"
#include "engine3d/model/collision/primitives.h"
#include "engine3d/render/split_shadow_map.h"
#include "engine3d/render/write_vertex.h"
#include "graphics/draw_param_block.h"
#include "platform/message_box.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/recording_effect_engine.h"

namespace {

using murlengine::CShadowMap;
using murlengine::CSplitShadowMap;
using omrtest::NamedTexture;
using omrtest::RecordingEffectEngine;
using Calls = std::vector<std::string>;

// Checks the shadow map and its split owner by the calls they make on an engine that records
// instead of drawing. A test usually creates a map, clears the record, runs one step and compares
// the text from Actions with the expected list. Render targets are named in the order an engine
// makes them, so RT numbers depend on what that engine created before. Failures are injected by
// putting call names into m_failing. The helper here compares the last index buffer with a list of
// 16-bit indices.
void RecordingIndexBufferCheck(const std::vector<uint16_t>& want, RecordingEffectEngine& engine) {
  ASSERT_NE(engine.m_lastIndexBuffer, nullptr);
  const std::vector<uint8_t>& bytes = engine.m_lastIndexBuffer->m_bytes;
  // Must be fatal: the comparison below reads as many bytes from want as the buffer holds.
  ASSERT_EQ(bytes.size(), want.size() * 2);
  EXPECT_EQ(std::memcmp(bytes.data(), want.data(), bytes.size()), 0);
}

// GoogleTest builds the fixture anew for each test, so calls and RT numbers start afresh. Tests
// that loop over cases make a local engine for the same reason.
class ShadowMapTest : public omrtest::ErrorQueueTest {
 protected:
  // The open pass's calls are cleared; the map's targets are RT1 (raw) and RT2, RT3 (blur).
  void Open(CShadowMap& map) {
    // Level 10 gives a 4 x 4 map (4096 >> 10).
    ASSERT_TRUE(map.Create(10));
    ASSERT_TRUE(map.Begin());
    engine.Clear();
  }
  RecordingEffectEngine engine;
};

TEST_F(ShadowMapTest, SizeIs4096ShiftedByTheLevelTakenModulo32) {
  // Only the low five bits of the level count, and the size never drops below 1. So 33 shifts by 1
  // to 2048, -30 shifts by 2 to 1024, -1 shifts by 31 to 0 and is raised to 1, and INT32_MIN
  // shifts by 0.
  const struct {
    int32_t level, size;
  } cases[] = {{0, 4096},  {2, 1024},  {12, 1}, {13, 1},     {31, 1},
               {32, 4096}, {33, 2048}, {-1, 1}, {-30, 1024}, {INT32_MIN, 4096}};
  for (const auto& c : cases) {
    RecordingEffectEngine local;
    CShadowMap map(&local);
    ASSERT_TRUE(map.Create(c.level)) << c.level;
    EXPECT_EQ(map.GetWidth(), c.size) << c.level;
    EXPECT_EQ(map.GetHeight(), c.size) << c.level;
    // The level is kept as it was passed, not reduced to the shift used.
    EXPECT_EQ(map.GetSizeLevel(), c.level);
    const std::string size = std::to_string(c.size) + "," + std::to_string(c.size);
    const Calls calls = local.Actions();
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(calls[1], "RenderTexture.Create(" + size + ",1,3,0,1)") << "the raw map";
    EXPECT_EQ(calls[3], "RenderTexture.Create(" + size + ",1,3,0,0)") << "first blur target";
    EXPECT_EQ(calls[5], "RenderTexture.Create(" + size + ",1,3,0,0)") << "second blur target";
    // Half a texel is added to the usual 0.5 offset: a 1024 map gives 0.50048828125, a 1 x 1 map
    // gives 1.
    EXPECT_FLOAT_EQ(map.GetBias().m[3][0], 0.5f / float(c.size) + 0.5f);
    // Negative because clip space y points up while the texture's v runs down.
    EXPECT_FLOAT_EQ(map.GetBias().m[1][1], -0.5f);
  }
}

TEST_F(ShadowMapTest, CasterDiscIsTheUnitDiscInTheXZPlane) {
  CShadowMap map(&engine);
  ASSERT_TRUE(map.Create(2));
  const Calls calls = engine.Actions();
  // 33 vertices are 32 on the rim and one centre; 96 indices are 32 triangles of three.
  const Calls disc = {"CreateVertexBuffer", "VertexBuffer.CreateDynamic(33,1,2,3,4,5,6,7,8,9,10,1)",
                      "VertexBuffer.Lock",  "VertexBuffer.Unlock",
                      "CreateIndexBuffer",  "IndexBuffer.CreateDynamic(96,0)",
                      "IndexBuffer.Lock",   "IndexBuffer.Unlock"};
  // Looks for the run anywhere in the record, since the blur quad and the debug sprite add calls
  // around it.
  EXPECT_NE(std::search(calls.begin(), calls.end(), disc.begin(), disc.end()), calls.end());

  // Made in order: the blur quad, the disc, the debug sprite.
  ASSERT_EQ(engine.m_vertexBuffers.size(), 3u);
  const std::vector<uint8_t>& bytes = engine.m_vertexBuffers[1]->m_bytes;
  ASSERT_EQ(bytes.size(), 33u * 88);
  for (int i = 0; i < 33; ++i) {
    murlengine::ModelVertex want{}, got;
    std::memcpy(&got, &bytes[size_t(i) * 88], 88);
    // The rim starts at +z and turns towards +x: i = 0 gives (0, 0, 1), i = 8 is 90 degrees and
    // gives (1, 0, 0). Entry 32 keeps the zero position and is the centre.
    if (i < 32) {
      const double a = i * 360.0 / 32.0 * 3.14159265358979323846 / 180.0;
      want.position[0] = float(std::sin(a));
      want.position[2] = float(std::cos(a));
    }
    want.colour0 = want.colour1 = 0xFFFFFFFF;
    // Sine and cosine may round differently, so positions get a tolerance while the remaining
    // bytes must match exactly.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got.position[k], want.position[k], 1e-6) << i;
    // Everything after the position exactly: zero normal, tangent, coordinates, bones and
    // weights, white colours.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t*>(&got) + 12,
                          reinterpret_cast<const uint8_t*>(&want) + 12, 76),
              0)
        << i;
  }
  EXPECT_EQ(bytes[32 * 88], 0) << "the centre";

  std::vector<uint16_t> indices;
  for (int i = 0; i < 31; ++i) indices.insert(indices.end(), {uint16_t(i), uint16_t(i + 1), 32});
  // The closing triangle is written apart, because i + 1 would be 32 here, the centre instead of
  // the first rim vertex.
  indices.insert(indices.end(), {31, 0, 32});
  RecordingIndexBufferCheck(indices, engine);

  // Restore writes only what was lost.
  engine.Clear();
  // Clearing m_filled stands for lost contents; the buffers themselves still exist, so Restore
  // locks and refills without creating.
  engine.m_lastIndexBuffer->m_filled = false;
  engine.m_vertexBuffers[1]->m_filled = false;
  ASSERT_TRUE(map.Restore(&engine));
  EXPECT_EQ(engine.Actions(), (Calls{"VertexBuffer.Lock", "VertexBuffer.Unlock", "IndexBuffer.Lock",
                                     "IndexBuffer.Unlock"}));
  engine.Clear();
  // Both buffers were filled again by the call before, so nothing is left to do.
  ASSERT_TRUE(map.Restore(&engine));
  EXPECT_TRUE(engine.Actions().empty());
}

TEST_F(ShadowMapTest, CreateFailuresReportTheirStepAndLeaveTheMapUnmade) {
  murlengine::SetErrorMainThread(std::this_thread::get_id());
  platform::SetMessageBoxCaption("Game");
  // A bare name fails the first such call, while the entry with arguments picks out the disc's
  // buffer by its 33 vertices.
  const struct {
    const char* failing;
    const char* message;  // the last box, "" for none
  } cases[] = {
      {"CreateRenderTexture", "シャドウマップ用バッファの作成に失敗しました"},
      {"RenderTexture.Create", "シャドウマップ用バッファの作成に失敗しました"},
      {"CreateIndexBuffer", ""},
      {"IndexBuffer.Unlock", ""},
      {"VertexBuffer.CreateDynamic(33,1,2,3,4,5,6,7,8,9,10,1)", ""},
      {"VertexBuffer.Lock", "シャドウマップ用バッファの作成に失敗しました"},  // the blur quad first
  };
  for (const auto& c : cases) {
    RecordingEffectEngine local;
    CShadowMap map(&local);
    omrtest::MessageCapture boxes;
    local.m_failing = {c.failing};
    EXPECT_FALSE(map.Create(2)) << c.failing;
    EXPECT_FALSE(map.IsCreated());
    // Queued errors have to be flushed before the boxes are counted.
    murlengine::FlushErrors();
    // The count is asked first, so that a case without a box compares as an empty text.
    EXPECT_EQ(boxes.Count() ? boxes.LastText() : "", c.message) << c.failing;
  }
  // The debug sprite is made last: its quad alone failing.
  RecordingEffectEngine local;
  CShadowMap map(&local);
  omrtest::MessageCapture boxes;
  // Two vertex buffers suffice for the blur quad and the disc; the sprite's is the third and
  // fails.
  local.m_vertexBufferLimit = 2;
  EXPECT_FALSE(map.Create(2));
  EXPECT_EQ(boxes.LastText(), "シャドウマップデバッグ用スプライト等の作成に失敗しました");
  // Undoes the setting from the top for later tests. The checks in between are all non-fatal, so
  // this line is reached even when one fails.
  murlengine::SetErrorMainThread(std::thread::id{});
}

TEST_F(ShadowMapTest, OnePassAtATimeAndFinishBlursIntoTheSecondTarget) {
  CShadowMap map(&engine);
  // Begin needs the targets, so it is refused until Create has succeeded.
  EXPECT_FALSE(map.Begin()) << "no target";
  ASSERT_TRUE(map.Create(10));
  EXPECT_FALSE(map.Finish()) << "no pass open";
  engine.Clear();
  ASSERT_TRUE(map.Begin());
  EXPECT_EQ(engine.Actions(),
            (Calls{"RT1.Begin", "ClearAll(FFFFFFFF,1)", "SetDepthTest(1)", "SetDepthWrite(1)"}));
  engine.Clear();
  // A second Begin is refused without a single engine call, and the pass already open stays open.
  EXPECT_FALSE(map.Begin());
  EXPECT_TRUE(map.IsPassOpen());
  EXPECT_TRUE(engine.Actions().empty());

  ASSERT_TRUE(map.Finish());
  const Calls calls = engine.Actions();
  // Fatal, because the checks below index into the list.
  ASSERT_EQ(calls.size(), 19u);
  EXPECT_EQ(calls[0], "RT1.End");
  EXPECT_EQ(calls[4], "BeginBlurShader(1,0,5,1,4,4)");
  EXPECT_EQ(calls[6], "RT1.SetToStage(0,1,1)") << "the raw map is the blur's source";
  EXPECT_EQ(calls[13], "RT3.Begin") << "the vertical pass writes the second target";
  EXPECT_FALSE(map.IsPassOpen());
  // The first Finish closed the pass, so a second has nothing to end.
  EXPECT_FALSE(map.Finish());
  EXPECT_EQ(map.GetBlurBuffer().GetSecondTarget().GetWidth(), 4);
}

TEST_F(ShadowMapTest, ReleaseEndsAnOpenPassEvenWhenTheEndFails) {
  CShadowMap map(&engine);
  Open(map);
  map.Release();
  // Open cleared the record, so the front entry is Release's first call: the pass ends before its
  // target is destroyed.
  EXPECT_EQ(engine.Actions().front(), "RT1.End");
  EXPECT_FALSE(map.IsPassOpen());
  EXPECT_EQ(map.GetSizeLevel(), 0);
  EXPECT_EQ(engine.m_liveObjects, 0);

  // A failing end must not leave the next map refusing every pass.
  Open(map);
  // The map is made a second time on the same engine, so its raw target is now RT4.
  engine.m_failing = {"RT4.End"};
  // Create over an open pass ends that pass first. The failing end neither stops it nor leaves the
  // pass marked open, which the Begin below confirms.
  ASSERT_TRUE(map.Create(10));
  engine.m_failing.clear();
  EXPECT_TRUE(map.Begin());
}

TEST_F(ShadowMapTest, CastersBindTheLightCameraAndCutTexturedAlpha) {
  CShadowMap map(&engine);
  Open(map);
  math::Matrix4 world;
  math::MatrixIdentity(world);
  // The 5 is a marker, to recognise this matrix in the engine and in the draw parameters.
  world.m[3][1] = 5.0f;
  // Only its address is compared, so an empty palette is enough.
  struct FakePalette : IMatrixList {
    int32_t GetCount() override { return 0; }
    const math::Matrix4* GetMatrix(int32_t) override { return nullptr; }
  } palette;

  // Without draw parameters: alpha test off.
  ASSERT_TRUE(map.DrawCaster(world, true, &palette, nullptr, nullptr));
  EXPECT_EQ(engine.Actions(), (Calls{"SetAlphaTest(0,0)", "BeginModelShader"}));
  EXPECT_EQ(engine.m_casterWorld.m[3][1], 5.0f);
  EXPECT_TRUE(engine.m_casterSkinned);
  EXPECT_EQ(engine.m_casterPalette, &palette);
  EXPECT_EQ(std::memcmp(&engine.m_casterView, &map.GetLightView(), sizeof(math::Matrix4)), 0);
  const ShaderVariant& variant = engine.m_variants.back();
  EXPECT_EQ(variant.shaderModel, 20);

  // The caller's parameters carry the texture and its clamp flag; they get the world.
  NamedTexture leaves(engine, "leaves");
  CDrawParam draw;
  draw.m_textures[CDrawParam::kDiffuse] = &leaves;
  draw.m_clamp[CDrawParam::kDiffuse] = true;
  engine.Clear();
  // With a diffuse texture the alpha test goes on at 192 and the texture is bound before the
  // shader begins, so cut-out parts cast no shadow.
  ASSERT_TRUE(map.DrawCaster(world, false, nullptr, nullptr, &draw));
  EXPECT_EQ(engine.Actions(),
            (Calls{"SetAlphaTest(1,192)", "Texture.SetToStage leaves(0,0,1)", "BeginModelShader"}));
  // DrawCaster writes the world matrix into the caller's own parameters, which therefore change.
  EXPECT_EQ(draw.m_world.m[3][1], 5.0f);

  engine.Clear();
  EXPECT_TRUE(map.EndCaster());
  EXPECT_EQ(engine.Actions(), (Calls{"EndShader", "SetAlphaTest(0,0)"}));
  // A failing EndShader makes EndCaster return at once, before it would switch the alpha test off.
  engine.m_failing = {"EndShader"};
  engine.Clear();
  EXPECT_FALSE(map.EndCaster());
  EXPECT_EQ(engine.Actions(), (Calls{"EndShader"})) << "the alpha test stays as it was";
}

TEST_F(ShadowMapTest, SphereDrawsTheDiscAndDebugViewShowsTheRawMap) {
  CShadowMap map(&engine);
  Open(map);
  math::Matrix4 world;
  math::MatrixIdentity(world);
  // The buffers are bound first, then come the same calls as DrawCaster without parameters, the
  // indexed draw and those of EndCaster.
  ASSERT_TRUE(map.DrawSphere(world));
  EXPECT_EQ(engine.Actions(),
            (Calls{"IndexBuffer.Bind", "VertexBuffer.Bind", "SetAlphaTest(0,0)", "BeginModelShader",
                   "VertexBuffer.DrawIndexedTriangleList", "EndShader", "SetAlphaTest(0,0)"}));
  ASSERT_TRUE(map.Finish());
  engine.Clear();
  // Depth test and writes are off, so the picture covers whatever is there. It shows RT1, the raw
  // map, not the blurred RT3, and unbinds it afterwards.
  ASSERT_TRUE(map.DrawDebugView(&engine));
  EXPECT_EQ(engine.Actions(),
            (Calls{"SetDepthTest(0)", "SetDepthWrite(0)", "RT1.SetToStage(0,0,1)",
                   "SetTransformedSpriteShader(1,0,0,0,0,-1)", "VertexBuffer.Bind",
                   "VertexBuffer.DrawTriangleStrip", "RT1.UnbindStage(0)"}));
  map.Release();
  // Once released, both draws report failure instead of using buffers that are gone.
  EXPECT_FALSE(map.DrawDebugView(&engine));
  EXPECT_FALSE(map.DrawSphere(world));
}

TEST_F(ShadowMapTest, SplitMapCopiesItsStateAndChecksTheIndex) {
  CSplitShadowMap split;
  math::Matrix4 light;
  // Without a map the result is the identity.
  split.GetLightMatrix(light);
  EXPECT_EQ(light.m[0][0], 1.0f);
  EXPECT_EQ(light.m[3][3], 1.0f);
  EXPECT_EQ(light.m[3][0], 0.0f);
  EXPECT_EQ(split.GetSizeLevel(), 1);
  murlengine::CSphereVolumeList spheres;
  EXPECT_FALSE(split.BuildLightMatrix(0, 0, spheres, 0, 1)) << "no map";
  EXPECT_FALSE(split.UpdateMap(0));

  ASSERT_TRUE(split.Create(0, 10, &engine));
  EXPECT_EQ(split.GetMapCount(), 1);
  EXPECT_EQ(split.GetSizeLevel(), 10);
  // These fields are set on the owner only; the map gets them when BuildLightMatrix is called.
  split.m_cameraPosition = {1, 2, 3};
  split.m_cameraDirection = {0, 0, 1};
  split.m_cameraView.m[3][2] = 7.0f;
  split.m_cameraProjection.Set(1.0f, 640, 480, 100.0f, 60.0f);
  split.m_lightDirection = {0, -2, 0};
  split.m_nearOffset = 4.0f;
  // Mode 2 fails, yet the state has been copied into the map by then, as the checks below show.
  EXPECT_FALSE(split.BuildLightMatrix(0, 2, spheres, 0, 1)) << "mode 2";
  // Refers to a map owned by split, so it must not be used after the next Create.
  const CShadowMap& map = *split.GetMap(0);
  EXPECT_EQ(map.m_cameraPosition.z, 3.0f);
  EXPECT_EQ(map.m_cameraDirection.z, 1.0f);
  EXPECT_EQ(map.m_cameraView.m[3][2], 7.0f);
  EXPECT_EQ(map.m_cameraProjection.GetFar(), 100.0f);
  // The direction went in with length 2 and comes out with length 1.
  EXPECT_EQ(map.GetLightDirection().y, -1.0f) << "normalised by the map";
  EXPECT_EQ(map.m_nearOffset, 4.0f);

  // With one map only index 0 is valid; these are its neighbours on both sides.
  for (int32_t index : {-1, 1}) {
    EXPECT_FALSE(split.BuildLightMatrix(index, 0, spheres, 0, 1)) << index;
    EXPECT_FALSE(split.UpdateMap(index)) << index;
  }
  ASSERT_TRUE(split.BuildLightMatrix(0, 0, spheres, 0, 1));
  split.GetLightMatrix(light);
  // After a successful build the owner hands out the map's light texture matrix, byte for byte.
  EXPECT_EQ(std::memcmp(&light, &map.GetLightTexture(), sizeof light), 0);
  EXPECT_TRUE(split.UpdateMap(0));
  // UpdateMap begins the map's pass and leaves it open for the casters.
  EXPECT_TRUE(map.IsPassOpen());

  // A failed create leaves no map and the old level.
  engine.m_failing = {"CreateRenderTexture"};
  omrtest::MessageCapture boxes;
  EXPECT_FALSE(split.Create(0, 3, &engine));
  // The earlier map is gone as well, while the level stays 10 because the new 3 is not taken over.
  EXPECT_EQ(split.GetMapCount(), 0);
  EXPECT_EQ(split.GetSizeLevel(), 10);
  split.GetLightMatrix(light);
  EXPECT_EQ(light.m[0][0], 1.0f);
}

}  // namespace
