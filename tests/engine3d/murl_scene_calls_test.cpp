// MurlEngine 169-298 and 314 called through the table onto a library object: every row's types
// and failure answer, the camera angles and axes, split lists, stored settings, switches,
// viewport and projection, the colour histogram, background pictures and scene vectors, and the
// picks, floor heights, moves and paths of the walkable floor.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine3d/core/object_makers.h"
#include "engine3d/core/quarl_model.h"
#include "engine3d/library/murl_table.h"
#include "engine3d/model/collision/detection_2d.h"
#include "iface/library_slots.h"
#include "platform/string_wrapper.h"
#include "support/engine3d/floor_fakes.h"
#include "support/engine3d/math_expect.h"
#include "support/engine3d/murl_call_fixture.h"
#include "support/parts/int_array.h"

namespace {

using murlengine::CQuarlModel;

// One letter a type (murl_call_fixture.h); the result, a colon, then the parameters.
const std::map<int32_t, std::string>& Signatures() {
  // The map is built once, on the first call, and later calls share it. Both the row-type test and
  // the failure test walk it, so a row added here is at once checked for its types and for its
  // answer to a bad plug-in.
  static const std::map<int32_t, std::string> s = [] {
    std::map<int32_t, std::string> m = {
        {169, "b:ifff"},    {170, "b:if"},    {171, "b:if"},          {172, "b:i"},
        {173, "b:iFFF"},    {174, "b:iF"},    {175, "b:iF"},          {176, "b:iF"},
        {177, "b:iFFF"},    {178, "b:iFFF"},  {179, "b:iFFF"},        {180, "b:ib"},
        {181, "b:if"},      {182, "b:if"},    {183, "b:if"},          {184, "b:iB"},
        {185, "b:iF"},      {186, "b:iF"},    {187, "b:iF"},          {188, "b:ifff"},
        {189, "b:iFFF"},    {190, "b:if"},    {191, "f:i"},           {192, "f:ii"},
        {193, "f:ii"},      {194, "i:i"},     {195, "f:ii"},          {196, "b:ii"},
        {197, "b:ifff"},    {198, "b:ifff"},  {199, "b:iffffff"},     {200, "b:iif"},
        {201, "b:if"},      {202, "b:if"},    {203, "b:iif"},         {204, "b:ii"},
        {205, "b:iif"},     {206, "b:ii"},    {207, "b:if"},          {208, "b:if"},
        {209, "b:ifff"},    {210, "i:i"},     {211, "f:i"},           {212, "f:i"},
        {213, "v:iFFF"},    {214, "b:if"},    {215, "f:i"},           {216, "b:if"},
        {217, "f:i"},       {218, "b:if"},    {219, "f:i"},           {220, "b:ifff"},
        {221, "b:iFFF"},    {224, "b:iiiii"}, {225, "b:ifffff"},      {230, "b:iii"},
        {231, "i:ii"},      {232, "b:ii"},    {242, "i:i"},           {252, "b:iii"},
        {253, "i:ii"},      {254, "i:i"},     {255, "i:i"},           {256, "b:ii"},
        {257, "b:ii"},      {262, "i:i"},     {263, "b:ii"},          {264, "i:i"},
        {265, "b:ii"},      {272, "b:iis"},   {273, "i:ii"},          {274, "f:ii"},
        {275, "f:ii"},      {276, "f:ii"},    {277, "f:ii"},          {278, "f:ii"},
        {279, "b:ii"},      {280, "b:iis"},   {281, "b:iii"},         {282, "b:iif"},
        {283, "b:iiff"},    {284, "b:iif"},   {285, "b:iif"},         {286, "b:iib"},
        {287, "f:ii"},      {288, "b:iif"},   {289, "f:ii"},          {290, "b:iif"},
        {291, "b:iiiiFFF"}, {292, "b:iffF"},  {293, "b:ifffffffFFF"}, {294, "b:iiiFFF"},
        {295, "b:iffffff"}, {296, "b:iAAA"},  {297, "b:iAAA"},        {298, "b:ifffII"},
        {314, "b:iN"},
    };
    // Each setter here has its getter ten rows higher, so 233 gives 243 and 241 gives 251. 240 is
    // left out of the list, which means neither 240 nor 250 gets an entry.
    for (int32_t n : {233, 234, 235, 236, 237, 238, 239, 241}) {
      m[n] = "b:ii";
      m[n + 10] = "i:i";
    }
    return m;
  }();
  return s;
}

TEST(MurlSceneTableTest, RowsHaveTheTablesTypes) {
  const hll::LibraryTable& table = murlengine::MurlEngineLibrary();
  for (const auto& [n, s] : Signatures()) {
    SCOPED_TRACE(n);
    const hll::Function* entry = table.At(n);
    // An assertion that ends the test is needed here, because the entry is dereferenced on the
    // next line.
    ASSERT_NE(entry, nullptr);
    omrtest::ExpectMurlRowTypes(*entry, s);
  }
  // These getter names carry the number of the setter they read back, not their own row: 243 is
  // named after 233, 251 after 241 and 255 after 257. The last pairing breaks the step of ten, so
  // it is pinned here.
  EXPECT_STREQ(table.At(213)->name, "GetSceneColour");
  EXPECT_STREQ(table.At(243)->name, "GetSceneSetting233");
  EXPECT_STREQ(table.At(251)->name, "GetSceneSetting241");
  EXPECT_STREQ(table.At(255)->name, "GetSceneSetting257");
  EXPECT_STREQ(table.At(314)->name, "GetColourHistogram");
}

// A float array that refuses to set the element at refuseAt.
class FloatArray : public IVMArray {
 public:
  int GetElementType() override { return 11; }
  const char* GetStructName() override { return nullptr; }
  int GetNumof() override { return int(values.size()); }
  // The rank follows the allocated flag and not the contents. A test that fills values directly,
  // without Alloc, still sees rank -1.
  int GetRank() override { return allocated ? 1 : -1; }
  int* GetIntPointer(int) override { return nullptr; }
  // The pointer goes straight into the vector, so a later Alloc or Free makes it invalid. An index
  // outside the elements gives null.
  float* GetFloatPointer(int i) override { return In(i) ? &values[size_t(i)] : nullptr; }
  IString* GetString(int) override { return nullptr; }
  IVMStruct* GetStruct(int) override { return nullptr; }
  IVMArray* GetSubArray(int) override { return nullptr; }
  bool SetInt(int, int) override { return false; }
  // The range check comes first, so the default refuseAt of -1 can match no index that gets past
  // it. With refuseAt at 1, index 0 is stored and index 1 is refused with its old value kept.
  bool SetFloat(int i, float v) override {
    if (!In(i) || i == refuseAt) return false;
    values[size_t(i)] = v;
    return true;
  }
  bool SetString(int, const char*) override { return false; }
  // One dimension of zero or more elements is accepted. The old contents are replaced by zeros, so
  // after a copy that stops early the elements it did not reach read 0; the path test counts on
  // that.
  bool Alloc(const int* sizes, int count) override {
    if (count != 1 || sizes[0] < 0) return false;
    values.assign(size_t(sizes[0]), 0.0f);
    allocated = true;
    return true;
  }
  bool Realloc(const int*, int) override { return false; }
  // Each call is counted, even on an array that is already empty, so a test can tell a real Free
  // from an Alloc of size zero.
  bool Free() override {
    values.clear();
    allocated = false;
    ++frees;
    return true;
  }

