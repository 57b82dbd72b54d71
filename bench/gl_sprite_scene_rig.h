// The benchmarks' sprite scene rig: the sprite tests' rig answering a real graph engine on the
// host's OpenGL device behind a draw counter (Mesa's software rasteriser when headless), with
// eight 32 x 32 textures "t0".."t7" in its CG archive and a grid of places over a 1024 x 768 view.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graphics/graph_engine/graph_engine.h"
#include "graphics/graph_engine/graph_engine_shader_resources.h"
#include "platform/host/host_services.h"
#include "sprite/counting_gpu_device.h"
#include "sprite/sprite_rig.h"
#include "support/zpk_writer.h"

namespace benchrig {

constexpr int32_t kViewW = 1024, kViewH = 768;
constexpr int32_t kSize = 32, kTextures = 8, kRun = 25;

// The picture of texture t: a solid colour with a soft alpha edge.
inline std::vector<uint8_t> Picture(int t) {
  std::vector<uint8_t> rgba;
  for (int32_t y = 0; y < kSize; ++y)
    for (int32_t x = 0; x < kSize; ++x)
      rgba.insert(rgba.end(), {uint8_t(t * 30), uint8_t(255 - t * 20), uint8_t(x * 8),
                               uint8_t(x == 0 || y == 0 ? 128 : 255)});
  return rgba;
}

// Sprite i's place: a grid over the view, a little offset each pass so that sprites overlap.
inline void Place(int32_t i, int32_t* x, int32_t* y) {
  const int32_t columns = kViewW / kSize, rows = kViewH / kSize;
  const int32_t cell = i % (columns * rows), pass = i / (columns * rows);
  *x = (cell % columns) * kSize + pass * 3 % kSize;
  *y = (cell / columns) * kSize + pass * 5 % kSize;
}

// The sprite rig's main system answering a real graph engine on a counting GL device.
class Rig : public omrtest::SpriteRig {
 public:
  Rig() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    graphengined3d11::RegisterBuiltInShaderResources();
    m_host = platform::CreateSDLHostServices();
    m_window = m_host->windows->CreateMainWindow();
    if (!m_window->Create({"bench", kViewW, kViewH})) return;
    m_gpu = std::make_unique<omrtest::CountingGpuDevice>(std::move(m_host->gpu));
    engine = new graphengined3d11::CGraphEngine(kViewW, kViewH, kViewW, kViewH, m_window.get(),
                                                m_gpu.get(), nullptr, false);
    if (!engine->Initialize()) return;
    omrtest::ZpkWriter archive;
    for (int t = 0; t < kTextures; ++t)
      archive.Add("t" + std::to_string(t) + ".qnt", omrtest::Qnt(kSize, kSize, Picture(t)));
    m_cg.WriteArchive(archive);
    ready = Start() && Engine().SetRenderMode(1);
    m_pixels.resize(size_t(kViewW) * kViewH * 4);
  }
  ~Rig() override {
    tarvolin::DeleteTeskEngine();  // its listener goes before the engine
    if (engine) engine->Release();
  }
  void* GetInterface(const GUID& guid) override {
    if (guid == kGuidGraphEngine) {
      if (!engine) return nullptr;
      engine->AddRef();
      return static_cast<IGraphEngine*>(engine);
    }
    return SpriteRig::GetInterface(guid);
  }

  // n sprites numbered 1..n; run r = (i / kRun) at z r with texture r % 8.
  bool MakeScene(int32_t n) {
    for (int32_t number = 1; number <= m_made; ++number) tarvolin::DeleteSprite(number);
    m_made = n;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t run = i / kRun;
      if (!tarvolin::SetSpriteCG(i + 1, "t" + std::to_string(run % kTextures))) return false;
      tarvolin::CSprite* sprite = Model().Current().Find(i + 1);
      int32_t x, y;
      Place(i, &x, &y);
      sprite->m_x = float(x);
      sprite->m_y = float(y);
      sprite->m_z = run;
    }
    return true;
  }
  platform::GpuDevice* Gpu() { return m_gpu.get(); }
  omrtest::CountingGpuDevice& Counting() { return *m_gpu; }
  // Waits for the frame by reading it back.
  bool Finish() { return m_gpu->ReadBackBuffer(m_pixels.data(), kViewW * 4); }

  graphengined3d11::CGraphEngine* engine = nullptr;
  bool ready = false;

 private:
  std::unique_ptr<platform::HostServices> m_host;
  std::unique_ptr<platform::Window> m_window;
  std::unique_ptr<omrtest::CountingGpuDevice> m_gpu;
  std::vector<uint8_t> m_pixels;
  int32_t m_made = 0;
};

inline Rig& TheRig() {
  static Rig* s_rig = new Rig;  // lives to the process end with the GL library
  return *s_rig;
}

}  // namespace benchrig
