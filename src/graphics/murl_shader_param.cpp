// The model-shader variant of one 3-D draw.
#include "graphics/murl_shader_param.h"

#include "graphics/draw_param.h"
#include "graphics/render_config.h"
#include "graphics/render_param.h"
#include "iface/graph_engine.h"

namespace murlengine {

// Works out which shader switches a model draw needs by combining what the frame allows with what
// the draw asks for. Setup clears the record, fills it from both parameter blocks, lets
// ApplyReductions remove contradictory switches, and then picks the shader model from what is
// left. The inherited getters answer from that record, so it describes the last set-up call. After
// a false return the record must not be used, since it may be cleared or only partly worked out.
bool CShaderParam::Setup(IDrawParam* draw, IRenderParam* render, const CRenderConfig* config,
                         bool allowModel30) {
  Reset();
  if (!draw || !render || !config) return false;
  IDrawParam& d = *draw;
  IRenderParam& r = *render;
  ShaderVariant& v = m_variant;
  v.shadowMode = r.IsShadow() && d.IsShadowReceiver();
  if (d.IsBump()) {
    v.bumpMode = config->m_bumpMode;
    // The height-based modes read the height from the normal map's alpha.
    ITexture* normal = d.GetNormalTexture();
    // A missing normal texture leaves the configured mode as it is; one without alpha turns mode 2
    // or 3 into 1.
    if ((v.bumpMode == 2 || v.bumpMode == 3) && normal && !normal->HasAlpha()) v.bumpMode = 1;
  }
  v.fog = r.GetFogMode() > 0;
  v.lightMap = r.GetLightMap() > 0 && d.GetLightMapTexture();
  v.z = d.IsZMapPass();
  v.lighting = r.GetLighting() > 0 && d.IsLighting();
  // A NaN distance counts as set.
  v.softFogEdge = r.GetSoftEdge() > 0 && r.GetSoftEdgeDistance() != 0.0f && d.IsSoftEdge();
  ITexture* lapping = d.GetLappingTexture();
  ITexture* lappingNormal = d.GetLappingNormalTexture();
  // Both textures give 2, the lapping texture alone 1, its normal map alone 3, neither 0.
  v.textureLapping = lapping && lappingNormal ? 2 : lapping ? 1 : lappingNormal ? 3 : 0;
  v.texture = d.HasTexture();
  v.debug = r.GetDebugMode();
  v.vertexOperation = d.IsSkinned();
  v.envMapping = d.IsEnvMapping();
  v.specularMode = r.GetSpecular() > 0 && d.GetSpecularPower() > 0;
  v.skyDome = d.IsSkyDome();
  v.zOffset = d.IsZOffset();
  v.grayscale = d.IsGrayscale() && d.GetGrayscale() > 0;
  v.edge = r.IsEdgePass() && d.IsEdge();
  // Must run before the model is chosen: a bump mode cleared here no longer asks for model 30.
  ApplyReductions();

  const int32_t level = config->m_renderLevel;
  if (level < 1 || level > 3) return false;
  // Level 1 draws with the basic programs: model 20, nothing that needs model 30 or the Z-map.
  const bool wantsModel30 = v.bumpMode >= 1 || v.specularMode || v.softFogEdge;
  // At level 2 with allowModel30, bump mode 1 gives 30; the same draw at level 1 gives 20 and
  // loses its bump.
  v.shaderModel = level > 1 && allowModel30 && wantsModel30 ? 30 : 20;
  if (v.shaderModel == 20) {
    v.bumpMode = 0;
    v.specularMode = false;
    v.softFogEdge = false;
  }
  return true;
}

bool CShaderParam::SetupShadowMap(bool skinned) {
  Reset();
  m_variant.pass = 1;
  m_variant.vertexOperation = skinned;
  m_variant.shaderModel = 20;
  return true;
}

// Switches that another switch makes meaningless, in this order.
void CShaderParam::ApplyReductions() {
  // The order matters because later tests see earlier results. A Z-map pass resets debug, so the
  // debug rules skip it; it also clears lighting and texture, so the last two blocks then drop
  // fog, specular, bump, light map, environment mapping and lapping.
  ShaderVariant& v = m_variant;
  if (v.skyDome) v.lighting = v.texture = v.vertexOperation = v.envMapping = v.edge = false;
  if (v.softFogEdge) v.bumpMode = 0;
  if (v.edge) v.lighting = v.texture = false;
  if (v.z) {
    v.lighting = v.texture = false;
    v.debug = 0;
  }
  if (v.debug == 2) {
    v.bumpMode = 0;
    v.fog = v.texture = false;
  }
  if (v.debug == 2 || v.debug == 3) v.edge = v.softFogEdge = v.envMapping = v.specularMode = false;
  if (v.debug == 3) v.fog = v.lightMap = false;
  if (!v.lighting) {
    v.fog = v.specularMode = false;
    v.bumpMode = 0;
  }
  if (!v.texture) {
    v.lightMap = v.envMapping = false;
    v.textureLapping = v.bumpMode = 0;
  }
}

}  // namespace murlengine
