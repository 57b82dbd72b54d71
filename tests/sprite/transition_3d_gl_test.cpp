// The zoom, star, rotation and explosion effects on the real graph engine over the host's OpenGL
// device (Mesa's software rasteriser headless): with distinct old and new scenes, the presented
// picture is the old scene at progress 0 and the new one at progress 1.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "graphics/graph_engine/graph_engine.h"
#include "graphics/graph_engine/graph_engine_shader_resources.h"
#include "platform/host/host_services.h"
#include "platform/random.h"
#include "sprite/view_transition.h"
#include "support/graph_engine_frame.h"

namespace {

constexpr int32_t kW = 256, kH = 192;
constexpr uint32_t kOld = 0xFF2040C0, kNew = 0xFFC08020;  // ARGB

// A real engine on a GL window with one transition that draws every frame: both scene targets
// cleared to their colours, then the effect onto the back buffer.
class GlTransitionRig : public IDXPlugin {
 public:
  GlTransitionRig() {
    graphengined3d11::RegisterBuiltInShaderResources();
    m_host = platform::CreateSDLHostServices();
    m_window = m_host->windows->CreateMainWindow();
    if (!m_window->Create({"transitions", kW, kH})) return;
    m_gpu = std::move(m_host->gpu);
    m_engine = new graphengined3d11::CGraphEngine(kW, kH, kW, kH, m_window.get(), m_gpu.get(),
                                                  nullptr, false);
    if (!m_engine->Initialize()) {
      m_engine->Release();
      m_engine = nullptr;
      return;
    }
    m_engine->AddListener(this);
  }
  ~GlTransitionRig() {
    if (m_transition) m_transition->Release();
    if (m_engine) {
      m_engine->RemoveListener(this);
      m_engine->Release();
    }
  }

  int AddRef() override { return 1; }
  int Release() override { return 1; }
  bool OnBeginFrame() override { return true; }
  bool OnDetach() override { return true; }
  bool IsDrawing() override { return true; }
  bool OnDraw() override {
    auto* t = m_transition;
    const bool drawn = t->BeginSnapshotTarget(m_engine) && m_engine->ClearAll(kOld, 1.0f) &&
                       t->EndSnapshotTarget() && t->BeginSceneTarget(m_engine) &&
                       m_engine->ClearAll(kNew, 1.0f) && t->EndSceneTarget() &&
                       m_engine->SetBackBufferTarget() && t->Draw(m_engine);
    m_drawn = m_drawn && drawn;
    return true;
  }

  // The picture of one frame of `type` at `progress`.
  bool Capture(int32_t type, float progress, std::vector<uint8_t>* pixels) {
    if (m_transition) m_transition->Release();
    m_transition = new viewtrans::CDXTransition;
    if (!m_transition->Init(m_engine, kW, kH, 0) || !m_transition->Begin(type)) return false;
    m_transition->SetProgress(progress);
    m_drawn = true;
    bool presented = false;
    [&] {
      ASSERT_NO_FATAL_FAILURE(omrtest::PresentListenersFrame(m_engine));
      presented = true;
    }();
    pixels->assign(size_t(kW) * kH * 4, 0);
    return presented && m_drawn && m_gpu->ReadBackBuffer(pixels->data(), kW * 4);
  }

  std::unique_ptr<platform::HostServices> m_host;
  std::unique_ptr<platform::Window> m_window;
  std::unique_ptr<platform::GpuDevice> m_gpu;
  graphengined3d11::CGraphEngine* m_engine = nullptr;
  viewtrans::CDXTransition* m_transition = nullptr;
  bool m_drawn = true;
};

// How many pixels differ from the ARGB colour by more than 1 in a channel; the first is named.
size_t Mismatches(const std::vector<uint8_t>& pixels, uint32_t argb, std::string* first) {
  const std::array<int, 3> rgb = {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF),
                                  int(argb & 0xFF)};
  size_t count = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) {
    bool off = false;
    for (size_t c = 0; c < 3; ++c) off = off || std::abs(int(pixels[i + c]) - rgb[c]) > 1;
    if (off && count++ == 0)
      *first = "pixel " + std::to_string(i / 4 % kW) + "," + std::to_string(i / 4 / kW) + " " +
               omrtest::PixelHex(&pixels[i]);
  }
  return count;
}

TEST(Transition3DGlTest, EachEffectShowsTheOldSceneAtZeroAndTheNewOneAtOne) {
  GlTransitionRig rig;
  if (!rig.m_engine) GTEST_SKIP() << "no OpenGL device here";
  for (int32_t type : {14, 15, 16, 17, 20, 21, 22, 23, 25, 26, 28, 29, 34, 48}) {
    for (float p : {0.0f, 1.0f}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " p " << p);
      math::GlobalRand15().Seed(1);  // one explosion pattern whatever ran before
      std::vector<uint8_t> pixels;
      ASSERT_TRUE(rig.Capture(type, p, &pixels));
      std::string first;
      const size_t wrong = Mismatches(pixels, p == 0.0f ? kOld : kNew, &first);
      if (type == 34 && p == 0.0f) {
        /*
         * Neighbouring pieces split their shared edges at different points, so a piece's corner
         * lies on its neighbour's edge only to float precision: a pixel centre on such a seam
         * may fall between both and show the new scene. Only those may differ.
         */
        std::string unused;
        EXPECT_LE(wrong, 16u) << first;
        EXPECT_EQ(Mismatches(pixels, kOld, &unused) + Mismatches(pixels, kNew, &unused),
                  size_t(kW) * kH);
      } else {
        EXPECT_EQ(wrong, 0u) << first;
      }
    }
  }
}

}  // namespace
