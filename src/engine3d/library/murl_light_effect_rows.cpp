// MurlEngine 158-168: the light parameters, instance flags and particle-effect files. Rows not
// built yet are absent; the constant entries among these numbers are placed by the table.
#include "engine3d/library/murl_table.h"

namespace murlengine::murllib {

std::span<const hll::Function> LightAndEffectRows() {
  static constexpr hll::Function kRows[11] = {};
  return kRows;
}

}  // namespace murlengine::murllib
