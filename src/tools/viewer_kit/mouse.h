// The mouse marker the sound viewer's windows embed; their mouse state lives in their own fields.
#pragma once

namespace dpparts {

class CMouse {
 public:
  virtual ~CMouse() = default;
};

}  // namespace dpparts

namespace dpsound {
using dpparts::CMouse;
}  // namespace dpsound
