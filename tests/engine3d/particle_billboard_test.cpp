// Billboard particles on a recording engine: the texture frame an age picks (and the ages and
// rates that pick none), the quad's corners, fields and colour, the drawer's order, batches,
// blend modes and buffer, the device textures, and the texture frames a load looks for.
#include "engine3d/render/particles/particle_billboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/core/crc.h"
#include "engine3d/model/collision/primitives.h"
#include "engine3d/render/particles/particle_effect.h"
#include "engine3d/render/renderer.h"
#include "support/engine3d/draw_capture_engine.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/math_expect.h"
#include "support/engine3d/recording_texture_manager.h"
#include "support/engine3d/texture_fakes.h"
#include "support/engine3d/texture_folder.h"

namespace {

using murlengine::CParticleBillboard;
using murlengine::CParticleBillboardDrawer;
using murlengine::CParticleEffect;
using murlengine::ModelVertex;
using murlengine::ParticleQuad;
using Calls = std::vector<std::string>;

// Runs billboards against a recording engine and checks what they leave behind: vertices in
// memory, the drawer's list and the names of the engine calls. A billboard is set up from an
// emitter, then AddQuads writes its six vertices from a ParticleQuad and registers it with the
// drawer. Tests that draw go on with Sort where order matters, then CreateBuffers, Fill and Draw,
// because Fill copies the vertices in list order into the buffer whose ranges Draw submits. The
// drawer keeps plain pointers, so the billboards must stay alive while it uses them.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

math::Matrix4 Identity() {
  math::Matrix4 m;
  return math::MatrixIdentity(m);
}

// A camera-facing quad of half sizes 1 at the position, white, opaque.
ParticleQuad FacingQuad(const math::Vector3& position, float depth = 0.0f, float age = 0.0f) {
  ParticleQuad q;
  // The age travels in the quad's frame field; AddQuads divides it by the emitter's frames per
  // texture to pick a texture.
  q.frame = age;
  q.position = position;
  q.world = Identity();
  q.cameraFacing = true;
  q.vertical = {0, 1, 0};
  q.horizontal = {1, 0, 0};
  q.normal = {0, 0, 1};
  q.halfWidth = q.halfHeight = 1.0f;
  // Depth is passed apart from the position, so tests can stack quads at one place and still give
  // them a sorting order.
  q.depth = depth;
  return q;
}

math::Vector3 Position(const ModelVertex& v) {
  return {v.position[0], v.position[1], v.position[2]};
}

// An effect "fx" with one emitter; the tests set its texture frames, rate and blend.
struct EffectPtr {
  // Inserting at 0 is valid on an empty effect, so Emitter() has something to return from the
  // start.
  EffectPtr() : effect(new CParticleEffect("fx", "")) { effect->InsertEmitter(0); }
  // The struct holds the reference that came with new. A copy would release the same effect a
  // second time, so pass it by reference.
  ~EffectPtr() { effect->Release(); }
  murlengine::CEmitter& Emitter() { return *effect->GetEmitter(0); }
  CParticleEffect* effect;
};

// Shares one engine, renderer, drawer and emitter within a test. Setting up the shader and the
// textures goes through the same recording engine, so a test that compares Actions() calls
// engine.Clear() just before the step it looks at.
class ParticleBillboardTest : public omrtest::ErrorQueueTest {
 protected:
  void SetUp() override {
    ErrorQueueTest::SetUp();
    renderer.GetRenderConfig().m_renderLevel = 2;
    ASSERT_TRUE(renderer.CreateShader(&engine));
    for (const char* name : {"a", "b", "c", "d"})
      textures.Add(std::string("fx\\") + name + ".tga", 2, 2, {255, 255, 255, 255});
    // The one picture without an alpha channel. It takes another path for colour (alpha is
    // multiplied into the vertex colour) and for blend type 0.
    textures.Add("fx\\opaque.bmp", 2, 2, {255, 0, 0, 255}, surfacefactory::SurfaceKind::kPixelOnly);
  }

