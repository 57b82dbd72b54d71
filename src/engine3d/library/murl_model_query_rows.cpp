// MurlEngine 135-157: the model data queries, heights, bounding boxes, lines and the shadow sphere.
// Rows not built yet are absent; the constant entries among these numbers are placed by the table.
#include "engine3d/library/murl_table.h"

namespace murlengine::murllib {

std::span<const hll::Function> ModelQueryRows() {
  static constexpr hll::Function kRows[23] = {};
  return kRows;
}

}  // namespace murlengine::murllib
