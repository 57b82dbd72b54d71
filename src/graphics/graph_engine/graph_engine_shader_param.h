// graphengine::CShaderParam: the shader manager's own record of the variant it has bound, and
// the record a post-effect pass builds for itself.
#pragma once

#include <cstdint>

#include "graphics/shader_param.h"

namespace graphengine {

class CShaderParam : public IShaderParam {
 public:
  int32_t GetShaderModel() override { return m_shaderModel; }
  int32_t GetPass() override { return m_pass; }
  bool IsShadowMapPass() override { return m_pass == 1; }
  bool IsBlurPass() override { return m_pass == 2; }
  bool IsDOFPass() override { return m_pass == 3; }
  bool IsSSAOPass() override { return m_pass == 4; }
  bool IsBicubicPass() override { return m_pass == 5; }
  bool GetShadowMode() override { return m_shadowMode; }
  int32_t GetBumpMode() override { return m_bumpMode; }
  bool GetFog() override { return m_fog; }
  bool GetLightMap() override { return m_lightMap; }
  bool GetZ() override { return m_z; }
  bool GetLighting() override { return m_lighting; }
  bool GetSoftFogEdge() override { return m_softFogEdge; }
  int32_t GetTextureLapping() override { return m_textureLapping; }
  bool GetTexture() override { return m_texture; }
  int32_t GetDebug() override { return m_debug; }
  bool GetVertexOperation() override { return m_vertexOperation; }
  bool GetEnvMapping() override { return m_envMapping; }
  bool GetSpecularMode() override { return m_specularMode; }
  bool GetSkyDome() override { return m_skyDome; }
  bool GetZOffset() override { return m_zOffset; }
  bool GetGrayscale() override { return m_grayscale; }
  bool GetEdge() override { return m_edge; }
  bool GetBlurG() override { return m_blurG; }
  bool GetBlurW() override { return m_blurW; }
  int32_t GetBlurTaps() override { return m_blurTaps; }

  // Any stored value differs, the alpha-test byte included.
  bool Differs(const CShaderParam& other) const;
  // Every getter of param equals the stored value and alphaTest the stored byte.
  bool Matches(IShaderParam& param, bool alphaTest) const;
  void CopyFrom(const CShaderParam& other) { *this = other; }
  // Takes every getter's value; the alpha-test byte becomes 0.
  void SetFrom(IShaderParam& param);
  void Reset() { *this = CShaderParam(); }

  // The post-effect passes build their record through these.
  void SetShaderModel(int32_t model) { m_shaderModel = model; }
  void SetPass(int32_t pass) { m_pass = pass; }
  void SetBlur(bool g, bool w, int32_t taps) {
    m_blurG = g;
    m_blurW = w;
    m_blurTaps = taps;
  }
  void SetAlphaTest(bool alphaTest) { m_alphaTest = alphaTest; }
  bool GetAlphaTest() const { return m_alphaTest; }

 private:
  int32_t m_shaderModel = 0;
  int32_t m_pass = 0;
  bool m_shadowMode = false;
  int32_t m_bumpMode = 0;
  bool m_fog = false;
  bool m_lightMap = false;
  bool m_z = false;
  bool m_lighting = false;
  bool m_softFogEdge = false;
  int32_t m_textureLapping = 0;
  bool m_texture = false;
  int32_t m_debug = 0;
  bool m_vertexOperation = false;
  bool m_envMapping = false;
  bool m_specularMode = false;
  bool m_skyDome = false;
  bool m_zOffset = false;
  bool m_grayscale = false;
  bool m_edge = false;
  bool m_alphaTest = false;
  bool m_blurG = false;
  bool m_blurW = false;
  int32_t m_blurTaps = 0;
};

}  // namespace graphengine
