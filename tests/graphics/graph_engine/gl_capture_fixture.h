// The shader captures' common fixture: a real engine on Mesa's rasteriser drawing into a
// view-sized render texture that is read back, texture makers and the ±1 pixel checks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

#include "graphics/graph_engine/graph_engine_fixture.h"
#include "support/gl_engine_window.h"

namespace omrtest {

// Transformed vertices (codes 0, 4, 6): x, y, z, rhw in pixels; colour bytes red, green, blue,
// alpha; u, v.
struct TransformedVertex {
  float x, y, z, rhw;
  uint8_t color[4];
  float u, v;
};
static_assert(sizeof(TransformedVertex) == 28);

// Model vertices with every element of codes 1-10: position, normal, tangent, two colours,
// three coordinate pairs, blend indices and weights. The colours start white, which leaves the
// texture and the lapping layer's own alpha as they are.
struct ModelVertex {
  float position[3], normal[3], tangent[3];
  uint8_t color0[4] = {255, 255, 255, 255}, color1[4] = {255, 255, 255, 255};
  float uv0[2], uv1[2], uv2[2];
  uint8_t indices[4];
  float weights[4];
};
static_assert(sizeof(ModelVertex) == 88);

// The graph object lives for the test; a derived fixture registers what its programs need, then
// opens the capture. TearDown closes the capture before the graph goes.
class GlCaptureTest : public ::testing::Test {
 protected:
  static constexpr int32_t kWidth = 64, kHeight = 48;
  using PixelBytes = std::array<uint8_t, 4>;  // red, green, blue, alpha

  void SetUp() override { graph::CreateGraph(); }
  void TearDown() override {
    CloseCapture();
    graph::DeleteGraph();
  }

  // The engine window (with the built-in shader resources registered), the target and the
  // surface it is read into.
  void OpenCapture(const char* title) {
    m_gl = std::make_unique<GlEngineWindow>(title, kWidth, kHeight);
    engine = m_gl->m_engine;
    ASSERT_NE(engine, nullptr) << "no GL engine window";
    m_target = engine->CreateRenderTexture();
    ASSERT_TRUE(m_target->Create(kWidth, kHeight, 1, 1, 0, true));
    m_result = MakeSurface(kWidth, kHeight);
  }
  // Gives back the target and the surface, then the engine before its device and window.
  void CloseCapture() {
    for (IInterface* object : std::initializer_list<IInterface*>{m_target, m_result})
      if (object) object->Release();
    m_target = nullptr;
    m_result = nullptr;
    m_gl.reset();
    engine = nullptr;
  }

  // The built-in sprite archives are registered only where none is; tests that rely on them
  // drop any left by earlier tests first, and their own on the way out.
  static void ForgetSpriteArchives() {
    for (int id : {win32only::kSpriteShaderArchive, win32only::kTransformedSpriteShaderArchive})
      win32only::RegisterResourceData(win32only::ResourceKind::kShaderArchive, id, {});
  }

  // A texture whose pixel (x, y) is bytes(x, y); the caller owns it.
  ITexture* MakePattern(int32_t w, int32_t h,
                        const std::function<PixelBytes(int32_t, int32_t)>& bytes) {
    ISurface* surface = MakeSurface(w, h);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const PixelBytes p = bytes(x, y);
        std::copy(p.begin(), p.end(), surface->GetPixelAddress(x, y));
      }
    ITexture* texture = engine->CreateTexture();
    EXPECT_TRUE(texture->Create(surface, false));
    surface->Release();
    return texture;
  }

  // Clears the target to `clear`, then draws a white quad of transformed vertices over the whole
  // view, textured 0-1, with what `prepare` binds, and reads the target back.
  bool DrawViewQuad(uint32_t clear, const std::function<bool()>& prepare) {
    const TransformedVertex v[] = {{0, 0, 0.5f, 1, {255, 255, 255, 255}, 0, 0},
                                   {kWidth, 0, 0.5f, 1, {255, 255, 255, 255}, 1, 0},
                                   {0, kHeight, 0.5f, 1, {255, 255, 255, 255}, 0, 1},
                                   {kWidth, kHeight, 0.5f, 1, {255, 255, 255, 255}, 1, 1}};
    const int32_t codes[] = {0, 4, 6};
    IVertexBuffer* quad = engine->CreateVertexBuffer();
    bool ok =
        quad->CreateStatic(4, codes, 3, v) && engine->SetBackBufferTarget() && m_target->Begin();
    ok = ok && engine->ClearAll(clear, 1.0f) && quad->Bind() && engine->SetRasterizerState(0) &&
         prepare() && quad->DrawTriangleStrip();
    ok = m_target->End() && ok && m_target->CopyToSurface(m_result);
    quad->Release();
    return ok;
  }

  const uint8_t* At(int32_t x, int32_t y) { return m_result->GetPixelAddress(x, y); }
  // The read-back pixel's red, green and blue within ±1 of want.
  void ExpectNear(int32_t x, int32_t y, const std::array<float, 3>& want, const char* what) {
    ExpectChannelsNear(x, y, want.data(), 3, what);
  }
  // The same with alpha.
  void ExpectRgbaNear(int32_t x, int32_t y, const std::array<float, 4>& want, const char* what) {
    ExpectChannelsNear(x, y, want.data(), 4, what);
  }

  graphengined3d11::CGraphEngine* engine = nullptr;
  IRenderTexture* m_target = nullptr;
  ISurface* m_result = nullptr;

 private:
  void ExpectChannelsNear(int32_t x, int32_t y, const float* want, int channels, const char* what) {
    const uint8_t* p = At(x, y);
    for (int i = 0; i < channels; ++i)
      EXPECT_LE(std::fabs(float(p[i]) - want[i]), 1.0f)
          << what << " at " << x << "," << y << " channel " << i << ": " << int(p[i]) << " vs "
          << want[i];
  }

  std::unique_ptr<GlEngineWindow> m_gl;
};

}  // namespace omrtest
