// A real graph engine on a GL main window of the host's SDL services (Mesa's software rasteriser
// headless), as the tests that draw through it make one.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "graphics/graph_engine/graph_engine.h"
#include "graphics/graph_engine/graph_engine_shader_resources.h"
#include "platform/host/host_services.h"

namespace omrtest {

// The engine is made on a view of the window's size with the built-in shader resources
// registered, as the engine factory does; it stays null where no window or OpenGL device can be
// made (tests skip then).
class GlEngineWindow {
 public:
  GlEngineWindow(const char* title, int32_t width, int32_t height) {
    graphengined3d11::RegisterBuiltInShaderResources();
    m_host = platform::CreateSDLHostServices();
    m_window = m_host->windows->CreateMainWindow();
    if (!m_window->Create({title, width, height})) return;
    m_gpu = std::move(m_host->gpu);
    m_engine = new graphengined3d11::CGraphEngine(width, height, width, height, m_window.get(),
                                                  m_gpu.get(), nullptr, false);
    if (!m_engine->Initialize()) Release();
  }
  ~GlEngineWindow() { Release(); }
  GlEngineWindow(const GlEngineWindow&) = delete;
  GlEngineWindow& operator=(const GlEngineWindow&) = delete;

  // Gives the engine back before the device and the window go.
  void Release() {
    if (m_engine) m_engine->Release();
    m_engine = nullptr;
  }

  std::unique_ptr<platform::HostServices> m_host;
  std::unique_ptr<platform::Window> m_window;
  std::unique_ptr<platform::GpuDevice> m_gpu;
  graphengined3d11::CGraphEngine* m_engine = nullptr;  // one reference
};

}  // namespace omrtest
