// The variable viewer's lists over a small stand-in heap, drawn in a tool window with a font
// whose glyphs carry their own character code, so that a row's text reads back from the frame.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../kit/kit_fixture.h"
#include "platform/codepage.h"
#include "support/bdf_font_writer.h"
#include "support/debugv_writer.h"
#include "support/fake_vm_debug.h"
#include "support/library_fakes.h"
#include "tools/debugger/var_document.h"
#include "tools/variables/current_func_var_wnd.h"
#include "tools/variables/free_var_wnd.h"
#include "tools/variables/func_stack_var_wnd.h"
#include "tools/variables/global_var_wnd.h"
#include "tools/variables/root_var_wnd.h"
#include "tools/variables/status_bar.h"
#include "vm/vm_interface.h"

namespace viewstest {

using dpanalysis::COLORREF;
using dpanalysis::RGB;
using omrtest::DebugVar;
using omrtest::SecondCell;

inline constexpr COLORREF kWhite = RGB(255, 255, 255);

// A list whose value dialog answers with a text of the test's (or is cancelled), remembering the
// texts it was opened with.
template <typename List>
class Answering : public List {
 public:
  bool AskText(dpanalysis::HWND, std::string& text, int32_t, int32_t) override {
    asked.push_back(text);
    if (!answer) return false;
    text = *answer;
    return !text.empty();
  }
  std::optional<std::string> answer;
  std::vector<std::string> asked;
};

/*
 * The heap. Calls: main, then sub, then A@Move (the innermost, a method on the object page).
 *   globals: 0 count int 3, 1 rate float 2.5, 2 flag bool 1, 3 name string "a<full-width space>b",
 *            4 s struct S, 5 list array@int {1, 2}, 6 d delegate (one entry on the object),
 *            7 r struct R
 *   struct S { m: array@E of three E pages, k: int 5 }, E { v: int }, R { a: int 1, r: ref int
 *   (list, 0) over two cells, z: int 3 }, A { q: array@int {4} }
 *   A@Move locals: n int 10, t string "hello", o struct S (the same page as s), f float 1.5,
 *   b bool 1
 */
struct World {
  World() {
    system.Answer(kGuidVM, static_cast<IVM*>(&vm));
    fMain = vm.AddFunction("main", {DebugVar("i", 10)});
    fSub = vm.AddFunction("sub", {});
    fMove = vm.AddFunction("A@Move", {DebugVar("n", 10), DebugVar("t", 12), DebugVar("o", 13),
                                      DebugVar("f", 11), DebugVar("b", 47)});
    sS = vm.AddStruct("S", {DebugVar("m", 17), DebugVar("k", 10)});
    sE = vm.AddStruct("E", {DebugVar("v", 10)});
    sR = vm.AddStruct("R",
                      {DebugVar("a", 10), DebugVar("r", 18), SecondCell(18), DebugVar("z", 10)});
    sA = vm.AddStruct("A", {DebugVar("q", 14)});
    const char* globals[][2] = {{"count", "10"}, {"rate", "11"}, {"flag", "47"}, {"name", "12"},
                                {"s", "13"},     {"list", "14"}, {"d", "63"},    {"r", "13"}};
    for (const auto& g : globals) vm.AddGlobal(DebugVar(g[0], std::stoi(g[1])));

    name = vm.AddStringPage(platform::Sys("a　b"));
    for (int i = 0; i < 3; ++i) elements.push_back(vm.AddStructPage(sE, {10 * i}));
    m = vm.AddArrayPage(17, elements);
    vm.GetPage(m)->arrayStruct = sE;
    s = vm.AddStructPage(sS, {m, 5});
    list = vm.AddArrayPage(14, {1, 2});
    r = vm.AddStructPage(sR, {1, list, 0, 3});
    hello = vm.AddStringPage("hello");
    q = vm.AddArrayPage(14, {4});
    object = vm.AddStructPage(sA, {q});
    mainLocals = vm.AddLocalPage(fMain, {42});
    subLocals = vm.AddLocalPage(fSub, {});
    moveLocals =
        vm.AddLocalPage(fMove, {10, hello, s, omrtest::FakeVMDebug::Bits(1.5f), 1}, object);
    d = vm.AddDelegatePage(1);
    vm.SetCell(d, 0, object);
    vm.SetCell(d, 1, fMove);
    globalPage = vm.AddGlobalPage({3, omrtest::FakeVMDebug::Bits(2.5f), 1, name, s, list, d, r});
    vm.PushCall(mainLocals);
    vm.PushCall(subLocals);
    vm.PushCall(moveLocals);
    vm.PushThis(object);
  }
  // Attaches the document and lists every global, in global order.
  void Open() {
    std::vector<omrtest::DebugVEntry> entries;
    for (int32_t i = 0; i < vm.GetNumofGlobal(); ++i)
      entries.push_back({vm.GetGlobalName(i), "main.qev"});
    omrtest::DebugVFile file;
    file.entries = entries;
    const std::string path = (dir.Path() / "code.DebugV").string();
    ASSERT_TRUE(omrtest::SaveDebugV(path, file));
    ASSERT_TRUE(doc.Attach());
    ASSERT_TRUE(doc.Rebuild(path));
    ASSERT_EQ(doc.m_shownList.size(), 8u);
  }
  int32_t Cell(int32_t page, int32_t index) {
    int32_t cell = 0;
    EXPECT_TRUE(doc.GetCell(page, index, cell));
    return cell;
  }

