// The list box view: the default look, rows and scroll bar for the items, wheel, selection by
// script and by click, hover rows and the owner's alpha.
#include "parts/gui/list_box_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/gui/scrollbar_view.h"
#include "parts/sprites/text_sprite.h"
#include "platform/codepage.h"
#include "support/parts/control_world.h"
#include "support/parts/recording_observer.h"
#include "support/parts/scripted_input.h"

namespace {

using partsengine::CGUIListBoxView;
using partsengine::CTextSprite;
using Part = CGUIListBoxView::Internal;

// Rows draw through real text sprites.
struct ListWorld : omrtest::TextViewWorld {
  CGUIListBoxView* Box(int32_t number) {
    return dynamic_cast<CGUIListBoxView*>(Get(number)->GetListBoxView());
  }
  static void Fill(CGUIListBoxView* box, int32_t count) {
    for (int32_t i = 0; i < count; ++i) box->GetModel().InsertItem(i, "item" + std::to_string(i));
  }
  static CTextSprite* RowText(CGUIListBoxView* box, size_t row) {
    auto* view = dynamic_cast<partsengine::CGUIPartsView*>(box->GetRow(row)->GetView());
    return view ? view->GetLLParts().GetSpriteAs<partsengine::CTextSprite>(1) : nullptr;
  }
  omrtest::ScriptedPartsInput m_input;
};

TEST(ListBox, NewBoxLook) {
  ListWorld world;
  CGUIListBoxView* box = world.Box(1);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetViewType(), 5);
  EXPECT_EQ(box->GetModel().GetVisibleRows(), 9);
  EXPECT_EQ(box->GetRowCount(), 0u);
  EXPECT_EQ(box->GetModel().m_selectedIndex, -1);
  const auto background = world.Steps(box, Part::kBackground, 1);
  ASSERT_EQ(background.size(), 2u);
  EXPECT_EQ(background[0].m_destWidth, 184);
  EXPECT_EQ(background[0].m_destHeight, 150);
  EXPECT_EQ(background[1].m_color1[0], 255);
  world.Get(1)->GetModel().m_x = 10;
  world.Frame(1);
  EXPECT_EQ(box->GetInternal(Part::kScrollbar)->GetModel().m_x, 10.0f + 184.0f);
  ListWorld::Fill(box, 1);
  ASSERT_EQ(box->GetRowCount(), 1u);
  EXPECT_EQ(ListWorld::RowText(box, 0)->GetCharProperty().m_size, 12);
}

TEST(ListBox, ItemsWheelAndScriptSelection) {
  ListWorld world;
  CGUIListBoxView* box = world.Box(1);
  ListWorld::Fill(box, 20);
  EXPECT_EQ(box->GetRowCount(), 9u);
  auto& scroll = box->GetScrollbar()->GetModel();
  EXPECT_EQ(scroll.m_total, 20);
  EXPECT_EQ(scroll.m_shown, 9);
  world.Frame(1);
  EXPECT_EQ(ListWorld::RowText(box, 0)->GetText(), "item0");

  omrtest::RecordingObserver owner;
  world.Get(1)->AddObserver(&owner);
  box->OnWheel(nullptr, 0, 1);
  EXPECT_EQ(box->GetTop(), 3);
  EXPECT_EQ(owner.m_lines.back(), "wheel 1 0 1");
  box->OnWheel(nullptr, 0, 9);
  EXPECT_EQ(box->GetTop(), 11);
  box->OnWheel(nullptr, 9, 0);
  EXPECT_EQ(box->GetTop(), 0);

  // A script position past the end: clamped by the scroll bar, kept as given by the model
  // until the next layout writes the clamped one back.
  box->SetScrollPosition(50);
  EXPECT_EQ(box->GetTop(), 11);
  EXPECT_EQ(box->GetModel().m_scrollPosition, 50);
  world.Frame(1);
  EXPECT_EQ(box->GetModel().m_scrollPosition, 11);
  box->SetScrollPosition(0);

  // Selected by script below the shown rows: scrolled in from the next frame.
  box->SelectFromScript(15);
  world.Frame(1);
  EXPECT_EQ(box->GetTop(), 7);
  world.Frame(1);
  EXPECT_EQ(ListWorld::RowText(box, 0)->GetText(), "item7");
  EXPECT_EQ(box->GetModel().m_scrollPosition, 7);
  box->SelectFromScript(15);
  int selections = 0;
  for (const auto& line : owner.m_lines) selections += line == "select 1 15";
  EXPECT_EQ(selections, 2);
  world.Get(1)->RemoveObserver(&owner);
}

