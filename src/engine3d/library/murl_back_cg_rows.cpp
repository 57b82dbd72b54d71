// MurlEngine 272-290: the background CG functions. Rows not built yet are
// absent; the constant entries among these numbers are placed by the table.
#include "engine3d/library/murl_table.h"

namespace murlengine::murllib {

std::span<const hll::Function> BackCgRows() {
  static constexpr hll::Function kRows[19] = {};
  return kRows;
}

}  // namespace murlengine::murllib
