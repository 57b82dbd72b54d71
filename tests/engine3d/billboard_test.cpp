// Billboards on a recording engine over a folder of pictures: the frame names a load asks for,
// a missing frame, the device objects, the four vertices and the view depth an update writes,
// and what a draw binds for pictures with and without alpha.
#include "engine3d/render/billboard.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine3d/render/renderer.h"
#include "engine3d/render/write_vertex.h"
#include "support/engine3d/draw_capture_engine.h"
#include "support/engine3d/recording_texture_manager.h"
#include "support/engine3d/texture_folder.h"

namespace {

using murlengine::CBillboard;
using murlengine::ModelVertex;
using Calls = std::vector<std::string>;
using Corners = std::array<math::Vector3, 4>;
using TexCoords = std::array<std::pair<float, float>, 4>;

// Vertex order of a triangle strip: top left, top right, bottom left, bottom right. Triangles
// 0-1-2 and 1-2-3 share the edge from 1 to 2. Entry k here belongs to entry k of kCorners, so
// reorder both or neither.
constexpr TexCoords kTexCoords = {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
// x counts along the camera's right axis and y along its up axis. z does not move the corner; it
// ends up in uv2[0] of the vertex.
const Corners kCorners = {{{-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, -1, 0}}};

// Counted objects of a test: released when the test ends.
struct BillboardPtr {
  // Takes over the reference that new hands out, so no AddRef belongs here.
  explicit BillboardPtr(CBillboard* b) : billboard(b) {}
  // Runs when the test body ends, before the fixture's engine and texture manager are destroyed. A
  // BillboardPtr must not be copied, as the copy would release the same reference again.
  ~BillboardPtr() { billboard->Release(); }
  CBillboard* operator->() const { return billboard; }
  CBillboard* billboard;
};

class BillboardTest : public omrtest::TextureFolderTest {
 protected:
  void SetUp() override {
    TextureFolderTest::SetUp();
    auto textures = std::make_unique<omrtest::RecordingTextureManager>();
    textures->SetResourceManager(m_resources.get());
    // Taken before the move below, which leaves textures null. After it the resource manager owns
    // the object and m_textures only borrows it.
    m_textures = textures.get();
    m_resources->SetGameTextureManager(std::move(textures));
    renderer.GetRenderConfig().m_renderLevel = 2;
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on without the
    // shader.
    ASSERT_TRUE(renderer.CreateShader(&engine));
    // Drops the calls recorded while the shader was made, so that the Actions() of a test start
    // empty.
    engine.Clear();
  }

  // A billboard loaded from its frames in the folder "a" (pictures with alpha) or "o" (without),
  // with its device objects.
  CBillboard* Ready(int32_t frames, bool alpha) {
    // Frame 0 has no number in its file name and later frames do: Ready(2, true) writes a\a.png
    // and a\a[1].png.
    const std::string name = alpha ? "a" : "o";
    for (int32_t i = 0; i < frames; ++i)
      WritePicture(name + "\\" + name + (i == 0 ? "" : "[" + std::to_string(i) + "]") + ".png", 4,
                   2, alpha);
    // Carries one reference, which the caller has to release, usually by wrapping the result in a
    // BillboardPtr.
    auto* billboard = new CBillboard(m_textures);
    // EXPECT and not ASSERT, because gtest's fatal macros need a function that returns void.
    EXPECT_TRUE(billboard->Load(name, frames));
    EXPECT_TRUE(billboard->CreateDeviceObjects(&engine));
    // Forgets the creation calls only; the count of live objects still includes what was created
    // here.
    engine.Clear();
    return billboard;
  }

  omrtest::RecordingTextureManager* m_textures = nullptr;
  omrtest::DrawCaptureEngine engine;
  murlengine::CRenderer renderer;
  // The identity, so view space equals world space until a test changes its own copy.
  math::Matrix4 m_view = [] {
    math::Matrix4 m;
    return math::MatrixIdentity(m);
  }();
};

TEST_F(BillboardTest, FramesLieInTheFolderNamedAfterIt) {
  for (const char* name :
       {"effect\\spark\\spark.png", "effect\\spark\\spark[1].png", "effect\\spark\\spark[2].png"})
    WritePicture(name, 4, 4, true);
  BillboardPtr billboard(new CBillboard(m_textures));
  ASSERT_TRUE(billboard->Load("effect\\spark", 3));
  // The last folder of the name is repeated as the file name, and the frames are asked for in
  // ascending order.
  EXPECT_EQ(m_textures->m_asked,
            (Calls{"effect\\spark\\spark.png (warn)", "effect\\spark\\spark[1].png (warn)",
                   "effect\\spark\\spark[2].png (warn)"}));
  EXPECT_TRUE(billboard->Matches("effect\\spark", 3));
  // The name is compared with case, and the frame count has to agree as well.
  EXPECT_FALSE(billboard->Matches("effect\\Spark", 3));
  EXPECT_FALSE(billboard->Matches("effect\\spark", 2));

  ASSERT_TRUE(billboard->CreateDeviceObjects(&engine));
  // One texture per frame, then a single vertex buffer that the frames share.
  EXPECT_EQ(engine.Actions(),
            (Calls{"TextureCache.Get(4,4,1)", "TextureCache.Get(4,4,1)", "TextureCache.Get(4,4,1)",
                   "CreateVertexBuffer", "VertexBuffer.CreateDynamic(4,1,2,3,4,5,6,7,8,9,10,1)"}));
  EXPECT_TRUE(billboard->IsCreated());
}

TEST_F(BillboardTest, MissingFrameFailsTheLoadKeepingTheFramesBeforeIt) {
  WritePicture("smoke\\smoke.png", 4, 4);
  BillboardPtr billboard(new CBillboard(m_textures));
  // Only frame 0 was written, so the second lookup is the one that fails.
  EXPECT_FALSE(billboard->Load("smoke", 2));
  EXPECT_EQ(m_textures->m_asked, (Calls{"smoke\\smoke.png (warn)", "smoke\\smoke[1].png (warn)"}));
  ASSERT_TRUE(billboard->CreateDeviceObjects(&engine));
  EXPECT_EQ(engine.Actions().front(), "TextureCache.Get(4,4,1)") << "the first frame is kept";

  // Frame 1 is inside the count but has no picture: the draw fails.
  ASSERT_TRUE(billboard->Update(1, m_view, {0, 1, 0}, {1, 0, 0}));
  EXPECT_FALSE(billboard->Draw(4, &renderer, &engine));

  BillboardPtr none(new CBillboard(m_textures));
  // Empties the log of the load above, so that the check below sees only what a load of zero
  // frames asks for: nothing.
  m_textures->m_asked.clear();
  EXPECT_TRUE(none->Load("smoke", 0));
  EXPECT_TRUE(m_textures->m_asked.empty());
  BillboardPtr noManager(new CBillboard(nullptr));
  EXPECT_FALSE(noManager->Load("smoke", 1));
}

TEST_F(BillboardTest, TextureThatCannotBeMadeIsReportedWithItsSize) {
  // Width and height differ, so a message that swapped them would not match.
  WritePicture("fx\\fx.png", 8, 2);
  BillboardPtr billboard(new CBillboard(m_textures));
  ASSERT_TRUE(billboard->Load("fx", 1));
  engine.m_failing = {"TextureCache.Get"};
  EXPECT_FALSE(billboard->CreateDeviceObjects(&engine));
  EXPECT_FALSE(billboard->IsCreated());
  EXPECT_EQ(Reported(),
            "テクスチャの生成に失敗しました\nピクセル尺寸 = (8 x 2)\n"
            "ビデオカードメモリが足りないか、ビデオカードがこの尺寸のテクスチャに\n"
            "対応していない可能性があります\n");
}

TEST_F(BillboardTest, UpdateBeforeTheDeviceObjectsChangesNothing) {
  WritePicture("fx\\fx.png", 4, 2);
  BillboardPtr billboard(new CBillboard(m_textures));
  ASSERT_TRUE(billboard->Load("fx", 1));
  // Success here means there was nothing to do: the frame stays at -1 and no buffer is locked. The
  // draw below succeeds in the same way without touching the engine.
  EXPECT_TRUE(billboard->Update(0, m_view, {0, 1, 0}, {1, 0, 0}));
  EXPECT_EQ(billboard->GetFrame(), -1);
  EXPECT_TRUE(engine.Actions().empty());
  EXPECT_TRUE(billboard->Draw(4, &renderer, &engine));
  EXPECT_TRUE(engine.Actions().empty());
}

TEST_F(BillboardTest, UpdateWritesTheFourCornersAlongTheCameraAxes) {
  BillboardPtr billboard(Ready(1, true));
  // Uneven corners with different z values, so that a mixed-up axis, sign or vertex shows in the
  // result.
  const Corners corners = {{{-1, 2, 0.5f}, {3, 2, 0.25f}, {-1, -2, 0}, {3, -2, 1}}};
  const TexCoords tex = {{{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}, {0.7f, 0.8f}}};
  billboard->SetPlacement({10, 20, 30}, corners, tex, 1.0f, 0.0f);
  // Right is (0, 0, 2), up (0, 3, 0): the normal up x right is (6, 0, 0), not normalised.
  ASSERT_TRUE(billboard->Update(0, m_view, {0, 3, 0}, {0, 0, 2}));
  EXPECT_EQ(engine.Actions(), (Calls{"VertexBuffer.Lock", "VertexBuffer.Unlock"}));
  const auto* out = reinterpret_cast<const ModelVertex*>(engine.LastBuffer()->m_bytes.data());
  for (size_t k = 0; k < 4; ++k) {
    // Zeroed first because memcmp below looks at the whole struct: a field not set here is
    // expected to be zero in the buffer too.
    ModelVertex want{};
    want.position[0] = 10;
    // Position = placement + x * right + y * up. Corner 1 is (3, 2), which gives y = 20 + 3 * 2 =
    // 26 and z = 30 + 2 * 3 = 36, while x stays 10.
    want.position[1] = 20 + 3 * corners[k].y;
    want.position[2] = 30 + 2 * corners[k].x;
    want.normal[0] = 6;
    want.colour0 = want.colour1 = 0xFFFFFFFFu;
    want.uv1[0] = tex[k].first;
    want.uv1[1] = tex[k].second;
    want.uv2[0] = corners[k].z;
    EXPECT_EQ(std::memcmp(&out[k], &want, sizeof want), 0) << "vertex " << k;
  }
}

// The depth is the position's view z, divided by the view w when that is neither 0 nor 1.
TEST_F(BillboardTest, DepthIsTheViewZ) {
  BillboardPtr billboard(Ready(1, true));
  billboard->SetPlacement({1, 2, 3}, kCorners, kTexCoords, 1.0f, 0.0f);
  const struct {
    float w;  // the view's last column entry of the last row
    float depth;
  } cases[] = {{1, 8}, {0, 8}, {2, 4}};
  for (const auto& c : cases) {
    math::Matrix4 view = m_view;
    // Translation sits in the last row, so the placement's z of 3 becomes 3 + 5 = 8. With w = 2
    // the depth is 8 / 2 = 4; with w = 0 the division is skipped and 8 remains.
    view.m[3][2] = 5;
    view.m[3][3] = c.w;
    ASSERT_TRUE(billboard->Update(0, view, {0, 1, 0}, {1, 0, 0}));
    EXPECT_EQ(billboard->GetDepth(), c.depth) << c.w;
  }
  EXPECT_TRUE(billboard->IsTranslucent());
}

TEST_F(BillboardTest, FramesOutsideThePicturesDrawNothing) {
  BillboardPtr billboard(Ready(2, true));
  // The indices just below and just above the two frames. Unlike a frame inside the count without
  // a picture, which fails the draw, these succeed and draw nothing.
  for (int32_t frame : {-1, 2}) {
    ASSERT_TRUE(billboard->Update(frame, m_view, {0, 1, 0}, {1, 0, 0}));
    engine.Clear();
    EXPECT_TRUE(billboard->Draw(4, &renderer, &engine)) << frame;
    EXPECT_TRUE(engine.Actions().empty()) << frame;
    EXPECT_EQ(billboard->GetSortTexture(1), nullptr) << frame;
  }
  ASSERT_TRUE(billboard->Update(1, m_view, {0, 1, 0}, {1, 0, 0}));
  engine.Clear();
  // Frame 1 is valid at this point, so the pass number alone keeps these draws silent.
  for (int32_t pass : {0, 1, 2, 3, 5, 6}) EXPECT_TRUE(billboard->Draw(pass, &renderer, &engine));
  EXPECT_TRUE(engine.Actions().empty()) << "only the translucent pass draws";
  EXPECT_EQ(billboard->GetSortTexture(0), nullptr);
  EXPECT_NE(billboard->GetSortTexture(1), nullptr);
}

// A picture without alpha draws without blending whatever the billboard's alpha, which still
// reaches the shader; one with alpha blends and cuts the fully transparent texels.
TEST_F(BillboardTest, PicturesAlphaChoosesBlendingAndTheAlphaTest) {
  // Both lists agree up to the blend mode. The picture with alpha also switches the alpha test on
  // before the shader begins and off again after the strip is drawn.
  const struct {
    bool alpha;
    Calls calls;
  } cases[] = {
      {false,
       {"SetDepthTest(1)", "SetDepthWrite(1)", "VertexBuffer.Bind", "SetBlendMode(0)",
        "BeginModelShader", "Texture.SetToStage(0,1,0,1)", "VertexBuffer.DrawTriangleStrip"}},
      {true,
       {"SetDepthTest(1)", "SetDepthWrite(1)", "VertexBuffer.Bind", "SetBlendMode(1)",
        "SetAlphaTest(1,1)", "BeginModelShader", "Texture.SetToStage(0,1,0,1)",
        "VertexBuffer.DrawTriangleStrip", "SetAlphaTest(0,0)"}},
  };
  for (const auto& c : cases) {
    BillboardPtr billboard(Ready(1, c.alpha));
    // Alpha and grayscale get different values, so that swapping them on the way to the shader
    // would show.
    billboard->SetPlacement({}, kCorners, kTexCoords, 0.4f, 0.25f);
    ASSERT_TRUE(billboard->Update(0, m_view, {0, 1, 0}, {1, 0, 0}));
    engine.Clear();
    // Makes index 0 below the draw of this case and not of the case before.
    engine.m_draws.clear();
    ASSERT_TRUE(billboard->Draw(4, &renderer, &engine)) << c.alpha;
    EXPECT_EQ(engine.Actions(), c.calls) << c.alpha;
    ASSERT_EQ(engine.m_draws.size(), 1u);
    const omrtest::CapturedDraw& draw = engine.m_draws[0];
    EXPECT_EQ(draw.alpha, 0.4f);
    EXPECT_EQ(draw.grayscale, 0.25f);
    EXPECT_TRUE(draw.clamp);
    EXPECT_TRUE(draw.zOffset);
    // The texture reported for sorting is the very one the draw binds.
    EXPECT_EQ(draw.texture, billboard->GetSortTexture(1));
    // Multiplying by 1 and adding 0 leaves the picture's colours as they are.
    EXPECT_EQ(draw.mul, (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(draw.add, (std::array<float, 4>{0, 0, 0, 0}));
  }
}

// A failed draw still turns the alpha test off.
TEST_F(BillboardTest, FailedDrawTurnsTheAlphaTestOff) {
  BillboardPtr billboard(Ready(1, true));
  ASSERT_TRUE(billboard->Update(0, m_view, {0, 1, 0}, {1, 0, 0}));
  engine.Clear();
  // Set after Ready and Update, so that everything up to the strip itself succeeds.
  engine.m_failing = {"VertexBuffer.DrawTriangleStrip"};
  EXPECT_FALSE(billboard->Draw(4, &renderer, &engine));
  // Left on, the alpha test would carry over into whatever is drawn next.
  EXPECT_EQ(engine.Actions().back(), "SetAlphaTest(0,0)");
}

TEST_F(BillboardTest, ClearGivesEverythingBack) {
  // Counted before the billboard exists, so the checks below measure only what it adds and gives
  // back.
  const int live = engine.m_liveObjects;
  // A plain pointer, because the test drops the last reference itself at the end; a BillboardPtr
  // would release it once more.
  CBillboard* billboard = Ready(2, true);
  EXPECT_EQ(engine.m_liveObjects, live + 3) << "two textures and the buffer";
  ASSERT_TRUE(billboard->Update(1, m_view, {0, 1, 0}, {1, 0, 0}));
  billboard->Clear();
  EXPECT_EQ(engine.m_liveObjects, live);
  EXPECT_EQ(billboard->GetFrame(), -1);
  EXPECT_EQ(billboard->GetFrameCount(), 0);
  EXPECT_FALSE(billboard->IsCreated());
  // Clear also forgets the name and the frame count.
  EXPECT_TRUE(billboard->Matches("", 0));
  // The count goes from 1 to 2. Release returns what is left, first 1 and then 0, after which the
  // pointer must not be used.
  billboard->AddRef();
  EXPECT_EQ(billboard->Release(), 1);
  EXPECT_EQ(billboard->Release(), 0);
}

}  // namespace
