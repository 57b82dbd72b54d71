// MurlEngine 291-298: the picking, walkable-floor and path functions. Rows not built yet are
// absent; the constant entries among these numbers are placed by the table.
#include "engine3d/library/murl_table.h"

namespace murlengine::murllib {

std::span<const hll::Function> PickingRows() {
  static constexpr hll::Function kRows[8] = {};
  return kRows;
}

}  // namespace murlengine::murllib
