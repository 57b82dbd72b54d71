// The list box model: item edits and the selection they leave, the image (with its item count
// checked against the bytes left), the dump and a definition without keys.
#include "parts/gui/list_box_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/file_image.h"

namespace {

using partsengine::CGUIListBoxModel;
using platform::Sys;

// Counts the change notices.
struct Counter : partsengine::IUpdateEvent {
  void OnUpdate() override { ++count; }
  int count = 0;
};

CGUIListBoxModel WithItems(int32_t count) {
  CGUIListBoxModel model;
  for (int32_t i = 0; i < count; ++i) model.InsertItem(i, std::to_string(i));
  return model;
}

TEST(ListBoxModel, ItemEditsAndSelection) {
  CGUIListBoxModel model = WithItems(3);
  model.InsertItem(-4, "front");
  model.InsertItem(99, "back");
  EXPECT_EQ(model.m_items, (std::vector<std::string>{"front", "0", "1", "2", "back"}));
  EXPECT_EQ(model.GetItem(5), "");
  EXPECT_EQ(model.GetItem(-1), "");

  Counter counter;
  model.AttachChangeListener(&counter);
  counter.count = 0;
  model.SetItem(1, "0");  // same text: still a notice
  model.SetItem(5, "x");  // outside: nothing
  EXPECT_EQ(counter.count, 1);
  model.SetSelectedIndex(9);
  EXPECT_EQ(model.m_selectedIndex, 4);
  model.SetSelectedIndex(-7);
  EXPECT_EQ(model.m_selectedIndex, -1);
  counter.count = 0;
  model.SetSelectedIndex(-1);
  EXPECT_EQ(counter.count, 0);
  model.DetachChangeListener();

  // Removing sets the selection to the index before the removed item, whatever was selected.
  struct Case {
    int32_t selected, removed, want;
  } cases[] = {{5, 0, -1}, {5, 3, 2}, {5, 19, 18}, {5, 20, 5}, {5, -1, 5}};
  for (const Case& c : cases) {
    CGUIListBoxModel list = WithItems(20);
    list.SetSelectedIndex(c.selected);
    list.RemoveItem(c.removed);
    EXPECT_EQ(list.m_selectedIndex, c.want) << c.removed;
  }
  // Clearing the items keeps the selection.
  CGUIListBoxModel cleared = WithItems(6);
  cleared.SetSelectedIndex(5);
  cleared.ClearItems();
  EXPECT_EQ(cleared.m_selectedIndex, 5);
  EXPECT_EQ(cleared.GetItemCount(), 0);
}

TEST(ListBoxModel, ScriptSetters) {
  CGUIListBoxModel model;
  Counter counter;
  model.AttachChangeListener(&counter);
  counter.count = 0;
  model.SetSize(-1, 40);  // refused: a negative extent
  model.SetSize(200, 150);
  EXPECT_EQ(counter.count, 0);
  model.SetSize(100, 40);
  EXPECT_EQ(model.m_width, 100);
  EXPECT_EQ(model.m_height, 40);
  struct Case {
    int32_t given, stored;
  } heights[] = {{1, 1}, {0, 1}, {-8, 1}, {2, 2}, {30, 30}};
  for (const Case& c : heights) {
    model.SetLineHeight(c.given);
    EXPECT_EQ(model.m_lineHeight, c.stored) << c.given;
  }
  model.SetMargin(8, 2);
  EXPECT_EQ(counter.count, 1 + 3);  // the size, then the line heights 1, 2 and 30
  model.AddItem("a");
  model.AddItem("b");
  EXPECT_EQ(model.m_items, (std::vector<std::string>{"a", "b"}));
  model.DetachChangeListener();
}

TEST(ListBoxModel, VisibleRowsSurviveLineHeightZero) {
  CGUIListBoxModel model;
  EXPECT_EQ(model.GetVisibleRows(), 9);
  model.m_lineHeight = 0;
  EXPECT_EQ(model.GetVisibleRows(), 150);
  model.m_lineHeight = -3;
  EXPECT_EQ(model.GetVisibleRows(), 150);
}

TEST(ListBoxModel, ImageAndDump) {
  CGUIListBoxModel fresh;
  fileimage::CFileImageMaker out;
  fresh.WriteBinary(out);
  const std::vector<uint8_t> image = out.GetImage();
  ASSERT_EQ(image.size(), 77u);
  std::string text;
  fresh.WriteText("", text);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13);
  EXPECT_NE(text.find(Sys("フォント色 = [0, 0, 0]")), std::string::npos);

  CGUIListBoxModel two = WithItems(0);
  two.InsertItem(0, "a");
  two.InsertItem(1, "b");
  text.clear();
  two.WriteText("", text);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 14);
  EXPECT_EQ(text.substr(text.rfind(Sys("リスト内容"))), Sys("リスト内容 = [\"a\", \"b\", ]\r\n"));

  fileimage::CFileImageMaker twoOut;
  two.m_selectedIndex = 1;
  two.m_lineHeight = 0;
  two.WriteBinary(twoOut);
  const std::vector<uint8_t> twoImage = twoOut.GetImage();
  CGUIListBoxModel back;
  {
    fileimage::CFileImageAnalyser in(twoImage.data(), twoImage.size());
    ASSERT_TRUE(back.LoadBinary(in));
  }
  EXPECT_EQ(back.m_items, two.m_items);
  EXPECT_EQ(back.m_selectedIndex, 1);
  text.clear();
  back.WriteText("", text);
  EXPECT_NE(text.find(Sys("行の高さ = 0")), std::string::npos);  // stored as read

  // Ending after the line height: width and line height kept, the load fails.
  CGUIListBoxModel cut;
  {
    fileimage::CFileImageAnalyser in(twoImage.data(), 9);
    EXPECT_FALSE(cut.LoadBinary(in));
  }
  EXPECT_EQ(cut.m_width, 200);
  EXPECT_EQ(cut.m_lineHeight, 0);
  EXPECT_EQ(cut.m_height, 150);
}

// An item count above the bytes left fails before anything is reserved or read.
TEST(ListBoxModel, ItemCountBeyondTheImageFails) {
  CGUIListBoxModel model;
  fileimage::CFileImageMaker out;
  model.WriteBinary(out);
  std::vector<uint8_t> image = out.GetImage();
  const size_t countAt = image.size() - 12;
  for (int32_t count : {0x7fffffff, -1, 9}) {
    for (size_t i = 0; i < 4; ++i) image[countAt + i] = uint8_t(uint32_t(count) >> (8 * i));
    CGUIListBoxModel back;
    fileimage::CFileImageAnalyser in(image.data(), image.size());
    EXPECT_FALSE(back.LoadBinary(in)) << count;
    EXPECT_TRUE(back.m_items.empty()) << count;
  }
}

TEST(ListBoxModel, DefinitionWithoutKeys) {
  CGUIListBoxModel model;
  model.LoadEX(nullptr, "x");
  EXPECT_EQ(model.m_selectedIndex, 0);
  EXPECT_EQ(model.m_style.m_colour.m_r, 0);
  EXPECT_EQ(model.m_style.m_colour.m_a, 255);
  EXPECT_EQ(model.m_lineHeight, 0);
  EXPECT_EQ(model.GetVisibleRows(), 0);
}

}  // namespace
