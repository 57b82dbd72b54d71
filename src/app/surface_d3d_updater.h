// The GPU side of frame presentation: the render texture the listeners draw into when the client
// area differs from the view, its viewport, and the one quad that scales it into the client area
// (centred, aspect ratio kept).
//
// The quad: four vertices of 28 bytes (x, y, z, rhw floats; colour uint32; u, v floats), drawn as
// a strip: (x0, y0, 0, 0), (x0 + qw, y0, u1, 0), (x0, y0 + qh, 0, v1), (x0 + qw, y0 + qh, u1, v1)
// with z 0.5, rhw 1.0, colour FFFFFFFF, u1 = view width / texture width, v1 = view height /
// texture height; (qw, qh) the fitted size when scaling, else the view size; (x0, y0) the
// centring offset, never negative, less half a pixel when the engine asks for that.
#pragma once

#include <cstdint>

#include "iface/graph_engine.h"

namespace halm0 {

struct Size {
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// The largest size of the view's aspect ratio inside the client (integer arithmetic).
Size FitSize(Size view, Size client);
// The smallest power of two not below value (1 for values below 1).
int32_t PowerOfTwoAtLeast(int32_t value);

// Filters of the scaled frame.
inline constexpr int32_t kFilterBilinear = 0;
inline constexpr int32_t kFilterBicubic = 1;

class CSurfaceD3DUpdater {
 public:
  static constexpr int32_t kVertexBytes = 28;

  CSurfaceD3DUpdater() = default;
  virtual ~CSurfaceD3DUpdater();
  CSurfaceD3DUpdater(const CSurfaceD3DUpdater&) = delete;
  CSurfaceD3DUpdater& operator=(const CSurfaceD3DUpdater&) = delete;

  // Releases what it held, then makes the objects for these sizes; false (with the render
  // target's message when that failed) leaves what was made so far.
  bool Create(Size view, bool useRenderTexture, Size client, IGraphEngine* engine, int32_t filter);
  void Release();
  // Writes the quad's vertices again (after a lost device).
  bool WriteQuad();

  bool DrawDirect();
  bool DrawScaled();

  IGraphEngine* GetEngine() const { return m_engine; }
  bool HasRenderTexture() const { return m_renderTexture != nullptr; }
  bool HasVertexBuffer() const { return m_vertexBuffer != nullptr; }
  bool IsScaling() const { return m_scaling; }
  int32_t GetFilter() const { return m_filter; }
  Size GetView() const { return m_view; }
  Size GetClient() const { return m_client; }
  Size GetFitted() const { return m_fitted; }
  Size GetTexture() const { return m_texture; }

 private:
  bool CreateRenderTarget();

  IGraphEngine* m_engine = nullptr;
  IRenderTexture* m_renderTexture = nullptr;
  IViewport* m_viewport = nullptr;
  IVertexBuffer* m_vertexBuffer = nullptr;
  Size m_view;
  Size m_texture;
  Size m_client;
  Size m_fitted;
  bool m_scaling = false;
  int32_t m_filter = kFilterBilinear;
};

}  // namespace halm0
