// The combo box model: notices only on a change, the image and the dump.
#include "parts/gui/combo_box_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/file_image.h"

namespace {

using partsengine::CGUIComboBoxModel;
using platform::Sys;

struct Counter : partsengine::IUpdateEvent {
  void OnUpdate() override { ++count; }
  int count = 0;
};

TEST(ComboBoxModel, SettersNotifyOnlyOnChange) {
  CGUIComboBoxModel model;
  Counter counter;
  model.AttachChangeListener(&counter);
  // Cleared after attaching so that the counts below cover the setters alone.
  counter.count = 0;
  model.SetText("abc");
  model.SetText("abc");
  EXPECT_EQ(counter.count, 1);
  // A copy, so raising its size below leaves the model's own style untouched until SetCharProperty
  // hands it back.
  partsengine::CCharSpriteProperty style = model.m_style;
  model.SetCharProperty(style);
  EXPECT_EQ(counter.count, 1);
  style.m_size = 20;
  model.SetCharProperty(style);
  model.SetCGName("bg");
  // One notice for the text, one for the size of 20 and one for the CG name; the two repeated
  // values added none.
  EXPECT_EQ(counter.count, 3);
  // The counter is destroyed before the model, so the model must let go of it first.
  model.DetachChangeListener();
}

TEST(ComboBoxModel, ImageAndDump) {
  CGUIComboBoxModel fresh;
  fileimage::CFileImageMaker out;
  fresh.WriteBinary(out);
  // Thirteen integers and two floats take 60 bytes, and the two empty strings take one byte each.
  ASSERT_EQ(out.GetImage().size(), 62u);
  std::string text;
  fresh.WriteText("", text);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11);

  CGUIComboBoxModel model;
  model.SetCGName("bg");
  model.SetText("a\\b\nc");
  model.m_charSpacing = -3;
  fileimage::CFileImageMaker image;
  model.WriteBinary(image);
  const std::vector<uint8_t> bytes = image.GetImage();
  CGUIComboBoxModel back;
  {
    fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
    ASSERT_TRUE(back.LoadBinary(in));
  }
  EXPECT_EQ(back.m_cgName, "bg");
  EXPECT_EQ(back.m_text, "a\\b\nc");
  EXPECT_EQ(back.m_charSpacing, -3);
  text.clear();
  back.WriteText("", text);
  // The dump escapes the backslash and the line break, so a text of two lines still takes one line
  // there.
  EXPECT_NE(text.find(Sys("テキスト = \"a\\\\b\\nc\"")), std::string::npos);
  // A short image keeps what it read and fails.
  CGUIComboBoxModel cut;
  {
    fileimage::CFileImageAnalyser in(bytes.data(), 17);  // inside the CG name
    EXPECT_FALSE(cut.LoadBinary(in));
  }
  EXPECT_EQ(cut.m_marginY, 2);
  // Byte 17 is the "b" of "bg"; a name cut before its end is not kept in part.
  EXPECT_EQ(cut.m_cgName, "");
}

}  // namespace
