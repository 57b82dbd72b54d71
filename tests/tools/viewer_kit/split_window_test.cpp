// The viewer window kit in a headless tool window: class registration and the handle table,
// the split window's layout and border dragging, and the pixel buffer's drawing.
#include "tools/viewer_kit/split_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../kit/kit_fixture.h"
#include "platform/host/cursor.h"
#include "support/message_capture.h"
#include "tools/viewer_kit/pixel_controller.h"
#include "tools/viewer_kit/viewer_window.h"

namespace {

using dpparts::CSplitWindow;
using dpparts::HWND;
using dpparts::ViewerCopy;
using kittest::KitTest;
using platform::MakeLParam;

class Cell : public dpparts::CWindow {
 public:
  explicit Cell(std::string name, ViewerCopy copy = ViewerCopy::kParts)
      : CWindow(copy, std::move(name)) {}
  // The window class goes with the object. A class name still registered would make the next cell
  // of that name fail in Make.
  ~Cell() override { DestroyWindowAndClass(); }
  bool Make(HWND parent, int32_t w, int32_t h) {
    return cleateWindow(ClassName(), platform::WS_CHILD | platform::WS_VISIBLE, 0, 0, w, h, parent);
  }
  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override {
    ++m_messages;
    return Def(hwnd, message, wParam, lParam);
  }
  int m_messages = 0;
};

// The grid's cells are children of the top window, not of the split window, which is handed their
// handles and places them. Tests with more than one row set m_rows themselves, because CellPlace
// needs it to find a cell.
class ViewerKitTest : public KitTest {
 protected:
  // A columns × rows grid of cells, each made w × h at the parent's origin, laid out for the
  // top window's client size. The cursor Update reads is m_cursorX, m_cursorY.
  void MakeGrid(int columns, int rows, int32_t w, int32_t h, int32_t minimum = 20) {
    ASSERT_TRUE(m_split->Init("grid", m_top.GetHwnd(), columns, rows, 4, 0x808080));
    m_split->m_minColumnWidth = minimum;
    m_split->m_minRowHeight = minimum;
    // Update polls the cursor through this hook instead of taking it from mouse messages, so a
    // test steers a drag by setting the two fields.
    m_split->m_readCursor = [this](int32_t* x, int32_t* y) {
      *x = m_cursorX;
      *y = m_cursorY;
      return true;
    };
    // Columns are the outer loop, so the cell at column c and row r has index c * rows + r, the
    // order CellPlace relies on. The names differ in each grid used here, which matters because
    // each cell registers a class under its name.
    for (int c = 0; c < columns; ++c)
      for (int r = 0; r < rows; ++r) {
        m_cells.push_back(std::make_unique<Cell>("cell" + std::to_string(c * 10 + r)));
        ASSERT_TRUE(m_cells.back()->Make(m_top.GetHwnd(), w, h));
        ASSERT_TRUE(m_split->SetWindow(m_cells.back()->GetHwnd(), c, r));
      }
    // Until this call the cells overlap at the parent's origin. The minimums and windows have to
    // be set before it to count in the layout.
    m_split->Resize(640, 400);
  }
  win32only::RECT CellPlace(int column, int row) {
    return Place(m_cells[size_t(column * m_rows + row)]->GetHwnd());
  }
  // Moves the pointer for both the panes and the split window's timer, then ticks it.
  void PointerTo(int32_t x, int32_t y, uint64_t buttons) {
    // The fields are set before Update reads them. The message reaches the pane under the pointer,
    // which may start a drag, and the tick then moves the border.
    m_cursorX = x;
    m_cursorY = y;
    Input(platform::WM_MOUSEMOVE, x, y, buttons);
    m_split->Update();
  }
  void TearDown() override {
    // Cells and split window are destroyed before the base fixture is taken down, since their
    // windows are children of its top window.
    m_cells.clear();
    m_split.reset();
    KitTest::TearDown();
  }

