// PartsEngine functions 193-238 and 377-396 through the table: buttons, check boxes, layout
// boxes and radio boxes as scripts reach them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/core/gui_component.h"
#include "parts/core/gui_view.h"
#include "parts/gui/parts_view.h"
#include "platform/codepage.h"
#include "platform/string_wrapper.h"
#include "support/parts/library_calls.h"

namespace {

using common::CStringWrapper;
using omrtest::CallBool;
using omrtest::CallInt;
using omrtest::CallParts;
using omrtest::CallVoid;
using omrtest::F;
using omrtest::I;
using omrtest::P;

intptr_t S(CStringWrapper& text) { return P(static_cast<IString*>(&text)); }

int32_t ViewType(omrtest::PartsLibraryWorld& world, int32_t number) {
  partsengine::CGUIComponent* part = world.List().Find(number);
  return part && part->GetView() ? part->GetView()->GetViewType() : -1;
}

// Setter and getter pairs of one int (or flag) each, with the value a new control answers.
TEST(PartsLibraryControls, IntSettersAndGetters) {
  struct Case {
    int32_t set, get, fresh, value, read;
  };
  const Case cases[] = {
      {194, 195, 1, 0, 0}, {194, 195, 1, 2, 1},  // any value but 0 is on
      {208, 209, 5, 7, 7}, {210, 211, 0, 3, 3},  {212, 213, 0, -4, -4}, {217, 218, 0, 5, 1},
      {231, 232, 4, 9, 9}, {233, 234, 0, 1, 1},  {235, 236, 0, 2, 2},   {237, 238, 0, 6, 6},
      {377, 378, 1, 2, 2}, {382, 383, 0, -1, 1},
  };
  omrtest::PartsLibraryWorld world;
  int32_t part = 10;
  for (const Case& c : cases) {
    ++part;
    EXPECT_EQ(CallInt(c.get, {I(part)}), c.fresh) << c.get;
    CallVoid(c.set, {I(part), I(c.value)});
    EXPECT_EQ(CallInt(c.get, {I(part)}), c.read) << c.get;
  }
}

TEST(PartsLibraryControls, StringsSizesColoursAndFonts) {
  omrtest::PartsLibraryWorld world;
  for (auto [set, get] :
       {std::pair{202, 203}, {204, 205}, {206, 207}, {225, 226}, {227, 228}, {229, 230}}) {
    CStringWrapper in("名前"), out("old");
    CallVoid(set, {I(5), S(in)});
    CallVoid(get, {I(5), S(out)});
    EXPECT_EQ(out.Text(), "名前") << get;
  }

  CallVoid(193, {I(1), I(120), I(40)});
  auto* button = dynamic_cast<partsengine::CGUIButtonView*>(world.List().Find(1)->GetView());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetModel().m_width, 120);
  EXPECT_EQ(button->GetModel().m_height, 40);
  CallVoid(196, {I(1), I(1), I(2), I(300)});  // stored unclamped
  EXPECT_EQ(CallInt(197, {I(1)}), 1);
  EXPECT_EQ(CallInt(198, {I(1)}), 2);
  EXPECT_EQ(CallInt(199, {I(1)}), 300);

  CallVoid(223, {I(2), I(1), I(24), I(300), I(20), I(30), F(1.5f), I(4), I(5), I(6), F(2.0f)});
  int32_t v[8] = {};
  float weight = 0, edge = 0;
  CallVoid(224, {I(2), P(&v[0]), P(&v[1]), P(&v[2]), P(&v[3]), P(&v[4]), P(&weight), P(&v[5]),
                 P(&v[6]), P(&v[7]), P(&edge)});
  EXPECT_EQ(std::vector<int32_t>(v, v + 8), (std::vector<int32_t>{1, 24, 255, 20, 30, 4, 5, 6}));
  EXPECT_EQ(weight, 1.5f);
  EXPECT_EQ(edge, 2.0f);
  int32_t untouched = -7;  // a missing reference: nothing is written
  CallVoid(224, {I(2), P(&untouched), P(&v[1]), P(&v[2]), P(&v[3]), P(&v[4]), P(&weight), P(&v[5]),
                 P(&v[6]), I(0), P(&edge)});
  EXPECT_EQ(untouched, -7);

