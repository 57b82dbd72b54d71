// The viewer kit on a real X11 tool window: a 2 × 2 split window of four panes, the first
// showing a column header over rows. Dragging the vertical border with the pointer moves it and
// trades width between its two neighbours only; the shot is kept under x11-shots/.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host/cursor.h"
#include "platform/host/host_services.h"
#include "platform/host/tool_frame.h"
#include "platform/win32only/font.h"
#include "support/bdf_font_writer.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "tools/kit/gdi_canvas.h"
#include "tools/kit/kit_window.h"
#include "tools/viewer_kit/list_header.h"
#include "tools/viewer_kit/list_to_view.h"
#include "tools/viewer_kit/split_window.h"
#include "x11/x11_display.h"

namespace {

using dpparts::HWND;

// The parent of the split window and of the four panes. Its 640 × 400 must agree with the size
// later given to the split's Resize, since the expected column widths add up to 640.
class TopWindow : public dpanalysis::CWindow {
 public:
  bool Make() {
    Params().title = "viewer kit";
    Params().width = 640;
    Params().height = 400;
    return CreateFromParams();
  }
  int64_t OnDestroy(HWND, uint64_t, int64_t) override { return 0; }
};

// A pane filled with one colour; the list pane draws a header over rows instead.
class Pane : public dpparts::CWindow {
 public:
  // Each pane sets up the two header columns and colours, but painting uses them only when `list`
  // is true.
  Pane(std::string name, dpanalysis::COLORREF colour, bool list)
      : CWindow(dpparts::ViewerCopy::kParts, std::move(name)), m_colour(colour), m_list(list) {
    m_header.AddColumn("AA");
    m_header.AddColumn("ff");
    m_header.m_background = dpanalysis::RGB(40, 40, 120);
    m_header.m_bottomLine = dpanalysis::RGB(0, 0, 0);
  }
  // Destroys the window here, while the object is still a whole Pane: by the time the base
  // destructor runs, the members are gone and a message would no longer reach this OnMessage.
  ~Pane() override { DestroyWindowAndClass(); }
  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override {
    if (message != platform::WM_PAINT) return Def(hwnd, message, wParam, lParam);
    // Declared before the canvas that holds its address, so it outlives the canvas.
    win32only::CWindowSurface surface(hwnd);
    dpanalysis::CGdiCanvas dc(&surface);
    dc.FillRect(0, 0, surface.GetWidth(), surface.GetHeight(), m_colour);
    // A pane with no width skips the header and rows.
    if (m_list && surface.GetWidth() > 0) {
      // Both parts are sized again at each paint, so they follow the pane's width after a drag.
      // The header takes y 0 to 19 and the rows 20 to 79; below that the fill colour stays.
      m_header.Resize(nullptr, surface.GetWidth(), 20);
      m_header.Draw(0, false, 0, 0);
      m_rows.Resize(nullptr, surface.GetWidth(), 60);
      m_rows.m_selectedKey = 2;
      m_rows.Draw({"           1 Aif1", "           2 Aif1", "           3 Aif0"}, 0, -100, false);
      dc.BitBlt(0, 0, surface.GetWidth(), 20, dpanalysis::CGdiCanvas(&m_header.m_back), 0, 0);
      dc.BitBlt(0, 20, surface.GetWidth(), 60, dpanalysis::CGdiCanvas(&m_rows.m_back), 0, 0);
    }
    return 0;
  }
  dpanalysis::COLORREF m_colour;
  bool m_list;
  dpparts::CListHeader m_header;
  dpparts::CListToView m_rows;
};

TEST(ViewerKitX11Test, DraggingTheVerticalBorderTradesWidthBetweenItsNeighbours) {
  OMR_SKIP_UNLESS_X11();
  omrtest::TempHome home;
  omrtest::TempDir fonts;
  omrtest::BdfFontWriter font;
  font.family = "Kit Test";
  font.pixelSize = 16;
  font.ascent = 14;
  // Only these five characters get a glyph, each 8 wide. The cast through uint8_t keeps a negative
  // char from becoming a huge code.
  for (char c : std::string("Aifx/"))
    font.glyphs.push_back({uint32_t(uint8_t(c)), 8, 1, 14, std::vector<std::string>(14, "######")});
  const std::string file = (fonts.Path() / "kit.bdf").string();
  ASSERT_TRUE(font.Save(file));
  win32only::SetFontFileOverride(file, font.family);
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  platform::ScopedProcessHostServices scope(*host);
  {
    // The inner block ends the panes, the split and the top window before the font override is
    // changed and the host services go.
    TopWindow top;
    ASSERT_TRUE(top.Make());
    top.GetHwnd()->Show(platform::WindowVisibility::kShown);
    dpparts::CSplitWindow split;
    ASSERT_TRUE(split.Init("vk", top.GetHwnd(), 2, 2, 6, dpanalysis::RGB(128, 128, 128)));
    split.m_minColumnWidth = 30;
    split.m_minRowHeight = 30;
    const uint32_t style = platform::WS_CHILD | platform::WS_VISIBLE;
    Pane list("list", dpanalysis::RGB(255, 255, 255), true);
    Pane a("a", dpanalysis::RGB(200, 60, 60), false);
    Pane b("b", dpanalysis::RGB(60, 160, 60), false);
    Pane c("c", dpanalysis::RGB(60, 60, 200), false);
    Pane* panes[4] = {&list, &a, &b, &c};
    for (int i = 0; i < 4; ++i) {
      // The panes are children of the top window, not of the split. Their width of 300 is what the
      // left column starts with.
      ASSERT_TRUE(
          panes[i]->cleateWindow(panes[i]->ClassName(), style, 0, 0, 300, 180, top.GetHwnd()));
      // Column first, then row: `a` (i = 1) goes to column 0, row 1, under the list, and `b` (i =
      // 2) to column 1, row 0.
      ASSERT_TRUE(split.SetWindow(panes[i]->GetHwnd(), i / 2, i % 2));
    }
    split.Resize(640, 400);

    auto pump = [&] {
      // Twenty rounds, at least 200 ms, let work left by one round be handled in a later one.
      for (int i = 0; i < 20; ++i) {
        platform::PumpToolFrames();
        split.Update();
        SDL_Delay(10);
      }
    };
    auto mouse = [&](platform::HostEventKind kind, int32_t x, int32_t y) {
      // The real cursor is moved as well, so its position agrees with the injected event.
      platform::WarpCursorInWindow(*top.GetHwnd(), x, y);
      platform::HostEvent event;
      event.kind = kind;
      event.virtualKey = platform::VK_LBUTTON;
      event.x = x;
      event.y = y;
      ASSERT_TRUE(top.GetHwnd()->InjectEvent(event));
      pump();
    };
    auto place = [](Pane& pane) {
      int32_t x = 0, y = 0, w = 0, h = 0;
      win32only::PaneOf(pane.GetHwnd())->GetPlace(&x, &y, &w, &h);
      return std::vector<int32_t>{x, w};
    };
    pump();
    EXPECT_EQ(place(list), (std::vector<int32_t>{0, 300}));
    // The right column has what is left: 640 - 300 - 6 = 334.
    EXPECT_EQ(place(b), (std::vector<int32_t>{306, 334}));

    // The vertical border between the columns, away from the cross piece, dragged 100 left.
    mouse(platform::HostEventKind::kMouseMove, 303, 50);
    // The border covers x 300 to 305, so 303 grabs it inside.
    mouse(platform::HostEventKind::kButtonDown, 303, 50);
    mouse(platform::HostEventKind::kMouseMove, 253, 50);
    mouse(platform::HostEventKind::kMouseMove, 203, 50);
    mouse(platform::HostEventKind::kButtonUp, 203, 50);
    // The left column goes from 300 to 200 and the right from 334 to 434, both above the minimum
    // of 30; 200 + 6 + 434 is still 640. Both rows are checked because the border runs through
    // them.
    EXPECT_EQ(place(list), (std::vector<int32_t>{0, 200}));
    EXPECT_EQ(place(a), (std::vector<int32_t>{0, 200}));
    EXPECT_EQ(place(b), (std::vector<int32_t>{206, 434}));
    EXPECT_EQ(place(c), (std::vector<int32_t>{206, 434}));

    std::vector<uint8_t> rgba;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(top.GetHwnd()->ReadPresentedPixels(&rgba, &width, &height));
    auto pixel = [&](int32_t x, int32_t y) {
      // Four bytes a pixel, rows from the top, alpha dropped: at width 640, (220, 100) starts at
      // byte (64000 + 220) × 4 = 256880.
      const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
      return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(220, 100), (std::vector<int>{60, 160, 60})) << "right pane past the border";
    // The ridge over the 6-pixel border at 200: light, face, then dark from 3 × (6 / 4).
    EXPECT_EQ(pixel(200, 100), (std::vector<int>{148, 148, 148})) << "border's lit edge";
    EXPECT_EQ(pixel(201, 100), (std::vector<int>{128, 128, 128})) << "border's face";
    // 6 / 4 is 1 in integers, so the dark part starts at 200 + 3 = 203 and 204 lies within it.
    EXPECT_EQ(pixel(204, 100), (std::vector<int>{108, 108, 108})) << "border's dark edge";
    EXPECT_EQ(pixel(150, 5), (std::vector<int>{40, 40, 120})) << "header strip";
    // Past the 20-pixel header and one 16-pixel row, 2 pixels into the second row, the one
    // numbered 2 that m_selectedKey picks.
    EXPECT_EQ(pixel(2, 20 + 16 + 2), (std::vector<int>{255, 200, 200})) << "selected row";
    EXPECT_FALSE(omrtest::SaveWindowShot(*top.GetHwnd(), "viewer_kit").empty());
  }
  win32only::SetFontFileOverride("", "");
}

}  // namespace