  // A billboard of the emitter's frames (names without extension) with its device textures.
  std::unique_ptr<CParticleBillboard> Make(const std::vector<std::string>& frames,
                                           float animeFrames = 1.0f, int32_t blend = 1) {
    // The emitter is reused by each call, so frames left from an earlier, longer list have to go
    // first.
    effect.Emitter().m_textureFrames = {};
    for (size_t i = 0; i < frames.size(); ++i) effect.Emitter().m_textureFrames[i] = frames[i];
    effect.Emitter().m_textureAnimeFrames = animeFrames;
    effect.Emitter().m_blendType = blend;
    auto billboard = std::make_unique<CParticleBillboard>();
    billboard->SetTextureManager(&textures);
    // Setup takes the blend type and textures over from the emitter, so a later Make with other
    // values leaves this billboard's look alone. Tests rely on that when they make several
    // billboards before drawing.
    EXPECT_TRUE(billboard->Setup(*effect.effect, 0));
    EXPECT_TRUE(billboard->CreateDeviceObjects(&engine));
    return billboard;
  }

  omrtest::PictureTextureManager textures;
  omrtest::DrawCaptureEngine engine;
  murlengine::CRenderer renderer;
  CParticleBillboardDrawer drawer;
  EffectPtr effect;
};

// The frame is the whole part of age / 2, wrapped at the four textures: 7.9 / 2 = 3.95 gives 3,
// and 8 / 2 = 4 wraps to 0. A negative age gives frame 0. At 1e30 a float has no small digits
// left, so the quotient is a multiple of 4 and wraps to 0 too, though it is far beyond what an
// int32 holds.
TEST_F(ParticleBillboardTest, AgePicksTheTextureFrameAndLoops) {
  auto billboard = Make({"a", "b", "c", "d"}, 2.0f);
  ASSERT_EQ(billboard->GetTextureCount(), 4u);
  const struct {
    float age;
    int32_t frame;
  } cases[] = {{0, 0},    {1.99f, 0}, {2, 1},  {3.99f, 1}, {4, 2},
               {7.9f, 3}, {8, 0},     {-5, 0}, {1e30f, 0}};  // a huge quotient wraps like any other
  for (const auto& c : cases) {
    // AddQuads appends, so without this the size of 1 would hold for the first age alone.
    drawer.Clear();
    billboard->AddQuads(FacingQuad({0, 0, 0}, 0, c.age), drawer);
    EXPECT_EQ(billboard->GetCurrentFrame(), c.frame) << "age " << c.age;
    EXPECT_EQ(drawer.GetBillboards().size(), 1u) << "age " << c.age;
  }
}

// A frame that cannot be chosen leaves the billboard out of the frame and its quad as it was.
TEST_F(ParticleBillboardTest, NoFrameMeansNotRegisteredAndNotRebuilt) {
  const struct {
    std::vector<std::string> frames;
    float animeFrames;
    float age;
    const char* what;
  } cases[] = {
      {{"a", "b"}, 0.0f, 1.0f, "0 frames per texture"}, {{}, 1.0f, 1.0f, "no texture"},
      {{"a", "b"}, -2.0f, 3.0f, "negative rate"},       {{"a", "b"}, kNaN, 3.0f, "undefined rate"},
      {{"a", "b"}, 1.0f, kInf, "endless age"},          {{"a", "b"}, 1.0f, kNaN, "undefined age"}};
  for (const auto& c : cases) {
    // A new billboard per case starts with zeroed vertices, which the last check needs. With an
    // empty frame list Setup and CreateDeviceObjects still succeed; it is AddQuads that then finds
    // nothing to show.
    auto billboard = Make(c.frames, c.animeFrames);
    drawer.Clear();
    billboard->AddQuads(FacingQuad({5, 5, 5}, 0, c.age), drawer);
    EXPECT_EQ(billboard->GetCurrentFrame(), -1) << c.what;
    EXPECT_TRUE(drawer.GetBillboards().empty()) << c.what;
    // Had the quad been written, its first corner would lie at x = 5 - 1 = 4, so 0 shows the
    // vertices were not touched.
    EXPECT_EQ(Position(billboard->GetVertices()[0]).x, 0.0f) << c.what << ": quad written";
  }
}

TEST_F(ParticleBillboardTest, CameraFacingQuadHasItsCornersAndFixedFields) {
  auto billboard = Make({"a"});
  ParticleQuad q = FacingQuad({10, 20, 30});
  // Differs from the helper's (0, 0, 1), so the check below shows that the normal comes from the
  // quad.
  q.normal = {0, 0, -1};
  billboard->AddQuads(q, drawer);
  const auto& v = billboard->GetVertices();
  // Triangles (0, 1, 2) and (1, 3, 2) of the corners left-top, right-top, left-bottom,
  // right-bottom.
  const math::Vector3 corner[4] = {{9, 21, 30}, {11, 21, 30}, {9, 19, 30}, {11, 19, 30}};
  const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  // Both triangles use corners 1 and 2, the diagonal, so six vertices cover four corners without
  // an index buffer.
  const int order[6] = {0, 1, 2, 1, 3, 2};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE("vertex " + std::to_string(i));
    const int k = order[i];
    // With half sizes of 1 around (10, 20, 30), left-top is (10 - 1, 20 + 1, 30) = (9, 21, 30);
    // top means larger y, while v grows downwards from 0 at the top.
    omrtest::ExpectNear(Position(v[size_t(i)]), corner[k], 1e-5f);
    EXPECT_EQ(v[size_t(i)].uv1[0], uv[k][0]);
    EXPECT_EQ(v[size_t(i)].uv1[1], uv[k][1]);
    EXPECT_EQ(v[size_t(i)].normal[2], -1.0f);
    EXPECT_EQ(v[size_t(i)].tangent[0], 0.0f);
    EXPECT_EQ(v[size_t(i)].colour1, 0xFFFFFFFFu);
    EXPECT_EQ(v[size_t(i)].uv2[0] + v[size_t(i)].uv2[1] + v[size_t(i)].uv3[0], 0.0f);
    EXPECT_EQ(std::memcmp(v[size_t(i)].bones, "\xFF\xFF\xFF\xFF", 4), 0);
    EXPECT_EQ(v[size_t(i)].weights[0] + v[size_t(i)].weights[3], 0.0f);
  }
}