  std::unique_ptr<CSplitWindow> m_split = std::make_unique<CSplitWindow>();
  std::vector<std::unique_ptr<Cell>> m_cells;
  int m_rows = 1;
  int32_t m_cursorX = 0, m_cursorY = 0;
};

TEST_F(ViewerKitTest, OneCellHasNoBorderAndFitsTheClientNotBelowTheMinimums) {
  // A minimum of 0 lets the grid start unrestricted, then the test sets 50 × 40. At 640 × 30 just
  // the height is raised, which shows that the two limits work separately.
  MakeGrid(1, 1, 100, 80, 0);
  EXPECT_EQ(m_split->VerticalBorderCount() + m_split->HorizontalBorderCount(), 0u);
  m_split->m_minColumnWidth = 50;
  m_split->m_minRowHeight = 40;
  const struct {
    int32_t width, height, wantW, wantH;
  } cases[] = {{300, 200, 300, 200}, {10, 10, 50, 40}, {640, 30, 640, 40}};
  for (const auto& c : cases) {
    m_split->Resize(c.width, c.height);
    const win32only::RECT r = CellPlace(0, 0);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right - r.left, c.wantW) << c.width;
    EXPECT_EQ(r.bottom - r.top, c.wantH) << c.height;
  }
}

TEST_F(ViewerKitTest, GridPlacesCellsPastTheBordersAndTheLastColumnAbsorbsTheWidth) {
  // Must match the row count given to MakeGrid, or CellPlace would pick the wrong cell.
  m_rows = 2;
  MakeGrid(2, 2, 100, 80);
  ASSERT_EQ(m_split->VerticalBorderCount(), 1u);
  ASSERT_EQ(m_split->HorizontalBorderCount(), 1u);
  EXPECT_EQ(m_split->VerticalBorder(0)->ClassName(), "grid_x_0");
  EXPECT_EQ(m_split->HorizontalBorder(0)->ClassName(), "grid_y_0");
  EXPECT_EQ(m_split->CrossPiece(0, 0)->ClassName(), "grid_c_0_0");
  // The first column and row keep the size the cells were made with, 100 × 80. Adding the border's
  // 4 pixels puts the last cell at 104, 84, and it takes the rest of the 640 × 400 client.
  const win32only::RECT c11 = CellPlace(1, 1);
  EXPECT_EQ(c11.left, 104);
  EXPECT_EQ(c11.top, 84);
  EXPECT_EQ(c11.right, 640);
  EXPECT_EQ(c11.bottom, 400);
  EXPECT_EQ(CellPlace(0, 0).right, 100);
  const win32only::RECT vertical = Place(m_split->VerticalBorder(0)->GetHwnd());
  EXPECT_EQ(vertical.left, 100);
  EXPECT_EQ(vertical.bottom, 400);
  const win32only::RECT cross = Place(m_split->CrossPiece(0, 0)->GetHwnd());
  EXPECT_EQ(cross.left, 100);
  EXPECT_EQ(cross.top, 80);

  // Narrower than the last column's left plus the minimum: the last column keeps the minimum.
  m_split->Resize(110, 90);
  // 110 - 104 and 90 - 84 leave 6 pixels each, below the minimum of 20, so the last cell extends
  // past the client while the first keeps its 100.
  EXPECT_EQ(CellPlace(1, 0).right - CellPlace(1, 0).left, 20);
  EXPECT_EQ(CellPlace(0, 1).bottom - CellPlace(0, 1).top, 20);
  EXPECT_EQ(CellPlace(0, 0).right, 100);
}

