// The graph engine: the one path to the GPU, with the GPU objects it creates and the per-frame
// listeners it drives. Every object it hands out carries one reference owned by the caller; the
// engine's managers hold another and free objects nobody else holds at the next frame.
//
// Coordinates and texture rows run top to bottom like surfaces; colours are 32-bit ARGB words.
#pragma once

#include <cstdint>

#include "iface/lookup.h"
#include "iface/surface.h"
#include "platform/interface.h"

inline constexpr GUID kGuidGraphEngine = MakeGUID("{0C03E68B-24CE-459D-96F1-EE307D3B9DFF}");

// Parameter blocks of the model shaders, declared with the shader manager.
class IRenderParam;
class IDrawParam;
class IShaderParam;

// A per-frame listener (the sprite scene, the 3-D library). The engine holds no reference on it.
class IDXPlugin : public IInterface {
 public:
  virtual bool OnBeginFrame() = 0;
  virtual bool OnDraw() = 0;
  virtual bool OnDetach() = 0;
  virtual bool IsDrawing() = 0;
};

// Filters of SetToStage: 0 point, 1 linear, 2-4 anisotropic 4, 8, 16. Stages 0-7.
class ITexture : public IInterface {
 public:
  virtual bool Create(ISurface* surface, bool mipmap) = 0;
  virtual void Destroy() = 0;
  virtual bool IsCreated() = 0;
  virtual bool HasPixel() = 0;
  virtual bool HasAlpha() = 0;
  virtual int32_t GetWidth() = 0;
  virtual int32_t GetHeight() = 0;
  virtual int32_t GetTextureWidth() = 0;
  virtual int32_t GetTextureHeight() = 0;
  virtual bool SetToStage(int32_t stage, int32_t filter, int32_t ignored, bool clamp) = 0;
};

// Format kinds: 1 RGBA8, 2 RGBA16F, 3 RG16F, 4 R32F. Multisample requests: 0 none, 1-4 two to
// sixteen samples.
class IRenderTexture : public ITexture {
 public:
  virtual bool Create(int32_t width, int32_t height, int32_t count, int32_t formatKind,
                      int32_t multisample, bool depth) = 0;
  using ITexture::Create;
  virtual bool Begin() = 0;
  virtual bool End() = 0;
  virtual bool UnbindStage(int32_t stage) = 0;
  virtual bool CopyToSurface(ISurface* surface) = 0;
};

// Element codes: 0 position x, y, z, rhw (16 bytes), 4 colour (4), 6 texture u, v (8), and the
// others of VertexStride. The draws use whatever buffers, shaders and states are bound.
class IVertexBuffer : public IInterface {
 public:
  virtual bool CreateDynamic(int32_t vertexCount, const int32_t* codes, int32_t codeCount,
                             int32_t userFlag) = 0;
  virtual bool CreateStatic(int32_t vertexCount, const int32_t* codes, int32_t codeCount,
                            const void* data) = 0;
  virtual void Destroy() = 0;
  virtual bool IsCreated() = 0;
  virtual void* Lock() = 0;
  virtual bool Unlock() = 0;
  virtual int32_t GetVertexCount() = 0;
  virtual bool Bind() = 0;
  virtual bool DrawTriangleList(int32_t startVertex, int32_t triangleCount) = 0;
  virtual bool DrawIndexedTriangleList(int32_t ignored1, int32_t ignored2, int32_t ignored3,
                                       int32_t startIndex, int32_t triangleCount) = 0;
  virtual bool DrawTriangleStrip() = 0;
  virtual bool DrawLineList() = 0;
  virtual bool IsFilled() = 0;
};

class IIndexBuffer : public IInterface {
 public:
  virtual bool CreateDynamic(int32_t indexCount, bool bits32) = 0;
  virtual bool CreateStatic(int32_t indexCount, bool bits32, const void* data) = 0;
  virtual void Destroy() = 0;
  virtual bool IsFilled() = 0;
  virtual void* Lock() = 0;
  virtual bool Unlock() = 0;
  virtual bool IsCreated() = 0;
  virtual int32_t GetIndexCount() = 0;
  virtual bool Is16Bit() = 0;
  virtual bool Bind() = 0;
};

class IViewport : public IInterface {
 public:
  virtual bool Begin() = 0;
  virtual bool End() = 0;
  virtual int32_t GetX() = 0;
  virtual int32_t GetY() = 0;
  virtual int32_t GetWidth() = 0;
  virtual int32_t GetHeight() = 0;
  virtual float GetMinZ() = 0;
  virtual float GetMaxZ() = 0;
  virtual void Set(int32_t x, int32_t y, int32_t width, int32_t height, float minZ, float maxZ) = 0;
};

