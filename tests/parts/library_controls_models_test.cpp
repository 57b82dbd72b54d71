// PartsEngine functions 239-376 through the table: scroll bars, text boxes, list boxes, combo
// boxes and multi-line text boxes as scripts reach them; and every control row's answer for a
// number of 0 or below.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "parts/core/gui_component.h"
#include "parts/core/gui_message_list.h"
#include "parts/core/gui_view.h"
#include "parts/gui/parts_view.h"
#include "platform/string_wrapper.h"
#include "support/parts/fake_text_input.h"
#include "support/parts/library_calls.h"

namespace {

using common::CStringWrapper;
using hll::Type;
using omrtest::CallBool;
using omrtest::CallInt;
using omrtest::CallParts;
using omrtest::CallVoid;
using omrtest::F;
using omrtest::I;
using omrtest::P;

intptr_t S(CStringWrapper& text) { return P(static_cast<IString*>(&text)); }

template <class View>
View* ViewOf(omrtest::PartsLibraryWorld& world, int32_t number) {
  partsengine::CGUIComponent* part = world.List().Find(number);
  return part ? dynamic_cast<View*>(part->GetView()) : nullptr;
}

float Float(int32_t number, std::vector<intptr_t> slots) {
  const omrtest::PartsCallResult call = CallParts(number, std::move(slots));
  EXPECT_TRUE(call.ran && call.Written()) << number;
  return call.Float();
}

// Every control row with 0 or -5 as the number: getters answer 0 (the list box cursor -1, the
// layout alignment 1), no string or reference is written and no part is made.
TEST(PartsLibraryControlModels, NumbersBelowOneMakeNothingAndWriteNothing) {
  omrtest::PartsLibraryWorld world;
  const hll::LibraryTable& table = partsengine::PartsEngineLibrary();
  auto countBlocks = [&] {
    size_t count = 0;
    world.List().ForEachBlock([&](partsengine::CPartsList&) { ++count; });
    return count;
  };
  const size_t blocks = countBlocks();
  for (int32_t number = 193; number <= 396; ++number) {
    const hll::Function& row = *table.At(number);
    for (int32_t partsNumber : {0, -5}) {
      SCOPED_TRACE(std::to_string(number) + " " + row.name + " " + std::to_string(partsNumber));
      CStringWrapper in("text"), out("kept");
      std::vector<int32_t> ints(row.parameters.Count(), -7);
      std::vector<float> floats(row.parameters.Count(), -7.0f);
      std::vector<intptr_t> slots(row.parameters.Count(), 0);
      for (size_t i = 1; i < slots.size(); ++i) {
        switch (row.parameters[i]) {
          case Type::kString:
            slots[i] = S(in);
            break;
          case Type::kRefString:
            slots[i] = S(out);
            break;
          case Type::kRefInt:
            slots[i] = P(&ints[i]);
            break;
          case Type::kRefFloat:
            slots[i] = P(&floats[i]);
            break;
          case Type::kFloat:
            slots[i] = F(1.0f);
            break;
          default:
            slots[i] = I(1);
            break;
        }
      }
      slots[0] = I(partsNumber);
      const omrtest::PartsCallResult call = CallParts(number, slots);
      EXPECT_TRUE(call.ran);
      if (row.result != Type::kVoid) {
        EXPECT_EQ(call.Int(), number == 326 ? -1 : number == 385 ? 1 : 0);
      }
      EXPECT_EQ(out.Text(), "kept");
      for (size_t i = 1; i < slots.size(); ++i) {
        EXPECT_EQ(ints[i], -7);
        EXPECT_EQ(floats[i], -7.0f);
      }
    }
  }
  EXPECT_EQ(countBlocks(), blocks);
  EXPECT_EQ(world.List().Find(0), nullptr);
}

// Setter and getter pairs of one int or flag each, with the value a new control answers and what
// the getter reads after the setter. Each case gets a part of its own.
TEST(PartsLibraryControlModels, IntSettersAndGetters) {
  struct Case {
    int32_t set, get, fresh, value, read;
  };
  const Case cases[] = {
      // scroll bars, both orientations
      {240, 242, 24, 30, 30},
      {241, 243, 24, 12, 12},
      {248, 253, 1, 5, 5},
      {259, 261, 24, 8, 8},
      {260, 262, 24, 9, 9},
      {267, 272, 1, 3, 3},
      {244, 249, 100, 40, 40},
      {264, 269, 1, 10, 10},
      // text boxes
      {280, 281, 0, 3, 1},
      {284, 285, 2000, 12, 12},
      {304, 305, 0, 2, 2},
      {306, 307, 1, 0, 0},
      // list boxes: a row height below 2 is 1
      {310, 311, 16, 20, 20},
      {310, 311, 16, 0, 1},
      {310, 311, 16, -4, 1},
      {317, 318, 0, 4, 4},
      {332, 333, 0, 5, 5},
      // combo boxes
      {344, 345, 0, 6, 6},
      // multi-line text boxes
      {349, 350, 0, 1, 1},
      {353, 354, 2000, 40, 40},
      {373, 374, 0, 3, 3},
      {375, 376, 0, -2, -2},
  };
  omrtest::PartsLibraryWorld world;
  int32_t part = 10;
  for (const Case& c : cases) {
    ++part;
    EXPECT_EQ(CallInt(c.get, {I(part)}), c.fresh) << c.get;
    CallVoid(c.set, {I(part), I(c.value)});
    EXPECT_EQ(CallInt(c.get, {I(part)}), c.read) << c.set << " " << c.value;
  }
}

// The name and text rows: what the setter stores, the getter writes back.
TEST(PartsLibraryControlModels, StringSettersAndGetters) {
  omrtest::PartsLibraryWorld world;
  const std::pair<int32_t, int32_t> pairs[] = {{254, 255}, {256, 257}, {273, 274}, {275, 276},
                                               {282, 283}, {302, 303}, {315, 316}, {338, 339},
                                               {340, 341}, {351, 352}, {371, 372}};
  int32_t part = 10;
  for (auto [set, get] : pairs) {
    ++part;
    CStringWrapper in("名前"), out("old");
    CallVoid(set, {I(part), S(in)});
    CallVoid(get, {I(part), S(out)});
    EXPECT_EQ(out.Text(), "名前") << get;
  }
  // The multi-line box's CG name derives its three piece names.
  auto* multi = ViewOf<partsengine::CGUIMultiTextBoxView>(world, part);
  ASSERT_NE(multi, nullptr);
  EXPECT_FALSE(multi->GetModel().m_backgroundCGName.empty());
}

// Colour setters store three components; each getter reads one.
TEST(PartsLibraryControlModels, ColourRows) {
  omrtest::PartsLibraryWorld world;
  struct Case {
    int32_t set;
    int32_t fresh;  // the red component of a new box
  };
  const Case cases[] = {{286, 255}, {290, 150}, {294, 100}, {298, 200},
                        {355, 255}, {359, 150}, {363, 100}, {367, 200}};
  for (const Case& c : cases) {
    const int32_t part = c.set;
    EXPECT_EQ(CallInt(c.set + 1, {I(part)}), c.fresh) << c.set;
    CallVoid(c.set, {I(part), I(1), I(2), I(300)});
    EXPECT_EQ((std::vector<int32_t>{CallInt(c.set + 1, {I(part)}), CallInt(c.set + 2, {I(part)}),
                                    CallInt(c.set + 3, {I(part)})}),
              (std::vector<int32_t>{1, 2, 300}))
        << c.set;
  }
}

// The ten font values: the getter writes them back in the same order, with the colours clamped.
TEST(PartsLibraryControlModels, FontRows) {
  omrtest::PartsLibraryWorld world;
  for (auto [set, get] : {std::pair{278, 279}, {328, 329}, {342, 343}, {347, 348}}) {
    const int32_t part = set;
    CallVoid(set, {I(part), I(1), I(20), I(300), I(20), I(30), F(1.5f), I(4), I(5), I(6), F(2.0f)});
    int32_t v[8] = {};
    float weight = 0, edge = 0;
    CallVoid(get, {I(part), P(&v[0]), P(&v[1]), P(&v[2]), P(&v[3]), P(&v[4]), P(&weight), P(&v[5]),
                   P(&v[6]), P(&v[7]), P(&edge)});
    EXPECT_EQ(std::vector<int32_t>(v, v + 8), (std::vector<int32_t>{1, 20, 255, 20, 30, 4, 5, 6}))
        << get;
    EXPECT_EQ(weight, 1.5f);
    EXPECT_EQ(edge, 2.0f);
  }
}

// Size rows: the vertical bar takes width then length, the horizontal bar length then width;
// the text controls take width and height.
TEST(PartsLibraryControlModels, SizeRows) {
  omrtest::PartsLibraryWorld world;
  CallVoid(239, {I(1), I(20), I(300)});
  CallVoid(258, {I(2), I(300), I(20)});
  for (int32_t number : {1, 2}) {
    auto* bar = ViewOf<partsengine::CGUIScrollbarView>(world, number);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetModel().m_width, 20) << number;
    EXPECT_EQ(bar->GetModel().m_length, 300) << number;
  }
  EXPECT_EQ(ViewOf<partsengine::CGUIScrollbarView>(world, 1)->GetViewType(), 2);
  EXPECT_EQ(ViewOf<partsengine::CGUIScrollbarView>(world, 2)->GetViewType(), 3);

