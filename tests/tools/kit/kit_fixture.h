// A tool window for the kit's tests: null host services installed for the process, a private
// settings store, a bitmap font of the tests' own for every face, and a 640 × 400 top-level
// tool window whose composed frame image the tests read.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/host/host_services.h"
#include "platform/host/tool_frame.h"
#include "platform/win32only/font.h"
#include "support/bdf_font_writer.h"
#include "support/temp_home.h"
#include "tools/kit/gdi_canvas.h"
#include "tools/kit/kit_window.h"
#include "tools/tool_top_window.h"

namespace kittest {

using tooltest::TopWindow;

// Letters with ink: a block over columns 1-6 and rows 0-13 of the 8 × 16 cell, so that the
// pixel 2 right and 2 down of a character's cell shows its colour.
inline const char kInkLetters[] = "Aifx/";

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    omrtest::BdfFontWriter font;
    font.family = "Kit Test";
    font.pixelSize = 16;
    font.ascent = 14;
    for (const char* c = kInkLetters; *c; ++c)
      font.glyphs.push_back(
          {uint32_t(uint8_t(*c)), 8, 1, 14, std::vector<std::string>(14, "######")});
    const std::string file = (m_fonts.Path() / "kit.bdf").string();
    ASSERT_TRUE(font.Save(file));
    win32only::SetFontFileOverride(file, font.family);
    m_host = platform::CreateNullHostServices();
    m_scope = std::make_unique<platform::ScopedProcessHostServices>(*m_host);
    ASSERT_TRUE(m_top.Make(640, 400));
    m_frame = win32only::FrameOf(m_top.GetHwnd());
    ASSERT_NE(m_frame, nullptr);
  }
  void TearDown() override {
    m_top.DestroyAndUnregister();
    m_scope.reset();
    win32only::SetFontFileOverride("", "");
  }

  // Feeds a message to the top window as its host would, then routes it.
  void Input(uint32_t message, int32_t x, int32_t y, uint64_t wParam = 0) {
    m_top.GetHwnd()->PostMessage({message, wParam, platform::MakeLParam(x, y)});
    m_frame->Pump();
  }
  // The composed pixel a person sees at the top window's client point.
  dpanalysis::COLORREF Shown(int32_t x, int32_t y) {
    const platform::PixelImage& image = m_frame->Image();
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0xFFFFFFFF;
    const uint8_t* p = image.At(x, y);
    return dpanalysis::RGB(p[2], p[1], p[0]);
  }
  // The window's outer rectangle in its parent's client area.
  static win32only::RECT Place(dpanalysis::HWND hwnd) {
    int32_t x = 0, y = 0, w = 0, h = 0;
    win32only::PaneOf(hwnd)->GetPlace(&x, &y, &w, &h);
    return {x, y, x + w, y + h};
  }

  omrtest::TempHome m_home;
  omrtest::TempDir m_fonts;
  std::unique_ptr<platform::HostServices> m_host;
  std::unique_ptr<platform::ScopedProcessHostServices> m_scope;
  TopWindow m_top;
  platform::ToolFrame* m_frame = nullptr;
};

}  // namespace kittest
