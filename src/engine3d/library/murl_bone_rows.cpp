// MurlEngine 104-134: the bone, skeleton and bone collision-shape functions. Rows not built yet are
// absent; the constant entries among these numbers are placed by the table.
#include "engine3d/library/murl_table.h"

namespace murlengine::murllib {

std::span<const hll::Function> BoneRows() {
  static constexpr hll::Function kRows[31] = {};
  return kRows;
}

}  // namespace murlengine::murllib
