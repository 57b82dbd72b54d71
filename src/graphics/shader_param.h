// IShaderParam: the description of one model-shader or post-effect variant that the graph
// engine's shader manager turns into a shader number. The 3-D engine implements it for its
// draws; the manager keeps its own record (graphengine::CShaderParam). Both answer it from one
// stored record of the values (CStoredShaderParam).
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

// Every value the getters of a variant answer (the pass checks follow from the pass).
struct ShaderVariant {
  int32_t shaderModel = 0;
  int32_t pass = 0;
  bool shadowMode = false;
  int32_t bumpMode = 0;
  bool fog = false;
  bool lightMap = false;
  bool z = false;
  bool lighting = false;
  bool softFogEdge = false;
  int32_t textureLapping = 0;
  bool texture = false;
  int32_t debug = 0;
  bool vertexOperation = false;
  bool envMapping = false;
  bool specularMode = false;
  bool skyDome = false;
  bool zOffset = false;
  bool grayscale = false;
  bool edge = false;
  bool blurG = false;
  bool blurW = false;
  int32_t blurTaps = 0;

  bool operator==(const ShaderVariant&) const = default;
};

// What every getter of the param answers.
inline ShaderVariant ReadShaderVariant(IShaderParam& p) {
  ShaderVariant v;
  v.shaderModel = p.GetShaderModel();
  v.pass = p.GetPass();
  v.shadowMode = p.GetShadowMode();
  v.bumpMode = p.GetBumpMode();
  v.fog = p.GetFog();
  v.lightMap = p.GetLightMap();
  v.z = p.GetZ();
  v.lighting = p.GetLighting();
  v.softFogEdge = p.GetSoftFogEdge();
  v.textureLapping = p.GetTextureLapping();
  v.texture = p.GetTexture();
  v.debug = p.GetDebug();
  v.vertexOperation = p.GetVertexOperation();
  v.envMapping = p.GetEnvMapping();
  v.specularMode = p.GetSpecularMode();
  v.skyDome = p.GetSkyDome();
  v.zOffset = p.GetZOffset();
  v.grayscale = p.GetGrayscale();
  v.edge = p.GetEdge();
  v.blurG = p.GetBlurG();
  v.blurW = p.GetBlurW();
  v.blurTaps = p.GetBlurTaps();
  return v;
}

// An IShaderParam that answers from its stored record.
class CStoredShaderParam : public IShaderParam {
 public:
  int32_t GetShaderModel() override { return m_variant.shaderModel; }
  int32_t GetPass() override { return m_variant.pass; }
  bool IsShadowMapPass() override { return m_variant.pass == 1; }
  bool IsBlurPass() override { return m_variant.pass == 2; }
  bool IsDOFPass() override { return m_variant.pass == 3; }
  bool IsSSAOPass() override { return m_variant.pass == 4; }
  bool IsBicubicPass() override { return m_variant.pass == 5; }
  bool GetShadowMode() override { return m_variant.shadowMode; }
  int32_t GetBumpMode() override { return m_variant.bumpMode; }
  bool GetFog() override { return m_variant.fog; }
  bool GetLightMap() override { return m_variant.lightMap; }
  bool GetZ() override { return m_variant.z; }
  bool GetLighting() override { return m_variant.lighting; }
  bool GetSoftFogEdge() override { return m_variant.softFogEdge; }
  int32_t GetTextureLapping() override { return m_variant.textureLapping; }
  bool GetTexture() override { return m_variant.texture; }
  int32_t GetDebug() override { return m_variant.debug; }
  bool GetVertexOperation() override { return m_variant.vertexOperation; }
  bool GetEnvMapping() override { return m_variant.envMapping; }
  bool GetSpecularMode() override { return m_variant.specularMode; }
  bool GetSkyDome() override { return m_variant.skyDome; }
  bool GetZOffset() override { return m_variant.zOffset; }
  bool GetGrayscale() override { return m_variant.grayscale; }
  bool GetEdge() override { return m_variant.edge; }
  bool GetBlurG() override { return m_variant.blurG; }
  bool GetBlurW() override { return m_variant.blurW; }
  int32_t GetBlurTaps() override { return m_variant.blurTaps; }

 protected:
  ShaderVariant m_variant;
};