  CallVoid(277, {I(3), I(120), I(40)});
  CallVoid(334, {I(4), I(90), I(18)});
  CallVoid(346, {I(5), I(300), I(200)});
  CallVoid(309, {I(6), I(100), I(80)});
  CallVoid(309, {I(6), I(50), I(-1)});  // a negative side changes nothing
  EXPECT_EQ(ViewOf<partsengine::CGUITextBoxView>(world, 3)->GetModel().m_width, 120);
  EXPECT_EQ(ViewOf<partsengine::CGUIComboBoxView>(world, 4)->GetModel().m_height, 18);
  EXPECT_EQ(ViewOf<partsengine::CGUIMultiTextBoxView>(world, 5)->GetModel().m_height, 200);
  EXPECT_EQ(ViewOf<partsengine::CGUIListBoxView>(world, 6)->GetModel().m_width, 100);
  EXPECT_EQ(ViewOf<partsengine::CGUIListBoxView>(world, 6)->GetModel().m_height, 80);

  CallVoid(335, {I(4), I(3), I(5)});
  CallVoid(312, {I(6), I(7), I(9)});
  EXPECT_EQ((std::vector<int32_t>{CallInt(336, {I(4)}), CallInt(337, {I(4)}), CallInt(313, {I(6)}),
                                  CallInt(314, {I(6)})}),
            (std::vector<int32_t>{3, 5, 7, 9}));
}