TEST_F(ViewerKitTest, DraggedBorderStopsAtItsNeighbourAndFollowsAgainPastTheLimit) {
  MakeGrid(3, 1, 100, 80);  // columns 0..100, 104..204, 208..640
  PointerTo(102, 10, 0);
  EXPECT_EQ(platform::CurrentCursorShape(), platform::CursorShape::kSizeWE);
  Input(platform::WM_LBUTTONDOWN, 102, 10, platform::MK_LBUTTON);
  // A move with the button held, at the same spot, starts the drag without shifting the border.
  // The pointer is 2 pixels inside the border, and that distance is kept for the whole drag.
  PointerTo(102, 10, platform::MK_LBUTTON);
  ASSERT_TRUE(m_split->IsDragging());
  EXPECT_TRUE(m_split->VerticalBorder(0)->m_active);

  // The limit: the next border's left (204) less thickness (4) and minimum (20).
  const struct {
    int32_t cursor, border;
  } steps[] = {{150, 148}, {300, 180}, {190, 180}, {182, 180}, {160, 158}};
  // The border wants to be at cursor - 2 and is capped at 204 - 4 - 20 = 180. After the overshoot
  // to 300 it therefore stays at 180 until the pointer is back below 182, and 160 gives 158.
  for (const auto& s : steps) {
    PointerTo(s.cursor, 10, platform::MK_LBUTTON);
    EXPECT_EQ(Place(m_split->VerticalBorder(0)->GetHwnd()).left, s.border) << s.cursor;
    EXPECT_EQ(CellPlace(0, 0).right, s.border);
    EXPECT_EQ(CellPlace(1, 0).left, s.border + 4);
    EXPECT_EQ(CellPlace(1, 0).right, 204);  // only the two neighbours trade width
    EXPECT_EQ(CellPlace(2, 0).left, 208);
  }

  Input(platform::WM_LBUTTONUP, 160, 10);
  EXPECT_FALSE(m_split->IsDragging());
  EXPECT_TRUE(m_split->VerticalBorder(0)->m_active);  // until the next tick
  m_split->Update();
  EXPECT_FALSE(m_split->VerticalBorder(0)->m_active);
  // With the button up, moving the pointer leaves the border where the drag ended.
  PointerTo(100, 10, 0);
  EXPECT_EQ(Place(m_split->VerticalBorder(0)->GetHwnd()).left, 158);
}

TEST_F(ViewerKitTest, CrossPieceDragsBothBorders) {
  m_rows = 2;
  MakeGrid(2, 2, 100, 80);
  PointerTo(101, 81, 0);
  EXPECT_EQ(platform::CurrentCursorShape(), platform::CursorShape::kSizeNWSE);
  Input(platform::WM_LBUTTONDOWN, 101, 81, platform::MK_LBUTTON);
  PointerTo(101, 81, platform::MK_LBUTTON);
  // The grip is 1 pixel inside the cross piece at 100, 80, so the pointer at 151, 121 puts the
  // borders at 150 and 120. The last cell starts 4 pixels further on and its right edge stays at
  // 640.
  PointerTo(151, 121, platform::MK_LBUTTON);
  EXPECT_EQ(Place(m_split->VerticalBorder(0)->GetHwnd()).left, 150);
  EXPECT_EQ(Place(m_split->HorizontalBorder(0)->GetHwnd()).top, 120);
  EXPECT_EQ(CellPlace(1, 1).left, 154);
  EXPECT_EQ(CellPlace(1, 1).top, 124);
  EXPECT_EQ(CellPlace(1, 1).right, 640);
  Input(platform::WM_LBUTTONUP, 151, 121);
  m_split->Update();
  EXPECT_FALSE(m_split->CrossPiece(0, 0)->m_active);
}

TEST_F(ViewerKitTest, BorderCatchesOnlyWithinFivePixels) {
  MakeGrid(2, 1, 100, 80);
  // Each press, move and release happens between two ticks: the border must still catch the
  // next one.
  HWND border = m_split->VerticalBorder(0)->GetHwnd();  // 4 wide: zone -5 .. 9
  const struct {
    int32_t d;
    bool caught;
  } cases[] = {{-6, false}, {-5, true}, {9, true}, {10, false}};
  for (const auto& c : cases) {
    // The shape is reset so that a resize cursor seen below comes from this case and not from the
    // one before.
    platform::SetCursorShape(platform::CursorShape::kArrow);
    win32only::SendMessage(border, platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, 0);
    // Messages go straight to the border's handle with x relative to it, because Input would
    // deliver a point outside the border to a neighbouring pane. The press alone is not tested for
    // a catch; the held move is what decides it.
    win32only::SendMessage(border, platform::WM_MOUSEMOVE, platform::MK_LBUTTON,
                           MakeLParam(c.d, 10));
    EXPECT_EQ(m_split->IsDragging(), c.caught) << c.d;
    EXPECT_EQ(platform::CurrentCursorShape() == platform::CursorShape::kSizeWE, c.caught);
    win32only::SendMessage(border, platform::WM_LBUTTONUP, 0, 0);
    m_split->Update();
    m_split->Update();
  }
}

