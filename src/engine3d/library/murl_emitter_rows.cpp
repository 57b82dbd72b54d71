// MurlEngine 317-335: the particle-emitter and model-object functions. Rows not built yet are
// absent; the constant entries among these numbers are placed by the table.
#include "engine3d/library/murl_table.h"

namespace murlengine::murllib {

std::span<const hll::Function> EmitterRows() {
  static constexpr hll::Function kRows[19] = {};
  return kRows;
}

}  // namespace murlengine::murllib