  std::vector<float> values;
  bool allocated = false;
  int refuseAt = -1;
  int frees = 0;

 private:
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // number.
  bool In(int i) const { return i >= 0 && size_t(i) < values.size(); }
};

// A floor detection whose last paths are given by the test.
class PathDetection : public omrtest::FakeFloorDetection {
 public:
  std::vector<math::Vector3> GetPath() override { return path; }
  std::vector<math::Vector3> GetSmoothedPath() override { return smoothed; }
  std::vector<math::Vector3> path, smoothed;
};

// Fixture for calls through the library table with a floor detection the test can reach. It swaps
// the global detection maker for one that remembers the object it made, runs the base set-up, and
// puts the default makers back at the end. CallBool and CallInt turn a raw result cell into a
// checked value, and Read3 does the same for getters that answer through three references.
class MurlSceneCallTest : public omrtest::MurlCallTest {
 protected:
  void SetUp() override {
    // The maker has to be in place before the base set-up runs: the floor test expects m_detection
    // to be filled before it has made a single call through the table.
    murlengine::GetObjectMakers().m_detection = [this] {
      // The caller receives the object, and the fixture keeps a plain pointer that it does not
      // delete. If the maker ran again, m_detection would point to the newer object.
      m_detection = new PathDetection;
      return m_detection;
    };
    MurlCallTest::SetUp();
  }
  void TearDown() override {
    MurlCallTest::TearDown();
    // The maker captures this fixture and sits in a global, so it must be replaced before the
    // fixture goes away. That happens after the base tear-down, while the captured pointer is
    // still good.
    murlengine::GetObjectMakers().SetDefaults();
  }

  CQuarlModel& Model() { return Engine().Model(); }
  bool CallBool(int32_t number, std::vector<intptr_t> arguments) {
    const intptr_t cell = Call(number, std::move(arguments));
    // The whole cell is compared, so a row that returned some other nonzero value for true, or
    // left stray upper bits, fails here instead of passing as true.
    EXPECT_TRUE(cell == 0 || cell == 1) << number << ": " << cell;
    return cell == 1;
  }
  int32_t CallInt(int32_t number, std::vector<intptr_t> arguments) {
    const intptr_t cell = Call(number, std::move(arguments));
    return hll::Int(&cell, 0);
  }
  // Reads three floats through the references of a getter of the plug-in.
  math::Vector3 Read3(int32_t number) {
    // The start value -7 shows up in the result if a getter answers true without writing a
    // reference.
    math::Vector3 v{-7, -7, -7};
    EXPECT_TRUE(CallBool(number, {I(0), Ptr(&v.x), Ptr(&v.y), Ptr(&v.z)})) << number;
    return v;
  }

