// The tools' panes lay text out in fixed cells on a real X11 tool window, in the default face with
// its fallback: a caption mixing half-width katakana (which the face lacks), Latin letters and
// kanji, shown in a tab, a list row, a status bar and a value tip, is found on the screen as its
// characters drawn alone, each at its own cell (one for katakana and Latin, two for kanji), and
// each pane is as wide as the cells make it. Needs the faces scripts/install-deps.sh installs; the
// shot is kept under x11-shots/.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../tools/tool_top_window.h"
#include "platform/codepage.h"
#include "platform/host/host_services.h"
#include "platform/host/tool_frame.h"
#include "platform/win32only/dib_surface.h"
#include "platform/win32only/font.h"
#include "platform/win32only/window_ops.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "tools/debugger/balloon.h"
#include "tools/kit/gdi_canvas.h"
#include "tools/kit/status_bar.h"
#include "tools/kit/tab_window.h"
#include "tools/kit/text_child_wnd.h"
#include "tools/viewer_kit/list_to_view.h"
#include "x11/glyph_match.h"
#include "x11/x11_display.h"
#include "x11/x11_screen.h"

namespace {

using dpanalysis::HWND;
using dpanalysis::RGB;

// The caption, character by character, with the cells the fixed-pitch layout gives each.
struct Character {
  const char* utf8;
  int32_t cells;
};
const Character kCaption[] = {{"ﾌ", 1},  {"ｧ", 1}, {"ｲ", 1}, {"ﾙ", 1}, {" ", 1}, {"U", 1},
                              {"l", 1},  {"m", 1}, {"e", 1}, {"g", 1}, {"_", 1}, {"日", 2},
                              {"本", 2}, {"ｸ", 1}, {"ﾞ", 1}, {"=", 1}};

std::string CaptionUtf8() {
  std::string text;
  for (const Character& c : kCaption) text += c.utf8;
  return text;
}

int32_t CaptionCells() {
  int32_t cells = 0;
  for (const Character& c : kCaption) cells += c.cells;
  return cells;
}

class EmptyPane : public dpanalysis::CTextChildWnd {
 public:
  int32_t GetLineCount() override { return 0; }
  int32_t DrawLine(dpanalysis::CGdiCanvas&, int32_t, int32_t, int32_t) override { return 0; }
};

// A pane showing a viewer list's rows.
class ListPane : public dpanalysis::CWindow {
 public:
  bool Make(HWND parent, int32_t x, int32_t y, int32_t width, int32_t height) {
    Params().className = "PaneCellsList";
    Params().style = platform::WS_CHILD | platform::WS_VISIBLE;
    Params().parent = parent;
    Params().x = x, Params().y = y, Params().width = width, Params().height = height;
    m_view.Resize(nullptr, width, height);
    return CreateFromParams();
  }
  int64_t OnPaint(HWND hwnd, uint64_t, int64_t) override {
    m_view.Draw(m_rows, 0, -100, false);
    win32only::CWindowSurface surface(hwnd);
    dpanalysis::CGdiCanvas dc(&surface);
    const dpanalysis::CGdiCanvas rows(&m_view.m_back);
    dc.BitBlt(0, 0, m_view.m_back.GetWidth(), m_view.m_back.GetHeight(), rows, 0, 0);
    return 0;
  }
  dpparts::CListToView m_view;
  std::vector<std::string> m_rows;
};

/* The caption's black ink as the layout must give it: each character drawn alone in black on
 * the pane's background with the pane's font, placed at its cell, cropped to the ink's box. Each
 * character's ink must lie within its cells (a bold character's cell is a pixel wider). */
omrtest::InkGrid ExpectedInk(const std::string& prefixUtf8, int32_t fontHeight, int32_t weight,
                             dpanalysis::COLORREF background) {
  win32only::CFont font;
  font.SetFaceName(platform::Sys("黑体"));
  font.SetHeight(fontHeight);
  font.SetWeight(weight);
  EXPECT_TRUE(font.Create());
  const int32_t cell = fontHeight / 2, spill = weight >= 600 ? 1 : 0;
  const int32_t prefix = int32_t(prefixUtf8.size());  // ASCII only
  const int32_t characters = prefix + int32_t(std::size(kCaption));
  const int32_t width = (prefix + CaptionCells()) * cell + characters * spill + 2;
  omrtest::InkGrid whole{width, fontHeight, std::vector<uint8_t>(size_t(width * fontHeight))};
  auto place = [&](const std::string& utf8, int32_t cells, int32_t at) {  // at: in pixels
    const std::string sys = platform::FromUtf8(utf8);
    win32only::CDIBSurface surface;
    const int32_t w = 4 * cell + 2;
    EXPECT_TRUE(surface.Create(w, fontHeight, 32));
    dpanalysis::CGdiCanvas dc(&surface);
    dc.FillRect(0, 0, w, fontHeight, background);
    dc.SelectFont(&font);
    dc.SetBkMode(dpanalysis::TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.TextOut(0, 0, sys.data(), sys.size());
    int32_t inked = 0;
    for (int32_t y = 0; y < fontHeight; ++y)
      for (int32_t x = 0; x < w; ++x) {
        if (!omrtest::Dark(surface.GetPixelAddress(x, y))) continue;
        ++inked;
        EXPECT_LT(x, cells * cell + spill) << utf8 << " has ink outside its " << cells << " cells";
        if (at + x < width) whole.cover[size_t(y * width + at + x)] = 255;
      }
    if (utf8 != " ") {
      EXPECT_GT(inked, 0) << utf8 << " drawn alone is blank";
    }
  };
  int32_t at = 0;
  for (char c : prefixUtf8) {
    place(std::string(1, c), 1, at);
    at += cell + spill;
  }
  for (const Character& c : kCaption) {
    place(c.utf8, c.cells, at);
    at += c.cells * cell + spill;
  }
  // Cropped to the ink's box.
  int32_t left = width, right = -1, top = fontHeight, bottom = -1;
  for (int32_t y = 0; y < fontHeight; ++y)
    for (int32_t x = 0; x < width; ++x)
      if (whole.At(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  omrtest::InkGrid ink{right - left + 1, bottom - top + 1, {}};
  for (int32_t y = top; y <= bottom; ++y)
    for (int32_t x = left; x <= right; ++x) ink.cover.push_back(whole.At(x, y));
  return ink;
}

TEST(PaneCellsX11Test, HalfWidthKatakanaLatinAndKanjiKeepTheirCellsInEveryPaneKind) {
  OMR_SKIP_UNLESS_X11();
  if (const std::string missing = omrtest::MissingDefaultFace(); !missing.empty())
    OMR_SKIP_OR_FAIL_FOR_WANT_OF(missing);
  omrtest::TempHome home;
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  platform::ScopedProcessHostServices scope(*host);
  const std::string caption = platform::FromUtf8(CaptionUtf8());
  const int32_t cells = CaptionCells();
  tooltest::TopWindow top;
  ASSERT_TRUE(top.Make(600, 320));
  top.GetHwnd()->Show(platform::WindowVisibility::kShown);
  ASSERT_TRUE(top.GetHwnd()->SetWindowRect(40, 40, 600, 320));

  // The tab strip: the caption selected (bold), then a Latin tab.
  dpanalysis::CTabWindow tabs;
  ASSERT_TRUE(tabs.Create(top.GetHwnd()));
  EmptyPane first, second;
  ASSERT_TRUE(first.Create(tabs.GetHwnd()));
  ASSERT_TRUE(second.Create(tabs.GetHwnd()));
  tabs.AddTab(first.GetHwnd(), caption);
  tabs.AddTab(second.GetHwnd(), "Ulme");
  win32only::MoveWindow(tabs.GetHwnd(), 0, 0, 600, 100);
  // A list row: its key, then the caption.
  ListPane list;
  ASSERT_TRUE(list.Make(top.GetHwnd(), 0, 110, 600, 40));
  list.m_rows = {"           7 " + caption + "1"};
  // The status bar, and a value tip over a pane of its own.
  dpanalysis::CStatusBar status;
  ASSERT_TRUE(status.Create(top.GetHwnd(), 1, false));
  ASSERT_TRUE(status.SetText(0, caption, false));
  win32only::MoveWindow(status.GetHwnd(), 0, 290, 600, dpanalysis::CStatusBar::kHeight);
  EmptyPane tipParent;
  ASSERT_TRUE(tipParent.Create(top.GetHwnd()));
  win32only::MoveWindow(tipParent.GetHwnd(), 0, 160, 600, 120);
  win32only::ShowWindow(tipParent.GetHwnd(), win32only::SW_SHOW);
  dpanalysis::CBalloonWindow tip;
  ASSERT_TRUE(tip.Show(tipParent.GetHwnd(), caption));
  int32_t tx = 0, ty = 0, tw = 0, th = 0;
  win32only::PaneOf(tip.Handle())->GetPlace(&tx, &ty, &tw, &th);
  win32only::MoveWindow(tip.Handle(), 10, 10, tw, th);  // wherever the pointer is
  for (int i = 0; i < 30; ++i) {
    platform::PumpToolFrames();
    SDL_Delay(10);
  }

  // The panes' sizes as the cells give them.
  ASSERT_EQ(tabs.Tabs().size(), 2u);
  // The selected caption is bold: a pixel more for each character.
  EXPECT_EQ(tabs.Tabs()[0].textWidth,
            cells * dpanalysis::CTabWindow::kFontUnit + int32_t(std::size(kCaption)));
  EXPECT_EQ(tabs.Tabs()[1].textWidth, 4 * dpanalysis::CTabWindow::kFontUnit) << "Ulme";
  EXPECT_EQ(tw, 2 * tip.m_margin + cells * 6);

  // What the X server shows of the window's client.
  std::vector<uint8_t> rgba;
  int32_t screenWidth = 0, screenHeight = 0, cx = 0, cy = 0;
  ASSERT_TRUE(omrtest::ReadX11Screen(&rgba, &screenWidth, &screenHeight));
  ASSERT_TRUE(top.GetHwnd()->GetClientPos(&cx, &cy));
  const omrtest::InkGrid screen = omrtest::InkOf(
      rgba, screenWidth, screenHeight, [](auto* p) { return uint8_t(omrtest::Dark(p) ? 255 : 0); });
  EXPECT_FALSE(omrtest::SaveWindowShot(*top.GetHwnd(), "pane_cells").empty());

  struct Place {
    const char* what;
    std::string prefix;  // ASCII drawn before the caption in the same run
    int32_t fontHeight, weight, top, band;
    dpanalysis::COLORREF background;
  };
  const dpanalysis::COLORREF face =
      RGB(platform::kToolFace.red, platform::kToolFace.green, platform::kToolFace.blue);
  const Place places[] = {
      {"tab caption", "", 2 * dpanalysis::CTabWindow::kFontUnit, 700, 0, 24, face},
      {"list row", "           7 ", 16, 400, 110, 30, RGB(255, 255, 255)},
      {"value tip", "", 12, 400, 160, 120, dpanalysis::kBalloonColours[0]},
      {"status bar", "", 12, 400, 290, dpanalysis::CStatusBar::kHeight, face},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.what);
    const omrtest::InkGrid ink =
        ExpectedInk(place.prefix, place.fontHeight, place.weight, place.background);
    int32_t x = 0, y = 0;
    EXPECT_TRUE(omrtest::FindGlyph(screen, ink, cx, cy + place.top, place.band, 0, &x, &y))
        << "the caption is not on the screen in its cells";
  }
  tip.Destroy();
  top.DestroyAndUnregister();
}

}  // namespace
