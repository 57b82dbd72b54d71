// The parts list and the parts tree pane side by side on a real X11 tool window, over a parts
// engine of a button, two CG parts (one hidden) and a child tree: the hidden part's row is grey,
// a click on the header's y item sorts the rows by y, the tree shows the controller's parts, and
// the shot is kept under x11-shots/.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/core/gui_component.h"
#include "parts/core/ll_parts.h"
#include "parts/gui/parts_view.h"
#include "platform/host/cursor.h"
#include "platform/host/host_services.h"
#include "platform/host/tool_frame.h"
#include "platform/win32only/font.h"
#include "support/bdf_font_writer.h"
#include "support/parts/library_calls.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "tools/kit/kit_window.h"
#include "tools/partsviewer/parts_engine_wrapper.h"
#include "tools/partsviewer/parts_list_columns.h"
#include "tools/partsviewer/parts_list_window.h"
#include "tools/partsviewer/parts_tree_pane.h"
#include "x11/x11_display.h"

namespace {

using dpparts::HWND;

class TopWindow : public dpanalysis::CWindow {
 public:
  bool Make() {
    Params().title = "parts list and tree";
    Params().width = 800;
    Params().height = 300;
    return CreateFromParams();
  }
  int64_t OnDestroy(HWND, uint64_t, int64_t) override { return 0; }
};

TEST(PartsListTreeX11Test, HiddenRowIsGreyAHeaderClickSortsAndTheTreeShows) {
  OMR_SKIP_UNLESS_X11();
  omrtest::TempHome home;
  // Printable ASCII as ink blocks in the lists' 6 × 12 cell: drawn text never depends on the
  // fonts installed.
  omrtest::TempDir fonts;
  omrtest::BdfFontWriter font;
  font.family = "Parts Test";
  font.pixelSize = 12;
  font.ascent = 10;
  for (uint32_t c = 0x21; c < 0x7F; ++c)
    font.glyphs.push_back({c, 6, 1, 10, std::vector<std::string>(10, "####")});
  const std::string file = (fonts.Path() / "parts.bdf").string();
  ASSERT_TRUE(font.Save(file));
  win32only::SetFontFileOverride(file, font.family);
  struct FontReset {
    ~FontReset() { win32only::SetFontFileOverride("", ""); }
  } fontReset;
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  platform::ScopedProcessHostServices scope(*host);

  omrtest::PartsLibraryWorld world;
  world.Stack().PushController(101, 100, -1);  // parts made from here on join root 100
  world.List().Get(1)->GetButtonView();
  for (int32_t number : {2, 3}) {
    auto* view = static_cast<partsengine::CGUIPartsView*>(world.Stack().GetPartsView(number));
    view->GetLLParts().GetSpriteOfType(partsengine::CLLParts::kCGSprite, 1);
  }
  // y -10, -30, -20 (the controllers' roots stay at 0, below them); 3 hidden, under 2.
  const float ys[] = {-10, -30, -20};
  for (int32_t number = 1; number <= 3; ++number)
    world.List().Get(number)->GetModel().m_y = ys[number - 1];
  world.List().Get(3)->GetModel().m_show = false;
  ASSERT_TRUE(world.List().Get(2)->GetTreeUnit().AddChild(3));
  world.List().Get(2)->GetModel().AppendChild(3);

  {
    TopWindow top;
    ASSERT_TRUE(top.Make());
    top.GetHwnd()->Show(platform::WindowVisibility::kShown);
    dpparts::CPartsEngineWrapper snapshot;
    dpparts::CWindow* lastClicked = nullptr;
    const uint32_t style =
        platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_VSCROLL | platform::WS_HSCROLL;
    dpparts::CDPPartsListWindow list;
    list.m_snapshot = &snapshot;
    list.m_lastClickedPane = &lastClicked;
    list.LoadColumnFlags();
    ASSERT_TRUE(list.cleateWindow("DPPartsListWindow", style, 0, 0, 500, 300, top.GetHwnd()));
    dpparts::CChildWindow tree;
    ASSERT_TRUE(tree.cleateWindow("DPPartsChildWindow", style, 500, 0, 300, 300, top.GetHwnd()));
    tree.m_snapshot = &snapshot;
    tree.m_lastClickedPane = &lastClicked;

    auto refresh = [&](bool snapshotNow) {
      if (snapshotNow) snapshot.Refresh();
      list.Refresh();
      tree.Refresh();
      snapshot.ClearChanged();
      for (int i = 0; i < 10; ++i) {
        platform::PumpToolFrames();
        SDL_Delay(10);
      }
    };
    auto mouse = [&](platform::HostEventKind kind, int32_t x, int32_t y) {
      platform::WarpCursorInWindow(*top.GetHwnd(), x, y);
      platform::HostEvent event;
      event.kind = kind;
      event.virtualKey = platform::VK_LBUTTON;
      event.x = x;
      event.y = y;
      ASSERT_TRUE(top.GetHwnd()->InjectEvent(event));
      refresh(false);
    };
    std::vector<uint8_t> rgba;
    int32_t width = 0, height = 0;
    // The ink of the last digit of row i's number cell (" %10d" from 8 pixels in).
    auto digit = [&](int32_t x0, int32_t row) {
      const int32_t x = x0 + 8 + 10 * 6 + 2, y = 24 + 8 + row * 12 + 4;
      const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
      return std::vector<int>{p[0], p[1], p[2]};
    };
    const std::vector<int> black = {0, 0, 0}, grey = {200, 200, 200};

    refresh(true);
    std::vector<int32_t> order;
    for (const dpparts::CPartsListRow& row : list.m_rows) order.push_back(row.m_number);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(std::vector<int32_t>(order.begin(), order.begin() + 3),
              (std::vector<int32_t>{1, 2, 3}));
    ASSERT_TRUE(top.GetHwnd()->ReadPresentedPixels(&rgba, &width, &height));
    EXPECT_EQ(digit(0, 0), black) << "the button's row";
    EXPECT_EQ(digit(0, 2), grey) << "the hidden part's row";

    // "    Y)" follows No (11 bytes), 種類 (9) and "   (    X," (10), 6 pixels a byte.
    const int32_t yItem = 8 + (11 + 9 + 10) * 6 + 18;
    mouse(platform::HostEventKind::kMouseMove, yItem, 12);
    mouse(platform::HostEventKind::kButtonDown, yItem, 12);
    mouse(platform::HostEventKind::kButtonUp, yItem, 12);
    EXPECT_EQ(lastClicked, &list);
    order.clear();
    for (const dpparts::CPartsListRow& row : list.m_rows) order.push_back(row.m_number);
    EXPECT_EQ(std::vector<int32_t>(order.begin(), order.begin() + 3),
              (std::vector<int32_t>{2, 3, 1}));
    ASSERT_TRUE(top.GetHwnd()->ReadPresentedPixels(&rgba, &width, &height));
    EXPECT_EQ(digit(0, 0), black) << "part 2 first";
    EXPECT_EQ(digit(0, 1), grey) << "the hidden part 3 second";

    // The tree: root 100, then 1 and 2 one level in, 3 two levels in; every row black.
    ASSERT_GE(tree.m_rows.size(), 4u);
    EXPECT_EQ(tree.m_rows[0], "        1001");
    const int32_t treeX = 500 + 8 + 10 * 6 + 2, treeY = 8 + 4;  // root row's last digit
    const uint8_t* p = rgba.data() + (size_t(treeY) * size_t(width) + size_t(treeX)) * 4;
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), black) << "the tree's root row";
    EXPECT_FALSE(omrtest::SaveWindowShot(*top.GetHwnd(), "parts_list_tree").empty());
  }
}

}  // namespace