// Pivot (1, 1) and half sizes (2, 1) put the particle at the quad's right-top corner; the quad
// turns 90° about Z and goes through a world matrix with w = 2 and a shift of 2 along x.
TEST_F(ParticleBillboardTest, QuadTurnsAndGoesThroughTheWorld) {
  // The steps are pivot, turn, world matrix, then position. Corner 0 starts at (-2, 1) and the
  // pivot moves it by (-2, -1) to (-4, 0). The position is added after the division by w: z stays
  // 5, where sending it through the matrix would give 5 / 2 = 2.5.
  auto billboard = Make({"a"});
  ParticleQuad q = FacingQuad({0, 0, 5});
  q.cameraFacing = false;
  q.halfWidth = 2;
  q.pivotX = q.pivotY = 1;
  q.angleZ = 90;
  q.world.m[3][0] = 2;
  q.world.m[3][3] = 2;
  billboard->AddQuads(q, drawer);
  const auto& v = billboard->GetVertices();
  // Corner 0 (-4, 0) turns to (0, -4), then (2, -4, 0, 2) / 2; corner 3 (0, -2) turns to (2, 0).
  omrtest::ExpectNear(Position(v[0]), {1, -2, 5}, 1e-5f);
  // Vertex 4 is corner 3 in the order 0, 1, 2, 1, 3, 2. From (2, 0) the shift gives (4, 0, 0, 2),
  // and dividing by w = 2 gives (2, 0).
  omrtest::ExpectNear(Position(v[4]), {2, 0, 5}, 1e-5f);
}

