// MurlEngine 8-57: the instance functions: creation, loading, saving, placement, colour and drawing
// flags. Rows not built yet are absent; the constant entries among these numbers are placed by the
// table.
#include "engine3d/library/murl_table.h"

namespace murlengine::murllib {

std::span<const hll::Function> InstanceRows() {
  static constexpr hll::Function kRows[50] = {};
  return kRows;
}

}  // namespace murlengine::murllib
