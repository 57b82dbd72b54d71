// A graph engine without a device for tests and benchmarks of its callers. It counts and answers
// the calls a window makes on a size change (back-buffer size, device release and restore,
// listeners) as set; CaptureScreen fills the surface with one colour; the video-memory figure and
// the mip-map switch are plain values; the reference count is kept (never deleting) so callers can
// be checked for balanced AddRef and Release. Everything else answers false, null or 0.
#pragma once

#include <cstdint>
#include <cstring>

#include "iface/graph_engine.h"

namespace omrtest {

// Keeps what the caller did and what it will be told in plain public fields, so a test sets the
// answers first, hands the object over and reads the counters afterwards. The calls do not depend
// on each other: a restore is accepted without an earlier release, and IsInitialized is not
// consulted by the others. The size passed to SetBackBufferSize is read back from the fields,
// since the back-buffer getters answer 0. Counters and switches are plain variables without
// locking, so the object belongs to one thread at a time.
class FakeGraphEngine : public IGraphEngine {
 public:
  // Both calls return the new count. It starts at 1 for the creator, so a balanced caller takes it
  // to 2 and back to 1.
  int AddRef() override { return ++m_refCount; }
  // Reaching 0 destroys nothing, so the object may live on the stack, and a surplus Release shows
  // up as a count below 1.
  int Release() override { return --m_refCount; }

  bool IsInitialized() override { return m_initialized; }
  // Takes any size, zero and negative included; a later call overwrites the earlier one, so only
  // the last request can be checked.
  bool SetBackBufferSize(int32_t width, int32_t height) override {
    m_backBufferWidth = width;
    m_backBufferHeight = height;
    return true;
  }
  bool ReleaseDeviceObjects() override {
    // Counted before the answer is chosen, so a release that is set to fail still shows that it
    // was attempted.
    ++m_releaseCount;
    return m_releaseSucceeds;
  }
  bool RestoreDeviceObjects() override {
    ++m_restoreCount;
    return m_restoreSucceeds;
  }
  void DetachListeners() override { ++m_detachCount; }
  void ClearListeners() override { ++m_clearCount; }

  // Every pixel of the surface becomes m_pixel (bytes red, green, blue, alpha).
  bool CaptureScreen(ISurface* surface) override {
    // Counts refused captures too, whether the switch is off or the surface is null.
    ++m_captureCount;
    if (!m_captureWorks || !surface) return false;
    for (int32_t y = 0; y < surface->GetHeight(); ++y) {
      // The address is asked for once per row, so rows may be padded, but the pixels within a row
      // must be 4 bytes apart: pixel 3 starts at byte 12. The surface must give a valid address
      // for every row below its height.
      uint8_t* row = surface->GetPixelAddress(0, y);
      for (int32_t x = 0; x < surface->GetWidth(); ++x) std::memcpy(row + x * 4, m_pixel, 4);
    }
    return true;
  }
  int32_t GetVideoMemoryUsed() override { return m_videoMemory; }
  void SetMipmapColoring(bool enable) override { m_mipmap = enable; }
  bool GetMipmapColoring() override { return m_mipmap; }

  int m_refCount = 1;
  // Changed by the test alone; Initialize and Uninitialize leave it as it is.
  bool m_initialized = true;
  bool m_releaseSucceeds = true;
  bool m_restoreSucceeds = true;
  int32_t m_backBufferWidth = 0;
  int32_t m_backBufferHeight = 0;
  int m_releaseCount = 0;
  int m_restoreCount = 0;
  int m_detachCount = 0;
  int m_clearCount = 0;
  int m_captureCount = 0;
  bool m_captureWorks = true;
  // Four different values, so a caller that swaps channels or drops alpha gives a visibly
  // different result.
  uint8_t m_pixel[4] = {1, 2, 3, 4};
  int32_t m_videoMemory = 0;
  bool m_mipmap = false;

  // The rest: no device.
  void Uninitialize() override {}
  bool Initialize() override { return false; }
  bool IsDeviceLost() override { return false; }
  int32_t GetWidth() override { return 0; }
  int32_t GetHeight() override { return 0; }
  int32_t GetBackBufferWidth() override { return 0; }
  int32_t GetBackBufferHeight() override { return 0; }
  bool AddListener(IDXPlugin*) override { return false; }
  bool RemoveListener(IDXPlugin*) override { return false; }
  bool AnyListenerDrawing() override { return false; }
  // Like the other Create calls it answers null, so the code under test has to cope with a failed
  // creation.
  IIndexBuffer* CreateIndexBuffer() override { return nullptr; }
  IRenderTexture* CreateRenderTexture() override { return nullptr; }
  ITexture* CreateTexture() override { return nullptr; }
  IVertexBuffer* CreateVertexBuffer() override { return nullptr; }
  IViewport* CreateViewport() override { return nullptr; }
  ITexture* GetCachedTexture(ISurface*, bool) override { return nullptr; }
  bool Clear(uint32_t) override { return false; }
  bool ClearAll(uint32_t, float) override { return false; }
  bool BeginFrame() override { return false; }
  bool SetBackBufferTarget() override { return false; }
  bool DrawListeners() override { return false; }
  bool EndFrame() override { return false; }
  bool Present() override { return false; }
  bool SupportsFeature(int32_t) override { return false; }
  int32_t GetMultisampleLevel() override { return 0; }
  bool SupportsMultisampleLevel(int32_t) override { return false; }
  bool SupportsRenderLevel2() override { return false; }
  bool SupportsRenderLevel3() override { return false; }
  bool SupportsAnisotropicFilter() override { return false; }
  int32_t GetMaxAnisotropy() override { return 0; }
  bool NeedsHalfPixelOffset() override { return false; }
  bool SupportsShadowMaps() override { return false; }
  bool SupportsBlur() override { return false; }
  bool SupportsDepthOfField() override { return false; }
  bool SupportsSSAO() override { return false; }
  void ResetRenderState() override {}
  bool SetSpriteShader(int32_t, bool, int32_t, bool, uint32_t, uint32_t, bool, bool, float, float,
                       float, float, float, float, int32_t, int32_t) override {
    return false;
  }
  bool SetTransformedSpriteShader(int32_t, bool, bool, bool, int32_t, uint32_t) override {
    return false;
  }
  bool SetBlendMode(int32_t) override { return false; }
  bool SetAlphaTest(bool, int32_t) override { return false; }
  bool SetDepthTest(bool) override { return false; }
  bool SetDepthWrite(bool) override { return false; }
  bool SetColorWrite(bool) override { return false; }
  bool SetRasterizerState(int32_t) override { return false; }
  bool BeginModelShader(IRenderParam*, IDrawParam*, IShaderParam*) override { return false; }
  bool BeginBlurShader(bool, bool, int32_t, bool, int32_t, int32_t) override { return false; }
  bool BeginDepthOfFieldShader(float, float, float, float, float, float) override { return false; }
  bool BeginSSAOShader(int32_t, int32_t, float, float, float, float, float, float, float, float,
                       float, int32_t, int32_t) override {
    return false;
  }
  bool BeginBicubicShader(int32_t, int32_t, int32_t, int32_t) override { return false; }
  bool EndShader() override { return false; }
  void PurgeUnused() override {}
};

}  // namespace omrtest
