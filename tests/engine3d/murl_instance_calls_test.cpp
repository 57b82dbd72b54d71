// MurlEngine 8-103 called through the table onto a library object with a real worker, real
// models from loose files and fake motions: every row's types and failure answer, instance slots,
// loads and type changes, stored values given back unchanged, index checks against the held
// lists, motion loads, playback, swaps and the model's counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine3d/core/instance.h"
#include "engine3d/core/murl_app.h"
#include "engine3d/core/resource_manager.h"
#include "engine3d/library/murl_table.h"
#include "iface/library_slots.h"
#include "platform/file_path.h"
#include "platform/path_resolver.h"
#include "platform/string_wrapper.h"
#include "support/engine3d/fake_quarl_view.h"
#include "support/engine3d/instance_fakes.h"
#include "support/engine3d/murl_call_fixture.h"
#include "support/engine3d/plugin_rig.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/scene_state_writer.h"
#include "support/engine3d/worker_gate.h"
#include "support/message_capture.h"
#include "support/temp_home.h"

namespace {

using murlengine::CInstance;

/* ===== the rows' types ===== */

// One letter a type: i int, f float, b bool, s string, F float reference, I int reference,
// v none. The result, a colon, then the parameters; written from the function tables.
const std::map<int32_t, std::string>& Signatures() {
  // A number missing here is taken for a constant by the type test, and the failure sweep skips
  // it. In {57, "b:iiiI"} the result is a bool, and index 2 of the string is the first parameter.
  // Indices 2 and 3 are the plug-in and the instance, so a row's own arguments begin at index 4.
  static const std::map<int32_t, std::string> s = {
      {8, "i:i"},      {9, "b:ii"},     {10, "b:iis"},    {11, "b:iis"},   {12, "b:iis"},
      {13, "b:iis"},   {14, "b:iii"},   {15, "b:iifff"},  {16, "b:iiFFF"}, {17, "b:iifff"},
      {18, "b:iif"},   {19, "b:iif"},   {20, "b:iif"},    {21, "b:iiF"},   {22, "b:iiF"},
      {23, "b:iiF"},   {24, "f:ii"},    {25, "f:ii"},     {26, "f:ii"},    {27, "b:iif"},
      {28, "b:iif"},   {29, "b:iif"},   {32, "b:iiifff"}, {33, "b:iiiff"}, {34, "b:iifff"},
      {35, "b:iiFFF"}, {36, "b:iifff"}, {37, "b:iiFFF"},  {38, "b:iifff"}, {39, "b:iif"},
      {40, "b:iif"},   {41, "b:iiF"},   {42, "b:iif"},    {43, "b:iiF"},   {46, "b:iib"},
      {47, "b:iib"},   {49, "b:iib"},   {50, "b:iib"},    {51, "b:ii"},    {52, "b:ii"},
      {54, "b:ii"},    {55, "b:ii"},    {56, "b:iiii"},   {57, "b:iiiI"},  {58, "b:iis"},
      {59, "b:iis"},   {60, "i:ii"},    {61, "f:ii"},     {62, "b:iii"},   {63, "b:iif"},
      {64, "b:iiff"},  {65, "b:iiff"},  {66, "b:iis"},    {67, "b:iii"},   {68, "b:iif"},
      {69, "b:iiff"},  {70, "b:iiff"},  {71, "b:iif"},    {72, "b:iib"},   {73, "b:ii"},
      {74, "b:ii"},    {75, "b:iib"},   {76, "b:ii"},     {77, "b:ii"},    {78, "i:ii"},
      {80, "f:ii"},    {81, "b:ii"},    {82, "b:ii"},     {79, "b:iiis"},  {99, "b:iiii"},
      {100, "i:iii"},  {101, "f:ii"},   {102, "b:iif"},   {103, "i:ii"},
  };
  return s;
}

TEST(MurlInstanceTableTest, RowsHaveTheTablesTypes) {
  const hll::LibraryTable& table = murlengine::MurlEngineLibrary();
  for (int32_t n = 8; n <= 103; ++n) {
    SCOPED_TRACE(n);
    // The null check has to stop the test, because both branches below dereference the entry.
    const hll::Function* entry = table.At(n);
    ASSERT_NE(entry, nullptr);
    auto row = Signatures().find(n);
    if (row == Signatures().end()) {
      EXPECT_TRUE(entry->anyDeclaration);  // a constant
      continue;
    }
    const std::string& s = row->second;
    omrtest::ExpectMurlRowTypes(*entry, s);
  }
}

/* ===== calls ===== */

using Bytes = std::vector<uint8_t>;

// Two plain materials ("mat", "skin") and one bone; one triangle.
Bytes ModelBytes() {
  // The two materials, their order and the single bone are what rows 78, 79 and 103 are expected
  // to report, so a change here has to be matched in MaterialAndBoneCountsOfTheModel.
  omrtest::PolSpec spec;
  omrtest::PolMaterial material;
  material.name = "mat";
  omrtest::PolMaterial second;
  second.name = "skin";
  spec.materials = {material, second};
  spec.bones = {omrtest::PolBone{}};
  omrtest::PolObject o;
  o.name = "body";
  const std::vector<omrtest::PolWeight> onBone{{0, 1.0f}};
  o.vertices = {omrtest::PolVertex{{0, 0, 0}, onBone, {}},
                omrtest::PolVertex{{1, 0, 0}, onBone, {}},
                omrtest::PolVertex{{0, 0, 1}, onBone, {}}};
  o.coords1 = {{0, 0}};
  o.colours = {0xFFFFFFFFu};
  o.alphas = {0xFF};
  o.cornerBytes = {0};
  o.faces = {omrtest::PolFace{}};
  spec.objects = {o};
  return omrtest::MakePol(spec);
}

// Plug-in 0 with model "girl"; motions "walk" and "run" are fakes.
class MurlInstanceCallTest : public omrtest::MurlCallTest {
 protected:
  void WriteFiles() override {
    WriteLoose(murlengine::CResourceManager::MakePolyPath("girl"), ModelBytes());
  }
  void SetUp() override {
    MurlCallTest::SetUp();
    ASSERT_NE(murlengine::GetApp()->GetResourceManager(), nullptr);
    m_setup.motions["walk"] = {true, true, 2};
    m_setup.motions["run"] = {true, true, 2};
  }
  // Waits for the worker; then the text (UTF-8) of the last box shown since the last call,
  // without its last line end; "" when none was.
  std::string Settle() {
    // The worker has to be idle before the flush, otherwise an error from a job still running
    // would miss this call and turn up in a later one. Only the last box is returned: if 3 were
    // seen before and 5 exist now, the text is that of the fifth, and the fourth goes unnoticed.
    murlengine::GetApp()->Worker().WaitIdle();
    murlengine::FlushErrors();
    const size_t count = m_boxes.Count();
    std::string text = count > m_seen ? m_boxes.LastText() : "";
    m_seen = count;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  // Box count at the end of the last Settle. It starts at 0, so the first Settle of a test also
  // catches boxes shown during set-up.
  size_t m_seen = 0;
};

// Every row on a bad plug-in, a negative instance, an instance past the slots and a released
// slot: the failure answer, no reference written, no string changed, nothing reported.
TEST_F(MurlInstanceCallTest, EveryRowGivesItsFailureAnswerForABadNumber) {
  // Leaves two slots: 0 held and 1 released. That makes {0, 1} the empty slot and {0, 2} the first
  // number past the end in the places below.
  ASSERT_EQ(Call(8, {I(0)}), 0);
  ASSERT_EQ(Call(8, {I(0)}), 1);
  ASSERT_EQ(Call(9, {I(0), I(1)}), 1);
  const float one = 1.0f;
  // Only the answers that differ from a plain 0, or are a float zero, are listed; a row not found
  // here must fail with 0. The scale-like getters 24 to 26 fail with 1.0, and rows 8 and 100 with
  // -1.
  const std::map<int32_t, intptr_t> failures = {
      {8, I(-1)},    {24, F(one)}, {25, F(one)},   {26, F(one)},
      {61, F(0.0f)}, {100, I(-1)}, {101, F(0.0f)},
  };
  struct Place {
    int32_t plugin, instance;
  };
  for (const Place& place : {Place{1, 0}, Place{-1, 0}, Place{0, -1}, Place{0, 2}, Place{0, 1}}) {
    for (const auto& [number, signature] : Signatures()) {
      SCOPED_TRACE(testing::Message()
                   << number << " at " << place.plugin << ", " << place.instance);
      // Each reference argument points at the cell with its own position: row 16, "b:iiFFF", uses
      // cells 2, 3 and 4. Six cells are enough because the longest signature, row 32, has six
      // parameters. One int32_t array serves both float and int references, as the check compares
      // bits with the sentinel.
      int32_t cells[6];
      std::fill(std::begin(cells), std::end(cells), int32_t(kSentinel));
      common::CStringWrapper text("kept");
      std::vector<intptr_t> a = {I(place.plugin), I(place.instance)};
      // Starts behind the result, the colon and the two leading numbers, which come from the
      // place. Row 8, "i:i", is shorter than that, so the loop adds nothing and its extra instance
      // argument is simply passed along.
      for (size_t i = 4; i < signature.size(); ++i) {
        switch (signature[i]) {
          case 'f':
            a.push_back(F(2.5f));
            break;
          case 's':
            a.push_back(S(text));
            break;
          case 'F':
          case 'I':
            a.push_back(Ptr(&cells[a.size()]));
            break;
          default:
            a.push_back(I(1));
        }
      }
      // With plug-in 0 this would succeed and refill slot 1 during the {0, -1} pass, so {0, 1}
      // would no longer be an empty slot and the sweep would run against a live instance.
      if (number == 8 && place.plugin == 0) continue;  // creation needs no instance
      const intptr_t got = Call(number, a);
      if (number == 9) {
        EXPECT_EQ(got, place.plugin == 0 ? 1 : 0);  // only a bad plug-in fails
      } else {
        auto failure = failures.find(number);
        EXPECT_EQ(got, failure == failures.end() ? 0 : failure->second);
      }
      for (int32_t cell : cells) EXPECT_EQ(cell, int32_t(kSentinel));
      EXPECT_STREQ(text.Get(), "kept");
    }
  }
  // The worker is drained first, so a report from a job wrongly started by one of the calls would
  // show up here too.
  EXPECT_EQ(Settle(), "");
  EXPECT_EQ(Slots().size(), 2u);
}

TEST_F(MurlInstanceCallTest, ReleaseEmptiesOnlyAHeldSlot) {
  ASSERT_EQ(Make(0), 0);
  ASSERT_EQ(Make(2, "girl"), 1);
  ASSERT_EQ(Make(0), 2);
  // With three slots held, both numbers lie outside 0 to 2. The answer is still 1, so the result
  // alone does not tell whether something was released; the slots are checked for that.
  for (int32_t n : {-5, 3}) EXPECT_EQ(Call(9, {I(0), I(n)}), 1);
  EXPECT_EQ(Slots().size(), 3u);
  for (CInstance* slot : Slots()) EXPECT_NE(slot, nullptr);
  EXPECT_EQ(Call(9, {I(4), I(0)}), 0);

  // A model still loading goes with its instance.
  EXPECT_EQ(Call(9, {I(0), I(1)}), 1);
  // The slot is emptied, not erased, so instance 2 keeps its number. The next creation then fills
  // the gap and returns 1, and the list stays at three.
  EXPECT_EQ(Slots()[1], nullptr);
  EXPECT_EQ(Call(9, {I(0), I(1)}), 1);  // the empty slot
  EXPECT_EQ(Call(8, {I(0)}), 1);
  EXPECT_EQ(Slots().size(), 3u);
  EXPECT_EQ(Settle(), "");
}

TEST_F(MurlInstanceCallTest, LoadWithTheHeldNameStartsNoJob) {
  const int32_t n = Make(2, "girl");
  EXPECT_EQ(Settle(), "");
  CInstance& i = Instance(n);
  // Kept to compare after the second load call. It may only be read after Settle, since the worker
  // delivers the model.
  const murlengine::CPolyData* model = i.GetPolyData();
  ASSERT_NE(model, nullptr);
  common::CStringWrapper walk("walk");
  EXPECT_EQ(Call(58, {I(0), I(n), S(walk)}), 1);
  Settle();
  ASSERT_NE(i.GetMotion(), nullptr);

  // A second load would have dropped the motion and made the model again.
  common::CStringWrapper girl("girl");
  EXPECT_EQ(Call(10, {I(0), I(n), S(girl)}), 1);
  EXPECT_FALSE(i.IsLoading());
  EXPECT_EQ(i.GetPolyData(), model);
  EXPECT_NE(i.GetMotion(), nullptr);

  common::CStringWrapper name("");
  EXPECT_EQ(Call(13, {I(0), I(n), S(name)}), 1);
  EXPECT_STREQ(name.Get(), "girl");
  // Row 12 answers for the name it is given, not for the model held: "girl" has a loose file and
  // gives 1, "boy" has none and gives 0, while the instance holds "girl" both times.
  EXPECT_EQ(Call(12, {I(0), I(n), S(girl)}), 1);
  common::CStringWrapper missing("boy");
  EXPECT_EQ(Call(12, {I(0), I(n), S(missing)}), 0);
  EXPECT_EQ(Call(10, {I(0), I(n), S(missing)}), 1);  // the worker's answer comes later
  EXPECT_EQ(Settle(), "ポリゴンデータ【 boy 】\nの読み込みに失敗しました");
}

TEST_F(MurlInstanceCallTest, ANewTypeUnloadsTheHeldOneKeeps) {
  const int32_t n = Make(1, "girl");
  Settle();
  CInstance& i = Instance(n);
  ASSERT_NE(i.GetPolyData(), nullptr);
  // Turns the switch away from the 1 it has after an unload, so that row 51 can show which of the
  // two type calls below resets the instance.
  EXPECT_EQ(Call(46, {I(0), I(n), I(0)}), 1);

  // Type 1 is already held, so model, name and the cleared switch all survive.
  EXPECT_EQ(Call(14, {I(0), I(n), I(1)}), 1);
  EXPECT_NE(i.GetPolyData(), nullptr);
  EXPECT_EQ(i.m_name, "girl");
  EXPECT_EQ(Call(51, {I(0), I(n)}), 0);

  // A different type drops the model and the name and puts the switch back to 1.
  EXPECT_EQ(Call(14, {I(0), I(n), I(3)}), 1);
  EXPECT_EQ(i.m_type, 3);
  EXPECT_EQ(i.GetPolyData(), nullptr);
  EXPECT_EQ(i.m_name, "");
  EXPECT_EQ(Call(51, {I(0), I(n)}), 1);
}

// Each setter and its getter: values come back unchanged, however far outside a usual range.
TEST_F(MurlInstanceCallTest, StoredValuesComeBackUnchanged) {
  const int32_t n = Make(0);
  // Exact comparison is right here: the same float bits travel through the argument cell and back,
  // with no arithmetic on the way. Rows with one value use only -725.5.
  const float values[3] = {-725.5f, 1e30f, 2.25f};
  struct Case {
    int32_t set, get;
    int count;
  };
  const Case cases[] = {{15, 16, 3}, {18, 21, 1}, {19, 22, 1}, {20, 23, 1},
                        {34, 35, 3}, {36, 37, 3}, {40, 41, 1}, {42, 43, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    std::vector<intptr_t> set = {I(0), I(n)};
    for (int k = 0; k < c.count; ++k) set.push_back(F(values[k]));
    EXPECT_EQ(Call(c.set, set), 1);
    float out[3] = {0, 0, 0};
    std::vector<intptr_t> get = {I(0), I(n)};
    for (int k = 0; k < c.count; ++k) get.push_back(Ptr(&out[k]));
    EXPECT_EQ(Call(c.get, get), 1);
    for (int k = 0; k < c.count; ++k) EXPECT_EQ(out[k], values[k]);
  }
  // These getters return the value instead of writing a reference, so they are paired by offset:
  // 27 with 24, 28 with 25, 29 with 26.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(Call(27 + k, {I(0), I(n), F(values[k])}), 1);
    EXPECT_EQ(CallFloat(24 + k, {I(0), I(n)}), values[k]);
  }
  CInstance& i = Instance(n);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(Call(18 + k, {I(0), I(n), F(float(11 + k))}), 1);
  EXPECT_EQ(std::make_tuple(i.m_rotation.x, i.m_rotation.y, i.m_rotation.z),
            std::make_tuple(11.0f, 12.0f, 13.0f));  // about Y, X, Z
  // The setters above pass three floats, so the fourth element keeps its start value: 1 in the
  // factor and 0 in the addend, the values that change nothing.
  EXPECT_EQ(i.m_colourMul[3], 1.0f);
  EXPECT_EQ(i.m_colourAdd[3], 0.0f);
  EXPECT_EQ(Call(38, {I(0), I(n), F(3), F(4), F(5)}), 1);
  EXPECT_EQ(i.m_colourThird, (std::array<float, 4>{3, 4, 5, 1}));
  EXPECT_EQ(Call(17, {I(0), I(n), F(6), F(7), F(8)}), 1);
  EXPECT_EQ(i.m_auxVector.z, 8.0f);
  EXPECT_EQ(Call(39, {I(0), I(n), F(-9)}), 1);
  EXPECT_EQ(i.m_auxValue, -9.0f);

  // The switches: any non-zero cell sets, 0 clears.
  struct Switch {
    int32_t set, get;
  };
  for (const Switch& s : {Switch{46, 51}, Switch{47, 52}, Switch{49, 54}, Switch{50, 55},
                          Switch{72, 73}, Switch{75, 74}}) {
    SCOPED_TRACE(s.set);
    EXPECT_EQ(Call(s.set, {I(0), I(n), I(7)}), 1);
    EXPECT_EQ(Call(s.get, {I(0), I(n)}), 1);
    EXPECT_EQ(Call(s.set, {I(0), I(n), I(0)}), 1);
    EXPECT_EQ(Call(s.get, {I(0), I(n)}), 0);
  }
  EXPECT_EQ(Call(71, {I(0), I(n), F(-0.5f)}), 1);
  EXPECT_EQ(i.m_blendRate, -0.5f);
  // 30 is the value before any script sets one; the failure answer of the same row is 0, so the
  // two can be told apart.
  EXPECT_EQ(CallFloat(101, {I(0), I(n)}), 30.0f);
  EXPECT_EQ(Call(102, {I(0), I(n), F(60)}), 1);
  EXPECT_EQ(CallFloat(101, {I(0), I(n)}), 60.0f);
}

// Indices are checked against the lists the instance holds, which a loaded state may have made
// shorter than usual.
TEST_F(MurlInstanceCallTest, IndicesStayInsideTheHeldLists) {
  const int32_t n = Make(3);
  CInstance& i = Instance(n);
  // Fills the four corners with x equal to the index, so corner 3 reading 3.0 shows that the value
  // went to the right element.
  for (int32_t k = 0; k < 4; ++k)
    EXPECT_EQ(Call(32, {I(0), I(n), I(k), F(float(k)), F(1), F(2)}), 1);
  EXPECT_EQ(i.m_corners[3].x, 3.0f);
  EXPECT_EQ(Call(33, {I(0), I(n), I(3), F(0.5f), F(0.25f)}), 1);
  EXPECT_EQ(i.m_texCoords[3], (std::pair<float, float>{0.5f, 0.25f}));
  EXPECT_EQ(Call(56, {I(0), I(n), I(2), I(-7)}), 1);
  int32_t option = 0;
  EXPECT_EQ(Call(57, {I(0), I(n), I(2), Ptr(&option)}), 1);
  EXPECT_EQ(option, -7);
  EXPECT_EQ(Call(99, {I(0), I(n), I(15), I(4)}), 1);
  EXPECT_EQ(Call(100, {I(0), I(n), I(15)}), 4);

  // Copies the lists at the moment of the call, reading the instance through a reference, so a
  // later call sees later changes. Corners are flattened to floats so that the whole tuple
  // compares by value.
  auto held = [&i] {
    std::vector<float> corners;
    for (const murlengine::S3D& c : i.m_corners) corners.insert(corners.end(), {c.x, c.y, c.z});
    return std::make_tuple(corners, i.m_texCoords, i.m_options, i.m_links);
  };
  const auto before = held();
  for (int32_t k : {-1, 4}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Call(32, {I(0), I(n), I(k), F(9), F(9), F(9)}), 0);
    EXPECT_EQ(Call(33, {I(0), I(n), I(k), F(9), F(9)}), 0);
  }
  for (int32_t k : {-1, 3}) {
    EXPECT_EQ(Call(56, {I(0), I(n), I(k), I(9)}), 0);
    EXPECT_EQ(Call(57, {I(0), I(n), I(k), Ptr(&option)}), 0);
  }
  // The link setter answers 1 even for an index outside the list, unlike rows 32, 33 and 56. That
  // nothing was stored shows only in the -1 from row 100 and in the unchanged lists.
  for (int32_t k : {-1, 16}) {
    EXPECT_EQ(Call(99, {I(0), I(n), I(k), I(9)}), 1);
    EXPECT_EQ(Call(100, {I(0), I(n), I(k)}), I(-1));
  }
  EXPECT_EQ(held(), before);
  EXPECT_EQ(option, -7);

