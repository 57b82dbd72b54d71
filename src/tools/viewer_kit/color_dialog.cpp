// The viewers' colour choice through the colour-chooser service.
#include "tools/viewer_kit/color_dialog.h"

namespace dpparts {

uint32_t CColorDialog::Choose(HWND owner, uint32_t initial) {
  m_customColours.fill(0xFFFFFFFF);  // custom colours start white on every use
  platform::ColourDialogRequest request;
  request.colour = initial & 0xFFFFFF;
  request.customColours = m_customColours;
  request.owner = owner.Get();
  platform::ShowColourDialog(&request);
  return request.colour;
}

}  // namespace dpparts
