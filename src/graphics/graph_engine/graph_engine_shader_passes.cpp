// The graph engine's six shader passes, forwarded to its shader manager.
#include "graphics/graph_engine/graph_engine.h"
#include "graphics/graphics_components.h"

namespace graphengined3d11 {

// Made at the first pass; a manager whose Restore fails is dropped and tried again next time.
CShaderManager* CGraphEngine::ShaderManager() {
  // The other methods here reach the manager through this one, so each of them may create it and
  // each must handle null.
  if (!m_shaderManager) {
    m_shaderManager = std::make_unique<CShaderManager>(this, m_compileShaders);
    if (!m_shaderManager->Restore()) m_shaderManager.reset();
  }
  return m_shaderManager.get();
}

// For a specular variant the table texture must exist before the manager is asked to begin, and it
// is set to its stage only after the manager has succeeded. Any failure on the way returns false.
bool CGraphEngine::BeginModelShader(IRenderParam* render, IDrawParam* draw, IShaderParam* shader) {
  // A null shader counts as not specular here and is still handed on to the manager.
  const bool specular = shader && shader->GetSpecularMode();
  // The table is built by the first specular variant and then reused, so variants without specular
  // light never pay for it.
  if (specular && !m_specularTable.GetTexture()) {
    ISurfaceFactory* factory = surfacefactory::GetSurfaceFactory();
    if (!factory) return false;
    const bool built = m_specularTable.BuildTable(factory, this);
    // The factory is needed only while the table is built, so its reference is given back before
    // the result is checked; that way the failure path releases it too.
    factory->Release();
    if (!built) {
      m_specularTable.Release();  // a half-built table is built again next time
      return false;
    }
  }
  // Comes after the table step, so a failed build returns before any shader has been begun.
  CShaderManager* manager = ShaderManager();
  if (!manager || !manager->BeginModelShader(render, draw, shader, m_alphaTest, m_alphaReference,
                                             m_specularTable.GetExponentScale()))
    return false;
  // The model programs read the table linearly on stage 7, clamped at its edges.
  return !specular || m_specularTable.GetTexture()->SetToStage(7, 1, 0, true);
}

bool CGraphEngine::BeginBlurShader(bool g, bool w, int32_t taps, bool horizontal, int32_t width,
                                   int32_t height) {
  // A null manager ends the && below early, so the caller gets false and no shader is begun.
  CShaderManager* manager = ShaderManager();
  return manager && manager->BeginBlurShader(g, w, taps, horizontal, width, height);
}

bool CGraphEngine::BeginDepthOfFieldShader(float p1, float p2, float p3, float p4, float width,
                                           float height) {
  CShaderManager* manager = ShaderManager();
  return manager && manager->BeginDOFShader(p1, p2, p3, p4, width, height);
}

bool CGraphEngine::BeginSSAOShader(int32_t p1, int32_t p2, float p3, float p4, float p5, float p6,
                                   float p7, float p8, float p9, float p10, float p11,
                                   int32_t width, int32_t height) {
  CShaderManager* manager = ShaderManager();
  // The array keeps the argument order but is shifted by three: p[0] is p3 and p[8] is p11.
  const float p[9] = {p3, p4, p5, p6, p7, p8, p9, p10, p11};
  return manager && manager->BeginSSAOShader(p1, p2, p, width, height);
}

bool CGraphEngine::BeginBicubicShader(int32_t targetWidth, int32_t targetHeight,
                                      int32_t sourceWidth, int32_t sourceHeight) {
  CShaderManager* manager = ShaderManager();
  return manager &&
         manager->BeginBicubicShader(targetWidth, targetHeight, sourceWidth, sourceHeight);
}

// Since the manager is fetched in the same way as in the begin methods, a call without an earlier
// pass can create it. False means only that no manager could be made.
bool CGraphEngine::EndShader() {
  CShaderManager* manager = ShaderManager();
  if (!manager) return false;
  manager->EndShader();
  return true;
}

}  // namespace graphengined3d11
