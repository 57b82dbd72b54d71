// The sound list window in a headless tool window over a running sound engine: reloading,
// sorting by the header, the category switches and their dialog, the selected screen line,
// resizing, the wheel and the settings.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../kit/kit_fixture.h"
#include "platform/codepage.h"
#include "platform/win32only/registry.h"
#include "sound/engine_rig.h"
#include "support/sound_writer.h"
#include "support/zpk_writer.h"
#include "tools/soundviewer/select_sound_items_dialog.h"
#include "tools/soundviewer/sound_list_window.h"

namespace {

using dpanalysis::COLORREF;
using dpanalysis::RGB;
using dpsound::CSoundListWindow;
using platform::MakeLParam;

constexpr char kKey[] = "Software\\ZodurUzir\\DPSound";
constexpr COLORREF kSelected = RGB(255, 200, 200);
constexpr COLORREF kHot = RGB(255, 230, 230);
constexpr COLORREF kWhite = RGB(255, 255, 255);

COLORREF PixelOf(win32only::CDIBSurface& surface, int x, int y) {
  const uint8_t* p = surface.GetPixelAddress(x, y);
  return p ? RGB(p[2], p[1], p[0]) : 0xFFFFFFFF;
}

// The wParam of a wheel turn (the signed delta in the high word).
uint64_t Wheel(int delta) { return uint64_t(uint16_t(int16_t(delta))) << 16; }

class SoundListTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    omrtest::ZpkWriter sounds;
    for (const char* name : {"se01.wav", "se02.wav", "se03.wav"})
      sounds.Add(name, omrtest::MakeWav(omrtest::WavSpec().Pcm(
                           omrtest::PcmBytes(omrtest::SinePcm(2, 44100, 441, 440.0)))));
    ASSERT_TRUE(sounds.Save(m_rig.Host() / "gameSound.zpk"));
    ASSERT_TRUE(m_rig.Start());
  }
  void TearDown() override {
    m_list.reset();
    KitTest::TearDown();
  }

  // A low-level channel holding the sound, in the group.
  void AddChannel(int number, int group, const char* name = "se01") {
    ASSERT_TRUE(m_rig.Sound().PrepareLowLevel(number, name, false));
    m_rig.Sound().LowLevel().Find(number)->m_group = group;
  }
  // The list window at the top window's origin, made as the viewer makes it.
  void MakeList(int32_t width, int32_t height) {
    m_list = std::make_unique<CSoundListWindow>("DPSoundListWindow", kKey);
    ASSERT_TRUE(m_list->cleateWindow(
        "DPSoundListWindow",
        platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_VSCROLL | platform::WS_HSCROLL, 0,
        0, width, height, m_top.GetHwnd()));
  }
  int64_t Send(uint32_t message, uint64_t wParam, int64_t lParam) {
    return win32only::SendMessage(m_list->GetHwnd(), message, wParam, lParam);
  }
  platform::ToolPane* Pane() { return win32only::PaneOf(m_list->GetHwnd()); }
  std::vector<int32_t> Visible() const {
    std::vector<int32_t> numbers;
    for (const dpsound::CSoundData& row : m_list->m_visibleRows) numbers.push_back(row.m_number);
    return numbers;
  }
  void Click(int32_t x, int32_t y) {
    Input(platform::WM_MOUSEMOVE, x, y);
    Input(platform::WM_LBUTTONDOWN, x, y);
    Input(platform::WM_LBUTTONUP, x, y);
  }

  omrtest::EngineRig m_rig;
  std::unique_ptr<CSoundListWindow> m_list;
};

TEST_F(SoundListTest, FirstRefreshReloadsThenEverySecondOne) {
  AddChannel(1, 2);
  MakeList(400, 242);  // its first size refreshes
  EXPECT_EQ(Visible(), (std::vector<int32_t>{1}));
  EXPECT_EQ(Pane()->GetScrollInfo(platform::SB_VERT).max, 1);           // rows + 1 positions
  EXPECT_EQ(Pane()->GetScrollInfo(platform::SB_HORZ).max, 8 * 92 - 1);  // 92 characters
  for (int number : {2, 3}) {
    AddChannel(number, 2);
    EXPECT_TRUE(m_list->Refresh());
    EXPECT_EQ(Visible().size(), size_t(number - 1));
    EXPECT_TRUE(m_list->Refresh());
    EXPECT_EQ(Visible().size(), size_t(number));
  }
  ASSERT_EQ(m_list->m_lines.size(), 3u);
  EXPECT_EQ(m_list->m_lines[2], m_list->m_visibleRows[2].GetText());
}

