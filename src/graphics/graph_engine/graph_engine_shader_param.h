// graphengine::CShaderParam: the shader manager's own record of the variant it has bound, and
// the record a post-effect pass builds for itself.
#pragma once

#include <cstdint>

#include "graphics/shader_param.h"

namespace graphengine {

class CShaderParam : public CStoredShaderParam {
 public:
  // Any stored value differs, the alpha-test byte included.
  bool Differs(const CShaderParam& other) const;
  // Every getter of param equals the stored value and alphaTest the stored byte.
  bool Matches(IShaderParam& param, bool alphaTest) const;
  void CopyFrom(const CShaderParam& other) { *this = other; }
  // Takes every getter's value; the alpha-test byte becomes 0.
  void SetFrom(IShaderParam& param);
  void Reset() { *this = CShaderParam(); }

  // The post-effect passes build their record through these.
  void SetShaderModel(int32_t model) { m_variant.shaderModel = model; }
  void SetPass(int32_t pass) { m_variant.pass = pass; }
  void SetBlur(bool g, bool w, int32_t taps) {
    m_variant.blurG = g;
    m_variant.blurW = w;
    m_variant.blurTaps = taps;
  }
  void SetAlphaTest(bool alphaTest) { m_alphaTest = alphaTest; }
  bool GetAlphaTest() const { return m_alphaTest; }

 private:
  bool m_alphaTest = false;
};

}  // namespace graphengine
