// The main window's size arithmetic: client from window size, the fitted position, and the drag
// bent to the view's aspect ratio (view 1024 x 768).
#include "app/window_sizing.h"

#include <gtest/gtest.h>

namespace {

using halm0::WindowRect;

// A framed window with a caption and a menu bar, on a 1920 x 1080 screen whose virtual screen
// starts at (0, 0) and whose max-track size is the screen.
halm0::SizingMetrics Framed() {
  halm0::SizingMetrics m;
  m.frameX = 4;
  m.frameY = 4;
  m.caption = 23;
  m.menu = 20;
  m.screenWidth = 1920;
  m.screenHeight = 1080;
  m.virtualScreen = {0, 0, 1920, 1080};
  m.maxTrackWidth = 1920;
  m.maxTrackHeight = 1080;
  return m;
}
constexpr int32_t kExtraW = 8;   // 2 x frame
constexpr int32_t kExtraH = 51;  // 2 x frame + caption + menu

// A window at (100, 50) whose client is cw x ch.
WindowRect WindowOf(int32_t cw, int32_t ch, int32_t left = 100, int32_t top = 50) {
  return {left, top, left + cw + kExtraW, top + ch + kExtraH};
}

void ExpectClient(const WindowRect& r, int32_t cw, int32_t ch) {
  int32_t w = 0, h = 0;
  halm0::ClientSizeFromWindowSize(Framed(), r.Width(), r.Height(), &w, &h);
  EXPECT_EQ(w, cw);
  EXPECT_EQ(h, ch);
}

TEST(WindowSizingTest, DragIsBentToTheViewRatio) {
  struct Case {
    int32_t edge;
    int32_t cw, ch;            // the dragged client
    int32_t wantW, wantH;      // the bent client
    bool leftFixed, topFixed;  // the edges that must not move
  };
  const Case cases[] = {
      // Sides: the dragged dimension decides; the other grows at the bottom or the right.
      {halm0::WMSZ_RIGHT, 800, 768, 800, 600, true, true},
      {halm0::WMSZ_LEFT, 800, 768, 800, 600, false, true},
      {halm0::WMSZ_BOTTOM, 1024, 600, 800, 600, true, true},
      {halm0::WMSZ_TOP, 1024, 600, 800, 600, true, false},
      // Corners: the smallest client of the ratio that holds the dragged size.
      {halm0::WMSZ_BOTTOMRIGHT, 900, 600, 900, 675, true, true},
      {halm0::WMSZ_BOTTOMRIGHT, 700, 700, 933, 700, true, true},
      {halm0::WMSZ_TOPLEFT, 900, 600, 900, 675, false, false},
      {halm0::WMSZ_TOPLEFT, 700, 700, 933, 700, false, false},
      // A tie goes to the width.
      {halm0::WMSZ_BOTTOMLEFT, 512, 384, 512, 384, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "edge " << c.edge << " " << c.cw << "x" << c.ch);
    // Start far from the screen edges so no limit applies.
    WindowRect dragged = WindowOf(c.cw, c.ch, 300, 200);
    WindowRect r = halm0::BendSizingRect(Framed(), c.edge, dragged, 1024, 768, false);
    ExpectClient(r, c.wantW, c.wantH);
    if (c.leftFixed) {
      EXPECT_EQ(r.left, dragged.left);
    }
    if (!c.leftFixed) {
      EXPECT_EQ(r.right, dragged.right);
    }
    if (c.topFixed) {
      EXPECT_EQ(r.top, dragged.top);
    }
    if (!c.topFixed) {
      EXPECT_EQ(r.bottom, dragged.bottom);
    }
  }
}

TEST(WindowSizingTest, FreeResizeAndUnknownEdgesKeepTheDrag) {
  WindowRect dragged = WindowOf(700, 700);
  EXPECT_EQ(halm0::BendSizingRect(Framed(), halm0::WMSZ_BOTTOMRIGHT, dragged, 1024, 768, true),
            dragged);
  EXPECT_EQ(halm0::BendSizingRect(Framed(), 0, dragged, 1024, 768, false), dragged);
  EXPECT_EQ(halm0::BendSizingRect(Framed(), 9, dragged, 1024, 768, false), dragged);
}

TEST(WindowSizingTest, AWindowAboveTheVirtualScreenIsPushedDownNotShrunk) {
  WindowRect dragged = WindowOf(800, 600, 100, -40);
  WindowRect r = halm0::BendSizingRect(Framed(), halm0::WMSZ_RIGHT, dragged, 1024, 768, false);
  EXPECT_EQ(r.top, 0);
  ExpectClient(r, 800, 600);
  // Also with free-resize, and for a window left of the virtual screen.
  r = halm0::BendSizingRect(Framed(), halm0::WMSZ_RIGHT, WindowOf(800, 500, -30, -10), 1024, 768,
                            true);
  EXPECT_EQ(r, WindowOf(800, 500, 0, 0));
  // A top corner that would end above the screen is put at its top; the bottom follows.
  r = halm0::BendSizingRect(Framed(), halm0::WMSZ_TOPRIGHT, WindowOf(1200, 100, 0, 10), 1024, 768,
                            false);
  EXPECT_EQ(r.top, 0);
  ExpectClient(r, 1200, 900);
}

TEST(WindowSizingTest, TheMaxTrackLimitCutsAndRecomputesAtTheDraggedEdge) {
  // The right edge to a client width of 1600 wants a client height of 1200: cut to 1080 at the
  // bottom, the width recomputed at the right edge.
  WindowRect dragged = WindowOf(1600, 500, 0, 0);
  WindowRect r = halm0::BendSizingRect(Framed(), halm0::WMSZ_RIGHT, dragged, 1024, 768, false);
  EXPECT_EQ(r.Height(), 1080);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  ExpectClient(r, 1024 * (1080 - kExtraH) / 768, 1080 - kExtraH);
  // The left edge: the same size, the recomputed width at the left.
  dragged = WindowOf(1600, 500, 100, 0);
  r = halm0::BendSizingRect(Framed(), halm0::WMSZ_LEFT, dragged, 1024, 768, false);
  EXPECT_EQ(r.right, dragged.right);
  ExpectClient(r, 1024 * (1080 - kExtraH) / 768, 1080 - kExtraH);
  // The bottom edge of a wide view: the width is cut at the right, the height at the bottom.
  dragged = WindowOf(500, 900, 0, 0);
  r = halm0::BendSizingRect(Framed(), halm0::WMSZ_BOTTOM, dragged, 2560, 1080, false);
  EXPECT_EQ(r.Width(), 1920);
  EXPECT_EQ(r.top, 0);
  ExpectClient(r, 1920 - kExtraW, 1080 * (1920 - kExtraW) / 2560);
}

// A drag that would carry the bent window past the screen's right or bottom edge is cut there,
// the ratio kept.
TEST(WindowSizingTest, TheBentWindowStaysInsideTheRightAndBottomEdges) {
  // Right of the screen: the right edge dragged to a client 900 wide from x = 1100.
  WindowRect r = halm0::BendSizingRect(Framed(), halm0::WMSZ_RIGHT, WindowOf(900, 500, 1100, 100),
                                       1024, 768, false);
  EXPECT_EQ(r.right, 1920);
  EXPECT_EQ(r.left, 1100);
  ExpectClient(r, 1920 - 1100 - kExtraW, (1920 - 1100 - kExtraW) * 768 / 1024);
  // Below it: a bottom corner whose bent height passes the bottom; the width follows at the right.
  r = halm0::BendSizingRect(Framed(), halm0::WMSZ_BOTTOMRIGHT, WindowOf(1000, 700, 100, 400), 1024,
                            768, false);
  EXPECT_EQ(r.bottom, 1080);
  EXPECT_EQ(r.left, 100);
  ExpectClient(r, (1080 - 400 - kExtraH) * 1024 / 768, 1080 - 400 - kExtraH);
  EXPECT_LE(r.right, 1920);
}

TEST(WindowSizingTest, ClientSizeAndFittedPosition) {
  int32_t w = 0, h = 0;
  halm0::ClientSizeFromWindowSize(Framed(), 1032, 819, &w, &h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);

  int32_t left = 0, top = 0;
  halm0::FitPosition(Framed(), 1032, 819, false, 0, 0, &left, &top);
  EXPECT_EQ(left, (1920 - 1032) / 2);
  EXPECT_EQ(top, (1080 - 819) / 2);
  // Taller than the screen: the top is clamped, the left of a wider one is not.
  halm0::FitPosition(Framed(), 2000, 1200, false, 0, 0, &left, &top);
  EXPECT_EQ(left, -40);
  EXPECT_EQ(top, 0);
  halm0::FitPosition(Framed(), 1032, 819, true, -1500, -20, &left, &top);
  EXPECT_EQ(left, -1500);
  EXPECT_EQ(top, 0);
}

}  // namespace
