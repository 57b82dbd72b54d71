// The main window's graph engine, made through its factory with the window's current sizes.
#include "app/main_window.h"

namespace halm0 {

IGraphEngine* CMainWindow::GetGraphEngine(bool debug) {
  if (!IsCreated() || !m_host || !m_host->gpu) return nullptr;
  CGraphEngineFactory::Params params;
  params.window = m_window.get();
  params.gpu = m_host->gpu.get();
  params.viewWidth = m_viewWidth;
  params.viewHeight = m_viewHeight;
  params.clientWidth = m_viewWidth;
  params.clientHeight = m_viewHeight;
  int32_t width = 0, height = 0;
  if (m_window->GetClientSize(&width, &height) && width > 0 && height > 0) {
    params.clientWidth = width;
    params.clientHeight = height;
  }
  params.option = &m_dxOption;
  params.debug = debug;
  IGraphEngine* engine = m_graphEngineFactory.GetGraphEngine(params);
  // The sizing code asks the engine the factory holds; the caller's reference is its own.
  if (engine) m_graphEngine = engine;
  return engine;
}

}  // namespace halm0
