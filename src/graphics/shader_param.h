// IShaderParam: the description of one model-shader or post-effect variant that the graph
// engine's shader manager turns into a shader number. The 3-D engine implements it for its
// draws; the manager keeps its own record (graphengine::CShaderParam).
#pragma once

#include <cstdint>

class IShaderParam {
 public:
  virtual int32_t GetShaderModel() = 0;  // 20, or 30 for the bicubic pass; not in the number
  // 0 model, 1 shadow map, 2 blur, 3 depth of field, 4 ambient occlusion, 5 bicubic.
  virtual int32_t GetPass() = 0;
  virtual bool IsShadowMapPass() = 0;
  virtual bool IsBlurPass() = 0;
  virtual bool IsDOFPass() = 0;
  virtual bool IsSSAOPass() = 0;
  virtual bool IsBicubicPass() = 0;
  virtual bool GetShadowMode() = 0;         // nShadowMode
  virtual int32_t GetBumpMode() = 0;        // nBumpMode, 0-3
  virtual bool GetFog() = 0;                // nFog
  virtual bool GetLightMap() = 0;           // nLightMap
  virtual bool GetZ() = 0;                  // nZ
  virtual bool GetLighting() = 0;           // nLighting
  virtual bool GetSoftFogEdge() = 0;        // nSoftFogEdge
  virtual int32_t GetTextureLapping() = 0;  // TextureLapping, 0-3
  virtual bool GetTexture() = 0;            // nTexture
  virtual int32_t GetDebug() = 0;           // nDebug, 0-3
  virtual bool GetVertexOperation() = 0;    // nVertexOperation: bone skinning
  virtual bool GetEnvMapping() = 0;         // nEnvMapping
  virtual bool GetSpecularMode() = 0;       // nSpecularMode
  virtual bool GetSkyDome() = 0;            // SkyDome
  virtual bool GetZOffset() = 0;            // ZOffset
  virtual bool GetGrayscale() = 0;          // Grayscale
  virtual bool GetEdge() = 0;               // Edge
  virtual bool GetBlurG() = 0;              // blur file variant "g"
  virtual bool GetBlurW() = 0;              // blur file variant "w": paired taps
  virtual int32_t GetBlurTaps() = 0;
  virtual ~IShaderParam() = default;
};
