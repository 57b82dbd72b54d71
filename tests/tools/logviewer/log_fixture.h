// The log viewer in a headless tool window: null host services, a private settings store and
// HOME, a 14-pixel bitmap font of the tests' own whose letters and digits are ink blocks over
// columns 1-5 and rows 0-11 of their 7 × 14 cell (so a cell's column 0 and rows 12-13 show its
// background), and a main system whose save folder is a fresh temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "iface/component_registry.h"
#include "platform/host/host_services.h"
#include "platform/host/tool_frame.h"
#include "platform/path_resolver.h"
#include "platform/win32only/font.h"
#include "support/bdf_font_writer.h"
#include "support/fake_main_system.h"
#include "support/temp_home.h"
#include "tools/kit/gdi_canvas.h"
#include "tools/kit/kit_window.h"
#include "tools/tool_top_window.h"

namespace logtest {

using dpanalysis::COLORREF;
using dpanalysis::HWND;
using dpanalysis::RGB;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kPink = RGB(255, 200, 200);

using tooltest::TopWindow;

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class LogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    omrtest::BdfFontWriter font;
    font.family = "Log Test";
    font.pixelSize = 14;
    font.ascent = 12;
    auto block = [](uint32_t c) {
      return omrtest::BdfGlyph{c, 7, 1, 12, std::vector<std::string>(12, "#####")};
    };
    for (uint32_t c = '0'; c <= '9'; ++c) font.glyphs.push_back(block(c));
    for (uint32_t c = 'A'; c <= 'Z'; ++c) font.glyphs.push_back(block(c));
    for (uint32_t c = 'a'; c <= 'z'; ++c) font.glyphs.push_back(block(c));
    const std::string file = (m_fonts.Path() / "log.bdf").string();
    ASSERT_TRUE(font.Save(file));
    win32only::SetFontFileOverride(file, font.family);
    m_host = platform::CreateNullHostServices();
    m_scope = std::make_unique<platform::ScopedProcessHostServices>(*m_host);
    CreateGUIDRegistry();
    mainsystem::GetGUIDRegistry()->RegisterInterface(kGuidMainSystem,
                                                     static_cast<IMainSystem*>(&m_system));
    m_system.m_path.m_saveFolder = platform::HostToGamePath(m_save.Path().string()) + "\\";
  }
  void TearDown() override {
    mainsystem::DestroyGUIDRegistry();
    m_scope.reset();
    win32only::SetFontFileOverride("", "");
  }

  // The log folder on the host.
  std::filesystem::path LogFolder() const { return m_save.Path() / "LOG"; }
  std::string Clipboard() { return m_host->clipboard->GetText(); }

  // The composed pixel of the top-level window holding the pane.
  static COLORREF Shown(HWND anyPane, int32_t x, int32_t y) {
    platform::ToolFrame* frame = win32only::FrameOf(anyPane);
    if (!frame) return 0xFFFFFFFF;
    frame->Present();
    const platform::PixelImage& image = frame->Image();
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0xFFFFFFFF;
    const uint8_t* p = image.At(x, y);
    return RGB(p[2], p[1], p[0]);
  }
  // Feeds a message to a top-level window as its host would, then routes it.
  static void Input(HWND top, uint32_t message, int32_t x, int32_t y, uint64_t wParam = 0) {
    top->PostMessage({message, wParam, platform::MakeLParam(x, y)});
    win32only::FrameOf(top)->Pump();
  }

  omrtest::TempHome m_home;
  omrtest::TempDir m_fonts;
  omrtest::TempDir m_save;
  omrtest::FakeMainSystem m_system;
  std::unique_ptr<platform::HostServices> m_host;
  std::unique_ptr<platform::ScopedProcessHostServices> m_scope;
};

}  // namespace logtest
