// Presenting frames, rebuilding the presentation's objects and mapping coordinates.
#include "app/surface_updater.h"

#include <algorithm>
#include <vector>

#include "app/screenshot.h"
#include "platform/codepage.h"
#include "platform/file_util.h"
#include "platform/message_box.h"

namespace halm0 {

// Presents the listeners' frames, straight or scaled through a render texture, and maps points
// between client and view with the same sizes. Present restores a lost device, lets Rebuild bring
// the GPU objects in m_d3d up to date, then draws. Rebuild remakes them only when the sizes, the
// filter or the need for a render texture have changed. Once Create has failed, m_failed stays
// set: later presents draw nothing and coordinates map unscaled.
CSurfaceUpdater::~CSurfaceUpdater() { ReleaseEngine(); }

// The GPU objects go before the engine they were made with. Clearing the pointer lets a second
// call return early and a later GetGraphEngine make a new engine.
void CSurfaceUpdater::ReleaseEngine() {
  m_d3d.Release();
  if (!m_engine) return;
  m_engine->DetachListeners();
  m_engine->Release();
  m_engine = nullptr;
}

// The maker's own reference stays in m_engine and the caller gets a second one, so each non-null
// result needs one Release. A null from the maker is not remembered; the next call asks again.
IGraphEngine* CSurfaceUpdater::GetGraphEngine(void* window, void* instance, bool debug) {
  if (!m_engine && m_maker)
    m_engine = m_maker({window, instance, m_view, m_client, debug, m_options});
  if (m_engine) m_engine->AddRef();
  return m_engine;
}

int32_t CSurfaceUpdater::OptionOne() const {
  int32_t value = 0;
  if (m_options) m_options->Get(1, &value);
  return value;
}

// False means that a restore or a draw failed. Having nothing to draw counts as success, which is
// why HasDrawn exists.
bool CSurfaceUpdater::Present(void* window, void* instance, int32_t filter, bool debug) {
  m_drawn = false;
  if (m_suspended || m_view.width <= 0 || m_view.height <= 0) return true;
  if (!RestoreLostDevice()) return false;
  // The result can be ignored: a failed Create shows in m_failed, and a missing or uninitialised
  // engine is caught by the check that follows.
  Rebuild(window, instance, filter, debug);
  if (m_failed) return true;
  IGraphEngine* engine = m_d3d.GetEngine();
  if (!engine || !engine->IsInitialized()) return true;
  if (engine->AnyListenerDrawing()) {
    if (!(m_d3d.IsScaling() && m_d3d.HasRenderTexture() ? m_d3d.DrawScaled() : m_d3d.DrawDirect()))
      return false;
    m_drawn = true;
  }
  return true;
}

bool CSurfaceUpdater::RestoreLostDevice() {
  if (m_failed || !m_engine || !m_engine->IsDeviceLost()) return true;
  if (!m_engine->ReleaseDeviceObjects() || !m_engine->RestoreDeviceObjects()) return false;
  return RewriteQuad();
}

bool CSurfaceUpdater::Rebuild(void* window, void* instance, int32_t filter, bool debug) {
  if (m_failed) return false;
  const bool engineReady =
      m_engine && (m_engine->IsInitialized() || m_engine->AnyListenerDrawing());
  // While no engine is ready, equal sizes and option 1 at zero mean that none is made. A size
  // difference or a non-zero option is enough to go on.
  if (!engineReady && m_client == m_view && OptionOne() == 0) return true;
  // Worked out before the engine may be made below. With a 640x480 view in a 1280x960 client, the
  // first call finds no engine and creates without a texture; once a listener draws, the
  // comparison below differs and the objects are made again with one.
  const bool useRenderTexture = m_engine && m_engine->IsInitialized() &&
                                m_engine->AnyListenerDrawing() && !(m_client == m_view);
  if (m_d3d.GetEngine() && m_d3d.HasRenderTexture() == useRenderTexture &&
      m_d3d.GetView() == m_view && m_d3d.GetClient() == m_client && m_d3d.GetFilter() == filter)
    return true;
  IGraphEngine* engine = GetGraphEngine(window, instance, debug);
  if (!engine) return false;
  if (!engine->Initialize()) {
    engine->Release();
    return false;
  }
  const bool created = m_d3d.Create(m_view, useRenderTexture, m_client, engine, filter);
  // Gives back the reference from GetGraphEngine; m_engine keeps its own.
  engine->Release();
  if (!created) m_failed = true;
  return created;
}

bool CSurfaceUpdater::RebuildDevice() {
  // Present returns early while this is set, so a call arriving during the rebuild touches no
  // device objects.
  m_suspended = true;
  m_d3d.Release();
  if (m_engine && m_engine->IsInitialized()) {
    if (!m_engine->ReleaseDeviceObjects()) return false;
    if (!m_engine->RestoreDeviceObjects()) {
      m_suspended = false;
      return ErrorBox("%s", platform::Sys("Direct3Dの再構築に失敗しました"));
    }
  }
  m_suspended = false;
  return true;
}

/* ===== coordinates ===== */

void CSurfaceUpdater::GetViewOrigin(int32_t* x, int32_t* y) const {
  // A 1000x600 client showing an 800x600 picture gives (100, 0). A client smaller than the picture
  // would give a negative margin, which becomes 0.
  const Size shown = IsScaled() ? m_d3d.GetFitted() : m_view;
  if (x) *x = std::max(0, (m_client.width - shown.width) / 2);
  if (y) *y = std::max(0, (m_client.height - shown.height) / 2);
}

// For a 640x480 view fitted to 1280x960 in a 1280x1000 client the origin is (0, 20), so client
// (101, 41) gives view (50, 10). Points on the borders return false and leave the outputs alone.
bool CSurfaceUpdater::ClientToView(int32_t cx, int32_t cy, int32_t* vx, int32_t* vy) const {
  int32_t ox = 0, oy = 0;
  GetViewOrigin(&ox, &oy);
  const int64_t x = int64_t(cx) - ox, y = int64_t(cy) - oy;
  const Size shown = IsScaled() ? m_d3d.GetFitted() : m_view;
  // Also turns away a zero shown size before it can become a divisor below.
  if (x < 0 || y < 0 || x >= shown.width || y >= shown.height) return false;
  if (IsScaled()) {
    *vx = int32_t(x * m_view.width / shown.width);
    *vy = int32_t(y * m_view.height / shown.height);
  } else {
    *vx = int32_t(x);
    *vy = int32_t(y);
  }
  return true;
}

bool CSurfaceUpdater::ViewToClient(int32_t vx, int32_t vy, int32_t* cx, int32_t* cy) const {
  int64_t x = vx, y = vy;
  if (IsScaled()) {
    if (m_view.width <= 0 || m_view.height <= 0) return false;
    x = int64_t(m_d3d.GetFitted().width) * vx / m_view.width;
    y = int64_t(m_d3d.GetFitted().height) * vy / m_view.height;
  }
  int32_t ox = 0, oy = 0;
  GetViewOrigin(&ox, &oy);
  x += ox;
  y += oy;
  // The limits are the client's, not the view's: a point just outside the view still maps when it
  // lands on a border.
  if (x < 0 || y < 0 || x >= m_client.width || y >= m_client.height) return false;
  *cx = int32_t(x);
  *cy = int32_t(y);
  return true;
}

float CSurfaceUpdater::GetScaleX() const {
  if (!IsScaled() || m_view.width <= 0) return 1.0f;
  return float(m_d3d.GetFitted().width) / float(m_view.width);
}

float CSurfaceUpdater::GetScaleY() const {
  if (!IsScaled() || m_view.height <= 0) return 1.0f;
  return float(m_d3d.GetFitted().height) / float(m_view.height);
}

/* ===== screenshots ===== */

bool CSurfaceUpdater::SaveScreenshotBMP(std::string_view path, ISurfaceFactory* factory) {
  if (!factory || m_view.width <= 0 || m_view.height <= 0) return false;
  ISurface* surface = factory->CreatePixelSurface(m_view.width, m_view.height, 32);
  if (!surface) return false;
  bool ok = !m_failed;
  IGraphEngine* engine = m_engine;
  // Without a drawing engine the surface keeps its first content.
  if (ok && engine && engine->IsInitialized() && engine->AnyListenerDrawing())
    ok = RestoreLostDevice() && engine->CaptureScreen(surface);
  std::vector<uint8_t> bytes;
  // After an earlier failure neither encoding nor writing runs, yet the surface is still released
  // below.
  ok = ok && EncodeScreenshotBMP(surface, bytes) &&
       platform::WriteFileAtomic(path, bytes.data(), bytes.size());
  surface->Release();
  return ok;
}

}  // namespace halm0
