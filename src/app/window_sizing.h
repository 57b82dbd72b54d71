// The main window's size arithmetic, free of any window: client size from window size, where a
// fitted window goes, and how a user's drag is bent to the view's aspect ratio.
#pragma once

#include <cstdint>

namespace halm0 {

struct WindowRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const WindowRect&) const = default;
};

// The system metrics the sizing reads, in screen pixels.
struct SizingMetrics {
  int32_t frameX = 0;      // SM_CXFRAME
  int32_t frameY = 0;      // SM_CYFRAME
  int32_t caption = 0;     // SM_CYCAPTION
  int32_t menu = 0;        // SM_CYMENU
  int32_t screenLeft = 0;  // where the window's display starts (0 for the main one)
  int32_t screenTop = 0;
  int32_t screenWidth = 0;     // SM_CXSCREEN
  int32_t screenHeight = 0;    // SM_CYSCREEN
  WindowRect virtualScreen;    // SM_XVIRTUALSCREEN, SM_YVIRTUALSCREEN and its size
  int32_t maxTrackWidth = 0;   // SM_CXMAXTRACK
  int32_t maxTrackHeight = 0;  // SM_CYMAXTRACK
};

// The dragged edge of a sizing message (wParam of WM_SIZING).
enum SizingEdge : int32_t {
  WMSZ_LEFT = 1,
  WMSZ_RIGHT = 2,
  WMSZ_TOP = 3,
  WMSZ_TOPLEFT = 4,
  WMSZ_TOPRIGHT = 5,
  WMSZ_BOTTOM = 6,
  WMSZ_BOTTOMLEFT = 7,
  WMSZ_BOTTOMRIGHT = 8,
};

void ClientSizeFromWindowSize(const SizingMetrics& metrics, int32_t windowWidth,
                              int32_t windowHeight, int32_t* clientWidth, int32_t* clientHeight);

// Where a windowed fit puts a window of the given size: the saved place when asked (setting 3,
// not centring), else the screen's centre (halves rounded toward zero). A negative top becomes 0;
// the left is kept as it is, so a saved place on a monitor left of the main one survives.
void FitPosition(const SizingMetrics& metrics, int32_t windowWidth, int32_t windowHeight,
                 bool useSaved, int32_t savedLeft, int32_t savedTop, int32_t* left, int32_t* top);

// The rectangle a drag of the given edge ends with (the handling of WM_SIZING): moved inside the
// virtual screen's top and left, then, unless free-resize is on or the edge is unknown, bent to
// the client ratio viewWidth : viewHeight within the max-track size. The view size is positive.
WindowRect BendSizingRect(const SizingMetrics& metrics, int32_t edge, WindowRect rect,
                          int32_t viewWidth, int32_t viewHeight, bool freeResize);

}  // namespace halm0
