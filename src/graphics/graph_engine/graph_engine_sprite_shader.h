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
  CSpriteShader() : CSpriteShader(144, 64, kSpriteCodes) {}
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
  // Makes the two constant buffers again at their sizes when an engine is set; true without one.
  bool Restore();

  // IGraphEngine::SetSpriteShader: vertex shader 256-259, pixel shader SpriteShaderKey, their
  // constants and the blend mode of the draw filter. False for a shader missing from the
  // archive or refused, a failed bind or write, or a draw filter outside 0-3.
  bool Set(bool quadMode, int32_t drawFilter, bool hasAlpha, uint32_t multiplyColor,
           uint32_t addColor, bool variant, bool clip, float clipLeft, float clipTop,
           float clipRight, float clipBottom, float clipTextureWidth, float clipTextureHeight,
           int32_t viewWidth, int32_t viewHeight);

 protected:
  static constexpr int32_t kSpriteCodes[3] = {1, 6, 7};
  static constexpr int32_t kTransformedCodes[3] = {0, 4, 6};

  CSpriteShader(int resource, int32_t pixelConstantBytes, const int32_t (&codes)[3])
      : m_resource(resource), m_pixelConstantBytes(pixelConstantBytes), m_codes(codes) {}

  // Looks the shader up (made from the archive on first use), binds it with the stage's
  // constant buffer, and writes the buffer when constants are given.
  bool BindVertexStage(uint32_t number, const void* constants);
  bool BindPixelStage(uint32_t number, const void* constants);
  CGraphEngine* Engine() const { return m_engine; }

 private:
  CVertexShader* VertexShader(uint32_t number);
  CPixelShader* PixelShader(uint32_t number);

  int m_resource;
  int32_t m_pixelConstantBytes;
  const int32_t (&m_codes)[3];
  CGraphEngine* m_engine = nullptr;
  graphengine::CShaderArchive m_archive;
  std::map<uint32_t, CVertexShader*> m_vertexShaders;  // one reference each
  std::map<uint32_t, CPixelShader*> m_pixelShaders;
  CConstantBuffer m_vertexConstants;  // 16 bytes
  CConstantBuffer m_pixelConstants;
};

class CTransformedSpriteShader : public CSpriteShader {
 public:
  CTransformedSpriteShader() : CSpriteShader(145, 16, kTransformedCodes) {}

  // IGraphEngine::SetTransformedSpriteShader with the target size already chosen: vertex
  // shader 32, pixel shader TransformedPixelShaderNumber, blend 1 with alpha blending, else 0.
  bool Set(int32_t textured, bool flagB, bool alphaBlending, bool flagD, int32_t width,
           int32_t height, uint32_t color);
};

}  // namespace graphengined3d11
