// The model-shader captures' fixture: one quad of model vertices drawn into the read-back
// target, and the colour helpers of the references.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "graphics/graph_engine/gl_capture_fixture.h"
#include "graphics/graph_engine/graph_engine_shader_resources.h"
#include "support/fake_shader_params.h"

namespace omrtest::modelgl {

constexpr uint32_t kBackground = 0xFF336699;  // red 0x33, green 0x66, blue 0x99
constexpr float kPi = 3.14159265358979f;

using Vec3 = std::array<float, 3>;

using omrtest::ModelVertex;  // named here too, for the tests that use this namespace

// A quad over clip-space x0..x1, y0..y1 (y up) at depth z, facing the viewer (normal -z,
// tangent +x), texture row 0 at the top in both coordinate pairs, every vertex bound to bone 0
// alone.
inline std::vector<ModelVertex> Quad(float x0, float y0, float x1, float y1, float z) {
  std::vector<ModelVertex> quad;
  for (auto [x, y, u, v] :
       {std::array<float, 4>{x0, y1, 0, 0}, {x1, y1, 1, 0}, {x0, y0, 0, 1}, {x1, y0, 1, 1}}) {
    ModelVertex vertex = {};
    vertex.position[0] = x;
    vertex.position[1] = y;
    vertex.position[2] = z;
    vertex.normal[2] = -1;
    vertex.tangent[0] = 1;
    vertex.uv0[0] = vertex.uv1[0] = u;
    vertex.uv0[1] = vertex.uv1[1] = v;
    vertex.weights[0] = 1;
    quad.push_back(vertex);
  }
  return quad;
}

inline float Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec3 Normalised(Vec3 v) {
  const float size = std::sqrt(Dot(v, v));
  return {v[0] / size, v[1] / size, v[2] / size};
}

class ModelShaderGLTest : public GlCaptureTest {
 protected:
  void SetUp() override {
    GlCaptureTest::SetUp();
    ForgetSpriteArchives();
    ASSERT_TRUE(surfacefactory::CreateSurfaceFactory());  // the specular table's surface
    OpenCapture("models");
    draw.f[7] = draw.f[8] = draw.f[9] = draw.f[15] = 1;  // white multiply colour, alpha 1
    shader.v[0] = 20;
  }
  void TearDown() override {
    CloseCapture();
    ForgetSpriteArchives();
    surfacefactory::ReleaseSurfaceFactory();
    GlCaptureTest::TearDown();
  }

  ITexture* MakeColor(std::array<uint8_t, 4> bytes) {
    return MakePattern(2, 2, [bytes](int32_t, int32_t) { return bytes; });
  }

  // A shadow light and a palette of two identity bones (entries 0 and 1), so every option of
  // the programs has what it reads.
  void BindShadowLightAndTwoBones() {
    render.shadowLight = &m_light;
    m_bones.matrices.resize(2);
    for (math::Matrix4& m : m_bones.matrices) math::MatrixIdentity(m);
    m_indices.indices = {0, 1};
    draw.matrixList = &m_bones;
    draw.indexList = &m_indices;
  }

  // Clears the target (colour and depth 1; without a clear colour it keeps both) and draws the
  // quad with the test's parameters.
  bool Draw(IRenderTexture* target, const std::vector<ModelVertex>& quad,
            std::optional<uint32_t> clear, const std::function<bool()>& before = {}) {
    const int32_t codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    IVertexBuffer* buffer = engine->CreateVertexBuffer();
    bool ok = buffer->CreateStatic(4, codes, 10, quad.data());
    ok = ok && engine->SetBackBufferTarget() && target->Begin();
    if (!ok) {
      buffer->Release();
      return false;
    }
    ok = (!clear || engine->ClearAll(*clear, 1.0f)) && buffer->Bind() &&
         engine->SetRasterizerState(0) && (!before || before()) &&
         engine->BeginModelShader(&render, &draw, &shader) && buffer->DrawTriangleStrip();
    engine->EndShader();
    ok = target->End() && ok;
    buffer->Release();
    return ok;
  }
  bool DrawAndRead(const std::vector<ModelVertex>& quad, const std::function<bool()>& before = {}) {
    return Draw(m_target, quad, kBackground, before) && m_target->CopyToSurface(m_result);
  }
  // Draws over what the target holds, then reads it back.
  bool DrawOverAndRead(const std::vector<ModelVertex>& quad,
                       const std::function<bool()>& before = {}) {
    return Draw(m_target, quad, std::nullopt, before) && m_target->CopyToSurface(m_result);
  }

  // Colour bytes from 0-1 values, clamped as the target stores them.
  static Vec3 Bytes(const Vec3& c) {
    Vec3 out;
    for (size_t i = 0; i < 3; ++i) out[i] = std::clamp(c[i], 0.0f, 1.0f) * 255.0f;
    return out;
  }

  omrtest::FakeRenderParam render;
  omrtest::FakeDrawParam draw;
  omrtest::FakeShaderParam shader;

 private:
  omrtest::FakeShadowLight m_light;
  omrtest::FakeMatrixList m_bones;
  omrtest::FakeMatrixIndexList m_indices;
};

}  // namespace omrtest::modelgl
