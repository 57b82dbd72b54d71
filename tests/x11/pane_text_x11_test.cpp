// The tools' panes in the default face on a real X11 tool window: a tab name and a status text
// mixing Latin letters and Japanese, each character found whole on screen as the same glyph drawn
// alone with the pane's font (nothing cut, no Japanese blank). Needs the faces
// scripts/install-deps.sh installs; the shot is kept under x11-shots/.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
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
#include "tools/tool_top_window.h"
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

// The system text's characters, each drawn alone in black on white with the font, as ink
// cropped to its box.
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
    surface.Fill(255, 255, 255);
    dpanalysis::CGdiCanvas dc(&surface);
    dc.SelectFont(&font);
    dc.SetBkMode(dpanalysis::TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.TextOut(0, 0, sysText.data() + i, n);
    // The ink's box.
    int32_t left = width, right = -1, top = height, bottom = -1;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        if (dc.GetPixel(x, y) == RGB(0, 0, 0)) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    omrtest::InkGrid glyph;
    if (right >= left) {
      glyph.width = right - left + 1, glyph.height = bottom - top + 1;
      for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x)
          glyph.cover.push_back(dc.GetPixel(x, y) == RGB(0, 0, 0) ? 255 : 0);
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
  const omrtest::InkGrid screen = omrtest::InkOf(rgba, width, height, [](const uint8_t* p) {
    return uint8_t(p[0] == 0 && p[1] == 0 && p[2] == 0 ? 255 : 0);
  });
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

}  // namespace