  // A record with two corners' coordinates and four links.
  omrtest::InstanceRecordSpec record;
  record.type = 3;
  record.texCoords = {{0, 0}, {1, 0}};
  record.links = {5, 6, 7, 8};
  const Bytes image = omrtest::MakeInstanceRecord(record);
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(i.LoadState(in));
  ASSERT_EQ(i.m_texCoords.size(), 2u);
  ASSERT_EQ(i.m_links.size(), 4u);
  EXPECT_EQ(Call(33, {I(0), I(n), I(1), F(0.5f), F(0.5f)}), 1);
  // Index 3 was accepted before the state was loaded; with two coordinates held, only 0 and 1 are
  // left.
  EXPECT_EQ(Call(33, {I(0), I(n), I(3), F(9), F(9)}), 0);
  // Index 10 fits the sixteen links of a new instance but not the four loaded ones. The call still
  // answers 1, stores nothing and does not grow the list; index 3 is now the last and reads 8.
  EXPECT_EQ(Call(99, {I(0), I(n), I(10), I(9)}), 1);
  EXPECT_EQ(Call(100, {I(0), I(n), I(10)}), I(-1));
  EXPECT_EQ(Call(100, {I(0), I(n), I(3)}), 8);
  EXPECT_EQ(i.m_texCoords.size(), 2u);
  EXPECT_EQ(i.m_links, (std::vector<int32_t>{5, 6, 7, 8}));
}

TEST_F(MurlInstanceCallTest, LightParametersAreSavedWhereTheScriptSays) {
  const int32_t light = Make(4);
  const int32_t other = Make(0);
  const std::string path = m_base + "\\save\\light.litp";
  common::CStringWrapper target(path.c_str());
  // Saving depends on the type: the type 0 instance is refused and leaves no file, while the type
  // 4 one writes to the same path once the folder exists.
  EXPECT_EQ(Call(11, {I(0), I(other), S(target)}), 0);
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "save" / "light.litp"));
  std::filesystem::create_directories(m_dir.Path() / "save");
  EXPECT_EQ(Call(11, {I(0), I(light), S(target)}), 1);
  EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / "save" / "light.litp"));
  common::CStringWrapper empty("");
  EXPECT_EQ(Call(11, {I(0), I(light), S(empty)}), 0);
}