TEST_F(ViewerKitTest, SoundCopyUsesColumnZeroAndStopsOnABorderWithoutBackBuffer) {
  m_split = std::make_unique<CSplitWindow>(ViewerCopy::kSound);
  ASSERT_TRUE(m_split->Init("snd", m_top.GetHwnd(), 1, 2, 4, 0x808080));
  m_split->m_readCursor = [this](int32_t* x, int32_t* y) {
    *x = m_cursorX;
    *y = m_cursorY;
    return true;
  };
  Cell top("top", ViewerCopy::kSound), bottom("bottom", ViewerCopy::kSound);
  ASSERT_TRUE(top.Make(m_top.GetHwnd(), 100, 80));
  ASSERT_TRUE(bottom.Make(m_top.GetHwnd(), 100, 80));
  EXPECT_TRUE(m_split->SetWindow(top.GetHwnd(), 3, 0));  // the column is ignored
  EXPECT_TRUE(m_split->SetWindow(bottom.GetHwnd(), 7, 1));
  m_split->Resize(640, 400);
  EXPECT_EQ(Place(bottom.GetHwnd()).top, 84);
  EXPECT_EQ(Place(bottom.GetHwnd()).right, 640);

  // Both sizes are sent by hand. 30000 still fits a signed 16-bit half of lParam, but asks for a
  // back buffer of 900 million pixels, which cannot be made here and sets m_failed.
  dpparts::CSplitWindowBorderHeightTuning* border = m_split->HorizontalBorder(0);
  win32only::SendMessage(border->GetHwnd(), platform::WM_SIZE, 0, MakeLParam(0, 4));
  EXPECT_FALSE(border->m_failed);  // a zero size is ignored
  win32only::SendMessage(border->GetHwnd(), platform::WM_SIZE, 0, MakeLParam(30000, 30000));
  EXPECT_TRUE(border->m_failed);
  win32only::SendMessage(border->GetHwnd(), platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, 0);
  win32only::SendMessage(border->GetHwnd(), platform::WM_MOUSEMOVE, platform::MK_LBUTTON,
                         MakeLParam(10, 2));
  // A border in the failed state still catches the pointer. The failure shows up in Update, which
  // returns false and leaves the layout alone: the lower cell stays at 84 although the cursor has
  // moved to 20.
  ASSERT_TRUE(m_split->IsDragging());
  m_cursorY = 20;
  EXPECT_FALSE(m_split->Update());
  EXPECT_EQ(Place(bottom.GetHwnd()).top, 84);
  // The split window was given the handles of top and bottom, locals that end before TearDown
  // runs, so it is released while they still exist.
  m_split.reset();
}

TEST_F(ViewerKitTest, ClassRegistersOncePerObjectAndANameTakenFails) {
  // Collects the message boxes, so the failed registration below can be checked by its caption and
  // text.
  omrtest::MessageCapture boxes;
  Cell first("Same"), second("Same"), other("Same", ViewerCopy::kSound);
  ASSERT_TRUE(first.Make(m_top.GetHwnd(), 10, 10));
  ASSERT_TRUE(first.Make(m_top.GetHwnd(), 10, 10));  // again: no second registration
  EXPECT_EQ(boxes.Count(), 0u);
  // Each viewer copy has a handle table of its own, so a window is found just under the copy it
  // was made with.
  EXPECT_EQ(dpparts::CWindow::FromHandle(ViewerCopy::kParts, first.GetHwnd()), &first);
  EXPECT_EQ(dpparts::CWindow::FromHandle(ViewerCopy::kSound, first.GetHwnd()), nullptr);

  EXPECT_FALSE(second.Make(m_top.GetHwnd(), 10, 10));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().caption, "CWindow/addWindowClass/error");
  EXPECT_EQ(boxes.Last().text, "ウィンドウクラス登録失敗\nSame");
  // The other viewer's copy has classes of its own.
  EXPECT_TRUE(other.Make(m_top.GetHwnd(), 10, 10));

  // The handle is saved first because the object forgets it on destruction, and the table must no
  // longer know it. Destruction also frees the class name, so the object that failed before can
  // now be made.
  HWND hwnd = first.GetHwnd();
  first.DestroyWindowAndClass();
  EXPECT_EQ(first.GetHwnd(), nullptr);
  EXPECT_EQ(dpparts::CWindow::FromHandle(ViewerCopy::kParts, hwnd), nullptr);
  EXPECT_TRUE(second.Make(m_top.GetHwnd(), 10, 10));
}

