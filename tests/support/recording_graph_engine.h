// A graph engine that records every call by name ("BeginFrame", "RenderTexture.Begin", ...) and
// answers as a test sets it: which queries are true, and which calls fail. Its render textures,
// viewports and vertex buffers record into the same log; vertex buffers keep their bytes.
#pragma once

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "iface/graph_engine.h"

namespace omrtest {

// Replaces the graph engine and the objects it makes with versions that write calls into one
// shared list. A test sets flags and failing names on the engine, runs the code under test, then
// compares Actions or m_calls and looks at the counters. The objects reach back into the engine
// for logging, for the live count and, in textures, for the device generation, so the engine has
// to outlive them. Methods that return a constant answer without being logged leave no trace in
// the list.
class RecordingGraphEngine;

// Bytes written through Lock stay readable in m_bytes. Draw calls are logged by name without their
// ranges.
class RecordingVertexBuffer : public IVertexBuffer {
 public:
  explicit RecordingVertexBuffer(RecordingGraphEngine& engine) : m_engine(engine) {}
  int AddRef() override { return ++m_refs; }
  int Release() override;
  bool CreateDynamic(int32_t vertexCount, const int32_t* codes, int32_t codeCount,
                     int32_t userFlag) override;
  bool CreateStatic(int32_t, const int32_t*, int32_t, const void*) override;
  void Destroy() override;
  // Follows the stored bytes, so Destroy and a CreateDynamic with zero vertices both make it
  // false.
  bool IsCreated() override { return !m_bytes.empty(); }
  void* Lock() override;
  bool Unlock() override;
  int32_t GetVertexCount() override { return m_count; }
  bool Bind() override;
  bool DrawTriangleList(int32_t, int32_t) override;
  bool DrawIndexedTriangleList(int32_t, int32_t, int32_t, int32_t, int32_t) override;
  bool DrawTriangleStrip() override;
  bool DrawLineList() override;
  bool IsFilled() override { return true; }

  // The codes of the last CreateDynamic, in the order given.
  std::vector<int32_t> m_codes;
  std::vector<uint8_t> m_bytes;
  int32_t m_count = 0;

 private:
  RecordingGraphEngine& m_engine;
  // Starts at 1 for the caller of the engine's factory, as in the other recorded objects.
  std::atomic<int> m_refs{1};
};

// Has no pixels behind it: it remembers the size from the second Create and logs Begin, End and
// SetToStage.
class RecordingRenderTexture : public IRenderTexture {
 public:
  explicit RecordingRenderTexture(RecordingGraphEngine& engine) : m_engine(engine) {}
  int AddRef() override { return ++m_refs; }
  int Release() override;
  bool Create(ISurface*, bool) override;
  bool Create(int32_t width, int32_t height, int32_t count, int32_t formatKind, int32_t multisample,
              bool depth) override;
  // Not logged, and the size stays, so IsCreated does not turn false.
  void Destroy() override {}
  // Needs a successful Create with a positive width. Unlike a texture, it is not affected by
  // ReleaseDeviceObjects.
  bool IsCreated() override { return m_width > 0; }
  bool HasPixel() override { return true; }
  bool HasAlpha() override { return true; }
  int32_t GetWidth() override { return m_width; }
  int32_t GetHeight() override { return m_height; }
  int32_t GetTextureWidth() override { return m_width; }
  int32_t GetTextureHeight() override { return m_height; }
  bool SetToStage(int32_t stage, int32_t filter, int32_t ignored, bool clamp) override;
  bool Begin() override;
  bool End() override;
  bool UnbindStage(int32_t) override { return true; }
  // Refused without a log entry, so code under test takes its failure path here.
  bool CopyToSurface(ISurface*) override { return false; }

  int32_t m_width = 0;
  int32_t m_height = 0;

 private:
  RecordingGraphEngine& m_engine;
  std::atomic<int> m_refs{1};
};

// "Texture.Create(width,height,mipmap)" records the surface's size; the texture stays created
// until the engine releases its device objects (ReleaseDeviceObjects) or it is destroyed.
class RecordingTexture : public ITexture {
 public:
  explicit RecordingTexture(RecordingGraphEngine& engine) : m_engine(engine) {}
  int AddRef() override { return ++m_refs; }
  int Release() override;
  bool Create(ISurface* surface, bool mipmap) override;
  // Not logged; the size and m_surface keep their last values.
  void Destroy() override { m_created = false; }
  bool IsCreated() override;
  // Looks at the flag alone, so after ReleaseDeviceObjects it can still be true while IsCreated is
  // false.
  bool HasPixel() override { return m_created; }
  bool HasAlpha() override { return m_created; }
  int32_t GetWidth() override { return m_width; }
  int32_t GetHeight() override { return m_height; }
  int32_t GetTextureWidth() override { return m_width; }
  int32_t GetTextureHeight() override { return m_height; }
  bool SetToStage(int32_t stage, int32_t filter, int32_t ignored, bool clamp) override;

