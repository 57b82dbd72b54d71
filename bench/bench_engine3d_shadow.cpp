// The shadow map's frame: 200 disc casters drawn into a 1024 x 1024 map and blurred by Finish,
// on the headless engine (Mesa's software rasteriser), next to the same draws and two blur
// passes straight through the GPU device with each program bound once. Figures in µs.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine3d/core/math3d.h"
#include "engine3d/model/collision/primitives.h"
#include "engine3d/render/shadow_map.h"
#include "graphics/graph_engine/graph_engine.h"
#include "graphics/graph_engine/graph_engine_shader_resources.h"
#include "graphics/graphics_components.h"
#include "platform/host/host_services.h"
#include "platform/win32only/resource.h"
#include "support/slk_writer.h"

namespace {

// The count must stay equal to the 20 x 10 grid that CasterWorlds lays out, because its row number
// is i / 20 and the row offset of 4.5 centres exactly ten rows.
constexpr int kCasters = 200;
constexpr int kLevel = 2;  // 1024 x 1024
// Sizes the bare side's targets, viewport and blur step, while kLevel sizes the shadow map. The
// two must describe the same resolution or the timings no longer compare like with like.
constexpr int kSize = 1024;

// One headless window and engine for the whole run.
struct Rig {
  std::unique_ptr<platform::HostServices> host;
  std::unique_ptr<platform::Window> window;
  // Stays null when the window or the engine could not be set up. Ready then turns false and the
  // benchmarks skip with an error.
  graphengined3d11::CGraphEngine* engine = nullptr;