// The position stays within 0 .. total - shown; a new total or shown amount pulls it back; the
// rate follows the position and the position the rate.
TEST(PartsLibraryControlModels, ScrollPositionsAreClamped) {
  omrtest::PartsLibraryWorld world;
  for (int32_t base : {244, 263}) {  // vertical, horizontal
    const int32_t part = base;
    SCOPED_TRACE(base);
    CallVoid(base, {I(part), I(100)});
    CallVoid(base + 1, {I(part), I(10)});
    CallVoid(base + 2, {I(part), I(500)});
    EXPECT_EQ(CallInt(base + 7, {I(part)}), 90);
    EXPECT_EQ(Float(base + 8, {I(part)}), 1.0f);
    CallVoid(base + 2, {I(part), I(-3)});
    EXPECT_EQ(CallInt(base + 7, {I(part)}), 0);
    CallVoid(base + 3, {I(part), F(0.5f)});
    EXPECT_EQ(CallInt(base + 7, {I(part)}), 45);
    CallVoid(base + 3, {I(part), F(2.0f)});
    EXPECT_EQ(Float(base + 8, {I(part)}), 1.0f);
    EXPECT_EQ(CallInt(base + 7, {I(part)}), 90);
    CallVoid(base, {I(part), I(5)});  // total below shown: only 0 is left
    EXPECT_EQ(CallInt(base + 7, {I(part)}), 0);
    CallVoid(base + 2, {I(part), I(500)});
    EXPECT_EQ(CallInt(base + 7, {I(part)}), 0);
  }
}

// The maximum counts a two-byte character as one; the text is cut at once and every later text
// is cut too; 0 empties it.
TEST(PartsLibraryControlModels, TextMaximumsCountCharacters) {
  omrtest::PartsLibraryWorld world;
  for (auto [setText, getText, setMax] : {std::tuple{282, 283, 284}, {351, 352, 353}}) {
    SCOPED_TRACE(setText);
    const int32_t part = setText;
    CStringWrapper text(
        "\x82\xa0"
        "abcd"),
        out;
    CallVoid(setText, {I(part), S(text)});
    CallVoid(setMax, {I(part), I(3)});
    CallVoid(getText, {I(part), S(out)});
    EXPECT_EQ(out.Text(),
              "\x82\xa0"
              "ab");
    CStringWrapper longer("wxyz");
    CallVoid(setText, {I(part), S(longer)});
    CallVoid(getText, {I(part), S(out)});
    EXPECT_EQ(out.Text(), "wxy");
    CallVoid(setMax, {I(part), I(0)});
    CallVoid(getText, {I(part), S(out)});
    EXPECT_EQ(out.Text(), "");
  }
}