  PathDetection* m_detection = nullptr;
};

/* ===== failure answers ===== */

// A bad plug-in: bool rows answer false, int rows 0 or -1, float rows 0.0, 213 leaves the cell;
// no reference, string or array is written.
TEST_F(MurlSceneCallTest, ABadPluginGetsEachRowsFailureAnswerAndNothingWritten) {
  // The int rows whose failure answer is -1; an int row not named here must answer 0.
  const std::map<int32_t, int32_t> minusOne = {{242, -1}, {243, -1}, {255, -1}, {273, -1}};
  for (const auto& [n, signature] : Signatures()) {
    SCOPED_TRACE(n);
    // The tests use plug-in 0 as the good one, so these numbers try one below it, the next one up
    // and one far beyond.
    for (int32_t plugin : {-1, 1, 99}) {
      float floats[32];
      int32_t ints[32];
      common::CStringWrapper text("kept");
      omrtest::IntArray intArray({5});
      FloatArray floatArrays[3];
      for (FloatArray& a : floatArrays) a.values = {5.0f};
      std::vector<intptr_t> args{I(plugin)};
      size_t arrays = 0;
      // Characters 0 and 1 are the result letter and the colon, and 2 is the plug-in number
      // already in args, so the other parameters start at 3. The longest signature, row 293, has
      // 13 characters, so index 12 is the highest used in the 32 slots.
      for (size_t i = 3; i < signature.size(); ++i) {
        floats[i] = 42.0f;
        ints[i] = 42;
        switch (signature[i]) {
          case 'F':
            args.push_back(Ptr(&floats[i]));
            break;
          case 'I':
          case 'B':
            args.push_back(Ptr(&ints[i]));
            break;
          case 's':
            args.push_back(S(text));
            break;
          case 'N':
            args.push_back(Ptr(static_cast<IVMArray*>(&intArray)));
            break;
          case 'A':
            // The counter hands out the arrays in order, so the three A parameters of rows 296 and
            // 297 each get a different one.
            args.push_back(Ptr(static_cast<IVMArray*>(&floatArrays[arrays++ % 3])));
            break;
          default:
            // A zero cell serves plain ints, bools and floats alike, because 0.0f has an all-zero
            // bit pattern.
            args.push_back(I(0));
        }
      }
      const intptr_t cell = Call(n, args);
      if (signature[0] == 'v') {
        // A row without a result must not touch the cell, so the sentinel placed there before the
        // call survives.
        EXPECT_EQ(cell, kSentinel);
      } else if (signature[0] == 'f') {
        // The raw cell is compared, not a float, so the answer must be positive zero with nothing
        // in the upper bits; a negative zero would fail.
        EXPECT_EQ(cell, 0);
      } else if (signature[0] == 'i') {
        EXPECT_EQ(cell, hll::FromInt(minusOne.count(n) ? -1 : 0));
      } else {
        EXPECT_EQ(cell, 0);
      }
      for (size_t i = 3; i < signature.size(); ++i) {
        if (signature[i] == 'F') {
          EXPECT_EQ(floats[i], 42.0f);
        }
        if (signature[i] == 'I' || signature[i] == 'B') {
          EXPECT_EQ(ints[i], 42);
        }
      }
      EXPECT_EQ(text.Text(), "kept");
      EXPECT_EQ(intArray.m_values, std::vector<int>{5});
      for (FloatArray& a : floatArrays) EXPECT_EQ(a.values, std::vector<float>{5.0f});
    }
  }
}

/* ===== camera ===== */

TEST_F(MurlSceneCallTest, AnglesWrapIntoZeroTo360AndNonFiniteAnglesBecomeZero) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float in, stored;
  } cases[] = {{-30, 330},         {720, 0}, {359.5f, 359.5f}, {-720, 0}, {1e30f, -1},
               {std::nanf(""), 0}, {inf, 0}, {-inf, 0},        {90, 90}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    // Rows 170 and 171 set the two angles, and their getters lie four rows on, at 174 and 175. As
    // an example, -30 gains one turn and reads 330, while 720 loses two and reads 0.
    for (int32_t set : {170, 171}) {
      ASSERT_TRUE(CallBool(set, {I(0), F(c.in)}));
      float read = -1;
      ASSERT_TRUE(CallBool(set + 4, {I(0), Ptr(&read)}));
      // For this input just the range is checked. The -1 in the table is a filler that is not
      // compared with anything.
      if (c.in == 1e30f) {
        // Huge angles end in the range (the remainder, not endless steps of 360).
        EXPECT_TRUE(read >= 0.0f && read < 360.0f) << read;
      } else {
        EXPECT_EQ(read, c.stored);
      }
    }
  }
  // The third angle is still 0 after the loop has written the other two many times, so neither
  // setter spills into it.
  float roll = -1;
  EXPECT_TRUE(CallBool(176, {I(0), Ptr(&roll)}));
  EXPECT_EQ(roll, 0.0f);
}

TEST_F(MurlSceneCallTest, CameraPositionAndTheRowsOfItsRotation) {
  EXPECT_TRUE(CallBool(169, {I(0), F(1.5f), F(-2), F(3)}));
  omrtest::ExpectNear(Read3(173), {1.5f, -2, 3}, 0);
  ASSERT_TRUE(CallBool(170, {I(0), F(90)}));
  // With a yaw of 90 the sine is 1 and the cosine 0, so the first row (cos, 0, sin) becomes (0, 0,
  // 1) and the third (-sin, 0, cos) becomes (-1, 0, 0). The tolerance covers the float cosine of
  // 90 degrees, which is not exactly 0.
  omrtest::ExpectNear(Read3(177), {0, 0, 1}, 1e-6f);
  omrtest::ExpectNear(Read3(178), {0, 1, 0}, 1e-6f);
  omrtest::ExpectNear(Read3(179), {-1, 0, 0}, 1e-6f);
  // With a pitch too the order shows: first the pitch's rotation, then the yaw's.
  ASSERT_TRUE(CallBool(171, {I(0), F(90)}));
  // A pitch of 90 alone has the rows (1, 0, 0), (0, 0, -1) and (0, 1, 0). Multiplied by the yaw,
  // the second row becomes minus the yaw's third row, (1, 0, 0). In the opposite order the first
  // row would come out as (0, 1, 0), so these values fix the order.
  omrtest::ExpectNear(Read3(177), {0, 0, 1}, 1e-6f);
  omrtest::ExpectNear(Read3(178), {1, 0, 0}, 1e-6f);
  omrtest::ExpectNear(Read3(179), {0, 1, 0}, 1e-6f);
  EXPECT_TRUE(CallBool(172, {I(0)}));
  EXPECT_FALSE(CallBool(172, {I(1)}));
}

