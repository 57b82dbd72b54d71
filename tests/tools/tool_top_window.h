// The top-level window the tool tests put their panes in: a kit window of its own that ends no
// loop when it goes.
#pragma once

#include <cstdint>

#include "tools/kit/kit_window.h"

namespace tooltest {

class TopWindow : public dpanalysis::CWindow {
 public:
  bool Make(int32_t width, int32_t height) {
    Params().title = "tools";
    Params().width = width;
    Params().height = height;
    return CreateFromParams();
  }
  int64_t OnDestroy(dpanalysis::HWND, uint64_t, int64_t) override { return 0; }
};

}  // namespace tooltest