TEST_F(ParticleBillboardTest, ColourFollowsAlphaAndTheTexturesAlpha) {
  auto withAlpha = Make({"a"});
  auto without = Make({"opaque"});
  const struct {
    murlengine::CFrameMulColor colour;
    float alpha;
    uint32_t textureAlpha, noTextureAlpha;
  } cases[] = {{{1, 1, 1, 1}, 0.5f, 0x7FFFFFFFu, 0x7F7F7F7Fu},
               {{1, 0, 0, 1}, 0.5f, 0x7FFF0000u, 0x7F7E0000u},
               {{1, 1, 1, 1}, 1.0f, 0xFFFFFFFFu, 0xFFFFFFFFu},
               {{0, 0.5f, 1, 1}, 1.0f, 0xFF007FFFu, 0xFF007FFFu},
               {{1, 1, 1, 1}, 3.0f, 0xFFFFFFFFu, 0xFFFFFFFFu},
               {{1, 1, 1, 1}, -1.0f, 0x00FFFFFFu, 0x00000000u},
               {{1, 1, 1, 1}, kNaN, 0x00FFFFFFu, 0x00000000u}};
  for (const auto& c : cases) {
    ParticleQuad q = FacingQuad({0, 0, 0});
    q.colour = c.colour;
    q.alpha = c.alpha;
    // The drawer is not cleared here because its list is not looked at; AddQuads overwrites the
    // billboard's own vertices on each call, so the checks see the latest colour.
    withAlpha->AddQuads(q, drawer);
    without->AddQuads(q, drawer);
    EXPECT_EQ(withAlpha->GetVertices()[3].colour0, c.textureAlpha) << "alpha " << c.alpha;
    EXPECT_EQ(without->GetVertices()[3].colour0, c.noTextureAlpha) << "alpha " << c.alpha;
  }
}

// Three alike billboards registered at depths 1, 3, 2 draw far to near as one batch.
TEST_F(ParticleBillboardTest, AlikeBillboardsDrawFarToNearInOneBatch) {
  std::vector<std::unique_ptr<CParticleBillboard>> billboards;
  for (float depth : {1.0f, 3.0f, 2.0f}) {
    billboards.push_back(Make({"a"}));
    // The depth doubles as the x position, so the zero shift in the captured world matrix shows
    // that the vertices already hold their final place.
    ParticleQuad q = FacingQuad({depth, 0, 0}, depth);
    q.addColour = {0.25f, 0, 0, 0};
    q.softEdge = false;
    billboards.back()->AddQuads(q, drawer);
  }
  drawer.Sort();
  std::vector<float> depths;
  for (const CParticleBillboard* b : drawer.GetBillboards()) depths.push_back(b->GetDepth());
  EXPECT_EQ(depths, (std::vector<float>{3, 2, 1}));
  ASSERT_TRUE(drawer.CreateBuffers(&engine));
  ASSERT_TRUE(drawer.Fill());
  // Drops the calls of CreateBuffers and Fill, leaving those of Draw for the comparison.
  engine.Clear();
  ASSERT_TRUE(drawer.Draw(&renderer, &engine));
  EXPECT_EQ(engine.Actions(),
            (Calls{"SetDepthTest(1)", "SetDepthWrite(0)", "SetRasterizerState", "VertexBuffer.Bind",
                   "SetBlendMode(3)", "BeginModelShader", "Texture.SetToStage(0,1,0,1)",
                   "VertexBuffer.DrawTriangleList", "SetRasterizerState"}));
  // A pair is the first vertex and the number of triangles: three billboards of two triangles make
  // 6, starting at vertex 0.
  EXPECT_EQ(engine.LastBuffer()->m_listDraws, (std::vector<std::array<int32_t, 2>>{{0, 6}}));
  ASSERT_EQ(engine.m_draws.size(), 1u);
  const omrtest::CapturedDraw& draw = engine.m_draws[0];
  EXPECT_FALSE(draw.lighting);
  EXPECT_TRUE(draw.clamp);
  EXPECT_FALSE(draw.softEdge);
  EXPECT_EQ(draw.add, (std::array<float, 4>{0.25f, 0, 0, 0}));
  EXPECT_EQ(draw.world.m[3][0], 0.0f) << "vertices are in world space";
}