/* ===== shadow splits ===== */

TEST_F(MurlSceneCallTest, SplitListsClampOrRefuseIndicesOutsideThemAsEachRowSays) {
  // The split positions: 0, 0.965, 0.975, 1 after a reset.
  EXPECT_EQ(CallFloat(195, {I(0), I(-1)}), 0.0f);
  // Reading clamps: -1 gives the first position and 9 the last. Writing through 205 refuses the
  // same kind of index instead.
  EXPECT_EQ(CallFloat(195, {I(0), I(9)}), 1.0f);
  EXPECT_EQ(CallFloat(195, {I(0), I(1)}), 0.965f);
  EXPECT_FALSE(CallBool(205, {I(0), I(4), F(0.5f)}));
  EXPECT_FALSE(CallBool(205, {I(0), I(-1), F(0.5f)}));
  // The last position goes to 0.9, below the 0.975 before it, and is stored as given: the setter
  // does not keep the list in rising order.
  EXPECT_TRUE(CallBool(205, {I(0), I(3), F(0.9f)}));
  EXPECT_EQ(Model().m_splitPositions, (std::vector<float>{0, 0.965f, 0.975f, 0.9f}));

  // Split values A and B: outside, nothing changes and the answer is still true.
  for (int32_t set : {200, 203}) {
    SCOPED_TRACE(set);
    const int32_t get = set == 200 ? 192 : 193;
    // A true answer does not prove that something was stored here. The comparison of the full list
    // below shows that indices 9 and -1 left it alone.
    EXPECT_TRUE(CallBool(set, {I(0), I(9), F(7)}));
    EXPECT_TRUE(CallBool(set, {I(0), I(-1), F(7)}));
    EXPECT_TRUE(CallBool(set, {I(0), I(2), F(0.25f)}));
    const std::vector<float>& list = set == 200 ? Model().m_splitValuesA : Model().m_splitValuesB;
    EXPECT_EQ(list, (std::vector<float>{0, 0, 0.25f, 0}));
    EXPECT_EQ(CallFloat(get, {I(0), I(2)}), 0.25f);
    EXPECT_EQ(CallFloat(get, {I(0), I(4)}), 0.0f);
    EXPECT_EQ(CallFloat(get, {I(0), I(-1)}), 0.0f);
  }
  // Any split count is kept.
  EXPECT_TRUE(CallBool(204, {I(0), I(100)}));
  // The count is not tied to the list of four positions, so 100 comes back unchanged.
  EXPECT_EQ(CallInt(194, {I(0)}), 100);
}

/* ===== stored settings ===== */

// Every setter lands in its own field: all are set to distinct values first, then read back.
TEST_F(MurlSceneCallTest, EachSettingIsStoredInItsOwnFieldAndReadBack) {
  const struct {
    int32_t set, get;
  } ints[] = {{232, 242}, {233, 243}, {234, 244}, {235, 245}, {236, 246},
              {237, 247}, {238, 248}, {239, 249}, {241, 251}, {206, 210},
              {256, 254}, {257, 255}, {263, 262}, {265, 264}, {204, 194}};
  const struct {
    int32_t set, get;
  } floats[] = {{190, 191}, {207, 211}, {208, 212}, {214, 215}, {216, 217}, {218, 219}};
  // The counter gives each setting its own number: the 15 ints take 11 to 25, the 6 floats 26.5 to
  // 31.5, and row 196 gets 32. Two setters sharing a field would make the earlier one read back
  // wrongly.
  int32_t value = 11;
  for (const auto& c : ints) ASSERT_TRUE(CallBool(c.set, {I(0), I(value++)})) << c.set;
  for (const auto& c : floats) ASSERT_TRUE(CallBool(c.set, {I(0), F(float(value++) + 0.5f)}));
  EXPECT_TRUE(CallBool(196, {I(0), I(value)}));
  // The read pass restarts the counter and walks both tables in the same order, so it ends at 32
  // again, the value given to row 196. Reordering one pass without the other breaks the match.
  value = 11;
  for (const auto& c : ints) EXPECT_EQ(CallInt(c.get, {I(0)}), value++) << c.get;
  for (const auto& c : floats) EXPECT_EQ(CallFloat(c.get, {I(0)}), float(value++) + 0.5f) << c.get;
  EXPECT_EQ(Model().m_value196, value);
  // Reading the members directly catches a setter and getter that agree on the wrong field. Row
  // 239 is eighth in the list and got 18; row 256 is eleventh and got 21.
  EXPECT_EQ(Model().m_ssaoSwitch, 18);
  EXPECT_EQ(Model().m_textureReduction, 21);

  EXPECT_TRUE(CallBool(201, {I(0), F(4.5f)}));
  EXPECT_TRUE(CallBool(202, {I(0), F(0.01f)}));
  EXPECT_EQ(Model().m_value201, 4.5f);
  EXPECT_EQ(Model().m_shadowValue202, 0.01f);
}

