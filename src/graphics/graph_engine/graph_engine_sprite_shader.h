// graphengined3d11::CSpriteShader and CTransformedSpriteShader: the two fixed shader sets of 2-D
// drawing, each read from a shader archive among the runtime's resources, with their two
// constant buffers and caches of the shader objects made from the archive.
#pragma once

#include <cstdint>
#include <map>

#include "graphics/graph_engine/graph_engine_states.h"
#include "graphics/shader_archive.h"

namespace graphengined3d11 {

class CGraphEngine;
class CVertexShader;
class CPixelShader;

class CSpriteShader {
 public:
  CSpriteShader() : CSpriteShader(144, 64) {}
  virtual ~CSpriteShader() { Drop(); }
  CSpriteShader(const CSpriteShader&) = delete;
  CSpriteShader& operator=(const CSpriteShader&) = delete;

  // Opens the archive resource and makes the constant buffers; false when the resource is
  // missing, empty or unreadable, or a buffer cannot be made.
  bool Initialise(CGraphEngine* engine);
  // Releases the buffers and every cached shader, resets the archive, forgets the engine.
  void Drop();
  // Device loss: the buffers go with the device and come back empty.
  void ReleaseConstantBuffers();
  bool CreateConstantBuffers();

 protected:
  CSpriteShader(int resource, int32_t pixelConstantBytes)
      : m_resource(resource), m_pixelConstantBytes(pixelConstantBytes) {}

 private:
  int m_resource;
  int32_t m_pixelConstantBytes;
  CGraphEngine* m_engine = nullptr;
  graphengine::CShaderArchive m_archive;
  std::map<uint32_t, CVertexShader*> m_vertexShaders;  // one reference each
  std::map<uint32_t, CPixelShader*> m_pixelShaders;
  CConstantBuffer m_vertexConstants;  // 16 bytes
  CConstantBuffer m_pixelConstants;
};

class CTransformedSpriteShader : public CSpriteShader {
 public:
  CTransformedSpriteShader() : CSpriteShader(145, 16) {}
};

}  // namespace graphengined3d11
