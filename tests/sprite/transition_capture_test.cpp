// Every transition type drawn by the real graph engine over the host's OpenGL device (Mesa's
// software rasteriser headless) between two distinct scenes: at progress 0 the capture is the old
// scene and at 1 the new one, and the plain cross fade blends black into white by its alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics_components.h"
#include "graphics/surface.h"
#include "sprite/view_transition.h"
#include "support/gl_engine_window.h"
#include "support/graph_engine_frame.h"
#include "support/required_deps.h"

namespace {

constexpr int32_t kW = 256, kH = 128;

using Rgb = std::array<uint8_t, 3>;
using Picture = Rgb (*)(int32_t x, int32_t y);

// Two scenes that differ at every pixel (blue 40 against 220) and vary along both axes, so that
// a shifted, flipped or wrong scene shows.
Rgb OldScene(int32_t x, int32_t y) { return {uint8_t(x * 3), uint8_t(y * 5), 40}; }
Rgb NewScene(int32_t x, int32_t y) { return {uint8_t(255 - x), uint8_t((x ^ y) * 2), 220}; }
Rgb Black(int32_t, int32_t) { return {0, 0, 0}; }
Rgb White(int32_t, int32_t) { return {255, 255, 255}; }

// The listener that draws one transition frame: each scene's picture into its target through a
// full-screen quad, then the effect onto the frame's target.
class TransitionFrame : public omrtest::FrameListener {
 public:
  bool OnDraw() override {
    m_drawn = m_transition->BeginSnapshotTarget(m_engine) && DrawPicture(m_old) &&
              m_transition->EndSnapshotTarget() && m_transition->BeginSceneTarget(m_engine) &&
              DrawPicture(m_new) && m_transition->EndSceneTarget() && m_transition->Draw(m_engine);
    return m_drawn;
  }

  bool DrawPicture(ITexture* texture) {
    return viewtrans::WriteFullScreenQuad(m_quad, 0.0f, kW, kH) &&
           texture->SetToStage(0, 0, 0, true) && viewtrans::SetUpEffectDraw(m_engine, false) &&
           m_quad.Get()->Bind() && m_quad.Get()->DrawTriangleStrip();
  }

  IGraphEngine* m_engine = nullptr;
  viewtrans::CDXTransition* m_transition = nullptr;
  ITexture* m_old = nullptr;
  ITexture* m_new = nullptr;
  viewtrans::CVertexBuffer m_quad;
  bool m_drawn = false;
};

class TransitionCaptureTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(graph::CreateGraph());  // textures are made from surfaces through it
    m_gl = std::make_unique<omrtest::GlEngineWindow>("transitions", kW, kH);
    m_engine = m_gl->m_engine;
    if (!m_engine) return;
    m_frame.m_engine = m_engine;
    ASSERT_TRUE(m_frame.m_quad.Create(m_engine, 4));
    ASSERT_TRUE(m_engine->AddListener(&m_frame));
  }
  void TearDown() override {
    m_frame.m_quad.Release();
    for (auto& [picture, texture] : m_textures)
      if (texture) texture->Release();
    for (ISurface* s : m_surfaces) s->Release();
    if (m_engine) m_engine->RemoveListener(&m_frame);
    m_gl.reset();
    graph::DeleteGraph();
  }

  // The texture of a picture, made once; its surface and reference live until the test ends, so
  // the engine's cache never hands a stale texture to a new surface at the same address.
  ITexture* Texture(Picture picture) {
    ITexture*& texture = m_textures[picture];
    if (texture) return texture;
    ISurface* surface =
        surfacefactory::CSurface::Create(kW, kH, surfacefactory::SurfaceKind::kPixelAndAlpha);
    for (int32_t y = 0; y < kH; ++y) {
      for (int32_t x = 0; x < kW; ++x) {
        const Rgb rgb = picture(x, y);
        uint8_t* p = surface->GetPixelAddress(x, y);
        p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2], p[3] = 255;
      }
    }
    m_surfaces.push_back(surface);
    texture = m_engine->GetCachedTexture(surface, false);
    return texture;
  }

  // Runs `type` from one picture to another at a progress and captures the frame; "" on success,
  // else what failed.
  std::string Capture(int32_t type, float progress, Picture from, Picture to, ISurface* out) {
    viewtrans::CDXTransition* t = new viewtrans::CDXTransition;
    std::string failure;
    m_frame.m_transition = t;
    m_frame.m_old = Texture(from);
    m_frame.m_new = Texture(to);
    if (!m_frame.m_old || !m_frame.m_new)
      failure = "no textures";
    else if (!t->Init(m_engine, kW, kH, 0))
      failure = "Init";
    else if (!t->Begin(type))
      failure = "Begin";
    if (failure.empty()) {
      t->SetProgress(progress);
      if (!m_engine->CaptureScreen(out) || !m_frame.m_drawn) failure = "capture";
      t->End();
    }
    t->Release();
    return failure;
  }

  std::unique_ptr<omrtest::GlEngineWindow> m_gl;
  graphengined3d11::CGraphEngine* m_engine = nullptr;
  TransitionFrame m_frame;
  std::vector<ISurface*> m_surfaces;
  std::map<Picture, ITexture*> m_textures;  // one reference each
};

