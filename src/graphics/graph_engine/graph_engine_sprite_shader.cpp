// The sprite shader sets: archive, constant buffers and shader caches.
#include "graphics/graph_engine/graph_engine_sprite_shader.h"

#include <vector>

#include "graphics/graph_engine/graph_engine.h"
#include "graphics/graph_engine/graph_engine_shaders.h"
#include "platform/win32only/resource.h"

namespace graphengined3d11 {

bool CSpriteShader::Initialise(CGraphEngine* engine) {
  Drop();
  std::vector<uint8_t> bytes;
  if (!engine ||
      !win32only::LoadResourceData(win32only::ResourceKind::kShaderArchive, m_resource, &bytes) ||
      bytes.empty() || !m_archive.OpenMemory(bytes))
    return false;
  m_engine = engine;
  return CreateConstantBuffers();
}

bool CSpriteShader::CreateConstantBuffers() {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (!gpu) return false;
  bool vertex = m_vertexConstants.Create(16, *gpu);
  bool pixel = m_pixelConstants.Create(m_pixelConstantBytes, *gpu);
  return vertex && pixel;
}

void CSpriteShader::ReleaseConstantBuffers() {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  m_pixelConstants.Release(gpu);
  m_vertexConstants.Release(gpu);
}

void CSpriteShader::Drop() {
  ReleaseConstantBuffers();
  for (auto& [number, shader] : m_vertexShaders) shader->Release();
  for (auto& [number, shader] : m_pixelShaders) shader->Release();
  m_vertexShaders.clear();
  m_pixelShaders.clear();
  m_archive.OpenMemory({});
  m_engine = nullptr;
}

}  // namespace graphengined3d11
