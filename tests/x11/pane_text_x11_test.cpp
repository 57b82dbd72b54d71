// The tools' panes in the default face on a real X11 tool window: a tab name and a status text
// mixing Latin letters and Japanese, each character found whole on screen as the same glyph drawn
// alone with the pane's font on the pane's face (nothing cut, no Japanese blank); and the texts
// of the tools' small panes legible, each character's strokes apart and clear of its neighbours.
// Needs the faces scripts/install-deps.sh installs; the shot is kept under x11-shots/.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/codepage.h"
#include "platform/host/host_services.h"
#include "platform/host/tool_frame.h"
#include "platform/text_util.h"
#include "platform/win32only/dib_surface.h"
#include "platform/win32only/font.h"
#include "support/required_deps.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "tools/kit/gdi_canvas.h"
#include "tools/kit/status_bar.h"
#include "tools/kit/tab_window.h"
#include "tools/kit/text_child_wnd.h"
#include "tools/kit/tool_bar.h"
#include "tools/tool_top_window.h"
#include "tools/viewer_kit/list_header.h"
#include "x11/glyph_match.h"
#include "x11/x11_display.h"

namespace {

using dpanalysis::HWND;
using dpanalysis::RGB;

constexpr char kSample[] = "Hm0gw 日本語";

class Blank : public dpanalysis::CTextChildWnd {
 public:
  int32_t GetLineCount() override { return 0; }
  int32_t DrawLine(dpanalysis::CGdiCanvas&, int32_t, int32_t, int32_t) override { return 0; }
};

// The system text's characters, each drawn alone in black on the panes' face with the font, as
// ink cropped to its box.
std::vector<omrtest::InkGrid> GlyphsAlone(const std::string& sysText, int32_t height,
                                          int32_t weight, std::vector<std::string>* names) {
  win32only::CFont font;
  font.SetFaceName(platform::Sys("黑体"));
  font.SetHeight(height);
  font.SetWeight(weight);
  EXPECT_TRUE(font.Create());
  std::vector<omrtest::InkGrid> glyphs;
  for (size_t i = 0; i < sysText.size();) {
    const size_t n = CharLength(sysText, i);
    win32only::CDIBSurface surface;
    const int32_t width = dpanalysis::CGdiCanvas::TextWidth(sysText.data() + i, n, height) + 2;
    EXPECT_TRUE(surface.Create(width, height, 32));
    surface.Fill(platform::kToolFace.red, platform::kToolFace.green, platform::kToolFace.blue);
    dpanalysis::CGdiCanvas dc(&surface);
    dc.SelectFont(&font);
    dc.SetBkMode(dpanalysis::TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.TextOut(0, 0, sysText.data() + i, n);
    // The ink's box.
    int32_t left = width, right = -1, top = height, bottom = -1;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        if (omrtest::Dark(surface.GetPixelAddress(x, y))) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    omrtest::InkGrid glyph;
    if (right >= left) {
      glyph.width = right - left + 1, glyph.height = bottom - top + 1;
      for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x)
          glyph.cover.push_back(omrtest::Dark(surface.GetPixelAddress(x, y)) ? 255 : 0);
    }
    glyphs.push_back(std::move(glyph));
    names->push_back(platform::ToUtf8(sysText.substr(i, n)));
    i += n;
  }
  return glyphs;
}

TEST(PaneTextX11Test, TabNameAndStatusTextShowEveryCharacterWhole) {
  OMR_SKIP_UNLESS_X11();
  if (const std::string missing = omrtest::MissingDefaultFace(); !missing.empty())
    OMR_SKIP_OR_FAIL_FOR_WANT_OF(missing);
  omrtest::TempHome home;
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  platform::ScopedProcessHostServices scope(*host);
  const std::string sample = platform::Sys(kSample);
  tooltest::TopWindow top;
  ASSERT_TRUE(top.Make(480, 200));
  top.GetHwnd()->Show(platform::WindowVisibility::kShown);
  dpanalysis::CTabWindow tabs;
  ASSERT_TRUE(tabs.Create(top.GetHwnd()));
  Blank pane;
  ASSERT_TRUE(pane.Create(tabs.GetHwnd()));
  tabs.AddTab(pane.GetHwnd(), sample);
  win32only::MoveWindow(tabs.GetHwnd(), 0, 0, 480, 150);
  dpanalysis::CStatusBar status;
  ASSERT_TRUE(status.Create(top.GetHwnd(), 1, false));
  ASSERT_TRUE(status.SetText(0, sample, false));
  win32only::MoveWindow(status.GetHwnd(), 0, 180, 480, dpanalysis::CStatusBar::kHeight);
  for (int i = 0; i < 30; ++i) {
    platform::PumpToolFrames();
    SDL_Delay(10);
  }
  std::vector<uint8_t> rgba;
  int32_t width = 0, height = 0;
  ASSERT_TRUE(top.GetHwnd()->ReadPresentedPixels(&rgba, &width, &height));
  const omrtest::InkGrid screen = omrtest::InkOf(
      rgba, width, height, [](const uint8_t* p) { return uint8_t(omrtest::Dark(p) ? 255 : 0); });
  EXPECT_FALSE(omrtest::SaveWindowShot(*top.GetHwnd(), "pane_text").empty());

  struct Place {
    const char* what;
    int32_t fontHeight, weight, top, band;
  };
  // The selected tab's name in the bold face, in the strip along the top; the status text below.
  const Place places[] = {{"tab name", 2 * dpanalysis::CTabWindow::kFontUnit, 700, 0, 24},
                          {"status text", 12, 400, 180, 20}};
  for (const Place& place : places) {
    SCOPED_TRACE(place.what);
    std::vector<std::string> names;
    const std::vector<omrtest::InkGrid> glyphs =
        GlyphsAlone(sample, place.fontHeight, place.weight, &names);
    for (size_t i = 0; i < glyphs.size(); ++i)
      if (names[i] != " ") {
        EXPECT_GT(glyphs[i].Inked(), 0) << names[i] << " drawn alone is blank";
      }
    const std::vector<int32_t> found =
        omrtest::ExpectGlyphsInOrder(screen, glyphs, names, 0, place.top, place.band, 0);
    EXPECT_EQ(found.size(), 8u);  // every character but the space
  }
  top.DestroyAndUnregister();
}

// A pane that shows a list header, as the parts viewer's lists do.
class HeaderPane : public dpanalysis::CWindow {
 public:
  bool Make(HWND parent, int32_t x, int32_t y, int32_t width, int32_t height) {
    Params().className = "PaneTextHeader";
    Params().style = platform::WS_CHILD | platform::WS_VISIBLE;
    Params().parent = parent;
    Params().x = x, Params().y = y, Params().width = width, Params().height = height;
    m_header.Resize(nullptr, width, height);
    return CreateFromParams();
  }
  int64_t OnPaint(HWND hwnd, uint64_t, int64_t) override {
    m_header.Draw(0, false, 0, 0);
    win32only::CWindowSurface surface(hwnd);
    dpanalysis::CGdiCanvas dc(&surface);
    const dpanalysis::CGdiCanvas back(&m_header.m_back);
    dc.BitBlt(0, 0, m_header.m_back.GetWidth(), m_header.m_back.GetHeight(), back, 0, 0);
    return 0;
  }
  dpparts::CListHeader m_header;
};

using Colour = std::array<int, 3>;

Colour ShownAt(const std::vector<uint8_t>& rgba, int32_t screenWidth, int32_t x, int32_t y) {
  const uint8_t* p = rgba.data() + (size_t(y) * size_t(screenWidth) + size_t(x)) * 4;
  return {p[0], p[1], p[2]};
}

// One character of a text on the screen: its cell and its ink there, a pixel being ink when it
// is nearer the text's colour than the background's (more than half covered).
struct CharacterInk {
  std::string utf8;
  int32_t left = 0, width = 0, height = 0;  // the cell, in screen pixels
  std::vector<bool> ink;                    // width × height, row by row
  bool At(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < width && y < height && ink[size_t(y * width + x)];
  }
};

// The characters of a system text drawn from (x, y) on the screen in a font of the height, in
// their cells (a bold character's a pixel wider).
std::vector<CharacterInk> ReadCharacters(const std::vector<uint8_t>& rgba, int32_t screenWidth,
                                         const std::string& sysText, int32_t x, int32_t y,
                                         int32_t fontHeight, bool bold, Colour text) {
  // The background: the commonest colour of the text's band.
  const int32_t bandWidth =
      dpanalysis::CGdiCanvas::TextWidth(sysText.data(), sysText.size(), fontHeight);
  std::map<Colour, int> counts;
  for (int32_t py = y; py < y + fontHeight; ++py)
    for (int32_t px = x; px < x + bandWidth; ++px) ++counts[ShownAt(rgba, screenWidth, px, py)];
  const Colour back = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                        return a.second < b.second;
                      })->first;
  auto distance = [](const Colour& a, const Colour& b) {
    int d = 0;
    for (size_t c = 0; c < 3; ++c) d += (a[c] - b[c]) * (a[c] - b[c]);
    return d;
  };
  std::vector<CharacterInk> characters;
  for (size_t i = 0; i < sysText.size();) {
    const size_t n = CharLength(sysText, i);
    CharacterInk c;
    c.utf8 = platform::ToUtf8(sysText.substr(i, n));
    c.left = x;
    c.width = dpanalysis::CGdiCanvas::TextWidth(sysText.data() + i, n, fontHeight) + (bold ? 1 : 0);
    c.height = fontHeight;
    for (int32_t py = 0; py < c.height; ++py)
      for (int32_t px = 0; px < c.width; ++px) {
        const Colour p = ShownAt(rgba, screenWidth, x + px, y + py);
        c.ink.push_back(distance(p, text) < distance(p, back));
      }
    x += c.width;
    characters.push_back(std::move(c));
    i += n;
  }
  return characters;
}

