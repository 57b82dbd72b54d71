// The model-shader variant of one 3-D draw.
#include "graphics/murl_shader_param.h"

#include "graphics/draw_param.h"
#include "graphics/render_config.h"
#include "graphics/render_param.h"
#include "iface/graph_engine.h"

namespace murlengine {

bool CShaderParam::Setup(IDrawParam* draw, IRenderParam* render, const CRenderConfig* config,
                         bool allowModel30) {
  Reset();
  if (!draw || !render || !config) return false;
  IDrawParam& d = *draw;
  IRenderParam& r = *render;
  m_shadowMode = r.IsShadow() && d.IsShadowReceiver();
  if (d.IsBump()) {
    m_bumpMode = config->m_bumpMode;
    // The height-based modes read the height from the normal map's alpha.
    ITexture* normal = d.GetNormalTexture();
    if ((m_bumpMode == 2 || m_bumpMode == 3) && normal && !normal->HasAlpha()) m_bumpMode = 1;
  }
  m_fog = r.GetFogMode() > 0;
  m_lightMap = r.GetLightMap() > 0 && d.GetLightMapTexture();
  m_zMap = d.IsZMapPass();
  m_lighting = r.GetLighting() > 0 && d.IsLighting();
  // A NaN distance counts as set.
  m_softFogEdge = r.GetSoftEdge() > 0 && r.GetSoftEdgeDistance() != 0.0f && d.IsSoftEdge();
  ITexture* lapping = d.GetLappingTexture();
  ITexture* lappingNormal = d.GetLappingNormalTexture();
  m_textureLapping = lapping && lappingNormal ? 2 : lapping ? 1 : lappingNormal ? 3 : 0;
  m_texture = d.HasTexture();
  m_debug = r.GetDebugMode();
  m_vertexOperation = d.IsSkinned();
  m_envMapping = d.IsEnvMapping();
  m_specularMode = r.GetSpecular() > 0 && d.GetSpecularPower() > 0;
  m_skyDome = d.IsSkyDome();
  m_zOffset = d.IsZOffset();
  m_grayscale = d.IsGrayscale() && d.GetGrayscale() > 0;
  m_edge = r.IsEdgePass() && d.IsEdge();
  ApplyReductions();

  if (config->m_renderLevel != 2 && config->m_renderLevel != 3) return false;
  const bool wantsModel30 = m_bumpMode >= 1 || m_specularMode || m_softFogEdge;
  m_shaderModel = allowModel30 && wantsModel30 ? 30 : 20;
  if (m_shaderModel == 20) {
    m_bumpMode = 0;
    m_specularMode = false;
    m_softFogEdge = false;
  }
  return true;
}

// Switches that another switch makes meaningless, in this order.
void CShaderParam::ApplyReductions() {
  if (m_skyDome) m_lighting = m_texture = m_vertexOperation = m_envMapping = m_edge = false;
  if (m_softFogEdge) m_bumpMode = 0;
  if (m_edge) m_lighting = m_texture = false;
  if (m_zMap) {
    m_lighting = m_texture = false;
    m_debug = 0;
  }
  if (m_debug == 2) {
    m_bumpMode = 0;
    m_fog = m_texture = false;
  }
  if (m_debug == 2 || m_debug == 3) m_edge = m_softFogEdge = m_envMapping = m_specularMode = false;
  if (m_debug == 3) m_fog = m_lightMap = false;
  if (!m_lighting) {
    m_fog = m_specularMode = false;
    m_bumpMode = 0;
  }
  if (!m_texture) {
    m_lightMap = m_envMapping = false;
    m_textureLapping = m_bumpMode = 0;
  }
}

}  // namespace murlengine
