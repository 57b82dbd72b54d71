// The debugger's panes in a headless tool window: null host services, a bitmap font of the
// tests' own whose every printable letter is a block of ink (so a character's pixel shows its
// text colour), a 640 × 400 top window standing for the debugger main window with two holder
// panes below it (the panes' menus are owned three levels up), a status pane that records its
// part texts, and debug information with two source files.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/host_services.h"
#include "platform/host/tool_frame.h"
#include "platform/memory.h"
#include "platform/win32only/font.h"
#include "platform/win32only/menu.h"
#include "platform/win32only/window_ops.h"
#include "support/bdf_font_writer.h"
#include "support/fake_main_system.h"
#include "support/temp_home.h"
#include "tools/debugger/debugger_state.h"
#include "tools/debugger/pane_menu.h"
#include "tools/kit/gdi_canvas.h"
#include "tools/kit/kit_window.h"
#include "tools/tool_top_window.h"

namespace panestest {

using dpanalysis::COLORREF;
using dpanalysis::HWND;
using dpanalysis::RGB;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A plain pane: the top window's stand-ins between it and a debugger pane, and the status bar.
class Holder : public dpanalysis::CWindow {
 public:
  bool Make(HWND parent, int32_t width, int32_t height) {
    Params().style = platform::WS_CHILD | platform::WS_VISIBLE;
    Params().parent = parent;
    Params().x = 0;
    Params().y = 0;
    Params().width = width;
    Params().height = height;
    return CreateFromParams();
  }
  // The status bar's part texts.
  int64_t OnUserMessage(HWND, uint32_t message, uint64_t wParam, int64_t lParam) override {
    if (message == dpanalysis::SB_SETTEXTA)
      m_parts[int(wParam & 0xFF)] = reinterpret_cast<const char*>(lParam);
    return 0;
  }
  int64_t OnDestroy(HWND, uint64_t, int64_t) override { return 0; }
  std::map<int, std::string> m_parts;
};

using tooltest::TopWindow;

// A variable's place in a source: scope (0 global, 1 local, 2 const, 3 member), first column,
// line, end column.
struct VarPlace : IDebugFileVarSource {
  int scope = 0, column = 0, line = 0, endColumn = 0;
  std::string name = "v";
  int GetNumber() override { return scope; }
  int GetType() override { return 10; }
  const char* GetName() override { return name.c_str(); }
  int GetValue1() override { return column; }
  int GetValue2() override { return line; }
  int GetValue3() override { return endColumn; }
  int GetValue4() override { return 0; }
  int GetValue5() override { return 0; }
  int GetValue6() override { return -1; }
  int GetDimensions() override { return 0; }
  const char* GetTypeName() override { return ""; }
  int GetExtraInt1() override { return -1; }
  int GetExtraInt2() override { return 0; }
  float GetExtraFloat() override { return 0; }
  const char* GetExtraString() override { return ""; }
};

struct FunctionPlace : IDebugFileFunction {
  std::string file;
  int line = 0;
  const char* GetName() override { return ""; }
  int GetFlag() override { return 0; }
  int GetReturnType() override { return 0; }
  int GetReturnDimensions() override { return 0; }
  const char* GetReturnTypeName() override { return ""; }
  int GetArgCount() override { return 0; }
  const char* GetArgName(int) override { return ""; }
  int GetArgType(int) override { return 0; }
  bool HasDefault(int) override { return false; }
  int GetDefaultInt(int) override { return 0; }
  bool GetDefaultBool(int) override { return false; }
  float GetDefaultFloat(int) override { return 0; }
  const char* GetDefaultString(int) override { return ""; }
  int GetArgDimensions(int) override { return 0; }
  const char* GetArgTypeName(int) override { return ""; }
  const char* GetFileName() override { return file.c_str(); }
  int GetLine() override { return line; }
};

// Two source files: "main.qev" and "sys\a.qev". Every line from 0 to 99 of each has code at
// 0x100 × (file + 1) + line; variable places by file.
class DebugInfo : public omrtest::FakeMainSystem {
 public:
  bool GetAddress(int source, int line, uint32_t* address) override {
    if (source < 0 || source > 1 || line < 0 || line > 99) return false;
    *address = uint32_t(0x100 * (source + 1) + line);
    return true;
  }
  int GetSourceCount() override { return 2; }
  const char* GetSourceName(int index) override {
    return index == 0 ? "main.qev" : index == 1 ? "sys\\a.qev" : nullptr;
  }
  int GetVarSourceGroupCount() override { return 2; }
  int GetVarSourceCount(int group) override {
    return group >= 0 && group < 2 ? int(m_places[group].size()) : 0;
  }
  IDebugFileVarSource* GetVarSource(int group, int index) override {
    return group >= 0 && group < 2 && index >= 0 && size_t(index) < m_places[group].size()
               ? &m_places[group][size_t(index)]
               : nullptr;
  }
  std::vector<VarPlace> m_places[2];
};

// A source text as the debug information hands it: the bytes and one zero.
inline IMemory* SourceText(const std::string& text) {
  auto* memory = new common::CIMemory();
  memory->Alloc(int(text.size()) + 1);
  std::copy(text.begin(), text.end(), static_cast<char*>(memory->GetPtr()));
  return memory;
}

class PanesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const omrtest::BdfFontWriter font = omrtest::AsciiBlockFont("Panes Test");
    const std::string file = (m_fonts.Path() / "panes.bdf").string();
    ASSERT_TRUE(font.Save(file));
    win32only::SetFontFileOverride(file, font.family);
    m_host = platform::CreateNullHostServices();
    m_scope = std::make_unique<platform::ScopedProcessHostServices>(*m_host);
    ASSERT_TRUE(m_top.Make(640, 400));
    m_frame = win32only::FrameOf(m_top.GetHwnd());
    ASSERT_NE(m_frame, nullptr);
    ASSERT_TRUE(m_outer.Make(m_top.GetHwnd(), 640, 400));
    ASSERT_TRUE(m_inner.Make(m_outer.GetHwnd(), 640, 400));
    ASSERT_TRUE(m_status.Make(m_top.GetHwnd(), 10, 10));
    win32only::MoveWindow(m_status.GetHwnd(), 630, 390, 10, 10);  // out of the panes' way
    dpanalysis::ResetDebuggerState();
    dpanalysis::ResetSourceTable(2);
    dpanalysis::SetSourceFileName(0, "main.qev");
    dpanalysis::SetSourceFileName(1, "sys\\a.qev");
    win32only::SetTrackPopupHook([this](const platform::MenuBar& items, int32_t, int32_t) {
      m_menus.push_back(items);
      return 0u;
    });
  }
  void TearDown() override {
    win32only::SetTrackPopupHook(nullptr);
    m_top.DestroyAndUnregister();
    m_scope.reset();
    win32only::SetFontFileOverride("", "");
    dpanalysis::ResetDebuggerState();
  }

  // Places a pane over the holders' client area.
  void Place(HWND pane, int32_t width, int32_t height) {
    win32only::MoveWindow(pane, 0, 0, width, height);
  }
  // Feeds a message to the top window as its host would, then routes it.
  void Input(uint32_t message, int32_t x, int32_t y, uint64_t wParam = 0) {
    m_top.GetHwnd()->PostMessage({message, wParam, platform::MakeLParam(x, y)});
    m_frame->Pump();
  }
  // The composed pixel a person sees at the top window's client point.
  COLORREF Shown(int32_t x, int32_t y) {
    m_frame->Present();
    const platform::PixelImage& image = m_frame->Image();
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0xFFFFFFFF;
    const uint8_t* p = image.At(x, y);
    return RGB(p[2], p[1], p[0]);
  }
  // A character cell's ink and its background, for a pane at (0, 0) with a 1-pixel border,
  // a 4-pixel margin and rows 17 pixels apart.
  COLORREF Ink(int32_t row, int32_t column) {
    return Shown(1 + 4 + column * 8 + 2, 1 + row * 17 + 2);
  }
  COLORREF Background(int32_t row, int32_t column) {
    return Shown(1 + 4 + column * 8, 1 + row * 17 + 15);
  }
  // The texts of the menus opened, without their "&" marks handled: as built.
  std::vector<std::string> MenuTexts(size_t index) {
    std::vector<std::string> texts;
    for (const platform::MenuItem& item : m_menus.at(index))
      texts.push_back(item.kind == platform::MenuItem::Kind::kSeparator ? "-" : item.text);
    return texts;
  }

  omrtest::TempHome m_home;
  omrtest::TempDir m_fonts;
  std::unique_ptr<platform::HostServices> m_host;
  std::unique_ptr<platform::ScopedProcessHostServices> m_scope;
  TopWindow m_top;
  Holder m_outer, m_inner, m_status;
  platform::ToolFrame* m_frame = nullptr;
  DebugInfo m_debug;
  std::vector<platform::MenuBar> m_menus;
};

}  // namespace panestest
