// The OpenGL device: an SDL GL context on an SDL window; functions through SDL_GL_GetProcAddress.
#include <SDL.h>

#include "platform/debug_output.h"
#include "platform/host/gpu_device.h"

namespace platform {

namespace {

class OpenGLDevice : public GpuDevice {
 public:
  ~OpenGLDevice() override { Detach(); }

  bool Attach(Window& window) override {
    Detach();
    auto* sdlWindow = static_cast<SDL_Window*>(window.NativeHandle());
    if (!sdlWindow) {
      DebugPrintLine("%s", "GL context: the window is not created");
      return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context) {
      DebugPrintLine("GL context: %s", SDL_GetError());
      return false;
    }
    m_window = sdlWindow;
    m_context = context;
    return true;
  }
  void Detach() override {
    if (!m_context) return;
    SDL_GL_MakeCurrent(m_window, nullptr);
    SDL_GL_DeleteContext(m_context);
    m_context = nullptr;
    m_window = nullptr;
  }
  bool IsAttached() const override { return m_context != nullptr; }
  bool MakeCurrent() override { return m_context && SDL_GL_MakeCurrent(m_window, m_context) == 0; }
  void Swap() override {
    if (m_context) SDL_GL_SwapWindow(m_window);
  }
  void* GetProcAddress(const char* name) override {
    return m_context && name ? SDL_GL_GetProcAddress(name) : nullptr;
  }

 private:
  SDL_Window* m_window = nullptr;
  SDL_GLContext m_context = nullptr;
};

}  // namespace

std::unique_ptr<GpuDevice> CreateOpenGLDevice() { return std::make_unique<OpenGLDevice>(); }

}  // namespace platform