// At equal depth the texture name's CRC, then the blend type and the colour addition order the
// billboards; what is alike keeps its registration order, and each change of texture, blend or
// addition starts a batch.
TEST_F(ParticleBillboardTest, TiesKeepRegistrationOrderAndDifferencesSplitBatches) {
  // Which name has the smaller CRC cannot be seen from the letters, so it is computed and the
  // expected order is written in terms of low and high. The CRC is taken over the full path with
  // its extension.
  const uint32_t crcA = murlengine::NameCRC("fx\\a.tga"), crcB = murlengine::NameCRC("fx\\b.tga");
  const std::string low = crcA < crcB ? "a" : "b", high = crcA < crcB ? "b" : "a";
  struct Spec {
    std::string texture;
    int32_t blend;
    float add;
  };
  // The order of keys shows in the result: low before high, within low blend 0 before 1, and
  // within blend 1 addition 0 before 0.5. Entries 1 and 4 are alike, as are 0 and 5, and these
  // pairs keep their registration order.
  const Spec specs[] = {{high, 1, 0}, {low, 1, 0}, {low, 1, 0.5f},
                        {low, 0, 0},  {low, 1, 0}, {high, 1, 0}};
  std::vector<std::unique_ptr<CParticleBillboard>> billboards;
  for (const Spec& s : specs) {
    billboards.push_back(Make({s.texture}, 1.0f, s.blend));
    ParticleQuad q = FacingQuad({0, 0, 0}, 4.0f);
    q.addColour = {s.add, 0, 0, 0};
    billboards.back()->AddQuads(q, drawer);
  }
  drawer.Sort();
  const std::vector<const CParticleBillboard*> want = {billboards[3].get(), billboards[1].get(),
                                                       billboards[4].get(), billboards[2].get(),
                                                       billboards[0].get(), billboards[5].get()};
  EXPECT_TRUE(std::equal(want.begin(), want.end(), drawer.GetBillboards().begin()));
  ASSERT_TRUE(drawer.CreateBuffers(&engine) && drawer.Fill());
  ASSERT_TRUE(drawer.Draw(&renderer, &engine));
  // Six vertices a billboard place the four batches: one billboard at 0, two at 6, one at 6 + 12 =
  // 18 and two at 18 + 6 = 24.
  EXPECT_EQ(engine.LastBuffer()->m_listDraws,
            (std::vector<std::array<int32_t, 2>>{{0, 2}, {6, 4}, {18, 2}, {24, 4}}));
}

// An undefined depth (a particle at a NaN place) draws after every other instead of breaking
// the order.
TEST_F(ParticleBillboardTest, UndefinedDepthDrawsLast) {
  std::vector<std::unique_ptr<CParticleBillboard>> billboards;
  // NaN compares false with everything, so a plain comparison would make it equal to both 1 and 2
  // and leave the sort without a consistent order. The two NaN entries tie with each other and
  // keep their registration order, 0 before 2.
  for (float depth : {kNaN, 1.0f, kNaN, 2.0f}) {
    billboards.push_back(Make({"a"}));
    billboards.back()->AddQuads(FacingQuad({0, 0, 0}, depth), drawer);
  }
  drawer.Sort();
  const std::vector<const CParticleBillboard*> want = {billboards[3].get(), billboards[1].get(),
                                                       billboards[0].get(), billboards[2].get()};
  EXPECT_TRUE(std::equal(want.begin(), want.end(), drawer.GetBillboards().begin()));
}

// An undefined colour addition sorts after every defined one, so that the order stays strict
// (compared as unordered it made a cycle: 0.5 before NaN by registration, NaN before 0.2, 0.2
// before 0.5).
TEST_F(ParticleBillboardTest, UndefinedColourAdditionSortsLast) {
  std::vector<std::unique_ptr<CParticleBillboard>> billboards;
  for (float add : {0.5f, kNaN, 0.2f}) {
    billboards.push_back(Make({"a"}));
    // Depth, texture and blend are the same for the three, so the colour addition alone decides,
    // smaller first.
    ParticleQuad q = FacingQuad({0, 0, 0}, 1.0f);
    q.addColour = {add, 0, 0, 0};
    billboards.back()->AddQuads(q, drawer);
  }
  drawer.Sort();
  const std::vector<const CParticleBillboard*> want = {billboards[2].get(), billboards[0].get(),
                                                       billboards[1].get()};
  EXPECT_TRUE(std::equal(want.begin(), want.end(), drawer.GetBillboards().begin()));
  // Checked in both directions, because a strict order must not let two billboards each come
  // before the other.
  EXPECT_TRUE(billboards[0]->DrawsBefore(*billboards[1]));
  EXPECT_FALSE(billboards[1]->DrawsBefore(*billboards[0]));
}

