// graphengined3d11::CGraphEngine: the graph engine over the host GPU device. It owns every GPU
// object it makes through seven managers, keeps what each needs to be rebuilt after device loss,
// frees objects only their manager still holds at the next frame start, capture or listener
// detach, and drives the per-frame listeners.
//
// The engine covers pipeline states, textures with CPU-made mipmaps, render textures, buffers,
// viewports, the texture cache, the frame cycle, captures and device loss. The main window holds it
// through graph_engine_factory.h and the main system answers its GUID with it. Its shaders are our
// own GLSL (src/graphics/shaders/): the sprite sets are packed into archives 144 and 145 at build
// time by tools/shader_pack.cpp, the bicubic pair into resources VSO 146 and PSO 147.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/graph_engine/graph_engine_objects.h"
#include "graphics/graph_engine/graph_engine_shader_manager.h"
#include "graphics/graph_engine/graph_engine_specular_table.h"
#include "graphics/graph_engine/graph_engine_sprite_shader.h"
#include "graphics/graph_engine/graph_engine_states.h"
#include "graphics/graph_engine/graph_engine_texture_cache.h"
#include "iface/graph_engine.h"
#include "iface/services.h"

namespace graphengined3d11 {

class CVertexBuffer;
class CIndexBuffer;
class CTexture;
class CRenderTarget;
class CViewport;
class CVertexShader;
class CPixelShader;

class CGraphEngine : public IGraphEngine {
 public:
  // Nothing is made on the GPU before Initialize. The window and the GPU device must outlive the
  // engine; the option object may be null.
  CGraphEngine(int32_t viewWidth, int32_t viewHeight, int32_t backBufferWidth,
               int32_t backBufferHeight, platform::Window* window, GpuDevice* gpu,
               IDXOption* option, bool compileShaders);
  ~CGraphEngine() override;
  CGraphEngine(const CGraphEngine&) = delete;
  CGraphEngine& operator=(const CGraphEngine&) = delete;

  int AddRef() override { return ++m_refCount; }
  int Release() override;

  void Uninitialize() override;
  bool Initialize() override;
  bool IsInitialized() override { return m_device.Exists(); }
  bool SetBackBufferSize(int32_t width, int32_t height) override;
  bool IsDeviceLost() override;
  bool ReleaseDeviceObjects() override;
  bool RestoreDeviceObjects() override;
  int32_t GetWidth() override { return m_viewWidth; }
  int32_t GetHeight() override { return m_viewHeight; }
  int32_t GetBackBufferWidth() override { return m_backBufferWidth; }
  int32_t GetBackBufferHeight() override { return m_backBufferHeight; }

  bool AddListener(IDXPlugin* listener) override;
  bool RemoveListener(IDXPlugin* listener) override;
  bool AnyListenerDrawing() override;
  void DetachListeners() override;
  void ClearListeners() override { m_listeners.clear(); }

  IIndexBuffer* CreateIndexBuffer() override;
  IRenderTexture* CreateRenderTexture() override;
  ITexture* CreateTexture() override;
  IVertexBuffer* CreateVertexBuffer() override;
  IViewport* CreateViewport() override;
  ITexture* GetCachedTexture(ISurface* surface, bool mipmap) override;

  bool Clear(uint32_t argb) override;
  bool ClearAll(uint32_t argb, float depth) override;
  bool BeginFrame() override;
  bool SetBackBufferTarget() override;
  bool DrawListeners() override;
  bool EndFrame() override;
  bool Present() override;
  bool CaptureScreen(ISurface* surface) override;

  bool SupportsFeature(int32_t) override { return true; }
  int32_t GetMultisampleLevel() override;
  bool SupportsMultisampleLevel(int32_t) override { return true; }
  bool SupportsRenderLevel2() override { return true; }
  bool SupportsRenderLevel3() override { return true; }
  bool SupportsAnisotropicFilter() override { return true; }
  int32_t GetMaxAnisotropy() override { return 16; }
  bool NeedsHalfPixelOffset() override { return false; }
  bool SupportsShadowMaps() override { return true; }
  bool SupportsBlur() override { return SupportsRenderLevel3(); }
  bool SupportsDepthOfField() override { return true; }
  bool SupportsSSAO() override { return SupportsRenderLevel3(); }

  void ResetRenderState() override;
  bool SetSpriteShader(int32_t, bool, int32_t, bool, uint32_t, uint32_t, bool, bool, float, float,
                       float, float, float, float, int32_t, int32_t) override;
  bool SetTransformedSpriteShader(int32_t, bool, bool, bool, int32_t, uint32_t) override;
  bool SetBlendMode(int32_t mode) override;
  bool SetAlphaTest(bool enable, int32_t reference) override;
  bool SetDepthTest(bool enable) override;
  bool SetDepthWrite(bool enable) override;
  bool SetColorWrite(bool enable) override;
  bool SetRasterizerState(int32_t mode) override;