TEST_F(MurlInstanceCallTest, MotionLoadsNeedANamedInstance) {
  const int32_t bare = Make(2);
  common::CStringWrapper walk("walk");
  EXPECT_EQ(Call(58, {I(0), I(bare), S(walk)}), 0);
  EXPECT_EQ(Settle(),
            "モーション【 walk 】のロードにおいて、オブジェクトがロードされていませんでした");
  EXPECT_EQ(Call(66, {I(0), I(bare), S(walk)}), 0);
  EXPECT_EQ(
      Settle(),
      "ネクストモーション【 walk 】のロードにおいて、オブジェクトがロードされていませんでした");
  // Unlike the two loads above, this query fails silently; a box from it would break the next
  // Settle, which expects no text.
  EXPECT_EQ(Call(59, {I(0), I(bare), S(walk)}), 0);

  const int32_t n = Make(2, "girl");
  CInstance& i = Instance(n);
  // Row 59 looks for the motion's file under the model's name. The fake "walk" in m_setup is no
  // file, so the answer turns to 1 only once the loose file is written.
  EXPECT_EQ(Call(59, {I(0), I(n), S(walk)}), 0);
  WriteLoose(murlengine::CResourceManager::MakeMotionPath("girl", "walk"), {1});
  EXPECT_EQ(Call(59, {I(0), I(n), S(walk)}), 1);

  EXPECT_EQ(Call(58, {I(0), I(n), S(walk)}), 1);
  EXPECT_EQ(Settle(), "");
  EXPECT_NE(i.GetMotion(), nullptr);
  common::CStringWrapper none("");
  // An empty name unloads: the motion and its name are gone as soon as the call returns, checked
  // before any wait for the worker.
  EXPECT_EQ(Call(58, {I(0), I(n), S(none)}), 1);
  EXPECT_EQ(i.GetMotion(), nullptr);
  EXPECT_EQ(i.m_motionName, "");
  EXPECT_EQ(Settle(), "");
}