  // A new check box measures 16 x 16; a known unchecked-normal CG gives its size instead.
  EXPECT_EQ(CallInt(215, {I(3)}), 16);
  EXPECT_EQ(CallInt(216, {I(3)}), 16);
  world.m_sprites.m_cgs[std::string("box") + platform::Sys("／通常")] = {40, 24};
  CStringWrapper cg("box");
  CallVoid(225, {I(3), S(cg)});
  EXPECT_EQ(CallInt(215, {I(3)}), 40);
  EXPECT_EQ(CallInt(216, {I(3)}), 24);
}

// Each function makes the part the control it asks for: a check box's settings are gone once
// it is used as a button. Number 0 makes nothing and answers 0 (the alignment 1).
TEST(PartsLibraryControls, TheFunctionChoosesTheControl) {
  omrtest::PartsLibraryWorld world;
  CallVoid(233, {I(4), I(1)});
  EXPECT_EQ(ViewType(world, 4), 1);
  CallVoid(193, {I(4), I(10), I(10)});
  EXPECT_EQ(ViewType(world, 4), 0);
  EXPECT_EQ(CallInt(234, {I(4)}), 0);  // a new check box again
  EXPECT_EQ(ViewType(world, 4), 1);
  CallVoid(384, {I(4), I(3)});
  EXPECT_EQ(ViewType(world, 4), 8);

  CStringWrapper out("kept");
  for (int32_t getter : {195, 209, 215, 218, 378, 380, 383, 395})
    EXPECT_EQ(CallInt(getter, {I(0)}), 0) << getter;
  EXPECT_EQ(CallInt(385, {I(0)}), 1);
  EXPECT_EQ(CallInt(396, {I(0), I(0)}), 0);
  CallVoid(207, {I(0), S(out)});
  EXPECT_EQ(out.Text(), "kept");
  CallVoid(193, {I(0), I(1), I(1)});
  EXPECT_EQ(world.List().Find(0), nullptr);
}

TEST(PartsLibraryControls, LayoutBoxRows) {
  omrtest::PartsLibraryWorld world;
  CallVoid(379, {I(7), I(2), F(50.5f)});
  EXPECT_TRUE(CallBool(380, {I(7)}));
  const omrtest::PartsCallResult size = CallParts(381, {I(7)});
  EXPECT_EQ(size.Float(), 50.5f);
  CallVoid(384, {I(7), I(8)});
  EXPECT_EQ(CallInt(385, {I(7)}), 1);  // 8 in a wrapping column is anchored top left
  CallVoid(379, {I(7), I(0), F(50.5f)});
  EXPECT_EQ(CallInt(385, {I(7)}), 8);
  CallVoid(386, {I(7), I(1), I(2), I(3), I(4)});
  EXPECT_EQ((std::vector<int32_t>{CallInt(387, {I(7)}), CallInt(388, {I(7)}), CallInt(389, {I(7)}),
                                  CallInt(390, {I(7)})}),
            (std::vector<int32_t>{1, 2, 3, 4}));
}

// The radio rows list parts by number and never make one; the number at index -1 or at the
// count is 0.
TEST(PartsLibraryControls, RadioBoxRows) {
  omrtest::PartsLibraryWorld world;
  CallVoid(217, {I(2), I(1)});  // check boxes 2 (checked) and 3
  EXPECT_EQ(CallInt(218, {I(3)}), 0);
  CallVoid(393, {I(1), I(2)});
  CallVoid(393, {I(1), I(3)});
  CallVoid(393, {I(1), I(50)});  // no such part: not made
  EXPECT_EQ(world.List().Find(50), nullptr);
  EXPECT_EQ(CallInt(395, {I(1)}), 2);
  EXPECT_EQ(CallInt(396, {I(1), I(0)}), 2);
  EXPECT_EQ(CallInt(396, {I(1), I(1)}), 3);
  EXPECT_EQ(CallInt(396, {I(1), I(-1)}), 0);
  EXPECT_EQ(CallInt(396, {I(1), I(2)}), 0);
  EXPECT_TRUE(CallBool(391, {I(1), I(3)}));

  CallVoid(217, {I(3), I(1)});
  EXPECT_FALSE(CallBool(218, {I(2)}));
  EXPECT_TRUE(CallBool(218, {I(3)}));

  CallVoid(394, {I(1), I(3)});
  EXPECT_FALSE(CallBool(391, {I(1), I(3)}));
  CallVoid(392, {I(1)});
  EXPECT_EQ(CallInt(395, {I(1)}), 0);
}

}  // namespace