  // The six shader passes go to the shader manager (graph_engine_shader_passes.cpp).
  bool BeginModelShader(IRenderParam* render, IDrawParam* draw, IShaderParam* shader) override;
  bool BeginBlurShader(bool g, bool w, int32_t taps, bool horizontal, int32_t width,
                       int32_t height) override;
  bool BeginDepthOfFieldShader(float p1, float p2, float p3, float p4, float width,
                               float height) override;
  bool BeginSSAOShader(int32_t p1, int32_t p2, float p3, float p4, float p5, float p6, float p7,
                       float p8, float p9, float p10, float p11, int32_t width,
                       int32_t height) override;
  bool BeginBicubicShader(int32_t targetWidth, int32_t targetHeight, int32_t sourceWidth,
                          int32_t sourceHeight) override;
  bool EndShader() override;

  int32_t GetVideoMemoryUsed() override;
  void SetMipmapColoring(bool enable) override;
  bool GetMipmapColoring() override { return m_mipmapColoring; }
  void PurgeUnused() override;

  /* ===== for the engine's own objects ===== */

  // The host device while one is open; null otherwise.
  GpuDevice* Gpu() { return m_device.Gpu(); }
  CDirect3DDevice& Device() { return m_device; }
  RenderStateRecord& Record() { return m_record; }
  CSamplerStateManager& Samplers() { return m_samplers; }
  void SetCurrentTargetSize(int32_t width, int32_t height) {
    m_targetWidth = width;
    m_targetHeight = height;
  }
  int32_t CurrentTargetWidth() const { return m_targetWidth; }
  int32_t CurrentTargetHeight() const { return m_targetHeight; }
  // Shader objects of the sprite shaders (and later the shader manager): one reference each.
  CVertexShader* CreateVertexShader();
  CPixelShader* CreatePixelShader();
  // ForgetBindings: the render-state record, the blend state and the sampler stages.
  void ForgetBindings();
  // The managed objects of each kind (tests and the device-loss passes read them).
  const std::vector<CTexture*>& Textures() const { return m_textures.Objects(); }
  const std::vector<CRenderTarget*>& RenderTargets() const { return m_renderTargets.Objects(); }
  const std::vector<CVertexBuffer*>& VertexBuffers() const { return m_vertexBuffers.Objects(); }
  const std::vector<CIndexBuffer*>& IndexBuffers() const { return m_indexBuffers.Objects(); }
  const std::vector<CVertexShader*>& VertexShaders() const { return m_vertexShaders.Objects(); }
  const std::vector<CPixelShader*>& PixelShaders() const { return m_pixelShaders.Objects(); }

 private:
  bool StartUp();
  bool RestoreObjects();
  void ReleaseManagers();

  int m_refCount = 1;
  int32_t m_viewWidth, m_viewHeight;
  int32_t m_targetWidth, m_targetHeight;
  int32_t m_backBufferWidth, m_backBufferHeight;
  bool m_initialisedOnce = false;
  platform::Window* m_window;
  CDirect3DDevice m_device;
  graphengine::CGraphicsObjectManager<CVertexBuffer> m_vertexBuffers;
  graphengine::CGraphicsObjectManager<CIndexBuffer> m_indexBuffers;
  graphengine::CGraphicsObjectManager<CTexture> m_textures;
  graphengine::CGraphicsObjectManager<CRenderTarget> m_renderTargets;
  graphengine::CGraphicsObjectManager<CViewport> m_viewports;
  graphengine::CGraphicsObjectManager<CVertexShader> m_vertexShaders;
  graphengine::CGraphicsObjectManager<CPixelShader> m_pixelShaders;
  graphengine::CTextureManager m_textureCache;
  RenderStateRecord m_record;
  CSpriteShader m_spriteShader;
  CTransformedSpriteShader m_transformedSpriteShader;
  CBlendStateManager m_blend;
  CSamplerStateManager m_samplers;
  bool m_depthTest = false;
  bool m_depthWrite = false;
  bool m_colorWrite = true;
  int32_t m_blendMode = 0;
  bool m_alphaTest = false;
  float m_alphaReference = 0;
  IDXOption* m_option;
  std::vector<IDXPlugin*> m_listeners;  // no reference held
  bool m_compileShaders;
  bool m_mipmapColoring = false;
  // Made by the first shader pass, destroyed by Uninitialize.
  std::unique_ptr<CShaderManager> m_shaderManager;
  CShaderManager* ShaderManager();
  // Built by the first model pass that asks for specular light; kept until the engine goes.
  graphengine::CSpecularTableTexture m_specularTable;
};

}  // namespace graphengined3d11