// A frame set beyond the end: a playing state is pulled to the end and stops at the next
// update, a stopped one stays where it was set.
TEST_F(MurlInstanceCallTest, PlaybackFieldsTakeEffectAtTheNextUpdate) {
  const int32_t n = Make(0);
  // Both passes set frame 40 in a range of 0 to 30. Mode 1 is pulled back to 30 and stops, mode 0
  // stays at 40, and so row 60 reads 0 after either pass.
  for (int32_t mode : {1, 0}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(Call(62, {I(0), I(n), I(mode)}), 1);
    EXPECT_EQ(Call(64, {I(0), I(n), F(0), F(30)}), 1);
    EXPECT_EQ(Call(63, {I(0), I(n), F(40)}), 1);
    Engine().Model().m_instances.Update(16, 1);
    EXPECT_EQ(CallFloat(61, {I(0), I(n)}), mode ? 30.0f : 40.0f);
    EXPECT_EQ(Call(60, {I(0), I(n)}), 0);
  }
  EXPECT_EQ(Call(65, {I(0), I(n), F(5), F(25)}), 1);
  EXPECT_EQ(Instance(n).m_motionState.m_loopEnd, 25.0f);
  // Rows 67 to 70 do for the next motion what 62 to 65 do for the current one. Each value is
  // different, so a call that wrote the wrong field would show.
  EXPECT_EQ(Call(67, {I(0), I(n), I(2)}), 1);
  EXPECT_EQ(Call(68, {I(0), I(n), F(3)}), 1);
  EXPECT_EQ(Call(69, {I(0), I(n), F(1), F(9)}), 1);
  EXPECT_EQ(Call(70, {I(0), I(n), F(2), F(8)}), 1);
  const murlengine::CMotionState& next = Instance(n).m_nextMotionState;
  EXPECT_EQ(next.m_mode, 2);
  EXPECT_EQ(
      std::make_tuple(next.m_frame, next.m_start, next.m_end, next.m_loopStart, next.m_loopEnd),
      std::make_tuple(3.0f, 1.0f, 9.0f, 2.0f, 8.0f));
}

