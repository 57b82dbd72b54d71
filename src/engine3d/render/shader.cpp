// The model shader of one draw.
#include "engine3d/render/shader.h"

#include "graphics/draw_param.h"
#include "graphics/murl_shader_param.h"
#include "graphics/render_config.h"
#include "graphics/render_param.h"
#include "iface/graph_engine.h"

namespace murlengine {

namespace {

// Prepares the pipeline for one model draw. CShader::Begin derives a variant from the draw, render
// and configuration blocks, starts the engine's model shader with it, then binds the textures
// through BindTextures. The first step that fails returns false, and the steps before it are not
// undone here.
constexpr int32_t kZMapStage = 6;
constexpr int32_t kPointFilter = 0;

}  // namespace

// A device maximum of 10 lowers filter 4 to 3 and leaves 2 at 2; a maximum of 3 lowers 2, 3 and 4
// alike to 1.
int32_t TextureFilterLevel(int32_t filter, bool anisotropic, int32_t maxAnisotropy) {
  if (!anisotropic) return filter >= 2 ? 1 : filter;
  const int32_t m = maxAnisotropy;
  switch (filter) {
    case 4:
      return m >= 16 ? 4 : m > 7 ? 3 : m < 4 ? 1 : 2;
    case 3:
      return m > 7 ? 3 : m < 4 ? 1 : 2;
    case 2:
      return m < 4 ? 1 : 2;
    default:
      return filter;
  }
}

CShader::CShader(IGraphEngine* engine)
    : m_engine(engine), m_level3(engine->SupportsRenderLevel3()) {
  // Balanced by the Release in the destructor. The initialisers have already called the engine, so
  // it must not be null.
  m_engine->AddRef();
}

CShader::~CShader() { m_engine->Release(); }

bool CShader::Begin(IDrawParam* draw, IRenderParam* render, const CRenderConfig* config) {
  CShaderParam param;
  if (!param.Setup(draw, render, config, m_level3)) return false;
  if (!m_engine->BeginModelShader(render, draw, &param)) return false;
  if (!BindTextures(draw, render)) return false;
  if (param.GetSoftFogEdge()) {
    // Unlike a model texture, which is skipped when absent, a missing Z-map fails the draw.
    ITexture* zMap = render->GetZMapTexture();
    if (!zMap || !zMap->SetToStage(kZMapStage, kPointFilter, 0, true)) return false;
  }
  return true;
}

bool CShader::BindTextures(IDrawParam* draw, IRenderParam* render) {
  const int32_t level =
      TextureFilterLevel(render->GetTextureFilter(), m_engine->SupportsAnisotropicFilter(),
                         m_engine->GetMaxAnisotropy());
  struct Slot {
    ITexture* texture;
    bool clamp;
  };
  // The position in this array is the sampler stage, so reordering the entries would change which
  // stage gets which texture.
  const Slot stages[] = {
      {draw->GetTexture(), draw->IsTextureClamped()},
      {draw->GetLightMapTexture(), draw->IsLightMapTextureClamped()},
      {draw->GetNormalTexture(), draw->IsNormalTextureClamped()},
      {draw->GetLappingTexture(), draw->IsLappingTextureClamped()},
      {draw->GetLappingNormalTexture(), draw->IsLappingNormalTextureClamped()},
  };
  for (int32_t stage = 0; stage < 5; ++stage) {
    const Slot& slot = stages[stage];
    if (slot.texture && !slot.texture->SetToStage(stage, level, 0, slot.clamp)) return false;
  }
  return true;
}

}  // namespace murlengine