TEST_F(SoundListTest, HeaderClicksSortByTheColumnBothWays) {
  AddChannel(1, 2, "se03");
  AddChannel(2, 2, "se01");
  AddChannel(3, 2, "se02");
  MakeList(400, 242);
  // The header's columns start 15 pixels in: the ID 48 pixels wide, the name 176.
  const int32_t id = 30, name = 100, y = 10;
  const struct {
    int32_t x;
    int key;
    std::vector<int32_t> order;
  } clicks[] = {
      {id, 7, {3, 2, 1}},  // ID ascending is the start: the first click turns it round
      {name, 1, {2, 3, 1}}, {id, 0, {1, 2, 3}},   {id, 7, {3, 2, 1}},  // clicked twice: descending
      {name, 1, {2, 3, 1}}, {name, 8, {1, 3, 2}},
  };
  for (const auto& c : clicks) {
    Click(c.x, y);
    EXPECT_EQ(m_list->m_sortKey, c.key);
    EXPECT_EQ(m_list->m_header.m_selected, c.key % 7);
    m_list->Refresh();
    m_list->Refresh();  // the next reload shows the order
    EXPECT_EQ(Visible(), c.order) << "key " << c.key;
  }
  // A click on the lines sorts nothing.
  Click(name, 24 + 20);
  EXPECT_EQ(m_list->m_sortKey, 8);
}

TEST_F(SoundListTest, SwitchesFromTheDialogHideCategoriesAtTheNextRefresh) {
  AddChannel(1, 2);
  AddChannel(2, 4);
  AddChannel(3, 3);
  AddChannel(4, 2);
  MakeList(400, 242);
  EXPECT_EQ(Visible(), (std::vector<int32_t>{1, 2, 3, 4}));

  // The dialog edits a copy of the switches; cancel gives it back unchanged.
  const auto run = [&](const std::vector<int>& cleared, int command) {
    dpsound::CDialogSelectViewItem dialog;
    dialog.m_item = m_list->m_switches;
    platform::DialogTemplate layout = dpsound::CDialogSelectViewItem::Template();
    dialog.InitDialog(layout.items);
    for (platform::DialogItem& item : layout.items)
      for (int id : cleared)
        if (item.id == id) item.checked = false;
    EXPECT_EQ(dialog.OnCommand(command, layout.items), 0);
    m_list->m_switches = dialog.m_item;
  };
  run({40175}, dpsound::CDialogSelectViewItem::kIdCancel);
  m_list->Refresh();
  EXPECT_EQ(Visible(), (std::vector<int32_t>{1, 2, 3, 4}));

  run({40175}, dpsound::CDialogSelectViewItem::kIdOk);  // "効果音"
  EXPECT_FALSE(m_list->m_switches.m_items[dpsound::kShowsSE]);
  m_list->Refresh();
  EXPECT_EQ(Visible(), (std::vector<int32_t>{2, 3}));
  ASSERT_EQ(m_list->m_lines.size(), 2u);
  EXPECT_EQ(m_list->m_lines[0].substr(0, 6), "     2");

  // Every switch off: group 4 stays.
  run({40155, 40174, 40175, 40176, 40178, 40179}, dpsound::CDialogSelectViewItem::kIdOk);
  m_list->Refresh();
  m_list->Refresh();
  EXPECT_EQ(Visible(), (std::vector<int32_t>{2}));
}

TEST_F(SoundListTest, CategoryDialogLayoutAndHeadlessRun) {
  dpsound::CDialogSelectViewItem dialog;
  dialog.m_item.m_items[dpsound::kShowsVoice] = false;
  platform::DialogTemplate layout = dpsound::CDialogSelectViewItem::Template();
  EXPECT_EQ(layout.caption, platform::Sys("リスト表示項目選択"));
  dialog.InitDialog(layout.items);
  EXPECT_TRUE(dialog.m_initialised);
  std::vector<int> ids;
  std::optional<int> column;
  bool prompt = false;
  for (const platform::DialogItem& item : layout.items) {
    if (item.type == platform::DialogItem::Type::kLabel)
      prompt = item.text == platform::Sys("表示する項目をチェックしてください");
    if (item.type != platform::DialogItem::Type::kCheckBox) continue;
    ids.push_back(item.id);
    EXPECT_EQ(item.checked, item.id != 40176) << item.id;
    if (column) {  // one column
      EXPECT_EQ(item.x, *column);
    }
    column = item.x;
  }
  EXPECT_TRUE(prompt);
  EXPECT_EQ(ids, (std::vector<int>{40155, 40174, 40175, 40176, 40178, 40179}));
  EXPECT_EQ(dialog.OnCommand(40175, layout.items), platform::kDialogStaysOpen);
  EXPECT_EQ(dialog.DoModal(nullptr), 0);  // headless: as cancel
  EXPECT_FALSE(dialog.m_item.m_items[dpsound::kShowsVoice]);
  EXPECT_TRUE(dialog.m_item.m_items[dpsound::kShowsEtc]);
}