  Rig() {
    // A final argument of 0 keeps a value already in the environment, so a run can choose another
    // driver from outside. Both variables have to be set before the host services and the GL
    // device start up.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    graph::CreateGraph();
    surfacefactory::CreateSurfaceFactory();
    omrtest::SlkWriter archive;
    archive.Add(0, {1, 2, 3, 4}, false);
    for (int id : {win32only::kSpriteShaderArchive, win32only::kTransformedSpriteShaderArchive})
      win32only::RegisterResourceData(win32only::ResourceKind::kShaderArchive, id, archive.Build());
    graphengined3d11::RegisterBuiltInShaderResources();
    host = platform::CreateSDLHostServices();
    window = host->windows->CreateMainWindow();
    if (!window->Create({"bench", 64, 48})) return;
    engine = new graphengined3d11::CGraphEngine(64, 48, 64, 48, window.get(), host->gpu.get(),
                                                nullptr, false);
    if (!engine->Initialize()) engine = nullptr;
  }
  bool Ready() const { return engine && engine->IsInitialized(); }
};

// Both benchmarks share this one engine, so whatever one leaves bound on the device is still there
// for the other.
Rig& TheRig() {
  static Rig* s_rig = new Rig;  // lives to the process end with the GL library
  return *s_rig;
}

// The casters: discs of radius 0.3 on a 20 x 10 grid at heights 1 to 2.
std::vector<math::Matrix4> CasterWorlds() {
  std::vector<math::Matrix4> worlds;
  // Row 3 holds the translation and is written after the scaling, so the offsets are not scaled.
  // Caster 0 lands at (-9.5, 1, -4.5); caster 199 has column 19, row 9 and 199 % 7 = 3, which
  // gives (9.5, 1.43, 4.5).
  for (int i = 0; i < kCasters; ++i) {
    math::Matrix4 m = murlengine::MatrixScaling({0.3f, 0.3f, 0.3f});
    m.m[3][0] = float(i % 20) - 9.5f;
    m.m[3][1] = 1.0f + float(i % 7) / 7.0f;
    m.m[3][2] = float(i / 20) - 4.5f;
    worlds.push_back(m);
  }
  return worlds;
}

void BM_ShadowMapFrame(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.Ready()) return state.SkipWithError("no GL device");
  murlengine::CShadowMap map(rig.engine);
  if (!map.Create(kLevel)) return state.SkipWithError("map not made");
  map.SetLightDirection({0.2f, -1.0f, 0.1f});
  map.m_cameraDirection = {0, 0, 1};
  murlengine::CSphereVolumeList spheres;
  const std::vector<math::Matrix4> worlds = CasterWorlds();
  // Each sphere takes its centre from the world's translation row and the disc's radius of 0.3, so
  // the light matrix is built from bounds that enclose every caster. This happens once, outside
  // the timed loop.
  for (const math::Matrix4& w : worlds)
    spheres.m_spheres.push_back(murlengine::CSphereVolume({w.m[3][0], w.m[3][1], w.m[3][2]}, 0.3f));
  map.BuildSphereLightMatrix(spheres);
  auto frame = [&] {
    if (!map.Begin()) return false;
    for (const math::Matrix4& w : worlds)
      if (!map.DrawSphere(w)) return false;
    const bool ok = map.Finish();
    // The bare frame also ends with a present, so that cost falls on both sides.
    rig.engine->SetBackBufferTarget();
    rig.engine->Gpu()->Present(false);
    return ok;
  };
  // One untimed frame keeps first-use costs out of the figures and reports a failure before the
  // loop starts.
  if (!frame()) return state.SkipWithError("frame failed");
  for (auto _ : state)
    if (!frame()) return state.SkipWithError("frame failed");
}
BENCHMARK(BM_ShadowMapFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

/* ===== the bare device ===== */

const char kCasterVertex[] =
    "#version 330 core\n"
    "layout(location = 1) in vec3 position;\n"
    "layout(std140) uniform VSConstants { vec4 c[260]; };\n"
    "out vec2 depth;\n"
    "void main() {\n"
    "  vec4 clip = vec4(position, 1.0) * mat4(c[0], c[1], c[2], c[3]);\n"
    "  gl_Position = OMR_CLIP(clip);\n"
    "  depth = clip.zw;\n"
    "}\n";
// Writes depth and its square, the two moments of a variance shadow map: a depth of 0.5 gives
// (0.5, 0.25). The RG16F target keeps just these two channels.
const char kCasterPixel[] =
    "#version 330 core\n"
    "in vec2 depth;\n"
    "out vec4 color;\n"
    "void main() { float z = depth.x / depth.y; color = vec4(z, z * z, 0.0, 1.0); }\n";
// Texture coordinates are derived from the corner position, so the quad needs no second attribute
// and can share the casters' input layout. Corner (-1, 1) gives uv (0, 0) and (1, -1) gives (1,
// 1).
const char kQuadVertex[] =
    "#version 330 core\n"
    "layout(location = 1) in vec3 position;\n"
    "out vec2 uv;\n"
    "void main() {\n"
    "  uv = vec2(position.x * 0.5 + 0.5, 0.5 - position.y * 0.5);\n"
    "  gl_Position = OMR_CLIP(vec4(position.xy, 0.5, 1.0));\n"
    "}\n";
// Five taps along the direction in register 0.
const char kBlurPixel[] =
    "#version 330 core\n"
    "layout(std140) uniform PSConstants { vec4 p[1]; };\n"
    "uniform sampler2D tex0;\n"
    "in vec2 uv;\n"
    "out vec4 color;\n"
    "void main() {\n"
    "  vec2 d = p[0].xy;\n"
    "  color = 0.0625 * texture(tex0, uv - 2.0 * d) + 0.25 * texture(tex0, uv - d) +\n"
    "          0.375 * texture(tex0, uv) + 0.25 * texture(tex0, uv + d) +\n"
    "          0.0625 * texture(tex0, uv + 2.0 * d);\n"
    "}\n";

// A unit disc in the y = 0 plane, brought to radius 0.3 by each caster's world matrix. Vertices 0
// to 31 form the rim; vertex 32 is the centre and keeps its zero initial value.
struct Disc {
  float vertices[33][3] = {};
  uint16_t indices[96] = {};
  Disc() {
    for (int i = 0; i < 32; ++i) {
      const float a = float(i) * 2.0f * 3.14159265f / 32.0f;
      vertices[i][0] = std::sin(a);
      vertices[i][2] = std::cos(a);
      indices[i * 3] = uint16_t(i);
      // The remainder closes the fan: the last triangle is 31, 0, 32.
      indices[i * 3 + 1] = uint16_t((i + 1) % 32);
      indices[i * 3 + 2] = 32;
    }
  }
};

void BM_BareDeviceShadowFrame(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.Ready()) return state.SkipWithError("no GL device");
  platform::GpuDevice* gpu = rig.engine->Gpu();
  using platform::GpuBufferKind, platform::GpuStage, platform::GpuUsage;
  auto shader = [&](GpuStage stage, const char* source) {
    return gpu->CreateShader(stage, source, int32_t(std::strlen(source)));
  };
  const Disc disc;
  // Corner order matters, since the four are drawn as a triangle strip that covers the whole
  // target.
  const float quad[4][3] = {{-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
  // Matches location 1 of the position input in both vertex programs.
  const int32_t position[] = {1};
  // The order here must match the names unpacked below. Every entry has the same type, so two
  // swapped entries would still compile.
  const platform::GpuId ids[] = {
      shader(GpuStage::kVertex, kCasterVertex),
      shader(GpuStage::kPixel, kCasterPixel),
      shader(GpuStage::kVertex, kQuadVertex),
      shader(GpuStage::kPixel, kBlurPixel),
      gpu->CreateInputLayout(position, 1),
      gpu->CreateBuffer(GpuBufferKind::kVertex, GpuUsage::kImmutable, sizeof disc.vertices,
                        disc.vertices),
      gpu->CreateBuffer(GpuBufferKind::kIndex, GpuUsage::kImmutable, sizeof disc.indices,
                        disc.indices),
      gpu->CreateBuffer(GpuBufferKind::kVertex, GpuUsage::kImmutable, sizeof quad, quad),
      gpu->CreateBuffer(GpuBufferKind::kConstant, GpuUsage::kDefault, 260 * 16, nullptr),
      gpu->CreateBuffer(GpuBufferKind::kConstant, GpuUsage::kDefault, 16, nullptr),
      gpu->CreateRenderTarget(kSize, kSize, platform::GpuFormat::kRG16F, 1),
      gpu->CreateRenderTarget(kSize, kSize, platform::GpuFormat::kRG16F, 1),
      gpu->CreateRenderTarget(kSize, kSize, platform::GpuFormat::kRG16F, 1),
      gpu->CreateSamplerState({true, 1, true}),
      gpu->CreateDepthState({true, true}),
      gpu->CreateDepthState({false, false}),
  };
  for (platform::GpuId id : ids)
    if (!id) return state.SkipWithError("device objects failed");
  const auto [casterVs, casterPs, quadVs, blurPs, layout, discVertices, discIndices, quadVertices,
              casterBlock, blurBlock, raw, first, second, sampler, depthOn, depthOff] =
      std::to_array(ids);
  const std::vector<math::Matrix4> worlds = CasterWorlds();
  // Covers the full 260 registers of the constant block, because UpdateBuffer is given no size,
  // although the program reads just the first four.
  std::vector<float> constants(260 * 4, 0.0f);
  math::Matrix4 light;
  // For row vectors these entries give clip x = 0.1x, clip y = 0.1z and depth = 0.75 - 0.25y.
  // Height 1 maps to 0.5 and height 2 to 0.25, so higher casters are nearer the light, and the
  // outermost disc edge at x = 9.8 stays inside at 0.98.
  light.m[0][0] = 0.1f;
  light.m[2][1] = 0.1f;
  light.m[1][2] = -0.25f;
  light.m[3][2] = 0.75f;
  light.m[3][3] = 1.0f;
  // Clears both moments to 1, the farthest depth, wherever no caster is drawn.
  const float white[4] = {1, 1, 1, 1};

  // Relies on the frame having bound the quad, the blur programs and the constant block. The
  // target is switched before the source is bound, so in the second pass the texture just written
  // is no longer the target when it is sampled.
  auto blur = [&](platform::GpuId source, platform::GpuId target, float dx, float dy) {
    const float direction[4] = {dx, dy, 0, 0};
    gpu->UpdateBuffer(blurBlock, direction);
    gpu->SetTarget(target);
    gpu->BindTexture(0, source);
    gpu->BindSampler(0, sampler);
    return gpu->Draw(platform::GpuTopology::kTriangleStrip, 0, 4);
  };
  auto frame = [&] {
    gpu->SetTarget(raw);
    // Set once per frame, as all three targets have the same size.
    gpu->SetViewport({0, 0, kSize, kSize, 0, 1});
    gpu->ClearColor(white);
    gpu->ClearDepth();
    gpu->BindDepthState(depthOn);
    gpu->BindShader(GpuStage::kVertex, casterVs);
    gpu->BindShader(GpuStage::kPixel, casterPs);
    gpu->BindInputLayout(layout);
    gpu->BindVertexBuffer(discVertices, 12);
    gpu->BindIndexBuffer(discIndices, false);
    gpu->BindConstantBuffer(GpuStage::kVertex, casterBlock);
    for (const math::Matrix4& w : worlds) {
      // The world times a fixed orthographic light looking down (x, z across, y as depth),
      // transposed for the program.
      math::Matrix4 clip;
      murlengine::MatrixMultiply(clip, w, light);
      // Register c receives column c of the matrix, because the program multiplies a row vector by
      // mat4(c[0]..c[3]). The x translation m[3][0], for instance, goes to constants[3], where the
      // position's w of 1 picks it up.
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) constants[size_t(c * 4 + r)] = clip.m[r][c];
      gpu->UpdateBuffer(casterBlock, constants.data());
      if (!gpu->DrawIndexed(platform::GpuTopology::kTriangleList, 0, 96)) return false;
    }
    gpu->BindDepthState(depthOff);
    gpu->BindShader(GpuStage::kVertex, quadVs);
    gpu->BindShader(GpuStage::kPixel, blurPs);
    gpu->BindVertexBuffer(quadVertices, 12);
    gpu->BindConstantBuffer(GpuStage::kPixel, blurBlock);
    // A horizontal and then a vertical pass, each stepping one texel (1/1024), so the five taps
    // reach two texels to either side. The vertical pass is skipped if the horizontal one fails.
    const bool ok = blur(raw, first, 1.0f / kSize, 0) && blur(first, second, 0, 1.0f / kSize);
    // Unbinds the last source, which is a render target again in the next frame.
    gpu->BindTexture(0, 0);
    gpu->SetTarget(0);
    gpu->Present(false);
    return ok;
  };
  if (!frame()) return state.SkipWithError("frame failed");
  for (auto _ : state)
    if (!frame()) return state.SkipWithError("frame failed");
  for (platform::GpuId id : ids) gpu->Destroy(id);
  // The draws above went straight to the device, past the engine that the whole run shares, so its
  // render state is reset before it is used again.
  rig.engine->ResetRenderState();
}
BENCHMARK(BM_BareDeviceShadowFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
