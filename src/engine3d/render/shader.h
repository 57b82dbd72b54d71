// CShader: joins one model draw's parameter blocks into a shader variant, begins the graph
// engine's model shader and binds the draw's textures.
#pragma once

#include <cstdint>

class CRenderConfig;
class IDrawParam;
class IGraphEngine;
class IRenderParam;

namespace murlengine {

// The sampler level a render filter setting (1 linear; 2, 3, 4 anisotropic with 4, 8, 16
// samples) gets on a device: lowered to what its maximum anisotropy allows, to linear without
// anisotropic filtering; other values pass unchanged.
int32_t TextureFilterLevel(int32_t filter, bool anisotropic, int32_t maxAnisotropy);

class CShader {
 public:
  // Keeps a reference to the engine and reads once whether it has model shader level 3.
  explicit CShader(IGraphEngine* engine);
  virtual ~CShader();
  CShader(const CShader&) = delete;
  CShader& operator=(const CShader&) = delete;

  // Works out the variant, begins the model shader and binds the textures (and, for a soft fog
  // edge, the Z-map at stage 6); false at the first step that fails.
  bool Begin(IDrawParam* draw, IRenderParam* render, const CRenderConfig* config);
  // Diffuse to stage 0, light map 1, normal map 2, lapping 3, lapping normal map 4, each with
  // its clamp flag; absent ones skipped; false at the first bind that fails.
  bool BindTextures(IDrawParam* draw, IRenderParam* render);

  IGraphEngine* GetGraphEngine() const { return m_engine; }
  bool HasLevel3() const { return m_level3; }

 private:
  IGraphEngine* m_engine;
  bool m_level3;
};

}  // namespace murlengine