TEST_F(SoundListTest, SelectionStaysOnItsScreenLineWhileTheListScrolls) {
  for (int number = 1; number <= 10; ++number) AddChannel(number, 2);
  MakeList(400, 120);  // client 384 x 104: five lines under the header
  const auto lineY = [](int line) { return 15 + 16 * line + 2; };  // in the line view

  Input(platform::WM_MOUSEMOVE, 50, 24 + lineY(0));
  Input(platform::WM_LBUTTONDOWN, 50, 24 + lineY(0));
  EXPECT_TRUE(m_list->Refresh());
  Input(platform::WM_LBUTTONUP, 50, 24 + lineY(0));
  EXPECT_EQ(m_list->SelectedLine(), 0);
  Input(platform::WM_MOUSEMOVE, 50, 24 + lineY(3));

  for (int i = 0; i < 3; ++i) Send(platform::WM_VSCROLL, platform::SB_LINEDOWN, 0);
  EXPECT_EQ(m_list->VerticalPosition(), 3);
  EXPECT_EQ(m_list->SelectedLine(), 0);
  ASSERT_FALSE(m_list->m_lines.empty());
  EXPECT_EQ(m_list->m_lines[0], m_list->m_visibleRows[3].GetText());
  EXPECT_EQ(m_list->m_lines[0].substr(0, 6), "     4");

  win32only::CDIBSurface& lines = m_list->m_view.m_back;
  EXPECT_EQ(PixelOf(lines, 17, lineY(0)), kSelected);
  EXPECT_EQ(PixelOf(lines, 17, lineY(1)), kWhite);
  EXPECT_EQ(PixelOf(lines, 17, lineY(3)), kHot);
  EXPECT_EQ(PixelOf(lines, 5, lineY(0)), kWhite);  // the margin

  // What the window shows: the header strip over the lines.
  m_frame->Present();
  EXPECT_EQ(Shown(5, 5), RGB(180, 180, 180));
  EXPECT_EQ(Shown(5, 23), kWhite);  // the header's bottom line
  EXPECT_EQ(Shown(17, 24 + lineY(0)), kSelected);
  EXPECT_EQ(Shown(17, 24 + lineY(3)), kHot);

  // The hot line follows the last pointer position even after the pointer has left.
  Input(platform::WM_MOUSEMOVE, 500, 300);
  EXPECT_FALSE(m_list->m_pointer.m_inside);
  m_list->Refresh();
  EXPECT_EQ(PixelOf(lines, 17, lineY(3)), kHot);
}

TEST_F(SoundListTest, ResizeIgnoredWithoutWidthOrLinesHeight) {
  MakeList(400, 242);
  win32only::CDIBSurface& lines = m_list->m_view.m_back;
  const int32_t width = lines.GetWidth(), height = lines.GetHeight();
  EXPECT_EQ(height, 242 - 16 - 24);  // the client under the header
  EXPECT_EQ(m_list->m_vScroll.m_page, height / 16);
  const struct { int32_t w, h; } ignored[] = {{300, 24}, {300, 10}, {0, 200}};
  for (const auto& s : ignored) {
    Send(platform::WM_SIZE, 0, MakeLParam(s.w, s.h));
    EXPECT_EQ(lines.GetWidth(), width) << s.w << "x" << s.h;
    EXPECT_EQ(lines.GetHeight(), height);
    EXPECT_EQ(m_list->m_vScroll.m_page, height / 16);
  }
  Send(platform::WM_SIZE, 0, MakeLParam(300, 25));
  EXPECT_EQ(lines.GetWidth(), 300);
  EXPECT_EQ(lines.GetHeight(), 1);
  EXPECT_EQ(m_list->m_header.m_back.GetHeight(), 24);
  EXPECT_EQ(m_list->m_vScroll.m_page, 0);
  EXPECT_FALSE(m_list->IsFailed());
  EXPECT_TRUE(m_list->Refresh());

  // A back buffer that cannot be made fails the window for good.
  Send(platform::WM_SIZE, 0, MakeLParam(30000, 30000));
  EXPECT_TRUE(m_list->IsFailed());
  EXPECT_FALSE(m_list->Refresh());
  Send(platform::WM_SIZE, 0, MakeLParam(300, 200));
  EXPECT_FALSE(m_list->Refresh());
}

