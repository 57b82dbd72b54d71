// The GPU device service: an OpenGL 3.3 core context on a host window. Windows are made
// OpenGL-capable from the start, so a context attaches without re-creating the window.
#pragma once

#include <memory>

#include "platform/host/window.h"

namespace platform {

class GpuDevice {
 public:
  virtual ~GpuDevice() = default;
  // Makes a context on the window and makes it current; false (with a debug line) when the host
  // cannot. An attached context is detached first. The window must outlive the attachment.
  virtual bool Attach(Window& window) = 0;
  virtual void Detach() = 0;
  virtual bool IsAttached() const = 0;
  virtual bool MakeCurrent() = 0;
  // Shows the frame drawn into the back buffer.
  virtual void Swap() = 0;
  // A GL function of the current context; null when the driver lacks it.
  virtual void* GetProcAddress(const char* name) = 0;
};

std::unique_ptr<GpuDevice> CreateOpenGLDevice();
std::unique_ptr<GpuDevice> CreateNullGpuDevice();

}  // namespace platform
