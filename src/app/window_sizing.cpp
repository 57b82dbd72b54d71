// The main window's size arithmetic.
#include "app/window_sizing.h"

namespace halm0 {

namespace {

int32_t NonClientWidth(const SizingMetrics& m) { return 2 * m.frameX; }
int32_t NonClientHeight(const SizingMetrics& m) { return 2 * m.frameY + m.menu + m.caption; }

// Products before quotients, in 64 bits so that large views cannot overflow.
int32_t Scale(int32_t value, int32_t numerator, int32_t denominator) {
  return int32_t(int64_t(numerator) * value / denominator);
}

bool MovesLeft(int32_t edge) {
  return edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
}
bool MovesTop(int32_t edge) {
  return edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
}

// Sets the width (or height) by moving the left (top) or the right (bottom) edge.
void SetWidth(WindowRect& r, int32_t width, bool atLeft) {
  if (atLeft)
    r.left = r.right - width;
  else
    r.right = r.left + width;
}
void SetHeight(WindowRect& r, int32_t height, bool atTop) {
  if (atTop)
    r.top = r.bottom - height;
  else
    r.bottom = r.top + height;
}

// The client ratio; which edge of each axis moves follows the dragged edge (a side drag moves
// the bottom or the right edge of the other axis).
void BendToRatio(const SizingMetrics& m, int32_t edge, WindowRect& r, int32_t vw, int32_t vh) {
  int32_t cw = 0, ch = 0;
  ClientSizeFromWindowSize(m, r.Width(), r.Height(), &cw, &ch);
  const bool atLeft = MovesLeft(edge);
  const bool atTop = MovesTop(edge);
  switch (edge) {
    case WMSZ_LEFT:
    case WMSZ_RIGHT:
      SetHeight(r, Scale(cw, vh, vw) + NonClientHeight(m), false);
      break;
    case WMSZ_TOP:
    case WMSZ_BOTTOM:
      SetWidth(r, Scale(ch, vw, vh) + NonClientWidth(m), false);
      break;
    default: {
      // A corner: the smallest client of the ratio that holds the dragged one; a tie goes to the
      // width.
      int32_t derivedHeight = Scale(cw, vh, vw);
      if (derivedHeight >= ch)
        SetHeight(r, derivedHeight + NonClientHeight(m), atTop);
      else
        SetWidth(r, Scale(ch, vw, vh) + NonClientWidth(m), atLeft);
      break;
    }
  }
  // Past the max-track size: cut to it at the moving edge and recompute the other dimension at
  // the dragged edge of its axis.
  const bool heightAtTop = (edge == WMSZ_LEFT || edge == WMSZ_RIGHT) ? false : atTop;
  const bool widthAtLeft = (edge == WMSZ_TOP || edge == WMSZ_BOTTOM) ? false : atLeft;
  if (m.maxTrackHeight > 0 && r.Height() > m.maxTrackHeight) {
    SetHeight(r, m.maxTrackHeight, heightAtTop);
    int32_t clientHeight = m.maxTrackHeight - NonClientHeight(m);
    SetWidth(r, Scale(clientHeight, vw, vh) + NonClientWidth(m), MovesLeft(edge));
  }
  if (m.maxTrackWidth > 0 && r.Width() > m.maxTrackWidth) {
    SetWidth(r, m.maxTrackWidth, widthAtLeft);
    int32_t clientWidth = m.maxTrackWidth - NonClientWidth(m);
    SetHeight(r, Scale(clientWidth, vh, vw) + NonClientHeight(m), MovesTop(edge));
  }
  // Nor does it pass the virtual screen's right or bottom edge: cut there, the other dimension
  // recomputed at the edge of its axis that the drag moves.
  if (r.right > m.virtualScreen.right && r.left < m.virtualScreen.right) {
    SetWidth(r, m.virtualScreen.right - r.left, false);
    SetHeight(r, Scale(r.Width() - NonClientWidth(m), vh, vw) + NonClientHeight(m), heightAtTop);
  }
  if (r.bottom > m.virtualScreen.bottom && r.top < m.virtualScreen.bottom) {
    SetHeight(r, m.virtualScreen.bottom - r.top, false);
    SetWidth(r, Scale(r.Height() - NonClientHeight(m), vw, vh) + NonClientWidth(m), widthAtLeft);
  }
  // A moving top or left edge stays inside the virtual screen; the window moves, not shrinks.
  if (atTop && r.top < m.virtualScreen.top) {
    r.bottom += m.virtualScreen.top - r.top;
    r.top = m.virtualScreen.top;
  }
  if (atLeft && r.left < m.virtualScreen.left) {
    r.right += m.virtualScreen.left - r.left;
    r.left = m.virtualScreen.left;
  }
}

}  // namespace

void ClientSizeFromWindowSize(const SizingMetrics& metrics, int32_t windowWidth,
                              int32_t windowHeight, int32_t* clientWidth, int32_t* clientHeight) {
  *clientWidth = windowWidth - NonClientWidth(metrics);
  *clientHeight = windowHeight - NonClientHeight(metrics);
}

void FitPosition(const SizingMetrics& metrics, int32_t windowWidth, int32_t windowHeight,
                 bool useSaved, int32_t savedLeft, int32_t savedTop, int32_t* left, int32_t* top) {
  if (useSaved) {
    *left = savedLeft;
    *top = savedTop;
  } else {
    *left = metrics.screenLeft + (metrics.screenWidth - windowWidth) / 2;
    *top = metrics.screenTop + (metrics.screenHeight - windowHeight) / 2;
  }
  if (*top < 0) *top = 0;
}

WindowRect BendSizingRect(const SizingMetrics& metrics, int32_t edge, WindowRect rect,
                          int32_t viewWidth, int32_t viewHeight, bool freeResize) {
  // Dragged past the virtual screen's top or left: moved back in, same size.
  if (rect.top < metrics.virtualScreen.top) {
    rect.bottom += metrics.virtualScreen.top - rect.top;
    rect.top = metrics.virtualScreen.top;
  }
  if (rect.left < metrics.virtualScreen.left) {
    rect.right += metrics.virtualScreen.left - rect.left;
    rect.left = metrics.virtualScreen.left;
  }
  if (freeResize || edge < WMSZ_LEFT || edge > WMSZ_BOTTOMRIGHT) return rect;
  if (viewWidth <= 0 || viewHeight <= 0) return rect;
  BendToRatio(metrics, edge, rect, viewWidth, viewHeight);
  return rect;
}

}  // namespace halm0
