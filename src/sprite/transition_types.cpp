// The transition type table: which effect each type number from 1 to 60 starts.
#include <new>

#include "sprite/transition_3d_types.h"
#include "sprite/transition_effects_2d.h"
#include "sprite/view_transition.h"

namespace viewtrans {

// Returns an effect that is only constructed: the caller owns it, must call its Create before
// drawing and deletes it. The result is null for a number outside 1 to 60, for 53 and when
// allocation fails.
CDXTransitionType* CreateTransitionType(int32_t type) {
  using Scroll = CDXTransitionCrossFadeUneuneY::Scroll;
  // The amplitude is a fraction of the view's width: 0.5 in a view 640 wide lets a row swing up to
  // 320 pixels at mid-transition. kScroll also rolls the picture vertically through one height.
  auto wave = [](float amplitude, Scroll scroll) -> CDXTransitionType* {
    return new (std::nothrow) CDXTransitionCrossFadeUneuneY(amplitude, scroll);
  };
  switch (type) {
    case 7:
      return new (std::nothrow) CDXTransitionBlindTB;
    case 8:
      return new (std::nothrow) CDXTransitionBlindLR;
    case 9:
      return new (std::nothrow) CDXTransitionBlindTBLR;
    case 12:
      return new (std::nothrow) CDXTransitionCrossFadeTB;
    case 13:
      return new (std::nothrow) CDXTransitionCrossFadeBT;
    // 3-D effects: zoom stars, rotations, the explosion and the zoom-in cross fade.
    case 14:
    case 15:
    case 16:
    case 17:
    case 20:
    case 21:
    case 22:
    case 23:
    case 25:
    case 26:
    case 28:
    case 29:
    case 34:
    case 48:
      return Create3DTransitionType(type);
    // Types 39 and 54 to 56 scroll, each with half the swing of the one before; 57 to 60 repeat
    // the same four amplitudes without scrolling.
    case 39:
      return wave(0.5f, Scroll::kScroll);
    case 43:
      return new (std::nothrow) CDXTransitionStretchLR(CDXTransitionStretchLR::From::kLeft);
    case 44:
      return new (std::nothrow) CDXTransitionStretchLR(CDXTransitionStretchLR::From::kRight);
    case 45:
      return new (std::nothrow) CDXTransitionCrossFadeLR;
    case 46:
      return new (std::nothrow) CDXTransitionCrossFadeRL;
    // Needs its own case, since the default would turn 53 into a plain cross fade. With null,
    // CDXTransition::Begin returns false and no transition starts.
    case 53:
      return nullptr;
    case 54:
      return wave(0.25f, Scroll::kScroll);
    case 55:
      return wave(0.125f, Scroll::kScroll);
    case 56:
      return wave(0.0625f, Scroll::kScroll);
    case 57:
      return wave(0.5f, Scroll::kStill);
    case 58:
      return wave(0.25f, Scroll::kStill);
    case 59:
      return wave(0.125f, Scroll::kStill);
    case 60:
      return wave(0.0625f, Scroll::kStill);
    default:
      // Every other number from 1 to 60 is the plain cross fade.
      if (type >= 1 && type <= 60) return new (std::nothrow) CDXTransitionCrossFade;
      return nullptr;
  }
}

}  // namespace viewtrans
