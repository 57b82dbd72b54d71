// An effect text shown through the effect view on the real engine (Mesa's rasteriser headless):
// one additive billboard emitter of four red particles born over keys at frames 10 and 40, drawn
// in pass 4 into a 64 x 48 target with identity camera matrices.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine3d/core/instance.h"
#include "engine3d/core/instance_list.h"
#include "engine3d/core/resource_manager.h"
#include "engine3d/render/particles/particle_effect.h"
#include "engine3d/render/particles/particle_effect_view.h"
#include "engine3d/render/renderer.h"
#include "graphics/graph_engine/gl_capture_fixture.h"
#include "graphics/graphics_components.h"
#include "support/engine3d/effect_text.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/loose_folder_manager.h"
#include "support/engine3d/texture_fakes.h"
#include "support/message_capture.h"

namespace {

// Draws with the real renderer into the base class's capture target. Show builds, draws and reads
// back one frame, so a test can check the positions the view reports against the pixels.
class ParticleEffectViewGlTest : public omrtest::GlCaptureTest {
 protected:
  void SetUp() override {
    GlCaptureTest::SetUp();
    ForgetSpriteArchives();
    ASSERT_TRUE(surfacefactory::CreateSurfaceFactory());
    OpenCapture("effect view");
    renderer.GetRenderConfig().m_renderLevel = 2;
    renderer.GetRenderParam().m_lighting = 0;
    ASSERT_TRUE(renderer.CreateShader(engine));
    m_textures = std::make_unique<omrtest::PictureTextureManager>();
    m_textures->Add("fx\\red.tga", 2, 2, {255, 0, 0, 255});
    m_folder = std::make_unique<omrtest::LooseFolderManager>();
    m_list = std::make_unique<murlengine::CInstanceList>();
    m_list->m_asyncLoad = false;
    m_list->m_resources = m_folder->Get();
  }
  void TearDown() override {
    // The view goes first: it was built on raw pointers to the texture manager and to the folder's
    // resource manager, which are destroyed just below. It is null when a test stopped before
    // making it.
    if (m_view) m_view->Release();
    m_list.reset();
    m_folder.reset();
    m_textures.reset();
    renderer.DeleteShader();
    CloseCapture();
    ForgetSpriteArchives();
    surfacefactory::ReleaseSurfaceFactory();
    GlCaptureTest::TearDown();
  }

  // Builds the frame at t and draws pass 4 over black; the target's bytes.
  std::vector<uint8_t> Show(murlengine::CInstance& instance, float t) {
    // With identity matrices world x and y already are clip coordinates: -1 to 1 spans the target.
    math::Matrix4 identity;
    math::MatrixIdentity(identity);
    EXPECT_TRUE(m_view->BuildFrame(&instance, 1, t, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}, identity,
                                   identity, 16, engine));
    EXPECT_TRUE(engine->SetBackBufferTarget());
    EXPECT_TRUE(m_target->Begin());
    EXPECT_TRUE(engine->ClearAll(0xFF000000u, 1.0f));
    EXPECT_TRUE(m_view->Draw(4, &renderer, engine));
    EXPECT_TRUE(renderer.EndShader());
    EXPECT_TRUE(m_target->End());
    EXPECT_TRUE(m_target->CopyToSurface(m_result));
    std::vector<uint8_t> bytes;
    // At reads the surface just filled, so the pixels are copied out before the next Show replaces
    // them: 64 * 48 * 4 = 12288 bytes.
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) bytes.insert(bytes.end(), At(x, y), At(x, y) + 4);
    return bytes;
  }

  murlengine::CRenderer renderer;
  std::unique_ptr<omrtest::PictureTextureManager> m_textures;
  std::unique_ptr<omrtest::LooseFolderManager> m_folder;
  std::unique_ptr<murlengine::CInstanceList> m_list;
  murlengine::CParticleEffectView* m_view = nullptr;
};

TEST_F(ParticleEffectViewGlTest, RedParticlesWhereTheyLiveAndTheSameFrameTwice) {
  // Four births spread over the keys are (40 - 10) / 3 = 10 frames apart: 10, 20, 30 and 40. With
  // 100 frames of life the first one lasts until 110, past the frames shown here.
  const std::vector<uint8_t> text =
      omrtest::EffectText()
          .Object("火花", {"種類 = ビルボード", "ブレンドタイプ = 加算", "テクスチャ = red",
                           "個数 = 4", "子フレーム = 100", "開始尺寸 = 0.1", "終了尺寸 = 0.1",
                           "位置 = " + omrtest::PositionItem(10, -0.5f, 0, 0.5f) + ", " +
                               omrtest::PositionItem(40, 0.5f, 0, 0.5f)})
          .Vector();
  std::string path = murlengine::CResourceManager::MakeEffectPath("fx");
  for (char& c : path)
    if (c == '\\') c = '/';
  m_folder->Write(path, text);
  murlengine::CInstance& instance = *m_list->GetInstance(m_list->CreateInstance(nullptr));
  instance.m_type = 8;
  murlengine::SetErrorMainThread(std::thread::id{});
  // The result is asserted after the flush, so that a failure can quote the reported error; the
  // capture has to exist before FlushErrors.
  const bool loaded = instance.Load("fx");
  omrtest::MessageCapture boxes;
  murlengine::FlushErrors();
  ASSERT_TRUE(loaded) << boxes.LastText();
  murlengine::CParticleEffect* effect = instance.GetParticleEffect();
  ASSERT_NE(effect, nullptr);
  ASSERT_EQ(effect->GetEmitterCount(), 1u);

  m_view = new murlengine::CParticleEffectView(m_textures.get(), m_folder->Get());
  ASSERT_TRUE(m_view->Build(effect, "fx", nullptr));
  ASSERT_EQ(m_view->GetParticleCount(), 4u);
  ASSERT_TRUE(m_view->CreateDeviceObjects(engine));

  const std::vector<uint8_t> at20 = Show(instance, 20);
  ASSERT_EQ(m_view->GetDrawer().GetBillboards().size(), 2u) << "born at 10 and 20";
  for (size_t n = 0; n < 2; ++n) {
    const math::Vector3 p = m_view->GetParticle(n).GetWorldPosition();
    // Clip coordinates to pixels: x = -0.5 gives 0.25 * 64 = 16. Rows count downwards while clip y
    // points up, hence 1 - p.y; y = 0 gives row 24.
    const int32_t x = int32_t((p.x + 1.0f) * 0.5f * float(kWidth));
    const int32_t y = int32_t((1.0f - p.y) * 0.5f * float(kHeight));
    ExpectNear(x, y, {255, 0, 0}, n == 0 ? "first particle" : "second particle");
  }
  ExpectNear(60, 4, {0, 0, 0}, "away from the particles");

  const std::vector<uint8_t> at5 = Show(instance, 5);
  std::vector<uint8_t> black;
  // At still holds frame 5 from the last Show. Alpha is left out because the clear colour sets it
  // to full.
  for (int32_t n = 0; n < kWidth * kHeight; ++n) {
    const uint8_t* p = At(n % kWidth, n / kWidth);
    if (p[0] || p[1] || p[2]) black.push_back(1);
  }
  EXPECT_TRUE(black.empty()) << "nothing lives before frame 10";

  // By frame 40 all four are born. Going back must give the same bytes, so the picture may depend
  // on the frame shown but not on the frames built before it.
  Show(instance, 40);
  EXPECT_EQ(Show(instance, 20), at20) << "frame 20 again after 40";
}

}  // namespace