// Emitter-like runs (one depth and look each) in every arrangement, and runs broken up by other
// textures and additions, sort as a stable sort by the draw order does.
TEST_F(ParticleBillboardTest, SortOfManyRunsEqualsAStableSort) {
  const struct {
    const char* what;
    int runs, perRun;
    bool mixed;  // the looks change inside a run
  } cases[] = {{"runs farthest last", 10, 20, false},
               {"runs in shuffled depths", 7, 13, false},
               {"runs with mixed looks", 5, 40, true},
               {"one billboard a run", 150, 1, true}};
  // A fixed seed gives the same arrangement on each run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    // The upper bits are used because the low bits of such a generator repeat after a few steps.
    return (seed >> 16) % n;
  };
  // Owns the billboards across the cases; the drawer and the lists hold plain pointers into it.
  std::vector<std::unique_ptr<CParticleBillboard>> pool;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    drawer.Clear();
    std::vector<CParticleBillboard*> registered;
    for (int r = 0; r < c.runs; ++r) {
      // The case with 10 runs is recognised by that number and gets depths 0 to 9, so its runs
      // must be fully reversed. The other cases draw from 0 to 4, so separate runs can share a
      // depth and must then keep their registration order.
      const float depth = c.runs == 10 ? float(r) : float(next(5));
      for (int k = 0; k < c.perRun; ++k) {
        // About a third of a mixed case changes texture, and some of those also the addition,
        // which breaks a run of equal looks in the middle.
        const bool mixed = c.mixed && next(3) == 0;
        pool.push_back(Make({mixed ? "b" : "a"}));
        ParticleQuad q = FacingQuad({0, 0, 0}, depth);
        q.addColour = {mixed ? float(next(2)) : 0.0f, 0, 0, 0};
        pool.back()->AddQuads(q, drawer);
        registered.push_back(pool.back().get());
      }
    }
    // Taken from the separate list of registrations, since Sort rearranges the drawer's own list
    // in place.
    std::vector<CParticleBillboard*> want = registered;
    std::stable_sort(want.begin(), want.end(),
                     [](const CParticleBillboard* a, const CParticleBillboard* b) {
                       return a->DrawsBefore(*b);
                     });
    drawer.Sort();
    EXPECT_EQ(drawer.GetBillboards(), want);
  }
}

// Blend type 0 looks at the texture: mode 1 with an alpha channel, mode 0 without. The other types
// map to a fixed mode, and not in numerical order: 1, 2 and 3 give 3, 5 and 4.
TEST_F(ParticleBillboardTest, BlendTypeChoosesTheBlendMode) {
  const struct {
    std::string texture;
    int32_t blend;
    const char* mode;
  } cases[] = {{"a", 0, "SetBlendMode(1)"},
               {"opaque", 0, "SetBlendMode(0)"},
               {"a", 1, "SetBlendMode(3)"},
               {"a", 2, "SetBlendMode(5)"},
               {"a", 3, "SetBlendMode(4)"}};
  for (const auto& c : cases) {
    auto billboard = Make({c.texture}, 1.0f, c.blend);
    drawer.Clear();
    billboard->AddQuads(FacingQuad({0, 0, 0}), drawer);
    ASSERT_TRUE(drawer.CreateBuffers(&engine) && drawer.Fill());
    engine.Clear();
    EXPECT_TRUE(drawer.Draw(&renderer, &engine));
    const Calls actions = engine.Actions();
    EXPECT_NE(std::find(actions.begin(), actions.end(), c.mode), actions.end())
        << c.texture << " blend " << c.blend;
  }
}

// An unknown blend type fails its batch; the later batches are not drawn and culling comes back.
TEST_F(ParticleBillboardTest, UnknownBlendTypeEndsTheDraw) {
  // Registered first and without a Sort, the unknown type forms the first batch, so the valid one
  // behind it shows that the draw stops there.
  auto bad = Make({"a"}, 1.0f, 7);
  auto later = Make({"b"}, 1.0f, 1);
  bad->AddQuads(FacingQuad({0, 0, 0}, 2.0f), drawer);
  later->AddQuads(FacingQuad({0, 0, 0}, 1.0f), drawer);
  ASSERT_TRUE(drawer.CreateBuffers(&engine) && drawer.Fill());
  engine.Clear();
  EXPECT_FALSE(drawer.Draw(&renderer, &engine));
  EXPECT_TRUE(engine.LastBuffer()->m_listDraws.empty());
  // The rasterizer state is set back on the failing path as well; otherwise whatever is drawn next
  // would inherit the billboards' culling.
  EXPECT_EQ(engine.Actions().back(), "SetRasterizerState");
}

