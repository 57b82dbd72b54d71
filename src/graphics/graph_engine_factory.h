// halm0::CGraphEngineFactory: holds the graph engine of the main window, made on the first
// request with the sizes of that moment and kept until the factory is reset or destroyed.
#pragma once

#include <cstdint>

#include "iface/graph_engine.h"
#include "iface/services.h"
#include "platform/host/gpu_device.h"

namespace halm0 {

class CGraphEngineFactory {
 public:
  struct Params {
    platform::Window* window = nullptr;
    platform::GpuDevice* gpu = nullptr;
    int32_t viewWidth = 0, viewHeight = 0;
    int32_t clientWidth = 0, clientHeight = 0;  // the back buffer's size
    IDXOption* option = nullptr;
    bool debug = false;  // compile shader sources in development runs
  };

  CGraphEngineFactory() = default;
  ~CGraphEngineFactory() { Reset(); }
  CGraphEngineFactory(const CGraphEngineFactory&) = delete;
  CGraphEngineFactory& operator=(const CGraphEngineFactory&) = delete;

  // The engine with one reference added for the caller; made (not initialised) on the first
  // request. Null without a GPU device.
  IGraphEngine* GetGraphEngine(const Params& params);
  // The held engine without a reference; null when none.
  IGraphEngine* Held() const { return m_engine; }
  // Detaches the engine's listeners, releases it and forgets it. Call it while the window and
  // the GPU device still exist.
  void Reset();

 private:
  IGraphEngine* m_engine = nullptr;  // one reference
};

}  // namespace halm0