TEST_F(MurlSceneCallTest, VectorsAndColoursAreStoredWithTheirFixedFourthComponents) {
  EXPECT_TRUE(CallBool(188, {I(0), F(1), F(2), F(3)}));
  omrtest::ExpectNear(Read3(189), {1, 2, 3}, 0);
  // Rows 188 and 198 write the same vector, so the getter 189 now shows the second triple.
  EXPECT_TRUE(CallBool(198, {I(0), F(-1), F(-2), F(-3)}));
  omrtest::ExpectNear(Read3(189), {-1, -2, -3}, 0);
  EXPECT_TRUE(CallBool(197, {I(0), F(4), F(5), F(6)}));
  EXPECT_EQ(Model().m_vector197, (std::array<float, 3>{4, 5, 6}));
  EXPECT_TRUE(CallBool(199, {I(0), F(1), F(2), F(3), F(4), F(5), F(6)}));
  EXPECT_EQ(Model().m_vectorPair199, (std::array<float, 6>{1, 2, 3, 4, 5, 6}));

  // The fourth component is first moved off its expected value, so the 1.0 below must come from
  // the call. The same is done for row 220, whose fourth component becomes 0.
  Model().m_colour209[3] = 0.5f;
  EXPECT_TRUE(CallBool(209, {I(0), F(0.1f), F(0.2f), F(0.3f)}));
  EXPECT_EQ(Model().m_colour209, (std::array<float, 4>{0.1f, 0.2f, 0.3f, 1.0f}));
  math::Vector3 c{-7, -7, -7};
  // Row 213 has no result, so the sentinel stays in the cell even though the call succeeds;
  // success shows in the three references.
  EXPECT_EQ(Call(213, {I(0), Ptr(&c.x), Ptr(&c.y), Ptr(&c.z)}), kSentinel);
  omrtest::ExpectNear(c, {0.1f, 0.2f, 0.3f}, 0);
  Model().m_value220[3] = 0.5f;
  EXPECT_TRUE(CallBool(220, {I(0), F(0.4f), F(0.5f), F(0.6f)}));
  EXPECT_EQ(Model().m_value220, (std::array<float, 4>{0.4f, 0.5f, 0.6f, 0.0f}));
  omrtest::ExpectNear(Read3(221), {0.4f, 0.5f, 0.6f}, 0);

  int32_t on = 7;
  // Any nonzero argument counts as on, and the getter writes exactly 1: 5 goes in and 1 comes out
  // over the old 7.
  EXPECT_TRUE(CallBool(180, {I(0), I(5)}));
  EXPECT_TRUE(CallBool(184, {I(0), Ptr(&on)}));
  EXPECT_EQ(on, 1);
  // All three are written before the first is read, so a setter that hit a neighbour's field would
  // be seen. Setter 181 + k pairs with getter 185 + k.
  for (int32_t k = 0; k < 3; ++k) EXPECT_TRUE(CallBool(181 + k, {I(0), F(float(k) + 0.5f)}));
  for (int32_t k = 0; k < 3; ++k) {
    float v = -1;
    EXPECT_TRUE(CallBool(185 + k, {I(0), Ptr(&v)}));
    EXPECT_EQ(v, float(k) + 0.5f);
  }
}

TEST_F(MurlSceneCallTest, FeatureSwitchesTakeKeysZeroToTwoAndDebugSwitchesZeroToFive) {
  // A copy of the whole map also reveals a refused key that was added as a new entry, which
  // reading single switches would not.
  const std::map<int32_t, int32_t> before = Model().m_featureSwitches;
  EXPECT_FALSE(CallBool(230, {I(0), I(3), I(9)}));
  EXPECT_FALSE(CallBool(230, {I(0), I(-1), I(9)}));
  EXPECT_EQ(Model().m_featureSwitches, before);
  EXPECT_EQ(CallInt(231, {I(0), I(3)}), 0);
  EXPECT_TRUE(CallBool(230, {I(0), I(2), I(9)}));
  EXPECT_EQ(CallInt(231, {I(0), I(2)}), 9);
  // Key 1 keeps its value of 1 while key 2 is changed to 9.
  EXPECT_EQ(CallInt(231, {I(0), I(1)}), 1);

  EXPECT_FALSE(CallBool(252, {I(0), I(6), I(3)}));
  EXPECT_FALSE(CallBool(252, {I(0), I(-1), I(3)}));
  EXPECT_TRUE(CallBool(252, {I(0), I(5), I(4)}));
  EXPECT_EQ(CallInt(253, {I(0), I(5)}), 4);
  EXPECT_EQ(CallInt(253, {I(0), I(6)}), 0);
  EXPECT_EQ(Model().m_debugMode.GetSwitches(), (std::vector<int32_t>{0, 0, 0, 0, 0, 4}));
}

TEST_F(MurlSceneCallTest, ViewportIsStoredAndProjectionSizesSaturateIntoInts) {
  EXPECT_TRUE(CallBool(224, {I(0), I(1), I(2), I(640), I(480)}));
  EXPECT_EQ(Model().m_viewport, (std::array<int32_t, 4>{1, 2, 640, 480}));
  const struct {
    float width, height;
    // Sizes are cut toward zero, so 800.9 gives 800 and -3.7 gives -3. NaN becomes 0, and values
    // beyond the int range stop at its ends; a plain cast of those would be undefined behaviour.
    int32_t w, h;
  } cases[] = {
      {800.9f, 600.2f, 800, 600}, {std::nanf(""), 1e20f, 0, INT_MAX}, {-1e20f, -3.7f, INT_MIN, -3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.w);
    EXPECT_TRUE(CallBool(225, {I(0), F(c.width), F(c.height), F(10), F(70), F(45)}));
    const murlengine::CProjection& p = Model().m_projection;
    EXPECT_EQ(p.GetWidth(), c.w);
    EXPECT_EQ(p.GetHeight(), c.h);
    EXPECT_EQ(p.GetNear(), 10.0f);
    EXPECT_EQ(p.GetFar(), 70.0f);
    EXPECT_EQ(p.GetAngle(), 45.0f);
  }
}