// Every operation that needs the device answers false, null or 0 when there is none.
class IGraphEngine : public IInterface {
 public:
  virtual void Uninitialize() = 0;
  virtual bool Initialize() = 0;
  virtual bool IsInitialized() = 0;
  virtual bool SetBackBufferSize(int32_t width, int32_t height) = 0;
  virtual bool IsDeviceLost() = 0;
  virtual bool ReleaseDeviceObjects() = 0;
  virtual bool RestoreDeviceObjects() = 0;
  virtual int32_t GetWidth() = 0;
  virtual int32_t GetHeight() = 0;
  virtual int32_t GetBackBufferWidth() = 0;
  virtual int32_t GetBackBufferHeight() = 0;

  virtual bool AddListener(IDXPlugin* listener) = 0;
  virtual bool RemoveListener(IDXPlugin* listener) = 0;
  virtual bool AnyListenerDrawing() = 0;
  virtual void DetachListeners() = 0;
  virtual void ClearListeners() = 0;

  virtual IIndexBuffer* CreateIndexBuffer() = 0;
  virtual IRenderTexture* CreateRenderTexture() = 0;
  virtual ITexture* CreateTexture() = 0;
  virtual IVertexBuffer* CreateVertexBuffer() = 0;
  virtual IViewport* CreateViewport() = 0;
  virtual ITexture* GetCachedTexture(ISurface* surface, bool mipmap) = 0;

  virtual bool Clear(uint32_t argb) = 0;
  // The depth argument is not used: depth always becomes 1.0.
  virtual bool ClearAll(uint32_t argb, float depth) = 0;
  virtual bool BeginFrame() = 0;
  virtual bool SetBackBufferTarget() = 0;
  virtual bool DrawListeners() = 0;
  virtual bool EndFrame() = 0;
  virtual bool Present() = 0;
  // Renders one whole frame of the listeners into a 32-bit surface of the view's size.
  virtual bool CaptureScreen(ISurface* surface) = 0;

  virtual bool SupportsFeature(int32_t number) = 0;
  virtual int32_t GetMultisampleLevel() = 0;
  virtual bool SupportsMultisampleLevel(int32_t level) = 0;
  virtual bool SupportsRenderLevel2() = 0;
  virtual bool SupportsRenderLevel3() = 0;
  virtual bool SupportsAnisotropicFilter() = 0;
  virtual int32_t GetMaxAnisotropy() = 0;
  virtual bool NeedsHalfPixelOffset() = 0;
  virtual bool SupportsShadowMaps() = 0;
  virtual bool SupportsBlur() = 0;
  virtual bool SupportsDepthOfField() = 0;
  virtual bool SupportsSSAO() = 0;

  virtual void ResetRenderState() = 0;
  virtual bool SetSpriteShader(int32_t ignored, bool quadMode, int32_t drawFilter, bool hasAlpha,
                               uint32_t multiplyColor, uint32_t addColor, bool variant, bool clip,
                               float clipLeft, float clipTop, float clipRight, float clipBottom,
                               float clipTextureWidth, float clipTextureHeight, int32_t viewWidth,
                               int32_t viewHeight) = 0;
  virtual bool SetTransformedSpriteShader(int32_t textured, bool flagB, bool alphaBlending,
                                          bool flagD, int32_t backBufferSize, uint32_t color) = 0;
  virtual bool SetBlendMode(int32_t mode) = 0;
  virtual bool SetAlphaTest(bool enable, int32_t reference) = 0;
  virtual bool SetDepthTest(bool enable) = 0;
  virtual bool SetDepthWrite(bool enable) = 0;
  virtual bool SetColorWrite(bool enable) = 0;
  virtual bool SetRasterizerState(int32_t mode) = 0;

  virtual bool BeginModelShader(IRenderParam* render, IDrawParam* draw, IShaderParam* shader) = 0;
  virtual bool BeginBlurShader(bool gFlag, bool wFlag, int32_t taps, bool horizontal, int32_t width,
                               int32_t height) = 0;
  virtual bool BeginDepthOfFieldShader(float p1, float p2, float p3, float p4, float width,
                                       float height) = 0;
  virtual bool BeginSSAOShader(int32_t i1, int32_t i2, float f1, float f2, float f3, float f4,
                               float f5, float f6, float f7, float f8, float f9, int32_t width,
                               int32_t height) = 0;
  virtual bool BeginBicubicShader(int32_t ignored1, int32_t ignored2, int32_t sourceWidth,
                                  int32_t sourceHeight) = 0;
  virtual bool EndShader() = 0;

  virtual int32_t GetVideoMemoryUsed() = 0;
  virtual void SetMipmapColoring(bool enable) = 0;
  virtual bool GetMipmapColoring() = 0;
  virtual void PurgeUnused() = 0;
};

// The engine comes with a reference: it may be made anew on a level change.
template <>
struct LookupRow<IGraphEngine> : OwnedRow<kGuidGraphEngine> {};