  ISurface* m_surface = nullptr;  // the last surface made from, without a reference
  int32_t m_width = 0, m_height = 0;
  bool m_mipmap = false;

 private:
  RecordingGraphEngine& m_engine;
  std::atomic<int> m_refs{1};
  bool m_created = false;
  // The engine's generation at the last successful Create; IsCreated compares it with the current
  // one.
  int m_generation = 0;
};

// Stores what Set was given and returns it unchanged; nothing is clipped to a target.
class RecordingViewport : public IViewport {
 public:
  explicit RecordingViewport(RecordingGraphEngine& engine) : m_engine(engine) {}
  int AddRef() override { return ++m_refs; }
  int Release() override;
  bool Begin() override;
  bool End() override;
  int32_t GetX() override { return m_x; }
  int32_t GetY() override { return m_y; }
  int32_t GetWidth() override { return m_width; }
  int32_t GetHeight() override { return m_height; }
  float GetMinZ() override { return m_minZ; }
  float GetMaxZ() override { return m_maxZ; }
  void Set(int32_t x, int32_t y, int32_t width, int32_t height, float minZ, float maxZ) override;

  int32_t m_x = 0, m_y = 0, m_width = 0, m_height = 0;
  float m_minZ = 0, m_maxZ = 0;

 private:
  RecordingGraphEngine& m_engine;
  std::atomic<int> m_refs{1};
};

// Lives as long as the test: its reference count is recorded, never deletes.
class RecordingGraphEngine : public IGraphEngine {
 public:
  RecordingGraphEngine() = default;
  ~RecordingGraphEngine() override;

  // Records a call; false when the test made that name fail.
  bool Record(const std::string& call);
  // The calls recorded since the last Clear, without the questions (Is*, Any*, Get*, Needs*,
  // Supports*).
  std::vector<std::string> Actions() const;
  // Empties the list but keeps settings, counters and failing names. The overload that takes a
  // colour is the engine call and is itself recorded.
  void Clear() { m_calls.clear(); }
  // How many objects of any kind were made so far.
  int CreatedObjects() const { return m_created; }

  int AddRef() override { return ++m_refs; }
  // Reaching zero frees nothing, so a test can own the engine directly and read m_refs for
  // balance.
  int Release() override { return --m_refs; }

  // Leaves m_initialized alone, so IsInitialized answers as before until the test changes it.
  void Uninitialize() override { Record("Uninitialize"); }
  bool Initialize() override;
  bool IsInitialized() override { return Ask("IsInitialized", m_initialized); }
  bool SetBackBufferSize(int32_t width, int32_t height) override;
  bool IsDeviceLost() override { return Ask("IsDeviceLost", m_deviceLost); }
  // Every texture made so far reports not created from here on.
  bool ReleaseDeviceObjects() override {
    // Raised before the call is recorded, so textures are outdated even when the test makes this
    // call fail.
    ++m_deviceGeneration;
    return Record("ReleaseDeviceObjects");
  }
  bool RestoreDeviceObjects() override;
  int32_t GetWidth() override { return 0; }
  int32_t GetHeight() override { return 0; }
  int32_t GetBackBufferWidth() override { return m_backBufferWidth; }
  int32_t GetBackBufferHeight() override { return m_backBufferHeight; }

  bool AddListener(IDXPlugin*) override { return Record("AddListener"); }
  bool RemoveListener(IDXPlugin*) override { return Record("RemoveListener"); }
  bool AnyListenerDrawing() override { return Ask("AnyListenerDrawing", m_listenerDrawing); }
  void DetachListeners() override { Record("DetachListeners"); }
  void ClearListeners() override { Record("ClearListeners"); }

  IIndexBuffer* CreateIndexBuffer() override;
  IRenderTexture* CreateRenderTexture() override;
  ITexture* CreateTexture() override;
  IVertexBuffer* CreateVertexBuffer() override;
  IViewport* CreateViewport() override;
  // Finds nothing and logs nothing, so callers see a cache without an entry.
  ITexture* GetCachedTexture(ISurface*, bool) override { return nullptr; }

  bool Clear(uint32_t argb) override;
  // The arguments are not logged, so Actions shows the bare name.
  bool ClearAll(uint32_t, float) override { return Record("ClearAll"); }
  bool BeginFrame() override { return Record("BeginFrame"); }
  bool SetBackBufferTarget() override { return Record("SetBackBufferTarget"); }
  bool DrawListeners() override { return Record("DrawListeners"); }
  bool EndFrame() override { return Record("EndFrame"); }
  bool Present() override { return Record("Present"); }
  // Fills a 32-bit surface with m_captureColour (R, G, B, A bytes).
  bool CaptureScreen(ISurface* surface) override;