/* ===== colour histogram ===== */

TEST_F(MurlSceneCallTest, TheHistogramArrayIsMadeFreshAndFilledOnlyWithAView) {
  omrtest::IntArray histogram({1, 2, 3});
  // Without a view the answer is false, yet the array has already been replaced: the three old
  // values are gone and 256 zeros stand in their place. A caller cannot count on its old contents
  // after a false answer.
  EXPECT_FALSE(CallBool(314, {I(0), Ptr(static_cast<IVMArray*>(&histogram))}));
  EXPECT_EQ(histogram.m_values, std::vector<int>(256, 0));

  ASSERT_TRUE(CallBool(228, {I(0), I(1)}));
  ASSERT_NE(Engine().View(), nullptr);
  m_view.log.histogram = {12, 0, 3};
  // The wrong size and the nines show that the array is made anew. The view supplies three counts,
  // and the other 253 elements stay 0.
  histogram.m_values = {9, 9};
  EXPECT_TRUE(CallBool(314, {I(0), Ptr(static_cast<IVMArray*>(&histogram))}));
  std::vector<int> expected(256, 0);
  expected[0] = 12;
  expected[2] = 3;
  EXPECT_EQ(histogram.m_values, expected);

  // An array that cannot hold ints, and a view that fails.
  FloatArray floats;
  EXPECT_FALSE(CallBool(314, {I(0), Ptr(static_cast<IVMArray*>(&floats))}));
  // The count is still that of the successful call above, so an array that refuses ints is turned
  // away before the view is asked.
  EXPECT_EQ(m_view.log.Count("histogram"), 1);
  m_view.log.histogramResult = false;
  EXPECT_FALSE(CallBool(314, {I(0), Ptr(static_cast<IVMArray*>(&histogram))}));
  EXPECT_FALSE(CallBool(314, {I(0), 0}));
}

/* ===== background pictures and scene vectors ===== */

TEST_F(MurlSceneCallTest, NamingAndNumberingAnEntryClearEachOther) {
  common::CStringWrapper name("sky");
  EXPECT_TRUE(CallBool(281, {I(0), I(3), I(7)}));
  EXPECT_EQ(CallInt(273, {I(0), I(3)}), 7);
  EXPECT_TRUE(CallBool(280, {I(0), I(3), S(name)}));
  // Giving the entry a name resets its number to -1, and giving it a number empties its name, so
  // at most one of the two is in force.
  EXPECT_EQ(CallInt(273, {I(0), I(3)}), -1);
  common::CStringWrapper out("x");
  EXPECT_TRUE(CallBool(272, {I(0), I(3), S(out)}));
  EXPECT_EQ(out.Text(), "sky");
  EXPECT_TRUE(CallBool(281, {I(0), I(3), I(8)}));
  EXPECT_TRUE(CallBool(272, {I(0), I(3), S(out)}));
  EXPECT_EQ(out.Text(), "");
}

TEST_F(MurlSceneCallTest, EntryFieldsAreSetAndReadAndOutsideTheEntriesGiveTheirOwnAnswers) {
  Model().m_backCG.GetEntry(2)->m_position.z = 5.0f;  // as a loaded state may hold it
  // The row takes x and y but writes z as well: the 5 placed there beforehand becomes 0.
  EXPECT_TRUE(CallBool(283, {I(0), I(2), F(10), F(20)}));
  EXPECT_EQ(Model().m_backCG.GetPosition(2).z, 0.0f);
  EXPECT_TRUE(CallBool(282, {I(0), I(2), F(0.5f)}));
  EXPECT_TRUE(CallBool(284, {I(0), I(2), F(2)}));
  EXPECT_TRUE(CallBool(285, {I(0), I(2), F(3)}));
  EXPECT_TRUE(CallBool(286, {I(0), I(2), I(0)}));
  const murlengine::CBackCGEntry& e = *Model().m_backCG.GetEntry(2);
  EXPECT_EQ(e.m_opacity, 0.5f);
  EXPECT_EQ(e.m_size, 2.0f);
  EXPECT_EQ(e.m_offset, 3.0f);
  EXPECT_EQ(CallFloat(274, {I(0), I(2)}), 0.5f);
  EXPECT_EQ(CallFloat(275, {I(0), I(2)}), 10.0f);
  EXPECT_EQ(CallFloat(276, {I(0), I(2)}), 20.0f);
  EXPECT_EQ(CallFloat(277, {I(0), I(2)}), 2.0f);
  EXPECT_EQ(CallFloat(278, {I(0), I(2)}), 3.0f);
  EXPECT_FALSE(CallBool(279, {I(0), I(2)}));
  // Entry 1 was not touched and is still shown, so row 286 changed entry 2 alone.
  EXPECT_TRUE(CallBool(279, {I(0), I(1)}));

  for (int32_t n : {16, -1}) {
    SCOPED_TRACE(n);
    // Outside the entries, opacity, size and offset read 1 and both coordinates read 0, unlike the
    // plain 0.0 these rows give for a bad plug-in.
    EXPECT_EQ(CallFloat(274, {I(0), I(n)}), 1.0f);
    EXPECT_EQ(CallFloat(277, {I(0), I(n)}), 1.0f);
    EXPECT_EQ(CallFloat(278, {I(0), I(n)}), 1.0f);
    EXPECT_EQ(CallFloat(275, {I(0), I(n)}), 0.0f);
    EXPECT_EQ(CallFloat(276, {I(0), I(n)}), 0.0f);
    EXPECT_EQ(CallInt(273, {I(0), I(n)}), -1);
    EXPECT_FALSE(CallBool(279, {I(0), I(n)}));
    common::CStringWrapper out("x");
    // Reading a name outside the entries still answers true and empties the string, whereas the
    // setters below answer false.
    EXPECT_TRUE(CallBool(272, {I(0), I(n), S(out)}));
    EXPECT_EQ(out.Text(), "");
    // The int 1 also goes to the rows that take a float, where its bits would mean a tiny number.
    // That does no harm, since the index is refused.
    for (int32_t set : {281, 282, 284, 285, 286}) EXPECT_FALSE(CallBool(set, {I(0), I(n), I(1)}));
    EXPECT_FALSE(CallBool(283, {I(0), I(n), F(1), F(1)}));
    EXPECT_FALSE(CallBool(280, {I(0), I(n), S(out)}));
  }
}