TEST(ListBox, ClicksSelectRows) {
  ListWorld world;
  CGUIListBoxView* box = world.Box(1);
  ListWorld::Fill(box, 20);
  box->GetScrollbar()->GetModel().SetScrollPosition(5);
  world.Frame(1);
  omrtest::RecordingObserver owner;
  world.Get(1)->AddObserver(&owner);
  struct Case {
    int32_t x, y, button, selected;
  } cases[] = {
      {20, 2 * 16 + 3, 1, 7},   // row 2 at top 5
      {190, 3 * 16 + 3, 1, 7},  // the scroll bar's column
      {20, 9 * 16 + 5, 1, 7},   // below the last row
      {20, 4 * 16 + 3, 3, 7},   // not a selecting button
      {20, 4 * 16 + 3, 2, 9},   // the right button selects too
  };
  for (const Case& c : cases) {
    owner.m_lines.clear();
    box->OnButton(nullptr, c.x, c.y, c.button);
    EXPECT_EQ(box->GetModel().m_selectedIndex, c.selected) << c.x << "," << c.y;
    EXPECT_EQ(owner.m_lines.back(), "button 1 " + std::to_string(c.x) + " " + std::to_string(c.y) +
                                        " " + std::to_string(c.button));
    if (c.selected != 7 || c.y == 2 * 16 + 3) {
      EXPECT_EQ(owner.m_lines.front(), "select 1 " + std::to_string(c.selected));
    }
  }
  world.Get(1)->RemoveObserver(&owner);
}

TEST(ListBox, HoverEdgesClearingAndAlpha) {
  ListWorld world;
  CGUIListBoxView* box = world.Box(1);
  ListWorld::Fill(box, 3);
  world.Frame(1);
  // The cursor over the background part: on the last row, its lower edge, one pixel lower.
  box->GetInternal(Part::kBackground)->OnCursorOver(nullptr, 0, 0, 1);
  world.m_input.MoveTo(5, 2 * 16 + 3);
  world.Frame(1);
  EXPECT_EQ(box->GetHoverIndex(), 2);
  EXPECT_TRUE(box->GetInternal(Part::kHoverBar)->GetModel().m_show);
  EXPECT_EQ(box->GetInternal(Part::kHoverBar)->GetModel().m_y, 32.0f);
  world.m_input.MoveTo(5, 3 * 16);  // the edge names no item: the hover stays
  world.Frame(1);
  EXPECT_EQ(box->GetHoverIndex(), 2);
  world.m_input.MoveTo(5, 3 * 16 + 1);
  world.Frame(1);
  EXPECT_EQ(box->GetHoverIndex(), -1);

  world.Get(1)->GetModel().m_alpha = 128;
  world.Frame(1);
  EXPECT_EQ(box->GetInternal(Part::kBackground)->GetModel().m_alpha, 128);
  EXPECT_EQ(box->GetRow(0)->GetModel().m_alpha, 128);
  EXPECT_EQ(box->GetInternal(Part::kScrollbar)->GetModel().m_alpha, 128);

  box->GetModel().SetSelectedIndex(2);
  box->GetModel().m_items.clear();
  box->GetModel().RemoveItem(0);  // nothing left to remove: no change
  box->OnUpdate();
  world.Frame(1);
  EXPECT_EQ(box->GetModel().m_selectedIndex, 2);
  EXPECT_EQ(box->GetRowCount(), 0u);
  EXPECT_FALSE(
      box->GetScrollbar()->GetInternal(partsengine::CGUIScrollbarView::kBar)->GetModel().m_show);
}

TEST(ListBox, ShortImagesAndLineHeightZero) {
  ListWorld world;
  CGUIListBoxView* box = world.Box(1);
  ListWorld::Fill(box, 4);
  box->GetModel().m_lineHeight = 0;
  fileimage::CFileImageMaker out;
  box->WriteBinary(out);
  const std::vector<uint8_t> image = out.GetImage();
  CGUIListBoxView* back = world.Box(2);
  {
    fileimage::CFileImageAnalyser in(image.data(), image.size());
    ASSERT_TRUE(back->ReadBinary(0, in, false));
  }
  world.Frame(2);
  back->OnButton(nullptr, 5, 5, 1);
  std::string text;
  back->WriteText("", text, nullptr);
  EXPECT_NE(text.find(platform::Sys("行の高さ = 0")), std::string::npos);

  // Ending right after the line height: the load fails, and the look follows the model still.
  CGUIListBoxView* cut = world.Box(3);
  {
    fileimage::CFileImageAnalyser in(image.data(), 8);
    EXPECT_FALSE(cut->ReadBinary(0, in, false));
  }
  EXPECT_EQ(cut->GetModel().m_width, 200);
  EXPECT_EQ(cut->GetModel().m_lineHeight, 0);
  ListWorld::Fill(cut, 2);
  EXPECT_EQ(cut->GetRowCount(), 2u);
}

