// The graph engine: construction, start-up, device loss, object creation and teardown.
#include "graphics/graph_engine/graph_engine.h"

#include "graphics/graph_engine/graph_engine_buffers.h"
#include "graphics/graph_engine/graph_engine_render_target.h"
#include "graphics/graph_engine/graph_engine_shaders.h"
#include "graphics/graph_engine/graph_engine_texture.h"
#include "graphics/graph_engine/graph_engine_viewport.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

namespace graphengined3d11 {

// Owns the graphics device, its blend and sampler states, the sprite shaders and the managers that
// list every object made by the Create methods. The constructor only stores its arguments;
// Initialize makes the device and must succeed before drawing. After a device loss,
// ReleaseDeviceObjects frees what belongs to the device but keeps the listed objects, and
// RestoreDeviceObjects starts the device again and has each of them restore itself. Initialize,
// Uninitialize and the destructor share the same teardown, so it has to work from a partly started
// state.
CGraphEngine::CGraphEngine(int32_t viewWidth, int32_t viewHeight, int32_t backBufferWidth,
                           int32_t backBufferHeight, platform::Window* window, GpuDevice* gpu,
                           IDXOption* option, bool compileShaders)
    : m_viewWidth(viewWidth),
      m_viewHeight(viewHeight),
      m_targetWidth(viewWidth),
      m_targetHeight(viewHeight),
      m_backBufferWidth(backBufferWidth),
      m_backBufferHeight(backBufferHeight),
      m_window(window),
      m_device(gpu),
      m_textureCache(this),
      m_option(option),
      m_compileShaders(compileShaders) {}

// Objects a caller still holds forget their manager and engine first, so that their later
// release or use never reaches this freed engine.
CGraphEngine::~CGraphEngine() {
  m_shaderManager.reset();
  m_specularTable.Release();
  m_spriteShader.Drop();
  m_transformedSpriteShader.Drop();
  m_textureCache.Clear();
  ReleaseManagers();
  ForgetBindings();
  // Comes last because it destroys the device, after the managers have let go of their objects.
  Uninitialize();
}

void CGraphEngine::ReleaseManagers() {
  m_pixelShaders.ReleaseAll();
  m_vertexShaders.ReleaseAll();
  m_viewports.ReleaseAll();
  m_renderTargets.ReleaseAll();
  m_textures.ReleaseAll();
  m_indexBuffers.ReleaseAll();
  m_vertexBuffers.ReleaseAll();
}

int CGraphEngine::Release() {
  // The count is kept in a local because delete this frees the member before the return.
  int count = --m_refCount;
  if (count == 0) delete this;
  return count;
}

void CGraphEngine::ForgetBindings() {
  m_record.Clear();
  m_blend.ForgetBindings();
  m_samplers.ForgetBindings();
}

/* ===== start-up and device loss ===== */

void CGraphEngine::Uninitialize() {
  // The device pointer is fetched up front: the sampler and blend states are released with it
  // before m_device.Destroy().
  GpuDevice* gpu = Gpu();
  m_samplers.Release(gpu);
  m_blend.Release(gpu);
  m_shaderManager.reset();
  m_spriteShader.Drop();
  m_transformedSpriteShader.Drop();
  m_record.Clear();
  m_device.Destroy();
  // The recorded draw state goes back to fixed values, so that nothing set on the old device is
  // taken as set on the next one.
  m_depthTest = m_depthWrite = false;
  m_blendMode = 0;
  m_alphaTest = false;
  m_alphaReference = 0;
  m_colorWrite = true;
}

bool CGraphEngine::Initialize() {
  if (IsInitialized()) return true;
  if (!m_window) return false;
  // Clears whatever an earlier partial start or a device release left, so that StartUp begins from
  // a known state.
  Uninitialize();
  if (StartUp()) {
    // Uninitialize does not clear this flag, so RestoreDeviceObjects can tell a lost engine from
    // one that was never started.
    m_initialisedOnce = true;
    return true;
  }
  // A failed start leaves no device behind: it would read as initialised, and the next
  // Initialize would answer true without sprite shaders or states.
  Uninitialize();
  return false;
}

bool CGraphEngine::StartUp() {
  int32_t level = 0;
  int32_t samples = 0;
  // Option 0 holds a level, not a sample count: levels 1 to 4 ask for 2, 4, 8 and 16 samples. A
  // missing option or another level asks for 0.
  if (m_option && m_option->Get(0, &level)) samples = level >= 1 && level <= 4 ? 1 << level : 0;
  int32_t vsync = 0;
  bool sync = m_option && m_option->Get(1, &vsync) && vsync == 1;
  if (!m_device.CreateDevice(m_window, m_backBufferWidth, m_backBufferHeight, samples, sync))
    return false;
  if (!m_spriteShader.Initialise(this))
    return ErrorBox("%s", platform::Sys("スプライトシェーダの初期化に失敗しました"));
  if (!m_transformedSpriteShader.Initialise(this))
    return ErrorBox("%s", platform::Sys("変換済みスプライトシェーダの初期化に失敗しました"));
  GpuDevice& gpu = *Gpu();
  // If the blend states fail, the sampler states are not tried; Initialize then clears up whatever
  // was made.
  return m_blend.CreateBlendStates(gpu) && m_samplers.CreateSamplerStates(gpu);
}

// Only stores the size. A running device is not resized here; the next StartUp passes the new
// values to CreateDevice.
bool CGraphEngine::SetBackBufferSize(int32_t width, int32_t height) {
  m_backBufferWidth = width;
  m_backBufferHeight = height;
  return true;
}

bool CGraphEngine::IsDeviceLost() {
  GpuDevice* host = m_device.Host();
  // A minimised window reports no loss, so a lost device is noticed only once the window is back.
  if (!m_window || !host || host->IsMinimized()) return false;
  return m_device.Lost();
}

// The objects stay in their managers, ready for RestoreObjects. Bindings are forgotten first and
// the device goes last, after everything made from it has been released.
bool CGraphEngine::ReleaseDeviceObjects() {
  GpuDevice* gpu = Gpu();
  ForgetBindings();
  m_samplers.Release(gpu);
  m_blend.Release(gpu);
  m_shaderManager.reset();  // made again, with its buffers, by the next shader pass
  m_transformedSpriteShader.ReleaseConstantBuffers();
  m_spriteShader.ReleaseConstantBuffers();
  for (CPixelShader* shader : m_pixelShaders.Objects()) shader->ReleaseDeviceObject();
  for (CVertexShader* shader : m_vertexShaders.Objects()) shader->ReleaseDeviceObject();
  for (CRenderTarget* target : m_renderTargets.Objects()) target->ReleaseDeviceObject();
  for (CTexture* texture : m_textures.Objects()) texture->ReleaseDeviceObject();
  for (CIndexBuffer* buffer : m_indexBuffers.Objects()) buffer->ReleaseDeviceObject();
  for (CVertexBuffer* buffer : m_vertexBuffers.Objects()) buffer->ReleaseDeviceObject();
  m_device.Destroy();
  return true;
}

// Stops at the first failure, leaving the later objects unrestored. Viewports take no part in
// release or restore.
bool CGraphEngine::RestoreObjects() {
  for (CVertexBuffer* buffer : m_vertexBuffers.Objects())
    if (!buffer->Restore()) return false;
  for (CIndexBuffer* buffer : m_indexBuffers.Objects())
    if (!buffer->Restore()) return false;
  for (CTexture* texture : m_textures.Objects())
    if (!texture->Restore()) return false;
  for (CRenderTarget* target : m_renderTargets.Objects())
    if (!target->Restore()) return false;
  for (CVertexShader* shader : m_vertexShaders.Objects())
    if (!shader->Restore()) return false;
  for (CPixelShader* shader : m_pixelShaders.Objects())
    if (!shader->Restore()) return false;
  return true;
}

bool CGraphEngine::RestoreDeviceObjects() {
  // An engine that has started before must get its device back. One that never started has nothing
  // to restore, and the next line answers true.
  if (m_initialisedOnce && !Initialize()) return false;
  if (!IsInitialized()) return true;
  // Initialize has made the sprite shaders' buffers and the blend and sampler states again.
  return RestoreObjects();
}

/* ===== objects ===== */

IIndexBuffer* CGraphEngine::CreateIndexBuffer() {
  // As in the other Create methods, adding the object to its manager is what lets device release,
  // restore, purging and teardown reach it.
  auto* buffer = new CIndexBuffer(this);
  m_indexBuffers.Add(buffer);
  return buffer;
}

IRenderTexture* CGraphEngine::CreateRenderTexture() {
  auto* target = new CRenderTarget(this);
  m_renderTargets.Add(target);
  return target;
}

ITexture* CGraphEngine::CreateTexture() {
  auto* texture = new CTexture(this);
  m_textures.Add(texture);
  return texture;
}

IVertexBuffer* CGraphEngine::CreateVertexBuffer() {
  auto* buffer = new CVertexBuffer(this);
  m_vertexBuffers.Add(buffer);
  return buffer;
}

IViewport* CGraphEngine::CreateViewport() {
  auto* viewport = new CViewport(this);
  m_viewports.Add(viewport);
  return viewport;
}

CVertexShader* CGraphEngine::CreateVertexShader() {
  auto* shader = new CVertexShader(this);
  m_vertexShaders.Add(shader);
  return shader;
}

CPixelShader* CGraphEngine::CreatePixelShader() {
  auto* shader = new CPixelShader(this);
  m_pixelShaders.Add(shader);
  return shader;
}

ITexture* CGraphEngine::GetCachedTexture(ISurface* surface, bool mipmap) {
  return m_textureCache.Get(surface, mipmap);
}

int32_t CGraphEngine::GetVideoMemoryUsed() {
  // Summed in 64 bits and capped on return: an estimate of 3 GiB comes back as 2147483647 instead
  // of turning negative.
  int64_t sum = 0;
  for (CVertexBuffer* buffer : m_vertexBuffers.Objects()) sum += buffer->Estimate();
  for (CIndexBuffer* buffer : m_indexBuffers.Objects()) sum += buffer->Estimate();
  for (CTexture* texture : m_textures.Objects()) sum += texture->Estimate();
  for (CRenderTarget* target : m_renderTargets.Objects()) sum += target->Estimate();
  for (CVertexShader* shader : m_vertexShaders.Objects()) sum += shader->Estimate();
  for (CPixelShader* shader : m_pixelShaders.Objects()) sum += shader->Estimate();
  return sum > INT32_MAX ? INT32_MAX : int32_t(sum);
}

void CGraphEngine::SetMipmapColoring(bool enable) {
  if (enable == m_mipmapColoring) return;
  // The flag changes before the textures are rebuilt, and all of them are released before the
  // first is restored.
  m_mipmapColoring = enable;
  for (CTexture* texture : m_textures.Objects()) texture->ReleaseDeviceObject();
  for (CTexture* texture : m_textures.Objects())
    if (!texture->Restore()) break;
}

void CGraphEngine::PurgeUnused() {
  // The cache goes first, so a texture it lets go of can be dropped by the texture purge in the
  // same call.
  m_textureCache.Purge();
  m_vertexBuffers.Purge();
  m_indexBuffers.Purge();
  m_textures.Purge();
  m_renderTargets.Purge();
  m_viewports.Purge();
  m_vertexShaders.Purge();
  m_pixelShaders.Purge();
}

// Returns the level from 1 to 4, not the sample count: level 3 comes back as 3, while StartUp asks
// for 8 samples. It reads the option as it is now, which may differ from what the running device
// was made with.
int32_t CGraphEngine::GetMultisampleLevel() {
  int32_t level = 0;
  if (!m_option || !m_option->Get(0, &level)) return 0;
  return level >= 1 && level <= 4 ? level : 0;
}

}  // namespace graphengined3d11
