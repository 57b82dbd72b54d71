// murlengine::CShaderParam: the model-shader variant of one 3-D draw, worked out from the draw
// parameters, the render parameters and the render configuration.
#pragma once

#include "graphics/shader_param.h"

class IDrawParam;
class IRenderParam;
class CRenderConfig;

namespace murlengine {

class CShaderParam : public IShaderParam {
 public:
  CShaderParam() = default;
  ~CShaderParam() override = default;

  // Fills the record for one model draw. False when the configuration's render level is
  // neither 2 nor 3 (or a block is missing). Without allowModel30 the shader model is 20 and the
  // switches that need model 30 (bump, specular, soft fog edge) are off.
  bool Setup(IDrawParam* draw, IRenderParam* render, const CRenderConfig* config,
             bool allowModel30);

  int32_t GetShaderModel() override { return m_shaderModel; }
  int32_t GetPass() override { return m_kind; }
  bool IsShadowMapPass() override { return m_kind == 1; }
  bool IsBlurPass() override { return m_kind == 2; }
  bool IsDOFPass() override { return m_kind == 3; }
  bool IsSSAOPass() override { return m_kind == 4; }
  bool IsBicubicPass() override { return m_kind == 5; }
  bool GetShadowMode() override { return m_shadowMode; }
  int32_t GetBumpMode() override { return m_bumpMode; }
  bool GetFog() override { return m_fog; }
  bool GetLightMap() override { return m_lightMap; }
  bool GetZ() override { return m_zMap; }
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
  bool GetBlurG() override { return m_blurFlagG; }
  bool GetBlurW() override { return m_blurFlagW; }
  int32_t GetBlurTaps() override { return m_blurTaps; }

 private:
  void Reset() { *this = CShaderParam(); }
  void ApplyReductions();

  int32_t m_shaderModel = 0;  // 20 or 30
  int32_t m_kind = 0;         // 0 model, 1 shadow map, 2-5 the engine's own effects
  bool m_shadowMode = false;
  int32_t m_bumpMode = 0;
  bool m_fog = false;
  bool m_lightMap = false;
  bool m_zMap = false;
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
  bool m_blurFlagG = false, m_blurFlagW = false;
  int32_t m_blurTaps = 0;
};

}  // namespace murlengine