// The largest channel difference between the capture and the expected picture per pixel.
int WorstDifference(ISurface* capture, const std::function<Rgb(int32_t, int32_t)>& expected,
                    std::string* where) {
  int worst = 0;
  for (int32_t y = 0; y < kH; ++y) {
    for (int32_t x = 0; x < kW; ++x) {
      const uint8_t* p = capture->GetPixelAddress(x, y);
      const Rgb e = expected(x, y);
      for (int c = 0; c < 3; ++c) {
        const int d = std::abs(int(p[c]) - int(e[c]));
        if (d > worst) {
          worst = d;
          *where = std::to_string(x) + ", " + std::to_string(y);
        }
      }
    }
  }
  return worst;
}

TEST_F(TransitionCaptureTest, EveryTypeShowsTheOldSceneAtZeroAndTheNewAtOne) {
  if (!m_engine) OMR_SKIP_OR_FAIL_FOR_WANT_OF(omrtest::kNoGlDevice);
  ISurface* capture =
      surfacefactory::CSurface::Create(kW, kH, surfacefactory::SurfaceKind::kPixelAndAlpha);
  int checked = 0;
  for (int32_t type = 1; type <= 60; ++type) {
    if (type == 53) continue;
    for (float progress : {0.0f, 1.0f}) {
      SCOPED_TRACE("type " + std::to_string(type) + " at " + std::to_string(progress));
      const std::string failure = Capture(type, progress, OldScene, NewScene, capture);
      ASSERT_EQ(failure, "");
      // At 0 the blinds already show the new scene through strip 14, one pixel wide at 0: in
      // row 0 (type 7), column 0 (type 8) or both (type 9).
      auto expected = [&](int32_t x, int32_t y) {
        const bool strip =
            (y == 0 && (type == 7 || type == 9)) || (x == 0 && (type == 8 || type == 9));
        return progress == 1.0f || strip ? NewScene(x, y) : OldScene(x, y);
      };
      std::string where;
      EXPECT_LE(WorstDifference(capture, expected, &where), 1) << "at " << where;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 2 * 59);
  capture->Release();
}

TEST_F(TransitionCaptureTest, PlainFadeBlendsBlackIntoWhiteByItsClampedAlpha) {
  if (!m_engine) OMR_SKIP_OR_FAIL_FOR_WANT_OF(omrtest::kNoGlDevice);
  ISurface* capture =
      surfacefactory::CSurface::Create(kW, kH, surfacefactory::SurfaceKind::kPixelAndAlpha);
  struct Case {
    float progress;
    int grey;
  };
  for (Case c : {Case{0.5f, 127}, Case{-0.5f, 0}, Case{1.5f, 255}}) {
    SCOPED_TRACE(c.progress);
    ASSERT_EQ(Capture(1, c.progress, Black, White, capture), "");
    const uint8_t g = uint8_t(c.grey);
    std::string where;
    EXPECT_LE(WorstDifference(
                  capture,
                  [&](int32_t, int32_t) {
                    return Rgb{g, g, g};
                  },
                  &where),
              1)
        << "at " << where;
  }
  capture->Release();
}

}  // namespace
