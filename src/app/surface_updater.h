// Frame presentation: the listeners draw straight into the back buffer when the client area has
// the view's size, else into a render texture that one quad scales into the client area. The
// object also maps mouse positions between client and view, rebuilds what it made when sizes or
// options change, and captures the frame for screenshots.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "app/surface_d3d_updater.h"
#include "iface/graph_engine.h"
#include "iface/services.h"
#include "iface/surface.h"

namespace halm0 {

// What the graph engine is made with, on its first request.
struct GraphEngineRequest {
  void* window = nullptr;
  void* instance = nullptr;
  Size view;
  Size client;
  bool debug = false;
  IDXOption* options = nullptr;
};
// Answers a new engine with one reference for the caller, or null when none can be made.
using GraphEngineMaker = std::function<IGraphEngine*(const GraphEngineRequest&)>;

class CSurfaceUpdater {
 public:
  CSurfaceUpdater() = default;
  // Detaches the engine's listeners and releases it.
  virtual ~CSurfaceUpdater();
  CSurfaceUpdater(const CSurfaceUpdater&) = delete;
  CSurfaceUpdater& operator=(const CSurfaceUpdater&) = delete;

  // No maker: no engine is ever made and nothing is presented.
  void SetEngineMaker(GraphEngineMaker maker) { m_maker = std::move(maker); }
  void SetOptions(IDXOption* options) { m_options = options; }
  void SetViewSize(Size view) { m_view = view; }
  void SetClientSize(Size client) { m_client = client; }
  Size GetViewSize() const { return m_view; }
  Size GetClientSize() const { return m_client; }

  // The engine with a reference added for the caller, made on the first request; null without.
  IGraphEngine* GetGraphEngine(void* window, void* instance, bool debug);
  // The engine held, no reference added; null before the first request.
  IGraphEngine* PeekGraphEngine() const { return m_engine; }

  bool Present(void* window, void* instance, int32_t filter, bool debug);
  // The last present drew the view (the host then shows it; else the client stays black).
  bool HasDrawn() const { return m_drawn; }

  // Client and view coordinates; direct when presentation failed or nothing was made yet.
  bool ClientToView(int32_t cx, int32_t cy, int32_t* vx, int32_t* vy) const;
  bool ViewToClient(int32_t vx, int32_t vy, int32_t* cx, int32_t* cy) const;
  void GetViewOrigin(int32_t* x, int32_t* y) const;
  // The scale of the picture: fitted size / view size (1 when nothing is scaled).
  float GetScaleX() const;
  float GetScaleY() const;

  // The option object's rebuild after a change.
  bool RebuildDevice();
  // After the engine has restored its device objects: the quad's vertices, which a restore does
  // not keep, are written again. True when there is no quad.
  bool RewriteQuad() { return !m_d3d.HasVertexBuffer() || m_d3d.WriteQuad(); }

  // Full-screen switches: nothing is presented while suspended; the GPU objects are released and
  // the next present makes them again.
  void Suspend() { m_suspended = true; }
  void Resume() { m_suspended = false; }
  bool IsSuspended() const { return m_suspended; }
  bool HasFailed() const { return m_failed; }
  void ReleaseObjects() { m_d3d.Release(); }
  // The objects released, the engine's listeners detached and the engine dropped.
  void ReleaseEngine();
  const CSurfaceD3DUpdater& D3D() const { return m_d3d; }

  // A 24-bit BMP of the current frame (the view's size); false leaves no file.
  bool SaveScreenshotBMP(std::string_view path, ISurfaceFactory* factory);

 private:
  bool RestoreLostDevice();
  bool Rebuild(void* window, void* instance, int32_t filter, bool debug);
  bool IsScaled() const { return !m_failed && m_d3d.GetEngine(); }
  int32_t OptionOne() const;

  CSurfaceD3DUpdater m_d3d;
  GraphEngineMaker m_maker;
  IGraphEngine* m_engine = nullptr;  // one reference
  IDXOption* m_options = nullptr;
  bool m_failed = false;
  bool m_suspended = false;
  bool m_drawn = false;
  Size m_view;
  Size m_client;
};

}  // namespace halm0
