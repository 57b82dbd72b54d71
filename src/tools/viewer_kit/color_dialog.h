// The viewers' colour choice: 16 custom colours, white on every use, and the chosen colour,
// which stays the initial one when the user cancels.
#pragma once

#include <array>
#include <cstdint>

#include "platform/colour_dialog.h"
#include "tools/viewer_kit/viewer_window.h"

namespace dpparts {

class CColorDialog {
 public:
  virtual ~CColorDialog() = default;

  // Shows the chooser over the owner starting from the colour (COLORREF); answers the chosen
  // colour, or the initial one when cancelled.
  uint32_t Choose(HWND owner, uint32_t initial);

  std::array<uint32_t, 16> m_customColours;
};

}  // namespace dpparts