// An effect's load writes its frame range into the current state on the worker: a range the
// script sets meanwhile is written after it, and stays.
TEST_F(MurlInstanceCallTest, PlaybackWaitsForAnEffectLoadThatWritesIt) {
  WriteLoose(murlengine::CResourceManager::MakeEffectPath("fx"), {'x'});
  // The range the faked effect brings, 5 to 50. It differs from the script's 0 to 30, so each
  // field checked at the end tells who wrote it last.
  m_setup.frameRange[0] = 5;
  m_setup.frameRange[1] = 50;
  const int32_t n = Make(8);
  CInstance& i = Instance(n);
  {
    // Holds the worker so the effect load is certain to be pending at the check below; without the
    // gate it might finish first.
    omrtest::WorkerGate gate(murlengine::GetApp()->Worker());
    common::CStringWrapper fx("fx");
    EXPECT_EQ(Call(10, {I(0), I(n), S(fx)}), 1);
    ASSERT_TRUE(i.IsEffectLoading());
    // The gate has to be opened from a second thread, because row 64 blocks this one until the
    // load is done and would otherwise wait for ever. The delay gives the call time to begin
    // waiting. The thread starts after the last ASSERT in this block, so an early return cannot
    // leave it unjoined.
    std::thread opener([&gate] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      gate.Open();
    });
    EXPECT_EQ(Call(64, {I(0), I(n), F(0), F(30)}), 1);
    EXPECT_FALSE(i.IsEffectLoading());
    // The opener uses the gate by reference, so it must have ended before the gate leaves scope.
    opener.join();
  }
  murlengine::GetApp()->Worker().WaitIdle();
  EXPECT_EQ(i.m_motionState.m_start, 0.0f);
  EXPECT_EQ(i.m_motionState.m_end, 30.0f);
  EXPECT_EQ(i.m_motionState.m_loopEnd, 50.0f);  // the effect's, untouched by the call
  EXPECT_EQ(Settle(), "");
}

