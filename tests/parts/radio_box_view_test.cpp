// The radio box: joining a group, one checked box at a time in the order the owners see it, the
// list's order, persistence, and listed parts that became other controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/gui/check_box_view.h"
#include "parts/gui/radio_button_box_view.h"
#include "platform/codepage.h"
#include "support/parts/control_world.h"
#include "support/parts/recording_observer.h"

namespace {

using partsengine::CGUICheckBoxView;
using partsengine::CGUIRadioButtonBoxView;

struct RadioWorld : omrtest::GUIViewWorld {
  CGUIRadioButtonBoxView* Radio(int32_t number) {
    return dynamic_cast<CGUIRadioButtonBoxView*>(Get(number)->GetRadioButtonBoxView());
  }
  CGUICheckBoxView* Box(int32_t number) {
    return dynamic_cast<CGUICheckBoxView*>(Get(number)->GetCheckBoxView());
  }
  std::vector<int32_t> List(int32_t radio) { return Radio(radio)->GetModel().m_list; }
};

TEST(RadioBox, JoiningAGroup) {
  RadioWorld world;
  CGUIRadioButtonBoxView* radio = world.Radio(1);
  ASSERT_NE(radio, nullptr);
  world.Box(2)->SetChecked(true);
  world.Box(3);
  world.Box(4)->SetChecked(true);
  world.Get(5);  // a plain part
  radio->AddCheckBox(2);
  radio->AddCheckBox(3);
  EXPECT_TRUE(world.Box(2)->IsChecked());
  EXPECT_FALSE(world.Box(3)->IsChecked());
  radio->AddCheckBox(4);  // a checked box joining a group with a checked one
  EXPECT_FALSE(world.Box(4)->IsChecked());
  EXPECT_TRUE(world.Box(2)->IsChecked());

  for (int32_t ignored : {1, 5, 99, 0, -1}) radio->AddCheckBox(ignored);
  EXPECT_EQ(world.List(1), (std::vector<int32_t>{2, 3, 4}));
  radio->AddCheckBox(2);  // moves to the end
  EXPECT_EQ(world.List(1), (std::vector<int32_t>{3, 4, 2}));
  EXPECT_TRUE(radio->IsListed(4));
  radio->RemoveCheckBox(4);
  EXPECT_FALSE(radio->IsListed(4));
  world.Box(4)->SetChecked(true);  // no longer in the group
  EXPECT_TRUE(world.Box(2)->IsChecked());
}

// Checking B while A is checked: A's owner hears 0 before B's owner hears 1. Clicking the
// checked A leaves it checked and its owner hears one check changed with 1.
TEST(RadioBox, OneCheckedAtATime) {
  RadioWorld world;
  CGUIRadioButtonBoxView* radio = world.Radio(1);
  world.Box(2)->SetChecked(true);
  world.Box(3);
  radio->AddCheckBox(2);
  radio->AddCheckBox(3);
  omrtest::RecordingObserver owners;
  world.Get(2)->AddObserver(&owners);
  world.Get(3)->AddObserver(&owners);

  world.Box(3)->SetChecked(true);
  EXPECT_EQ(owners.m_lines, (std::vector<std::string>{"check 2 0", "check 3 1"}));
  EXPECT_FALSE(world.Box(2)->IsChecked());

  owners.m_lines.clear();
  CGUICheckBoxView* b = world.Box(3);
  b->GetInternalView(0)->GetInput().m_cursorOn = true;
  b->GetInternal(0)->OnKeyUp(nullptr, 1);  // a click on the checked box
  EXPECT_TRUE(b->IsChecked());
  EXPECT_EQ(owners.m_lines, (std::vector<std::string>{"keyup 3 1", "check 3 1"}));
  world.Get(2)->RemoveObserver(&owners);
  world.Get(3)->RemoveObserver(&owners);
}

// A listed part that became another control stays that control and stays listed, skipped.
TEST(RadioBox, ListedPartOfAnotherKindIsSkipped) {
  RadioWorld world;
  CGUIRadioButtonBoxView* radio = world.Radio(1);
  world.Box(2);
  world.Box(3)->SetChecked(true);
  radio->AddCheckBox(2);
  radio->AddCheckBox(3);
  ASSERT_NE(world.Get(3)->GetButtonView(), nullptr);
  world.Box(2)->SetChecked(true);
  EXPECT_EQ(world.Get(3)->GetView()->GetViewType(), 0);
  EXPECT_EQ(world.List(1), (std::vector<int32_t>{2, 3}));
  radio->ClearCheckBoxes();
  EXPECT_EQ(world.Get(3)->GetView()->GetViewType(), 0);
  EXPECT_TRUE(world.List(1).empty());
  // A deleted part's registration went with it; a radio box that goes first unregisters.
  radio->AddCheckBox(2);
  world.Get(1)->SetPartsType(10, 1);
  world.Box(2)->SetChecked(false);
  EXPECT_FALSE(world.Box(2)->IsChecked());
}

// A loaded list is what adding its numbers one after another makes: a repeated number sits where
// it last occurs. A count beyond the image fails with the numbers read so far listed.
TEST(RadioBox, LoadedListsKeepEachNumberWhereItLastOccurs) {
  const struct Case {
    int32_t count;
    std::vector<int32_t> numbers;
    bool ok;
    std::vector<int32_t> list;
  } cases[] = {
      {6, {5, 2, 5, 3, 2, 7}, true, {5, 3, 2, 7}},
      {3, {4, 4, 4}, true, {4}},
      {6, {5, 2, 5}, false, {2, 5}},
      {0, {1}, true, {}},
      {-3, {}, true, {}},
  };
  for (const Case& c : cases) {
    fileimage::CFileImageMaker out;
    out.WriteInt(c.count);
    for (int32_t number : c.numbers) out.WriteInt(number);
    partsengine::CGUIRadioButtonBoxModel model;
    model.m_list = {99};  // emptied first
    fileimage::CFileImageAnalyser in(out.GetImage().data(), out.GetImage().size());
    EXPECT_EQ(model.LoadBinary(in), c.ok) << c.count;
    EXPECT_EQ(model.m_list, c.list) << c.count;
  }
  // A long list of distinct numbers loads as it is.
  fileimage::CFileImageMaker out;
  std::vector<int32_t> many(100000);
  for (size_t i = 0; i < many.size(); ++i) many[i] = int32_t(many.size() - i);
  out.WriteInt(int32_t(many.size()));
  for (int32_t number : many) out.WriteInt(number);
  partsengine::CGUIRadioButtonBoxModel model;
  fileimage::CFileImageAnalyser in(out.GetImage().data(), out.GetImage().size());
  ASSERT_TRUE(model.LoadBinary(in));
  EXPECT_EQ(model.m_list, many);
}

TEST(RadioBox, ImageDumpAndActivityLoad) {
  RadioWorld world;
  CGUIRadioButtonBoxView* radio = world.Radio(1);
  world.Box(2);
  world.Box(3);
  radio->AddCheckBox(2);
  radio->AddCheckBox(3);

  std::string text;
  partsengine::CGUIModel::NameOfNumber names = [](int32_t n) {
    return std::string(1, char('a' + n - 2));
  };
  radio->WriteText("", text, &names);
  EXPECT_EQ(text, std::string(platform::Sys("チェックボックスリスト")) + " = [\"a\", \"b\", ]\r\n");

  fileimage::CFileImageMaker out;
  radio->WriteBinary(out);
  const std::vector<uint8_t>& image = out.GetImage();
  ASSERT_EQ(image.size(), 12u);
  CGUIRadioButtonBoxView* copy = world.Radio(4);
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(copy->ReadBinary(6, in, false));
  EXPECT_EQ(world.List(4), (std::vector<int32_t>{2, 3}));
  fileimage::CFileImageAnalyser activity(image.data(), image.size());
  ASSERT_TRUE(copy->ReadBinary(6, activity, true));
  EXPECT_TRUE(world.List(4).empty());
  fileimage::CFileImageAnalyser cut(image.data(), 10);
  EXPECT_FALSE(copy->ReadBinary(6, cut, false));
  EXPECT_EQ(world.List(4), (std::vector<int32_t>{2}));

  // A loaded list registers on its boxes.
  radio->ClearCheckBoxes();
  fileimage::CFileImageAnalyser again(image.data(), image.size());
  ASSERT_TRUE(copy->ReadBinary(6, again, false));
  world.Box(2)->SetChecked(true);
  world.Box(3)->SetChecked(true);
  EXPECT_FALSE(world.Box(2)->IsChecked());
}

}  // namespace
