// MurlEngine 169-271: the camera and scene settings (228, the draw mode, is placed by the plug-in
// functions). Rows not built yet are absent; the constant entries among these numbers are placed by
// the table.
#include "engine3d/library/murl_table.h"

namespace murlengine::murllib {

std::span<const hll::Function> CameraRows() {
  static constexpr hll::Function kRows[103] = {};
  return kRows;
}

}  // namespace murlengine::murllib
