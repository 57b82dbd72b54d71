// The graph-engine factory of the main window.
#include "graphics/graph_engine_factory.h"

#include "graphics/graph_engine/graph_engine.h"
#include "graphics/graph_engine/graph_engine_shader_resources.h"

namespace halm0 {

// Makes the engine on the first call and returns that same one until Reset; later calls ignore
// their parameters, even a null GPU device.
IGraphEngine* CGraphEngineFactory::GetGraphEngine(const Params& params) {
  if (!m_engine) {
    if (!params.gpu) return nullptr;
    graphengined3d11::RegisterBuiltInShaderResources();
    m_engine = new graphengined3d11::CGraphEngine(
        params.viewWidth, params.viewHeight, params.clientWidth, params.clientHeight, params.window,
        params.gpu, params.option, params.debug);
  }
  m_engine->AddRef();
  return m_engine;
}

void CGraphEngineFactory::Reset() {
  if (!m_engine) return;
  // Done before the release because other holders may keep the engine alive past it.
  m_engine->DetachListeners();
  m_engine->Release();
  m_engine = nullptr;
}

}  // namespace halm0
