// Shared pieces of the graph-engine tests: the sprite-shader archives the engine needs to start,
// a listener with settable answers, surfaces, and an engine on a recording or a GL device.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/graph.h"
#include "graphics/graph_engine/graph_engine.h"
#include "graphics/graph_engine/graph_engine_shader_resources.h"
#include "graphics/graphics_components.h"
#include "graphics/surface.h"
#include "platform/host/host_services.h"
#include "platform/win32only/resource.h"
#include "support/recording_gpu_device.h"
#include "support/slk_writer.h"

namespace omrtest {

// Archives 144 and 145 with one tiny entry each, registered for the scope.
class ScopedSpriteArchives {
 public:
  explicit ScopedSpriteArchives(bool sprite = true, bool transformed = true) {
    SlkWriter writer;
    writer.Add(0, {1, 2, 3, 4}, false);
    if (sprite)
      win32only::RegisterResourceData(kKind, win32only::kSpriteShaderArchive, writer.Build());
    if (transformed)
      win32only::RegisterResourceData(kKind, win32only::kTransformedSpriteShaderArchive,
                                      writer.Build());
  }
  ~ScopedSpriteArchives() {
    win32only::RegisterResourceData(kKind, win32only::kSpriteShaderArchive, {});
    win32only::RegisterResourceData(kKind, win32only::kTransformedSpriteShaderArchive, {});
  }

 private:
  static constexpr auto kKind = win32only::ResourceKind::kShaderArchive;
};

// A listener whose answers tests set; it counts its calls and runs an optional draw action.
class TestListener : public IDXPlugin {
 public:
  int AddRef() override { return 1; }
  int Release() override { return 1; }
  bool OnBeginFrame() override {
    ++beginFrames;
    return beginAnswer;
  }
  bool OnDraw() override {
    ++draws;
    return draw ? draw() : true;
  }
  bool OnDetach() override {
    ++detaches;
    if (onDetach) onDetach();
    return true;
  }
  bool IsDrawing() override { return drawing; }

  bool beginAnswer = true;
  bool drawing = true;
  std::function<bool()> draw;
  std::function<void()> onDetach;
  int beginFrames = 0, draws = 0, detaches = 0;
};

// A 32-bit factory surface; the caller owns one reference.
inline ISurface* MakeSurface(int32_t width, int32_t height) {
  return surfacefactory::CSurface::Create(width, height,
                                          surfacefactory::SurfaceKind::kPixelAndAlpha);
}

// An engine over the recording device on a null host window, with the graph object the texture
// uploads need, the sprite archives and, as the engine factory does, the other built-in shader
// resources registered.
class RecordingEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graph::CreateGraph();
    graphengined3d11::RegisterBuiltInShaderResources();
    m_host = platform::CreateNullHostServices();
    m_window = m_host->windows->CreateMainWindow();
    ASSERT_TRUE(m_window->Create({"engine", 64, 48}));
    engine =
        new graphengined3d11::CGraphEngine(64, 48, 64, 48, m_window.get(), &gpu, nullptr, false);
  }
  void TearDown() override {
    if (engine) engine->Release();
    graph::DeleteGraph();
  }

  // The text of the program bound to a stage ("vertex", "pixel"); empty when none is.
  std::string BoundSource(const char* stage) {
    const auto* shader = gpu.Find(gpu.Bound(std::string("BindShader.") + stage));
    return shader ? std::string(shader->bytes.begin(), shader->bytes.end()) : "";
  }
  // The floats of the constant buffer bound to a stage; empty when none is.
  std::vector<float> Constants(const char* stage) {
    const auto* buffer = gpu.Find(gpu.Bound(std::string("BindConstantBuffer.") + stage));
    if (!buffer) return {};
    std::vector<float> values(buffer->bytes.size() / 4);
    std::memcpy(values.data(), buffer->bytes.data(), values.size() * 4);
    return values;
  }

  // The host window the engine draws into, for a second engine on another device.
  platform::Window* HostWindow() { return m_window.get(); }

  ScopedSpriteArchives archives;
  RecordingGpuDevice gpu;
  graphengined3d11::CGraphEngine* engine = nullptr;

 private:
  std::unique_ptr<platform::HostServices> m_host;
  std::unique_ptr<platform::Window> m_window;
};

}  // namespace omrtest