// A box taller than the view makes row components only for the lines the view can hold (768 / 2,
// one cut at each edge and a spare), standing for the shown rows from one line above the view's
// top edge; the scroll bar, hover and clicks still count every shown row.
TEST(ListBox, RowComponentsStopAtWhatTheViewCanShow) {
  ListWorld world;
  CGUIListBoxView* box = world.Box(1);
  ListWorld::Fill(box, 2000);
  box->GetModel().SetLineHeight(2);
  box->GetModel().SetSize(200, 10000);  // 5,000 visible rows, 2,000 shown
  constexpr size_t kMade = 768 / 2 + 3;
  EXPECT_EQ(box->GetRowCount(), kMade);
  EXPECT_EQ(box->GetScrollbar()->GetModel().m_shown, 2000);
  world.Frame(1);
  EXPECT_EQ(box->GetFirstRow(), 0);
  EXPECT_EQ(ListWorld::RowText(box, 0)->GetText(), "item0");

  world.Get(1)->GetModel().m_y = -1000;  // shown row 500 at the view's top edge
  world.Frame(1);
  EXPECT_EQ(box->GetFirstRow(), 499);
  EXPECT_EQ(ListWorld::RowText(box, 0)->GetText(), "item499");
  EXPECT_EQ(box->GetRow(0)->GetModel().m_y, -1000.0f + 499 * 2 + 2);
  EXPECT_EQ(ListWorld::RowText(box, kMade - 1)->GetText(),
            "item" + std::to_string(499 + kMade - 1));
  box->OnButton(nullptr, 20, 101, 1);
  EXPECT_EQ(box->GetModel().m_selectedIndex, 550);

  world.Get(1)->GetModel().m_y = -100000;  // past the list's end: the last rows stay made
  world.Frame(1);
  EXPECT_EQ(box->GetFirstRow(), int32_t(2000 - kMade));
  EXPECT_EQ(ListWorld::RowText(box, kMade - 1)->GetText(), "item1999");

  box->GetModel().SetSize(200, 150);  // 75 rows: all made
  EXPECT_EQ(box->GetRowCount(), 75u);
  world.Frame(1);
  EXPECT_EQ(box->GetFirstRow(), 0);
}

// Bars, rows and their flags end each frame as they started it: an idle frame marks no part
// changed, so no sprite is applied again (the selection shown, the hover bar hidden, then shown).
TEST(ListBox, IdleFramesMarkNothingChanged) {
  ListWorld world;
  CGUIListBoxView* box = world.Box(1);
  ListWorld::Fill(box, 20);
  box->SelectFromScript(3);
  auto expectIdle = [&](const char* when) {
    world.Frame(1);
    box->Layout(true);
    for (size_t i = 0; i < box->GetInternalCount(); ++i)
      EXPECT_FALSE(box->GetInternal(i)->GetModel().m_changed) << when << " part " << i;
    for (size_t i = 0; i < box->GetRowCount(); ++i)
      EXPECT_FALSE(box->GetRow(i)->GetModel().m_changed) << when << " row " << i;
  };
  world.Frame(1);
  expectIdle("no hover");
  EXPECT_FALSE(box->GetInternal(Part::kHoverBar)->GetModel().m_show);
  EXPECT_TRUE(box->GetInternal(Part::kSelectionBar)->GetModel().m_show);
  EXPECT_TRUE(box->GetInternal(Part::kSelectionBar)->GetModel().m_onCursorTransparent);
  EXPECT_TRUE(box->GetRow(0)->GetModel().m_onCursorTransparent);
  box->GetInternal(Part::kBackground)->OnCursorOver(nullptr, 0, 0, 1);
  world.m_input.MoveTo(5, 16 + 3);
  world.Frame(1);
  expectIdle("hover");
  EXPECT_TRUE(box->GetInternal(Part::kHoverBar)->GetModel().m_show);
}

}  // namespace