TEST_F(MurlInstanceCallTest, SwapTwiceGivesBackTheStatesAndData) {
  const int32_t n = Make(2, "girl");
  CInstance& i = Instance(n);
  common::CStringWrapper walk("walk"), run("run");
  // No Settle between the steps: the model and both motions may still be loading when the frames
  // are set and the swap is called.
  ASSERT_EQ(Call(58, {I(0), I(n), S(walk)}), 1);
  ASSERT_EQ(Call(66, {I(0), I(n), S(run)}), 1);
  Call(63, {I(0), I(n), F(4)});
  Call(68, {I(0), I(n), F(7)});
  // The swap itself waits for both loads.
  EXPECT_EQ(Call(76, {I(0), I(n)}), 1);
  // After one swap "walk" is the next motion and "run" the current one, and the frames 4 and 7
  // have changed places with them. The pointers are kept to prove that the second swap moves the
  // same objects back and loads nothing again.
  murlengine::CMotion* walkData = i.GetNextMotion();
  murlengine::CMotion* runData = i.GetMotion();
  ASSERT_NE(walkData, nullptr);
  ASSERT_NE(runData, nullptr);
  EXPECT_EQ(CallFloat(61, {I(0), I(n)}), 7.0f);
  EXPECT_EQ(i.m_motionName, "walk");  // the names stay

  EXPECT_EQ(Call(76, {I(0), I(n)}), 1);
  EXPECT_EQ(i.GetMotion(), walkData);
  EXPECT_EQ(i.GetNextMotion(), runData);
  EXPECT_EQ(CallFloat(61, {I(0), I(n)}), 4.0f);
  EXPECT_EQ(i.m_nextMotionState.m_frame, 7.0f);
  EXPECT_EQ(Settle(), "");
}

