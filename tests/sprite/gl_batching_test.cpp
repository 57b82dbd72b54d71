// The scene renderer on the real graph engine over the host's OpenGL device (Mesa's software
// rasteriser headless): equal sprites batch into one draw, and the captured frame matches the
// CPU composition of the same sprites, batched or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "graphics/graph_engine/graph_engine.h"
#include "graphics/graph_engine/graph_engine_shader_resources.h"
#include "graphics/surface.h"
#include "platform/host/host_services.h"
#include "sprite/counting_gpu_device.h"
#include "sprite/sprite_rig.h"
#include "support/required_deps.h"
#include "support/zpk_writer.h"

namespace {

constexpr int32_t kW = 24, kH = 16;  // the CG

// The sprite rig whose main system answers a real graph engine on a counting GL device.
class GlSpriteRig : public omrtest::SpriteRig {
 public:
  GlSpriteRig() {
    graphengined3d11::RegisterBuiltInShaderResources();
    m_host = platform::CreateSDLHostServices();
    m_window = m_host->windows->CreateMainWindow();
    if (!m_window->Create({"sprites", 1024, 768})) return;
    m_gpu = std::make_unique<omrtest::CountingGpuDevice>(std::move(m_host->gpu));
    m_real = new graphengined3d11::CGraphEngine(1024, 768, 1024, 768, m_window.get(), m_gpu.get(),
                                                nullptr, false);
    if (!m_real->Initialize()) {
      m_real->Release();
      m_real = nullptr;
    }
  }
  ~GlSpriteRig() override {
    tarvolin::DeleteTeskEngine();  // its listener goes before the engine
    if (m_real) m_real->Release();
  }
  void* GetInterface(const GUID& guid) override {
    if (guid == kGuidGraphEngine) {
      if (!m_real) return nullptr;
      m_real->AddRef();
      return static_cast<IGraphEngine*>(m_real);
    }
    return SpriteRig::GetInterface(guid);
  }

  std::unique_ptr<platform::HostServices> m_host;
  std::unique_ptr<platform::Window> m_window;
  std::unique_ptr<omrtest::CountingGpuDevice> m_gpu;
  graphengined3d11::CGraphEngine* m_real = nullptr;
};

// The CG's RGBA: a gradient whose right half is half transparent.
std::vector<uint8_t> Picture() {
  std::vector<uint8_t> rgba;
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x)
      rgba.insert(rgba.end(), {uint8_t(x * 10), uint8_t(y * 15), uint8_t(200 - x * 5),
                               uint8_t(x < 12 ? 255 : 128)});
  return rgba;
}

TEST(GlBatchingTest, EqualSpritesDrawInOneCallAndCaptureTheCpuComposition) {
  GlSpriteRig rig;
  if (!rig.m_real) OMR_SKIP_OR_FAIL_FOR_WANT_OF(omrtest::kNoGlDevice);
  omrtest::ZpkWriter archive;
  const std::vector<uint8_t> rgba = Picture();
  archive.Add("bg01.qnt", omrtest::Qnt(kW, kH, rgba));
  rig.m_cg.WriteArchive(archive);
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(rig.Engine().SetRenderMode(1));
  // Number 1 lies on top (z 1); 2 and 3 share z 0 and draw in number order, overlapping.
  struct Place {
    int32_t number, z, x, y;
  } const places[] = {{1, 1, 110, 106}, {2, 0, 100, 100}, {3, 0, 108, 104}};
  for (const Place& p : places) {
    ASSERT_TRUE(tarvolin::SetSpriteCG(p.number, "bg01"));
    tarvolin::CSprite* sprite = rig.Model().Current().Find(p.number);
    sprite->m_x = float(p.x);
    sprite->m_y = float(p.y);
    sprite->m_z = p.z;
  }

  // The CPU composition over the capture's cleared black, drawn in z, then number, order.
  std::vector<float> expected(size_t(1024) * 768 * 3, 0.0f);
  for (int i : {1, 2, 0}) {
    for (int32_t y = 0; y < kH; ++y) {
      for (int32_t x = 0; x < kW; ++x) {
        const uint8_t* s = &rgba[size_t(y * kW + x) * 4];
        float* d = &expected[(size_t(places[i].y + y) * 1024 + size_t(places[i].x + x)) * 3];
        const float a = s[3] / 255.0f;
        for (int c = 0; c < 3; ++c) d[c] = s[c] * a + d[c] * (1 - a);
      }
    }
  }

  for (bool batching : {true, false}) {
    SCOPED_TRACE(batching ? "batched" : "one draw a sprite");
    tarvolin::CDXSpriteList::SetBatching(batching);
    ASSERT_TRUE(rig.Engine().UpdateFrame());
    ISurface* capture =
        surfacefactory::CSurface::Create(1024, 768, surfacefactory::SurfaceKind::kPixelAndAlpha);
    rig.m_gpu->ResetCounts();
    ASSERT_TRUE(rig.m_real->CaptureScreen(capture));
    EXPECT_EQ(rig.m_gpu->m_draws, batching ? 1 : 3);
    EXPECT_EQ(rig.m_gpu->m_vertices, 18);  // six triangles in all
    int worst = 0;
    for (int32_t y = 90; y < 130; ++y) {
      for (int32_t x = 90; x < 140; ++x) {
        const uint8_t* p = capture->GetPixelAddress(x, y);
        const float* e = &expected[(size_t(y) * 1024 + size_t(x)) * 3];
        const int got[3] = {p[0], p[1], p[2]};
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(got[c] - int(e[c] + 0.5f)));
      }
    }
    EXPECT_LE(worst, 1);
    capture->Release();
  }
  tarvolin::CDXSpriteList::SetBatching(true);
}

}  // namespace