TEST_F(SoundListTest, WheelScrollsOnlyWhileThePointerIsInside) {
  for (int number = 1; number <= 10; ++number) AddChannel(number, 2);
  MakeList(400, 120);
  Send(platform::WM_MOUSEWHEEL, Wheel(-120), 0);  // never inside yet
  EXPECT_EQ(m_list->VerticalPosition(), 0);

  Input(platform::WM_MOUSEMOVE, 50, 50);
  Send(platform::WM_MOUSEWHEEL, Wheel(-120), 0);
  EXPECT_EQ(m_list->VerticalPosition(), 3);
  Send(platform::WM_MOUSEWHEEL, Wheel(60), 0);  // less than a notch
  EXPECT_EQ(m_list->VerticalPosition(), 3);
  Send(platform::WM_MOUSEWHEEL, Wheel(240), 0);
  EXPECT_EQ(m_list->VerticalPosition(), 0);

  Input(platform::WM_MOUSEMOVE, 500, 50);  // out of the list: the host says it left
  Send(platform::WM_MOUSEWHEEL, Wheel(-120), 0);
  EXPECT_EQ(m_list->VerticalPosition(), 0);
}

// Stored values: nullopt leaves the value out.
void Store(const std::vector<std::pair<const char*, std::optional<uint32_t>>>& values) {
  win32only::CRegistry key;
  ASSERT_TRUE(key.Create(win32only::RegistryRoot::kCurrentUser, kKey));
  for (const auto& [name, value] : values)
    if (value) {
      ASSERT_TRUE(key.WriteDword(name, *value));
    }
}

uint32_t Stored(const char* name) {
  win32only::CRegistry key;
  uint32_t value = 0xDEAD;
  EXPECT_TRUE(key.Open(win32only::RegistryRoot::kCurrentUser, kKey));
  EXPECT_TRUE(key.ReadDword(name, &value)) << name;
  return value;
}

TEST_F(SoundListTest, SettingsComeFromAndGoToTheRegistry) {
  {
    CSoundListWindow fresh("DPSoundListWindow", kKey);  // no key: every switch on
    for (bool on : fresh.m_switches.m_items) EXPECT_TRUE(on);
    int32_t x = 0, y = 0, w = 400, h = 242;
    fresh.LoadPlacement(&x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), (std::vector<int32_t>{0, 0, 400, 242}));
  }
  // A value that cannot be read takes the state of the one read before it.
  Store({{"ShowsMaster", 0},
         {"ShowsBGM", std::nullopt},
         {"ShowsSE", 1},
         {"ShowsVoice", 2},
         {"ShowsBackVoice", std::nullopt},
         {"ShowsEtc", 1},
         {"CSoundListWindowWindowPosX", 10},
         {"CSoundListWindowwWindowWidth", 300}});
  MakeList(400, 242);
  const std::array<bool, 6> expected = {false, false, true, false, false, true};
  EXPECT_EQ(m_list->m_switches.m_items, expected);
  int32_t x = 0, y = 0, w = 400, h = 242;
  m_list->LoadPlacement(&x, &y, &w, &h);
  EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), (std::vector<int32_t>{10, 0, 300, 242}));

  // Destroying the window writes its place in the parent and the switches as 1 or 0.
  win32only::MoveWindow(m_list->GetHwnd(), 5, 6, 320, 200);
  m_list->m_switches.m_items = {true, false, true, false, true, false};
  m_list->DestroyWindowAndClass();
  EXPECT_EQ(Stored("CSoundListWindowWindowPosX"), 5u);
  EXPECT_EQ(Stored("CSoundListWindowWindowPosY"), 6u);
  EXPECT_EQ(Stored("CSoundListWindowwWindowWidth"), 320u);
  EXPECT_EQ(Stored("CSoundListWindowWindowHeight"), 200u);
  const char* names[] = {"ShowsMaster", "ShowsBGM",       "ShowsSE",
                         "ShowsVoice",  "ShowsBackVoice", "ShowsEtc"};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Stored(names[i]), i % 2 == 0 ? 1u : 0u) << names[i];
}

}  // namespace