TEST_F(ViewerKitTest, BorderPaintsARidgeInWrappingBytes) {
  // The border is 8 wide here, enough for a light edge, a plain middle and a dark edge. With cells
  // 50 wide it covers x 50 to 57.
  ASSERT_TRUE(m_split->Init("ridge", m_top.GetHwnd(), 2, 1, 8, dpanalysis::RGB(250, 10, 100)));
  Cell left("left"), right("right");
  ASSERT_TRUE(left.Make(m_top.GetHwnd(), 50, 50));
  ASSERT_TRUE(right.Make(m_top.GetHwnd(), 50, 50));
  m_split->SetWindow(left.GetHwnd(), 0, 0);
  m_split->SetWindow(right.GetHwnd(), 1, 0);
  m_split->Resize(640, 400);
  // Pump and Present bring the painting into the frame that Shown reads from.
  m_frame->Pump();
  m_frame->Present();
  EXPECT_EQ(Shown(50, 20), dpanalysis::RGB(14, 30, 120));  // light: 250 + 20 wraps
  EXPECT_EQ(Shown(53, 20), dpanalysis::RGB(250, 10, 100));
  EXPECT_EQ(Shown(57, 20), dpanalysis::RGB(230, 246, 80));  // dark: 10 - 20 wraps
}

TEST(ViewerKitPixels, ReadingAndDrawingFollowTheRowAndColumnRule) {
  dpparts::CPixelController pixels;
  uint8_t bgra[4] = {};
  // Before Create there are no pixels, so reading and drawing both report false.
  EXPECT_FALSE(pixels.GetPixel(0, 0, bgra));
  uint8_t dest[16 * 4] = {};
  EXPECT_FALSE(pixels.DrawColor(dest, 2, 2, 4, 4));

  ASSERT_TRUE(pixels.Create(4, 4));
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 4; ++x) {
      uint8_t* p = pixels.Row(y) + x * 4;
      // The blue byte names its source pixel: 11 is column 1, row 1. Green, red and alpha are the
      // same everywhere, which keeps the blend results simple.
      p[0] = uint8_t(x * 10 + y);  // blue: column and row
      p[1] = 200;
      p[2] = 100;
      p[3] = 128;
    }
  // Column and row are checked separately. Without that, x 4 in row 0 would run on into the first
  // pixel of row 1.
  const struct {
    uint32_t x, y;
    bool inside;
  } reads[] = {{3, 3, true}, {4, 0, false}, {0, 4, false}};
  for (const auto& r : reads) EXPECT_EQ(pixels.GetPixel(r.x, r.y, bgra), r.inside);
  EXPECT_FALSE(pixels.DrawColor(dest, 0, 2, 4, 4));

  // 4 × 4 into 2 × 2 (rows 16 bytes apart): source rows and columns 0 and 1.
  ASSERT_TRUE(pixels.DrawColor(dest, 2, 2, 4, 4));
  // The drawing crops and does not scale: dest[4] is the second pixel and holds 10 from column 1,
  // where a scaled copy taking columns 0 and 2 would give 20.
  EXPECT_EQ(dest[0], 0);
  EXPECT_EQ(dest[4], 10);
  EXPECT_EQ(dest[16], 1);
  EXPECT_EQ(dest[20], 11);
  // Blending starts from a black destination, so the result is the source weighted by its alpha:
  // 200 * 128 / 256 = 100 for green and 50 for red.
  std::fill(std::begin(dest), std::end(dest), 0);
  ASSERT_TRUE(pixels.DrawBlend(dest, 2, 2, 4, 4));
  EXPECT_EQ(dest[1], (200 * 128) >> 8);
  EXPECT_EQ(dest[2], (100 * 128) >> 8);
  // Here the alpha value itself is written into the colour bytes: blue and red of pixel 1, 1 both
  // become 128.
  ASSERT_TRUE(pixels.DrawAlpha(dest, 2, 2, 4, 4));
  EXPECT_EQ(dest[20], 128);
  EXPECT_EQ(dest[22], 128);
}

}  // namespace
