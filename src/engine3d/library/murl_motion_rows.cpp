// MurlEngine 58-103: the motion functions. Rows not built yet are
// absent; the constant entries among these numbers are placed by the table.
#include "engine3d/library/murl_table.h"

namespace murlengine::murllib {

std::span<const hll::Function> MotionRows() {
  static constexpr hll::Function kRows[46] = {};
  return kRows;
}

}  // namespace murlengine::murllib