// The counters of a character: runs of background its ink closes all round (4-connected).
int32_t Holes(const CharacterInk& c) {
  const int32_t w = c.width + 2, h = c.height + 2;  // a background frame round the cell
  std::vector<int> region(size_t(w * h), -1);
  int32_t regions = 0;
  for (int32_t start = 0; start < w * h; ++start) {
    if (region[size_t(start)] != -1 || c.At(start % w - 1, start / w - 1)) continue;
    std::vector<int32_t> stack{start};
    region[size_t(start)] = regions;
    while (!stack.empty()) {
      const int32_t at = stack.back();
      stack.pop_back();
      const int32_t ax = at % w, ay = at / w;
      const int32_t next[4][2] = {{ax - 1, ay}, {ax + 1, ay}, {ax, ay - 1}, {ax, ay + 1}};
      for (const auto& [nx, ny] : next) {
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        const int32_t to = ny * w + nx;
        if (region[size_t(to)] != -1 || c.At(nx - 1, ny - 1)) continue;
        region[size_t(to)] = regions;
        stack.push_back(to);
      }
    }
    ++regions;
  }
  return regions - 1;  // all but the one outside
}

// The most separate runs of ink along one row: the vertical strokes told apart.
int32_t Stems(const CharacterInk& c) {
  int32_t most = 0;
  for (int32_t y = 0; y < c.height; ++y) {
    int32_t runs = 0;
    for (int32_t x = 0; x < c.width; ++x) runs += c.At(x, y) && !c.At(x - 1, y);
    most = std::max(most, runs);
  }
  return most;
}