// The input state row opens or closes the IME on every call and keeps the flag; the reset row
// reloads the editing buffer from the model text.
TEST(PartsLibraryControlModels, TextBoxInputStateAndReset) {
  omrtest::PartsLibraryWorld world;
  omrtest::FakeTextInput ime;
  CStringWrapper text("abc");
  CallVoid(282, {I(1), S(text)});
  auto* box = ViewOf<partsengine::CGUITextBoxView>(world, 1);
  ASSERT_NE(box, nullptr);
  box->GetEditor().m_before = "ed";
  box->GetEditor().m_after = "ited";
  CallVoid(308, {I(1)});
  EXPECT_EQ(box->GetEditor().EditText(), "abc");
  EXPECT_EQ(box->GetEditor().CaretIndex(), 3);
  ime.m_log.clear();
  for (int32_t on : {0, 0, 1}) CallVoid(306, {I(1), I(on)});
  EXPECT_TRUE(CallBool(307, {I(1)}));
  CallVoid(306, {I(1), I(0)});
  EXPECT_FALSE(CallBool(307, {I(1)}));
  EXPECT_EQ(ime.m_log, (std::vector<std::string>{"close", "close", "open", "close"}));
}

// Items: appended, inserted with the index clamped, replaced only inside the list, read as ""
// outside it, removed and cleared; the cursor rows answer -1 and "" with nothing under the
// mouse.
TEST(PartsLibraryControlModels, ListBoxItems) {
  omrtest::PartsLibraryWorld world;
  for (const char* item : {"a", "b", "c"}) {
    CStringWrapper text(item);
    CallVoid(319, {I(1), S(text)});
  }
  CStringWrapper last("z"), other("q"), out("kept");
  CallVoid(320, {I(1), I(99), S(last)});
  CallVoid(321, {I(1), I(4), S(other)});  // out of range: nothing
  CallVoid(321, {I(1), I(1), S(other)});
  EXPECT_EQ(CallInt(322, {I(1)}), 4);
  std::vector<std::string> items;
  for (int32_t i = 0; i < 4; ++i) {
    CallVoid(323, {I(1), I(i), S(out)});
    items.push_back(out.Text());
  }
  EXPECT_EQ(items, (std::vector<std::string>{"a", "q", "c", "z"}));
  for (int32_t index : {-1, 4}) {
    out.Set("kept");
    CallVoid(323, {I(1), I(index), S(out)});
    EXPECT_EQ(out.Text(), "") << index;
  }
  EXPECT_EQ(CallInt(326, {I(1)}), -1);
  out.Set("kept");
  CallVoid(327, {I(1), S(out)});
  EXPECT_EQ(out.Text(), "");

  CallVoid(330, {I(1), I(3)});
  CallVoid(324, {I(1), I(3)});
  EXPECT_EQ(CallInt(322, {I(1)}), 3);
  EXPECT_EQ(CallInt(331, {I(1)}), 2);  // the selection clamped again
  CallVoid(325, {I(1)});
  EXPECT_EQ(CallInt(322, {I(1)}), 0);
  EXPECT_EQ(CallInt(331, {I(1)}), 2);  // clearing keeps the index
}

// Selecting by script clamps the index and raises the selection event with the stored index,
// again when nothing changed.
TEST(PartsLibraryControlModels, ListBoxSelectionRaisesItsEvent) {
  omrtest::PartsLibraryWorld world;
  for (const char* item : {"a", "b", "c"}) {
    CStringWrapper text(item);
    CallVoid(319, {I(12), S(text)});
  }
  CallVoid(61);
  for (int32_t index : {7, 2}) {
    CallVoid(330, {I(12), I(index)});
    EXPECT_EQ(CallInt(331, {I(12)}), 2);
    EXPECT_EQ(CallInt(66), 24) << index;
    EXPECT_EQ(CallInt(63), 12);
    EXPECT_EQ(CallInt(69, {I(0)}), 2);
    CallVoid(62);
    EXPECT_EQ(CallInt(66), 0);
  }
  CallVoid(317, {I(12), I(40)});  // the model keeps the value the script gave
  EXPECT_EQ(CallInt(318, {I(12)}), 40);
}

}  // namespace