TEST_F(MurlSceneCallTest, SceneVectorsRefuseOrIgnoreIndicesOutsideThem) {
  EXPECT_TRUE(CallBool(288, {I(0), I(3), F(1.5f)}));
  // The two vectors treat a bad index differently: row 288 answers false, while row 290 further
  // down answers true and stores nothing. Both getters give 0 there.
  EXPECT_FALSE(CallBool(288, {I(0), I(4), F(9)}));
  EXPECT_FALSE(CallBool(288, {I(0), I(-1), F(9)}));
  EXPECT_EQ(Model().m_value288, (std::vector<float>{0, 0, 0, 1.5f}));
  EXPECT_EQ(CallFloat(287, {I(0), I(3)}), 1.5f);
  EXPECT_EQ(CallFloat(287, {I(0), I(4)}), 0.0f);

  EXPECT_TRUE(CallBool(290, {I(0), I(8), F(2.5f)}));
  EXPECT_TRUE(CallBool(290, {I(0), I(9), F(9)}));
  EXPECT_TRUE(CallBool(290, {I(0), I(-1), F(9)}));
  std::vector<float> expected(9, 0.0f);
  expected[8] = 2.5f;
  EXPECT_EQ(Model().m_ssaoValues, expected);
  EXPECT_EQ(CallFloat(289, {I(0), I(8)}), 2.5f);
  EXPECT_EQ(CallFloat(289, {I(0), I(9)}), 0.0f);
}

/* ===== picks, floor and paths ===== */

// The camera 20 in front of the origin, looking along +z, over an 800 × 600 viewport.
TEST_F(MurlSceneCallTest, WorldPointsMapToPixelsAndPointsOutsideLeaveTheReferences) {
  ASSERT_TRUE(CallBool(169, {I(0), F(0), F(0), F(-20)}));
  int32_t x = -1, y = -1;
  EXPECT_TRUE(CallBool(298, {I(0), F(0), F(0), F(0), Ptr(&x), Ptr(&y)}));
  // The origin lies on the view axis, so it lands in the middle of the viewport: 800 / 2 and 600 /
  // 2.
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);
  x = y = -1;
  // z = -40 is 20 behind the camera at -20, so there is no pixel and both references keep -1.
  EXPECT_FALSE(CallBool(298, {I(0), F(0), F(0), F(-40), Ptr(&x), Ptr(&y)}));
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
}

TEST_F(MurlSceneCallTest, WithoutAFloorHeightsAreZeroMovesStayAndPicksMiss) {
  float y = -1;
  EXPECT_TRUE(CallBool(292, {I(0), F(1), F(1), Ptr(&y)}));
  EXPECT_EQ(y, 0.0f);
  math::Vector3 end{-7, -7, -7};
  // With no floor the move succeeds but goes nowhere: the end is the start (1, 2, 3), not the
  // target (5, 5, 5). The pick below differs, since it fails and leaves its references alone.
  EXPECT_TRUE(CallBool(293, {I(0), F(1), F(2), F(3), F(5), F(5), F(5), F(0.5f), Ptr(&end.x),
                             Ptr(&end.y), Ptr(&end.z)}));
  omrtest::ExpectNear(end, {1, 2, 3}, 0);
  math::Vector3 hit{-7, -7, -7};
  EXPECT_FALSE(CallBool(294, {I(0), I(400), I(300), Ptr(&hit.x), Ptr(&hit.y), Ptr(&hit.z)}));
  omrtest::ExpectNear(hit, {-7, -7, -7}, 0);
  EXPECT_FALSE(CallBool(295, {I(0), F(0), F(0), F(0), F(1), F(0), F(1)}));
}