// Whether two neighbouring characters' inks meet (side by side or corner to corner).
bool Touch(const CharacterInk& a, const CharacterInk& b) {
  for (int32_t y = 0; y < a.height; ++y)
    for (int32_t dy = -1; dy <= 1; ++dy)
      if (a.At(a.width - 1, y) && b.At(0, y + dy)) return true;
  return false;
}

// At the sizes the tools draw their small texts (a status bar, a tool tip and a list header at 12
// pixels, a selected tab's bold caption at 16) each character keeps the counters and the stems its
// shape has (a blob has none), and no two neighbours' inks meet. A selected tab is as wide as its
// bold caption needs: the caption's ink stays clear of the tab's edge.
TEST(PaneTextX11Test, StrokesStayApartAtThePanesSmallSizes) {
  OMR_SKIP_UNLESS_X11();
  if (const std::string missing = omrtest::MissingDefaultFace(); !missing.empty())
    OMR_SKIP_OR_FAIL_FOR_WANT_OF(missing);
  omrtest::TempHome home;
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  platform::ScopedProcessHostServices scope(*host);
  tooltest::TopWindow top;
  ASSERT_TRUE(top.Make(480, 200));
  top.GetHwnd()->Show(platform::WindowVisibility::kShown);
  const std::string file = platform::Sys("ﾌｧｲﾙ"), global = platform::Sys("ｸﾞﾛｰﾊﾞﾙ");
  // Two tab strips: "Ulme" selected before "ﾌｧｲﾙ"; "ﾌｧｲﾙ" before "ｸﾞﾛｰﾊﾞﾙ" selected.
  dpanalysis::CTabWindow first, second;
  Blank panes[4];
  ASSERT_TRUE(first.Create(top.GetHwnd()));
  ASSERT_TRUE(second.Create(top.GetHwnd()));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(panes[i].Create((i < 2 ? first : second).GetHwnd()));
  first.AddTab(panes[0].GetHwnd(), "Ulme");
  first.AddTab(panes[1].GetHwnd(), file);
  second.AddTab(panes[2].GetHwnd(), file);
  second.AddTab(panes[3].GetHwnd(), global);
  second.SelectTab(1);
  win32only::MoveWindow(first.GetHwnd(), 0, 0, 480, 30);
  win32only::MoveWindow(second.GetHwnd(), 0, 30, 480, 30);
  // A parts list's header: "種類" selected (black on light grey), the others white on grey.
  HeaderPane header;
  dpparts::MakeListFont(header.m_header.m_font, 12);
  header.m_header.m_textHeight = 12;
  header.m_header.m_background = RGB(180, 180, 180);
  const std::string columns[] = {platform::Sys("種類"), platform::Sys("幅, 高さ"),
                                 platform::Sys("領域"), platform::Sys("矩形判定")};
  for (const std::string& column : columns) header.m_header.AddColumn(column);
  ASSERT_TRUE(header.Make(top.GetHwnd(), 0, 70, 480, 16));
  // A tool bar's tip and the variable viewer's status text.
  dpanalysis::CToolTipWnd tip;
  ASSERT_TRUE(tip.Create(top.GetHwnd()));
  const std::string tipText = platform::Sys("挿入/削除");
  tip.Show(10, 100, tipText);
  const std::string statusText = platform::Sys("ﾒﾓﾘ使用量 0 KB, ｶﾚﾝﾄ関数 = ???");
  dpanalysis::CStatusBar status;
  ASSERT_TRUE(status.Create(top.GetHwnd(), 1, false));
  ASSERT_TRUE(status.SetText(0, statusText, true));
  win32only::MoveWindow(status.GetHwnd(), 0, 150, 480, dpanalysis::CStatusBar::kHeight);
  for (int i = 0; i < 30; ++i) {
    platform::PumpToolFrames();
    SDL_Delay(10);
  }
  std::vector<uint8_t> rgba;
  int32_t width = 0, height = 0;
  ASSERT_TRUE(top.GetHwnd()->ReadPresentedPixels(&rgba, &width, &height));
  EXPECT_FALSE(omrtest::SaveWindowShot(*top.GetHwnd(), "pane_strokes").empty());

  // Where a strip's tab starts: the tabs are drawn 2 pixels into the strip, one after another.
  auto tabLeft = [](const dpanalysis::CTabWindow& tabs, size_t index) {
    int32_t x = 2;
    for (size_t i = 0; i < index; ++i)
      x += tabs.Tabs()[i].textWidth + 2 * dpanalysis::CTabWindow::kTextMargin;
    return x;
  };
  // A selected tab's caption starts 2 pixels into the tab, 3 below the strip's top and a row of
  // black.
  const int32_t captionTop = 1 + 3;
  const int32_t columnWidth =
      dpanalysis::CGdiCanvas::TextWidth(columns[0].data(), columns[0].size(), 12);
  const Colour black{0, 0, 0}, white{255, 255, 255};
  struct Run {
    const char* what;
    std::string text;
    int32_t x, y, fontHeight;
    bool bold;
    Colour colour;
  };
  const Run runs[] = {
      {"bold tab", "Ulme", tabLeft(first, 0) + 2, captionTop, 16, true, black},
      {"bold tab", global, tabLeft(second, 1) + 2, 30 + captionTop, 16, true, black},
      {"header", columns[0], 0, 70 + 2, 12, false, black},
      {"header", columns[1] + columns[2] + columns[3], columnWidth, 70 + 2, 12, false, white},
      {"tip", tipText, 10 + 1 + 4, 100 + 1 + 3, 12, false, black},  // inside its border
      {"status bar", statusText, 3, 150 + 5, 12, false, black},
  };
  // The counters and the stems across a row each shape keeps at least, at these sizes.
  const std::map<std::string, std::pair<int32_t, int32_t>> shapes = {
      {"U", {0, 2}},  {"m", {0, 3}},  {"使", {1, 3}}, {"用", {2, 3}}, {"量", {2, 2}},
      {"関", {2, 4}}, {"数", {0, 3}}, {"種", {1, 3}}, {"類", {1, 3}}, {"幅", {2, 3}},
      {"高", {2, 2}}, {"領", {1, 3}}, {"域", {1, 3}}, {"矩", {1, 3}}, {"形", {0, 3}},
      {"判", {0, 3}}, {"定", {0, 2}}, {"挿", {1, 3}}, {"削", {1, 3}}, {"除", {0, 3}},
  };
  for (const Run& run : runs) {
    const std::vector<CharacterInk> characters =
        ReadCharacters(rgba, width, run.text, run.x, run.y, run.fontHeight, run.bold, run.colour);
    for (size_t i = 0; i < characters.size(); ++i) {
      const CharacterInk& c = characters[i];
      SCOPED_TRACE(std::string(run.what) + " \"" + c.utf8 + "\"");
      if (c.utf8 == " ") continue;
      EXPECT_NE(std::count(c.ink.begin(), c.ink.end(), true), 0) << "blank";
      std::printf("%s holes %d stems %d\n", c.utf8.c_str(), Holes(c), Stems(c));
      if (auto shape = shapes.find(c.utf8); shape != shapes.end()) {
        EXPECT_GE(Holes(c), shape->second.first) << "counters run together";
        EXPECT_GE(Stems(c), shape->second.second) << "stems run together";
      }
      if (i + 1 < characters.size()) {
        EXPECT_FALSE(Touch(c, characters[i + 1])) << "meets \"" << characters[i + 1].utf8 << "\"";
      }
    }
  }
  // Each selected tab is as wide as its bold caption, which ends a blank column before the
  // tab's right edge.
  for (const auto& [tabs, index, stripTop] :
       {std::tuple{&first, 0, 0}, std::tuple{&second, 1, 30}}) {
    const dpanalysis::CTabItem& tab = tabs->Tabs()[size_t(index)];
    const int32_t textLeft = tabLeft(*tabs, size_t(index)) + 2;
    const std::vector<CharacterInk> caption =
        ReadCharacters(rgba, width, tab.name, textLeft, stripTop + captionTop, 16, true, black);
    EXPECT_EQ(tab.textWidth, caption.back().left + caption.back().width - textLeft);
    const int32_t edge = textLeft + tab.textWidth + dpanalysis::CTabWindow::kTextMargin - 1;
    EXPECT_EQ(ShownAt(rgba, width, edge, stripTop + 10), black) << "the tab's right edge";
    for (int32_t y = 0; y < 16; ++y)
      EXPECT_FALSE(omrtest::Dark(
          &rgba[(size_t(stripTop + captionTop + y) * size_t(width) + size_t(edge - 1)) * 4]))
          << platform::ToUtf8(tab.name) << " reaches its tab's edge at row " << y;
  }
  tip.Show(0, 0, "");
  top.DestroyAndUnregister();
}

}  // namespace
