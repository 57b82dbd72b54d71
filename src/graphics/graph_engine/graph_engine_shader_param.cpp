// The shader manager's variant record: comparison and copying.
#include "graphics/graph_engine/graph_engine_shader_param.h"

#include <tuple>

namespace graphengine {

namespace {

// Every stored value in order, so that comparison and copying cannot miss a field.
auto Values(IShaderParam& p, bool alphaTest) {
  return std::make_tuple(p.GetShaderModel(), p.GetPass(), p.GetShadowMode(), p.GetBumpMode(),
                         p.GetFog(), p.GetLightMap(), p.GetZ(), p.GetLighting(), p.GetSoftFogEdge(),
                         p.GetTextureLapping(), p.GetTexture(), p.GetDebug(),
                         p.GetVertexOperation(), p.GetEnvMapping(), p.GetSpecularMode(),
                         p.GetSkyDome(), p.GetZOffset(), p.GetGrayscale(), p.GetEdge(), alphaTest,
                         p.GetBlurG(), p.GetBlurW(), p.GetBlurTaps());
}

}  // namespace

bool CShaderParam::Differs(const CShaderParam& other) const {
  CShaderParam a = *this, b = other;
  return Values(a, a.m_alphaTest) != Values(b, b.m_alphaTest);
}

bool CShaderParam::Matches(IShaderParam& param, bool alphaTest) const {
  CShaderParam self = *this;
  return Values(self, self.m_alphaTest) == Values(param, alphaTest);
}

void CShaderParam::SetFrom(IShaderParam& p) {
  m_shaderModel = p.GetShaderModel();
  m_pass = p.GetPass();
  m_shadowMode = p.GetShadowMode();
  m_bumpMode = p.GetBumpMode();
  m_fog = p.GetFog();
  m_lightMap = p.GetLightMap();
  m_z = p.GetZ();
  m_lighting = p.GetLighting();
  m_softFogEdge = p.GetSoftFogEdge();
  m_textureLapping = p.GetTextureLapping();
  m_texture = p.GetTexture();
  m_debug = p.GetDebug();
  m_vertexOperation = p.GetVertexOperation();
  m_envMapping = p.GetEnvMapping();
  m_specularMode = p.GetSpecularMode();
  m_skyDome = p.GetSkyDome();
  m_zOffset = p.GetZOffset();
  m_grayscale = p.GetGrayscale();
  m_edge = p.GetEdge();
  m_alphaTest = false;
  m_blurG = p.GetBlurG();
  m_blurW = p.GetBlurW();
  m_blurTaps = p.GetBlurTaps();
}

}  // namespace graphengine
