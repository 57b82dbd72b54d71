// The render parameter block's defaults, its shadow entry and the light parameter look-up.
#include "graphics/render_param_block.h"

// Sets the starting values of the render parameter records and guards access to their two
// variable-length parts, the shadow entries and the light parameters.
CRenderShadowParam::CRenderShadowParam() { math::MatrixIdentity(m_lightMatrix); }

CRenderShadowParam::CRenderShadowParam(float bias, const math::Matrix4& lightMatrix,
                                       const math::Vector3& lightDirection, float splitStart)
    : m_lightMatrix(lightMatrix),
      m_bias(bias),
      m_lightDirection(lightDirection),
      m_splitStart(splitStart) {}

// Starts with one shadow entry, so SetShadowParam has a target and GetShadowLight is not null by
// default.
CRenderParam::CRenderParam() : m_shadowLights(1) {
  math::MatrixIdentity(m_viewMatrix);
  math::MatrixIdentity(m_projectionMatrix);
}

void CRenderParam::SetShadowParam(const CRenderShadowParam& shadow) {
  if (!m_shadowLights.empty()) m_shadowLights[0] = shadow;
}

float CRenderParam::GetLightParam(int32_t index) {
  // Negative indices are refused before the cast to size_t would make them huge.
  if (!m_lightParams || index < 0 || size_t(index) >= m_lightParams->size()) return 0.0f;
  return (*m_lightParams)[size_t(index)];
}