  // The answers below that return constants are not logged. The two that go through Ask follow a
  // setting and appear in m_calls, though not in Actions.
  bool SupportsFeature(int32_t) override { return true; }
  int32_t GetMultisampleLevel() override { return 0; }
  bool SupportsMultisampleLevel(int32_t) override { return false; }
  bool SupportsRenderLevel2() override { return true; }
  bool SupportsRenderLevel3() override { return Ask("SupportsRenderLevel3", m_bicubic); }
  bool SupportsAnisotropicFilter() override { return false; }
  int32_t GetMaxAnisotropy() override { return 1; }
  bool NeedsHalfPixelOffset() override { return Ask("NeedsHalfPixelOffset", m_halfPixel); }
  bool SupportsShadowMaps() override { return false; }
  bool SupportsBlur() override { return false; }
  bool SupportsDepthOfField() override { return false; }
  bool SupportsSSAO() override { return false; }

  void ResetRenderState() override { Record("ResetRenderState"); }
  // Logged by name alone, while SetTransformedSpriteShader logs its arguments as well.
  bool SetSpriteShader(int32_t, bool, int32_t, bool, uint32_t, uint32_t, bool, bool, float, float,
                       float, float, float, float, int32_t, int32_t) override {
    return Record("SetSpriteShader");
  }
  bool SetTransformedSpriteShader(int32_t textured, bool flagB, bool alphaBlending, bool flagD,
                                  int32_t backBufferSize, uint32_t color) override;
  bool SetBlendMode(int32_t mode) override;
  bool SetAlphaTest(bool, int32_t) override { return Record("SetAlphaTest"); }
  bool SetDepthTest(bool enable) override;
  bool SetDepthWrite(bool enable) override;
  bool SetColorWrite(bool) override { return Record("SetColorWrite"); }
  bool SetRasterizerState(int32_t) override { return Record("SetRasterizerState"); }

  // The model, blur, depth of field and SSAO shaders are refused without a log entry; the bicubic
  // one is logged and can succeed.
  bool BeginModelShader(IRenderParam*, IDrawParam*, IShaderParam*) override { return false; }
  bool BeginBlurShader(bool, bool, int32_t, bool, int32_t, int32_t) override { return false; }
  bool BeginDepthOfFieldShader(float, float, float, float, float, float) override { return false; }
  bool BeginSSAOShader(int32_t, int32_t, float, float, float, float, float, float, float, float,
                       float, int32_t, int32_t) override {
    return false;
  }
  bool BeginBicubicShader(int32_t a, int32_t b, int32_t width, int32_t height) override;
  bool EndShader() override { return Record("EndShader"); }

  // Plain values, not recorded.
  int32_t GetVideoMemoryUsed() override { return m_videoMemory; }
  void SetMipmapColoring(bool enable) override { m_mipmap = enable; }
  bool GetMipmapColoring() override { return m_mipmap; }
  void PurgeUnused() override {}

  // Settings.
  bool m_initialized = true;
  bool m_listenerDrawing = true;
  // Set by the test; a successful RestoreDeviceObjects resets it.
  bool m_deviceLost = false;
  bool m_bicubic = false;
  bool m_halfPixel = false;
  // Holds names with or without arguments, as Record compares both. Calls that go through Ask are
  // not affected.
  std::set<std::string> m_failing;  // calls answered false
  uint32_t m_captureColour = 0;     // bytes R, G, B, A from the lowest
  // Changed by a successful SetBackBufferSize, or set directly by the test.
  int32_t m_backBufferWidth = 0;
  int32_t m_backBufferHeight = 0;
  int32_t m_videoMemory = 0;
  bool m_mipmap = false;

  // Observations.
  std::vector<std::string> m_calls;
  // Starts with the test's own reference, so balanced code brings it back to 1.
  int m_refs = 1;
  RecordingVertexBuffer* m_lastVertexBuffer = nullptr;  // still alive while referenced
  // Compared by textures to see whether they were created after the last release of device
  // objects.
  int m_deviceGeneration = 0;
  // Raised by the factories that return an object and lowered by that object's last Release; 0
  // means that none is left.
  int m_liveObjects = 0;

 private:
  // Logs a question and returns the answer given.
  bool Ask(const char* name, bool answer);

  // Never lowered, so the difference between two readings tells how many objects were made in
  // between.
  int m_created = 0;
};

}  // namespace omrtest
