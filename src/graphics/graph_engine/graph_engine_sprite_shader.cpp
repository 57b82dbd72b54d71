// The sprite shader sets: archive, constant buffers and shader caches.
#include "graphics/graph_engine/graph_engine_sprite_shader.h"

#include <array>
#include <vector>

#include "graphics/graph_engine/graph_engine.h"
#include "graphics/graph_engine/graph_engine_shaders.h"
#include "graphics/graph_engine/graph_engine_sprite_keys.h"
#include "platform/win32only/resource.h"

namespace graphengined3d11 {

// Loads a set of precompiled shaders from a resource and, for each draw, binds the vertex and
// pixel shader that fit the draw state, fills their constant buffers and sets the blend mode.
// Initialise must succeed before Set can; shader objects are then made on first use and kept by
// number until Drop. The two Set methods share the same path: number and constants from the key
// functions, then BindVertexStage, BindPixelStage and the engine's blend mode. Buffers can be
// released and restored alone, while the archive and cached shaders stay.
bool CSpriteShader::Initialise(CGraphEngine* engine) {
  Drop();
  std::vector<uint8_t> bytes;
  if (!engine ||
      !win32only::LoadResourceData(win32only::ResourceKind::kShaderArchive, m_resource, &bytes) ||
      bytes.empty() || !m_archive.OpenMemory(bytes))
    return false;
  m_engine = engine;
  return m_engine->Gpu() && Restore();
}

bool CSpriteShader::Restore() {
  if (!m_engine) return true;
  GpuDevice* gpu = m_engine->Gpu();
  if (!gpu) return false;
  // Safe to repeat: old buffers go first, and the record forgets them.
  ReleaseConstantBuffers();
  // Both buffers are attempted even when the first fails; the vertex one holds four floats.
  bool vertex = m_vertexConstants.Create(16, *gpu);
  bool pixel = m_pixelConstants.Create(m_pixelConstantBytes, *gpu);
  return vertex && pixel;
}

// With no open device Gpu() is null, and the buffers then only forget their ids.
void CSpriteShader::ReleaseConstantBuffers() {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  // Buffers made again get other device objects: the record must not take them for bound.
  if (m_engine) {
    m_pixelConstants.ForgetBinding(m_engine->Record());
    m_vertexConstants.ForgetBinding(m_engine->Record());
  }
  m_pixelConstants.Release(gpu);
  m_vertexConstants.Release(gpu);
}

// Needs the engine alive if one is set, because releasing the buffers calls it; the pointer is
// therefore cleared last. The destructor comes through here too.
void CSpriteShader::Drop() {
  ReleaseConstantBuffers();
  for (auto& [number, shader] : m_vertexShaders) shader->Release();
  for (auto& [number, shader] : m_pixelShaders) shader->Release();
  m_vertexShaders.clear();
  m_pixelShaders.clear();
  m_archive.OpenMemory({});
  m_engine = nullptr;
}

// Returns a borrowed pointer: the map holds the one reference until Drop. A failure is not cached,
// so the next call tries again.
CVertexShader* CSpriteShader::VertexShader(uint32_t number) {
  auto it = m_vertexShaders.find(number);
  if (it != m_vertexShaders.end()) return it->second;
  std::vector<uint8_t> code;
  if (!m_engine || !m_archive.Read(number, code)) return nullptr;
  CVertexShader* shader = m_engine->CreateVertexShader();
  // The codes describe the vertex the set expects: 1, 6, 7 for sprites add up to 12 + 8 + 8 = 28
  // bytes by kElementStride.
  if (!shader->Create(code.data(), int32_t(code.size()), m_codes, 3)) {
    shader->Release();
    return nullptr;
  }
  m_vertexShaders[number] = shader;
  return shader;
}

CPixelShader* CSpriteShader::PixelShader(uint32_t number) {
  auto it = m_pixelShaders.find(number);
  if (it != m_pixelShaders.end()) return it->second;
  std::vector<uint8_t> code;
  if (!m_engine || !m_archive.Read(number, code)) return nullptr;
  CPixelShader* shader = m_engine->CreatePixelShader();
  if (!shader->Create(code.data(), int32_t(code.size()))) {
    shader->Release();
    return nullptr;
  }
  m_pixelShaders[number] = shader;
  return shader;
}

bool CSpriteShader::BindVertexStage(uint32_t number, const void* constants) {
  CVertexShader* shader = VertexShader(number);
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (!shader || !gpu || !shader->Bind() ||
      !m_vertexConstants.BindVertexStage(m_engine->Record(), *gpu))
    return false;
  // Null constants count as success and leave the buffer as it was.
  return !constants || m_vertexConstants.Update(constants, *gpu);
}

bool CSpriteShader::BindPixelStage(uint32_t number, const void* constants) {
  CPixelShader* shader = PixelShader(number);
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (!shader || !gpu || !shader->Bind() ||
      !m_pixelConstants.BindPixelStage(m_engine->Record(), *gpu))
    return false;
  // Null constants fail here, because Update refuses them. The data must cover the buffer's whole
  // size: 64 bytes for sprites, 16 for the transformed set.
  return m_pixelConstants.Update(constants, *gpu);
}

bool CSpriteShader::Set(bool quadMode, int32_t drawFilter, bool hasAlpha, uint32_t multiplyColor,
                        uint32_t addColor, bool variant, bool clip, float clipLeft, float clipTop,
                        float clipRight, float clipBottom, float clipTextureWidth,
                        float clipTextureHeight, int32_t viewWidth, int32_t viewHeight) {
  // The unclipped variants never read the vertex constants, which keep their last contents.
  const std::array<float, 4> vertex = SpriteVertexConstants(viewWidth, viewHeight);
  if (!BindVertexStage(SpriteVertexShaderNumber(quadMode, clip), clip ? vertex.data() : nullptr))
    return false;
  const std::array<float, 16> pixel =
      SpritePixelConstants(multiplyColor, addColor, clipLeft, clipTop, clipRight, clipBottom,
                           clipTextureWidth, clipTextureHeight);
  if (!BindPixelStage(SpriteShaderKey(drawFilter, hasAlpha, multiplyColor, addColor, variant, clip),
                      pixel.data()))
    return false;
  int32_t blend = 0;
  // The filter is checked after both stages are bound, so a false return can leave shaders and
  // constants already changed.
  if (!SpriteBlendMode(drawFilter, hasAlpha, multiplyColor, clip, &blend)) return false;
  Engine()->SetBlendMode(blend);
  return true;
}

// Hides the base class's Set rather than overriding it; the shared part is the two bind methods.
bool CTransformedSpriteShader::Set(int32_t textured, bool flagB, bool alphaBlending, bool flagD,
                                   int32_t width, int32_t height, uint32_t color) {
  const std::array<float, 4> vertex = TransformedVertexConstants(width, height);
  if (!BindVertexStage(kTransformedVertexShader, vertex.data())) return false;
  const std::array<float, 4> pixel = ColorConstants(color);
  if (!BindPixelStage(TransformedPixelShaderNumber(textured, flagB, alphaBlending, flagD, color),
                      pixel.data()))
    return false;
  Engine()->SetBlendMode(alphaBlending ? 1 : 0);
  return true;
}

}  // namespace graphengined3d11
