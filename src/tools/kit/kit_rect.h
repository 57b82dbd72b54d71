// The variable viewer kit's rectangle record; where it holds a wanted client size, right and
// bottom are the width and height.
#pragma once

#include <cstdint>

namespace dpvariable {

struct CRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

}  // namespace dpvariable