TEST_F(MurlInstanceCallTest, ClearNextMotionWaitsForItsLoad) {
  const int32_t n = Make(2, "girl");
  Settle();
  CInstance& i = Instance(n);
  // Makes the load slow enough to be still running when row 77 is called, which is the case under
  // test.
  m_setup.motionDelayMs = 100;
  common::CStringWrapper run("run");
  ASSERT_EQ(Call(66, {I(0), I(n), S(run)}), 1);
  // Gives the next state a frame and a mode other than 0, so that the zeros below prove a reset.
  Call(68, {I(0), I(n), F(7)});
  Call(67, {I(0), I(n), I(2)});
  EXPECT_EQ(Call(77, {I(0), I(n)}), 1);
  {
    // The job ran to its end before the call returned.
    std::lock_guard<std::mutex> lock(m_setup.mutex);
    EXPECT_EQ(m_setup.motionCalls, (std::vector<std::string>{"girl/run"}));
  }
  EXPECT_FALSE(i.IsNextMotionLoading());
  EXPECT_EQ(i.GetNextMotion(), nullptr);
  EXPECT_EQ(i.m_nextMotionState.m_frame, 0.0f);
  EXPECT_EQ(i.m_nextMotionState.m_mode, 0);
  // Clearing drops the data and resets the state but leaves the name, whereas loading an empty
  // name through row 58 clears the name as well.
  EXPECT_EQ(i.m_nextMotionName, "run");
  EXPECT_EQ(Settle(), "");
}