TEST_F(MurlSceneCallTest, FloorQueriesRunOnTheBuiltMap) {
  omrtest::PolyDataPtr floor = omrtest::LoadFloorModel(omrtest::FloorModel(
      {omrtest::FloorObject("collision", omrtest::FloorSquare(-50, -50, 50, 50, 2))}));
  ASSERT_TRUE(floor);
  ASSERT_NE(m_detection, nullptr);
  m_detection->Set(omrtest::FakeFloorDetection::Key(1), floor.get(), {});
  ASSERT_TRUE(m_detection->UpdateInstance(omrtest::FakeFloorDetection::Key(1)));

  float y = -1;
  EXPECT_TRUE(CallBool(292, {I(0), F(1), F(1), Ptr(&y)}));
  EXPECT_EQ(y, 2.0f);
  math::Vector3 end;
  EXPECT_TRUE(CallBool(293, {I(0), F(0), F(0), F(0), F(3), F(0), F(4), F(0.5f), Ptr(&end.x),
                             Ptr(&end.y), Ptr(&end.z)}));
  // x and z reach the target, while y comes from the floor at height 2 and not from the 0 that was
  // passed in.
  omrtest::ExpectNear(end, {3, 2, 4}, 1e-5f);

  // The camera 28 above the floor and 28 before the hit, looking down at 45 degrees.
  ASSERT_TRUE(CallBool(169, {I(0), F(0), F(30), F(-30)}));
  // The angle is stored wrapped, so -45 is kept as 315.
  ASSERT_TRUE(CallBool(171, {I(0), F(-45)}));
  math::Vector3 hit{-7, -7, -7};
  EXPECT_TRUE(CallBool(294, {I(0), I(400), I(300), Ptr(&hit.x), Ptr(&hit.y), Ptr(&hit.z)}));
  // The middle pixel looks along the view axis, which at 45 degrees goes as far forward as down:
  // 30 - 28 = 2 in y and -30 + 28 = -2 in z.
  omrtest::ExpectNear(hit, {0, 2, -2}, 0.05f);
  // A pixel at the viewport's width gives no ray.
  hit = {-7, -7, -7};
  EXPECT_FALSE(CallBool(294, {I(0), I(800), I(300), Ptr(&hit.x), Ptr(&hit.y), Ptr(&hit.z)}));
  omrtest::ExpectNear(hit, {-7, -7, -7}, 0);
}

TEST_F(MurlSceneCallTest, PathsAreCopiedIntoThreeArraysOrFreeThemWhenEmpty) {
  FloatArray xs, ys, zs;
  // Builds a new argument list for each call, in the order x, y, z. The cast to IVMArray comes
  // first so that the cell holds the interface's address.
  auto arrays = [&] {
    return std::vector<intptr_t>{I(0), Ptr(static_cast<IVMArray*>(&xs)),
                                 Ptr(static_cast<IVMArray*>(&ys)),
                                 Ptr(static_cast<IVMArray*>(&zs))};
  };
  for (FloatArray* a : {&xs, &ys, &zs}) a->values = {9, 9};
  EXPECT_TRUE(CallBool(296, arrays()));
  for (FloatArray* a : {&xs, &ys, &zs}) {
    // An empty path is a success: the old nines are dropped and each array is freed exactly once.
    EXPECT_TRUE(a->values.empty());
    EXPECT_EQ(a->frees, 1);
  }

  m_detection->path = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  m_detection->smoothed = {{1, 1, 1}, {2, 2, 2}};
  EXPECT_TRUE(CallBool(296, arrays()));
  EXPECT_EQ(xs.values, (std::vector<float>{1, 4, 7}));
  EXPECT_EQ(ys.values, (std::vector<float>{2, 5, 8}));
  EXPECT_EQ(zs.values, (std::vector<float>{3, 6, 9}));
  EXPECT_TRUE(CallBool(297, arrays()));
  // The second path is shorter than the first, so the arrays must shrink from three elements to
  // two; reusing the old ones would leave a stale third value.
  EXPECT_EQ(xs.values, (std::vector<float>{1, 2}));
  EXPECT_EQ(zs.values, (std::vector<float>{1, 2}));

  // The first refusal stops the copy; what was written before stays.
  ys.refuseAt = 1;
  EXPECT_FALSE(CallBool(296, arrays()));
  // The copy goes point by point, x before y before z. Point 0 is written whole; at point 1 the 4
  // goes into xs, ys refuses, and the copy ends before zs[1]. The remaining zeros come from the
  // fresh allocation.
  EXPECT_EQ(xs.values, (std::vector<float>{1, 4, 0}));
  EXPECT_EQ(ys.values, (std::vector<float>{2, 0, 0}));
  EXPECT_EQ(zs.values, (std::vector<float>{3, 0, 0}));
  EXPECT_FALSE(CallBool(296, {I(0), 0, 0, 0}));
}

TEST_F(MurlSceneCallTest, PickingAnInstanceWithoutModelDataGivesTheZeroPoint) {
  const int32_t n = Make(1);
  math::Vector3 hit{-7, -7, -7};
  EXPECT_FALSE(CallBool(291, {I(0), I(n), I(400), I(300), Ptr(&hit.x), Ptr(&hit.y), Ptr(&hit.z)}));
  // A false answer does not mean untouched references here: the instance exists and the pixel is
  // valid, so the zero point is written over the -7s.
  omrtest::ExpectNear(hit, {0, 0, 0}, 0);
  // A missing instance or a pixel outside the viewport leaves the references.
  hit = {-7, -7, -7};
  EXPECT_FALSE(CallBool(291, {I(0), I(9), I(400), I(300), Ptr(&hit.x), Ptr(&hit.y), Ptr(&hit.z)}));
  EXPECT_FALSE(CallBool(291, {I(0), I(n), I(-1), I(300), Ptr(&hit.x), Ptr(&hit.y), Ptr(&hit.z)}));
  omrtest::ExpectNear(hit, {-7, -7, -7}, 0);
}

}  // namespace