// Ten billboards make a buffer of 60 vertices holding their quads in order; five the next frame
// reuse it. A buffer that cannot grow is never written past its end.
TEST_F(ParticleBillboardTest, BufferGrowsOnlyAndHoldsTheQuadsInOrder) {
  std::vector<std::unique_ptr<CParticleBillboard>> billboards;
  for (int i = 0; i < 10; ++i) billboards.push_back(Make({"a"}));
  for (int i = 0; i < 10; ++i)
    billboards[size_t(i)]->AddQuads(FacingQuad({float(i), 0, 0}), drawer);
  // Making the billboards recorded texture calls, which are not part of this comparison.
  engine.Clear();
  ASSERT_TRUE(drawer.CreateBuffers(&engine));
  ASSERT_TRUE(drawer.Fill());
  EXPECT_EQ(engine.Actions(),
            (Calls{"CreateVertexBuffer", "VertexBuffer.CreateDynamic(60,1,2,3,4,5,6,7,8,9,10,1)",
                   "VertexBuffer.Lock", "VertexBuffer.Unlock"}));
  const std::vector<uint8_t>& bytes = engine.LastBuffer()->m_bytes;
  ASSERT_EQ(bytes.size(), 60 * sizeof(ModelVertex));
  for (size_t k = 0; k < 10; ++k)
    EXPECT_EQ(std::memcmp(bytes.data() + k * 6 * sizeof(ModelVertex),
                          billboards[k]->GetVertices().data(), 6 * sizeof(ModelVertex)),
              0)
        << "billboard " << k;

  drawer.Clear();
  for (int i = 0; i < 5; ++i) billboards[size_t(i)]->AddQuads(FacingQuad({0, 0, 0}), drawer);
  engine.Clear();
  ASSERT_TRUE(drawer.CreateBuffers(&engine) && drawer.Fill());
  // Five billboards need 30 vertices and the buffer holds 60, so it is filled again without being
  // created anew.
  EXPECT_EQ(engine.Actions(), (Calls{"VertexBuffer.Lock", "VertexBuffer.Unlock"}));

  for (int i = 5; i < 10; ++i) billboards[size_t(i)]->AddQuads(FacingQuad({0, 0, 0}), drawer);
  // A billboard registered twice counts twice: 5 + 5 + 1 = 11 entries need 66 vertices, just over
  // the 60 at hand.
  billboards[0]->AddQuads(FacingQuad({0, 0, 0}), drawer);  // 11
  engine.m_failing = {"VertexBuffer.CreateDynamic"};
  engine.Clear();
  EXPECT_FALSE(drawer.CreateBuffers(&engine));
  EXPECT_FALSE(drawer.Fill());
  // With no usable buffer Draw succeeds without touching the engine, so a failed allocation costs
  // the particles and not the rest of the frame.
  EXPECT_TRUE(drawer.Draw(&renderer, &engine)) << "nothing drawn from a short buffer";
  // The failed growth is the one call recorded: the buffer object is kept and sized again, and
  // neither Fill nor Draw reaches a lock or a bind.
  EXPECT_EQ(engine.Actions(), (Calls{"VertexBuffer.CreateDynamic(66,1,2,3,4,5,6,7,8,9,10,1)"}));
}

