// murlengine::CShaderParam: the model-shader variant of one 3-D draw, worked out from the draw
// parameters, the render parameters and the render configuration.
#pragma once

#include "graphics/shader_param.h"

class IDrawParam;
class IRenderParam;
class CRenderConfig;

namespace murlengine {

class CShaderParam : public CStoredShaderParam {
 public:
  CShaderParam() = default;
  ~CShaderParam() override = default;

  // Fills the record for one model draw. False when the configuration's render level is not
  // 1-3 (or a block is missing). At level 1, or without allowModel30, the shader model is 20 and
  // the switches that need model 30 (bump, specular, soft fog edge) are off.
  bool Setup(IDrawParam* draw, IRenderParam* render, const CRenderConfig* config,
             bool allowModel30);
  // The shadow-map variant: everything cleared, kind 1, model 20, skinning as given.
  bool SetupShadowMap(bool skinned);

 private:
  void Reset() { *this = CShaderParam(); }
  void ApplyReductions();
};

}  // namespace murlengine