  omrtest::TempDir dir;
  omrtest::FakeVMDebug vm;
  omrtest::FakeSystem system;
  dpvariable::CVarDocument doc;
  int32_t fMain, fSub, fMove, sS, sE, sR, sA;
  int32_t name, m, s, list, r, hello, q, object, mainLocals, subLocals, moveLocals, d, globalPage;
  std::vector<int32_t> elements;
};

// The lists in a 640 × 400 tool window: one list at the top, the free-watch view below it, each
// 640 × 192 pixels (twelve rows).
class ViewsTest : public kittest::KitTest {
 protected:
  static constexpr int32_t kFreeTop = 200;
  static constexpr int32_t kWidth = 640, kHeight = 192;
  static constexpr int32_t kCellsShown = 76;  // left of a vertical scroll bar

  void SetUp() override {
    KitTest::SetUp();
    // Printable ASCII: row 2 holds the code's bits, left to right from the high one, and rows
    // 5-11 a block that shows the colour; "□" a 16-pixel block.
    omrtest::BdfFontWriter font;
    font.family = "Views Test";
    font.pixelSize = 16;
    font.ascent = 14;
    for (uint32_t c = 0x20; c < 0x7F; ++c) {
      std::vector<std::string> rows(14, "........");
      for (int bit = 0; bit < 8; ++bit)
        if (c & (0x80u >> bit)) rows[2][size_t(bit)] = '#';
      for (int y = 5; y <= 11; ++y) rows[size_t(y)] = ".######.";
      font.glyphs.push_back({c, 8, 0, 14, rows});
    }
    font.glyphs.push_back({0x25A1, 16, 0, 14, std::vector<std::string>(14, std::string(16, '#'))});
    const std::string file = (m_fonts.Path() / "views.bdf").string();
    ASSERT_TRUE(font.Save(file));
    win32only::SetFontFileOverride(file, font.family);
    m_world.Open();
    m_free.m_document = &m_world.doc;
    m_free.m_status = &m_status;
    Make(m_free, kFreeTop);
  }
  void TearDown() override {
    m_free.DestroyAndUnregister();
    KitTest::TearDown();
  }

  // Makes a list over the world with its top at y.
  void Make(dpvariable::CVarWnd& list, int32_t top = 0) {
    list.m_document = &m_world.doc;
    list.m_freeWnd = &m_free;
    list.m_wantedClient = {0, 0, kWidth, kHeight};
    ASSERT_TRUE(list.Create(m_top.GetHwnd()));
    win32only::MoveWindow(list.GetHwnd(), 0, top, kWidth, kHeight);
    list.Refresh();
  }
  // The frame as a person sees it now.
  void Show() {
    m_frame->Pump();
    m_frame->Present();
  }
  // The text of a row on screen (counted from the window's top at y = top), read back from the
  // glyphs' code rows; trailing blanks dropped, a wide glyph read as '#'.
  std::string RowText(int32_t top, int32_t screenRow) {
    Show();
    std::string text;
    for (int32_t cell = 0; cell < kCellsShown; ++cell) {
      const int32_t x = 4 + cell * 8, y = top + screenRow * 16 + 2;
      uint32_t code = 0;
      for (int bit = 0; bit < 8; ++bit)
        if (Shown(x + bit, y) != kWhite) code |= 0x80u >> bit;
      text += code >= 0x80 ? '#' : code == 0 ? ' ' : char(code);
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  // The colour of a row's cell (its block) and of the mark one pixel under the row.
  COLORREF CellColour(int32_t top, int32_t screenRow, int32_t cell) {
    Show();
    return Shown(4 + cell * 8 + 2, top + screenRow * 16 + 6);
  }
  COLORREF MarkColour(int32_t top, int32_t screenRow, int32_t cell = 0) {
    Show();
    return Shown(4 + cell * 8 + 2, top + screenRow * 16 + 15);
  }

  World m_world;
  dpvariable::CStatusBar m_status;
  Answering<dpvariable::CFreeVarWnd> m_free;
};

}  // namespace viewstest