TEST_F(ParticleBillboardTest, DeviceTexturesAreMadeOnceAndAFailureIsReported) {
  textures.Add("fx\\wide.png", 8, 2, {1, 2, 3, 4});
  // The frames are set by hand because Make expects the device textures to succeed, while here the
  // second one has to fail first.
  effect.Emitter().m_textureFrames[0] = "wide";
  effect.Emitter().m_textureFrames[1] = "a";
  CParticleBillboard billboard;
  billboard.SetTextureManager(&textures);
  ASSERT_TRUE(billboard.Setup(*effect.effect, 0));
  // The two pictures differ in size so that the failure hits the second, after the 8 x 2 texture
  // has been obtained.
  engine.m_failing = {"TextureCache.Get(2,2,1)"};
  EXPECT_FALSE(billboard.CreateDeviceObjects(&engine));
  EXPECT_NE(Reported().find("(2 x 2)"), std::string::npos);

  engine.m_failing.clear();
  engine.Clear();
  ASSERT_TRUE(billboard.CreateDeviceObjects(&engine));
  // The retry releases the 8 x 2 texture left from the failed attempt and then asks for both again
  // in frame order.
  EXPECT_EQ(engine.Actions(),
            (Calls{"Texture.Release", "TextureCache.Get(8,2,1)", "TextureCache.Get(2,2,1)"}))
      << "a partial set starts over";
  engine.Clear();
  EXPECT_TRUE(billboard.CreateDeviceObjects(&engine));
  // With the full set in place a further call does nothing, so it may be repeated freely.
  EXPECT_TRUE(engine.Actions().empty());

  // The effect has one emitter, so index 1 is just past the end; it is refused like -1.
  EXPECT_FALSE(billboard.Setup(*effect.effect, 1));
  EXPECT_FALSE(billboard.Setup(*effect.effect, -1));
}

TEST_F(ParticleBillboardTest, OutlineIsTheQuadsFourEdgesInWhite) {
  auto billboard = Make({"a"});
  billboard->AddQuads(FacingQuad({0, 0, 0}), drawer);
  // Starts with one line in the list to show that DrawOutline appends: 1 + 4 = 5, with the edges
  // from index 1 on.
  std::vector<murlengine::CLine> lines(1);
  EXPECT_TRUE(billboard->DrawOutline(lines));
  ASSERT_EQ(lines.size(), 5u);
  // Top, left, right and bottom; the diagonal shared by the two triangles is left out.
  const float want[4][2][2] = {
      {{-1, 1}, {1, 1}}, {{-1, 1}, {-1, -1}}, {{1, 1}, {1, -1}}, {{-1, -1}, {1, -1}}};
  for (int i = 0; i < 4; ++i)
    for (int end = 0; end < 2; ++end) {
      const murlengine::CPoint& p = lines[size_t(i) + 1].m_points[end];
      EXPECT_EQ(p.x, want[i][end][0]) << "edge " << i;
      EXPECT_EQ(p.y, want[i][end][1]) << "edge " << i;
      EXPECT_EQ(p.color, 0xFFFFFFFFu);
    }
}

/* ===== texture frames from a folder ===== */

class ParticleTextureFolderTest : public omrtest::TextureFolderTest {};

// Each entry is looked for as ".bmp", ".tga", then ".png"; an entry found under none is
// reported and left out, and the later frames move up.
TEST_F(ParticleTextureFolderTest, EachFrameTriesTheThreeExtensions) {
  WritePicture("fx\\fire.bmp", 2, 2);
  WritePicture("fx\\fire_01.png", 2, 2, true);
  omrtest::RecordingTextureManager recording;
  recording.SetResourceManager(m_resources.get());
  EffectPtr effect;
  effect.Emitter().m_textureFrames[0] = "fire";
  effect.Emitter().m_textureFrames[1] = "smoke";
  // Entry 2 stays empty. It is passed over without a lookup and does not end the list, so entry 3
  // is still loaded.
  effect.Emitter().m_textureFrames[3] = "fire_01";
  CParticleBillboard billboard;
  billboard.SetTextureManager(&recording);
  // Setup succeeds although "smoke" is missing; the loss shows in the count and in the report.
  ASSERT_TRUE(billboard.Setup(*effect.effect, 0));
  EXPECT_EQ(billboard.GetTextureCount(), 2u);
  // A search ends at the first extension found: "fire" takes one lookup, while "fire_01", a png,
  // takes three.
  EXPECT_EQ(recording.m_asked,
            (Calls{"fx\\fire.bmp (warn)", "fx\\smoke.bmp (warn)", "fx\\smoke.tga (warn)",
                   "fx\\smoke.png (warn)", "fx\\fire_01.bmp (warn)", "fx\\fire_01.tga (warn)",
                   "fx\\fire_01.png (warn)"}));
  // The report names the entry without an extension and with a forward slash, unlike the paths
  // asked for.
  EXPECT_NE(
      Reported().find("パーティクルビルボードテクスチャ\n【 fx/smoke 】\nの読み込みに失敗しました"),
      std::string::npos);
}

}  // namespace
