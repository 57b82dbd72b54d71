// The shader manager's variant record: comparison and copying.
#include "graphics/graph_engine/graph_engine_shader_param.h"

namespace graphengine {

bool CShaderParam::Differs(const CShaderParam& other) const {
  return !(m_variant == other.m_variant) || m_alphaTest != other.m_alphaTest;
}

// Reads the parameter set into a temporary variant, so the stored record does not change.
bool CShaderParam::Matches(IShaderParam& param, bool alphaTest) const {
  return m_variant == ReadShaderVariant(param) && m_alphaTest == alphaTest;
}

// A caller that needs alpha testing must call SetAlphaTest after this, not before.
void CShaderParam::SetFrom(IShaderParam& param) {
  m_variant = ReadShaderVariant(param);
  m_alphaTest = false;
}

}  // namespace graphengine
