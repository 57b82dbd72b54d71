// The type numbers of the zoom, star, rotation and explosion effects.
#include "sprite/transition_3d_types.h"

#include "sprite/transition_explosion.h"
#include "sprite/transition_rotate.h"
#include "sprite/transition_zoom.h"

namespace viewtrans {

CDXTransitionType* Create3DTransitionType(int32_t type) {
  switch (type) {
    case 14:
      return new CDXTransitionZoomStar(true, false);
    case 15:
      return new CDXTransitionZoomStar(false, false);
    case 16:
      return new CDXTransitionZoomStar(true, true);
    case 17:
      return new CDXTransitionZoomStar(false, true);
    case 20:
      return new CDXTransitionRotateZ(true, true);
    case 21:
      return new CDXTransitionRotateZ(false, true);
    case 22:
      return new CDXTransitionRotateZ(true, false);
    case 23:
      return new CDXTransitionRotateZ(false, false);
    case 25:
      return new CDXTransitionRotate(false, false);
    case 26:
      return new CDXTransitionRotate(false, true);
    case 28:
      return new CDXTransitionRotate(true, true);
    case 29:
      return new CDXTransitionRotate(true, false);
    case 34:
      return new CDXTransitionPolyExplosion;
    case 48:
      return new CDXTransitionZoomInCrossFade;
    default:
      return nullptr;
  }
}

}  // namespace viewtrans