TEST_F(MurlInstanceCallTest, MaterialAndBoneCountsOfTheModel) {
  const int32_t bare = Make(1);
  const int32_t lines = Make(9, "girl");  // a name, but no model data
  for (int32_t n : {bare, lines}) {
    EXPECT_EQ(Call(78, {I(0), I(n)}), 0);
    EXPECT_EQ(Call(103, {I(0), I(n)}), 0);
  }
  const int32_t n = Make(1, "girl");
  // The counts come from the model data, which the worker delivers, so they are read only after it
  // is idle.
  Settle();
  EXPECT_EQ(Call(78, {I(0), I(n)}), 2);
  EXPECT_EQ(Call(103, {I(0), I(n)}), 1);
  const char* names[] = {"mat", "skin"};
  for (int32_t k = 0; k < 2; ++k) {
    common::CStringWrapper out("");
    EXPECT_EQ(Call(79, {I(0), I(n), I(k), S(out)}), 1);
    EXPECT_STREQ(out.Get(), names[k]);
  }
  // The numbers on either side of the valid 0 and 1; a refused call must leave the caller's string
  // as it was.
  for (int32_t k : {-1, 2}) {
    common::CStringWrapper out("kept");
    EXPECT_EQ(Call(79, {I(0), I(n), I(k), S(out)}), 0);
    EXPECT_STREQ(out.Get(), "kept");
  }
}

}  // namespace
