// The parts model: setters, children, motion and shake, the record, the text dump, the EX loader.
#include "parts/core/gui_model.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "support/parts/easing_tables.h"

namespace {

using fileimage::CFileImageAnalyser;
using fileimage::CFileImageMaker;
using partsengine::CGUIModel;
using platform::Sys;

// The write is checked with EXPECT because gtest's ASSERT macros return without a value and so do
// not compile in a function that returns one. A failed write still hands back whatever bytes were
// made.
std::vector<uint8_t> Record(const CGUIModel& model) {
  CFileImageMaker out;
  EXPECT_TRUE(model.WriteBinary(out));
  return out.GetImage();
}

// Pins the byte layout of an untouched model at its total size and both ends, so a changed default
// or a moved field there shows up even when writer and reader still agree with each other.
TEST(GUIModel, DefaultRecord) {
  std::vector<uint8_t> image = Record(CGUIModel());
  ASSERT_EQ(image.size(), 358u);
  // The head adds up to 28 bytes: a four-byte -1, two single bytes, twelve zeros, then the ten
  // bytes of the loop. Integers are little-endian, so 0xFF, 0, 0, 0 is 255.
  std::vector<uint8_t> head = {0xFF, 0xFF, 0xFF, 0xFF, 1, 0};
  head.insert(head.end(), 12, 0);
  for (uint8_t b : {1, 0, 0, 0, 1, 0, 0xFF, 0, 0, 0}) head.push_back(b);
  EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + ptrdiff_t(head.size())), head);
  // The first four bytes are the four empty sound names, each a lone NUL, not an integer 0. The
  // four integers of 1 after them are the time reset flags.
  std::vector<uint8_t> tail = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(image.end() - 20, image.end()), tail);
}

// Clamping comes before the comparison that sets m_changed. The flag is cleared by hand before
// each check because the setters only ever raise it here.
TEST(GUIModel, ColoursClampAndMarkOnlyChanges) {
  CGUIModel model;
  model.m_changed = false;
  model.SetAddColor(300, -5, 128);
  EXPECT_EQ(model.m_addColor, (std::array<int32_t, 3>{255, 0, 128}));
  EXPECT_TRUE(model.m_changed);
  model.m_changed = false;
  model.SetAddColor(255, 0, 128);
  EXPECT_FALSE(model.m_changed);
  model.SetMultiplyColor(-1, 256, 7);
  EXPECT_EQ(model.m_multiplyColor, (std::array<int32_t, 3>{0, 255, 7}));
  // There are four sound slots, 0 to 3, so 4 and -1 are the nearest indexes outside on either
  // side; both answer with an empty name.
  EXPECT_EQ(model.GetSoundName(4), "");
  EXPECT_EQ(model.GetSoundName(-1), "");
}

// InsertChild takes an existing number out first and then counts the index in the shortened list.
// With {1, 2, 3}, index 2 and number 1, removal leaves {2, 3} and index 2 is its end, giving {2,
// 3, 1}; counting before removal would give {2, 1, 3}. Indexes outside the list go to the nearer
// end.
TEST(GUIModel, ChildrenMoveAndNeverDouble) {
  struct Case {
    std::vector<int32_t> before;
    int32_t index, number;
    std::vector<int32_t> after;
  } cases[] = {
      {{1, 2}, 5, 9, {1, 2, 9}},
      {{1, 2}, -1, 9, {9, 1, 2}},
      {{1, 2}, 1, 9, {1, 9, 2}},
      {{1, 2, 3}, 0, 3, {3, 1, 2}},
      {{1, 2, 3}, 2, 1, {2, 3, 1}},
      {{1, 2}, 2, 1, {2, 1}},
      {{}, 0, 4, {4}},
  };
  for (const Case& c : cases) {
    CGUIModel model;
    model.m_children = c.before;
    model.InsertChild(c.index, c.number);
    EXPECT_EQ(model.m_children, c.after) << c.index << " " << c.number;
  }
  CGUIModel model;
  model.m_children = {1, 2, 3};
  model.m_changed = false;
  // Removing a number that is not a child must leave the model unmarked, while appending one that
  // is already there moves it to the end.
  model.RemoveChild(7);
  EXPECT_FALSE(model.m_changed);
  model.AppendChild(1);
  EXPECT_EQ(model.m_children, (std::vector<int32_t>{2, 3, 1}));
}

// Three lists share one clock but cover different times: move and colour run from 0 to 100,
// rotation from 50 to 250. The motion end is the latest of these, 250.
TEST(GUIModel, MotionClockValuesAndPushPop) {
  CGUIModel model;
  model.AddMoveKeyFrame(0, 0, 100, 50, 0, 100, "");
  model.AddAddColorKeyFrame(0, 0, 0, 200, 100, 50, 0, 100, "");
  model.AddRotationKeyFrame(2, 0, 90, 50, 250, "");
  model.BeginMotion();
  EXPECT_EQ(model.m_motionEnd, 250);
  // With the skip flag set the step is multiplied by the skip rate, so 16 becomes 48. At 48 of 100
  // the colour 200, 100, 50 gives 96, 48, 24.
  model.AdvanceMotion(16, true);  // skip rate 3
  EXPECT_EQ(model.m_motionClock, 48);
  EXPECT_FLOAT_EQ(model.m_x, 48.0f);
  EXPECT_EQ(model.m_addColor, (std::array<int32_t, 3>{96, 48, 24}));
  EXPECT_EQ(model.m_rotation[2], 0.0f);  // before its key frame: the begin value
  // Without skipping the clock goes from 48 to 100. The rotation is then 50 into its 200, a
  // quarter of 90 degrees, which is 22.5.
  model.AdvanceMotion(52, false);
  EXPECT_EQ(model.m_x, 100.0f);
  EXPECT_FLOAT_EQ(model.m_rotation[2], 22.5f);

  // True sets the running motion aside and starts an empty one; false brings back the clock, the
  // end and the key frames. BeginMotion in between works out the end of the empty motion only, so
  // the 250 set aside must survive it.
  model.PushMotion(true);
  EXPECT_EQ(model.m_motionClock, 0);
  EXPECT_TRUE(model.m_xList.IsEmpty());
  model.BeginMotion();
  EXPECT_EQ(model.m_motionEnd, 0);
  model.PushMotion(false);
  EXPECT_EQ(model.m_motionClock, 100);
  EXPECT_EQ(model.m_motionEnd, 250);
  EXPECT_FALSE(model.m_xList.IsEmpty());

  model.ClearMotion();
  EXPECT_TRUE(model.m_rotationLists[2].IsEmpty());
  EXPECT_EQ(model.m_motionEnd, 0);
}

TEST(GUIModel, ShakeStaysWithinHalfTheAmplitude) {
  CGUIModel model;
  model.AddShakeKeyFrame(10, 10, 500, 1500);
  // 77 lies outside the shake's range, so it can only remain if nothing is written before the key
  // frame starts at 500.
  model.m_shakeX = 77;
  model.AdvanceMotion(100, false);  // before the key frame: unchanged
  EXPECT_EQ(model.m_shakeX, 77);
  bool moved = false;
  for (int32_t t = 500; t < 1500; t += 10) {
    // Setting the clock ten short makes each advance land exactly on t, whatever the clock was
    // before.
    model.m_motionClock = t - 10;
    model.AdvanceMotion(10, false);
    EXPECT_GE(model.m_shakeX, -5) << t;
    EXPECT_LE(model.m_shakeX, 5) << t;
    EXPECT_GE(model.m_shakeY, -5) << t;
    EXPECT_LE(model.m_shakeY, 5) << t;
    // A shake stuck at 0 would pass all the range checks, so at least one sample has to differ
    // from it.
    moved = moved || model.m_shakeX != 0;
  }
  EXPECT_TRUE(moved);
  model.AdvanceMotion(10, false);  // 1500: amplitude 0
  EXPECT_EQ(model.m_shakeX, 0);
  EXPECT_EQ(model.m_shakeY, 0);
  // Both tables hold samples in [0, 1]; x and y differ.
  const auto& tables = partsengine::GetShakeTables();
  EXPECT_NE(tables.x, tables.y);
  for (float v : tables.x) ASSERT_TRUE(v >= 0.0f && v <= 1.0f);
}

TEST(GUIModel, CGAnimationNames) {
  CGUIModel model;
  std::string name = "old";
  EXPECT_FALSE(model.ApplyCGAnimation(name));
  // Three pictures starting at number 4 share 300, so each lasts 100: time 150 falls in the second
  // one, cg05.
  model.AddCGAnimationKeyFrame("cg%02d", 4, 3, 0, 300, "");
  model.AddCGAnimationEndKeyFrame(400);
  model.BeginMotion();
  model.AdvanceMotion(150, false);
  ASSERT_TRUE(model.ApplyCGAnimation(name));
  EXPECT_EQ(name, "cg05");
  model.AdvanceMotion(200, false);  // 350: the last frame stays
  model.ApplyCGAnimation(name);
  EXPECT_EQ(name, "cg06");
  model.AdvanceMotion(50, false);  // 400: the end key frame removes the picture
  model.ApplyCGAnimation(name);
  EXPECT_EQ(name, "");

  CGUIModel bad;
  // A format that does not take exactly one number yields an empty name, yet the call still
  // returns true because a key frame applies.
  bad.AddCGAnimationKeyFrame("%s%s", 0, 1, 0, 10, "");
  ASSERT_TRUE(bad.ApplyCGAnimation(name));
  EXPECT_EQ(name, "");
}

TEST(GUIModel, RecordRoundTripAndOlderForms) {
  CGUIModel model;
  model.m_tag = 12;
  model.m_x = 1.5f;
  model.m_children = {30, 10, 20};
  model.m_soundNames = {"a", "b", "over", "click"};
  model.m_positionAsRate = true;
  model.m_timeReset = {0, 1, 0, 1};
  model.AddMoveKeyFrame(0, 0, 1, 1, 0, 10, "ease");
  model.PushMotion(true);
  model.AddShakeKeyFrame(3, 4, 0, 100);
  std::vector<uint8_t> image = Record(model);

  CGUIModel back;
  // More children than the record holds, so a reader that appended or left old entries behind
  // would fail the comparison below.
  back.m_children = {1, 2, 3, 4, 5};
  CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(back.ReadBinary(6, in));
  EXPECT_EQ(in.GetRemaining(), 0u);
  EXPECT_EQ(back.m_children, (std::vector<int32_t>{30, 10, 20}));
  // Writing the copy again compares every recorded field at once, including those without a check
  // of their own.
  EXPECT_EQ(Record(back), image);

  // Each proper prefix tried, the empty one included, must fail to read; the full size is left out
  // because the loop stops below it.
  for (size_t size = 0; size < image.size(); size += 7) {
    CGUIModel cut;
    CFileImageAnalyser cutIn(image.data(), size);
    EXPECT_FALSE(cut.ReadBinary(6, cutIn)) << size;
  }

  // Version 2: no rate flag, sound numbers in place of names.
  std::vector<uint8_t> v2(Record(CGUIModel()));
  // Takes off the rate flag (1), four empty names of one NUL each (4) and four time reset integers
  // (16). The new tail puts back four sound numbers and the four resets, with no flag.
  v2.resize(v2.size() - 1 - 4 - 16);
  CFileImageMaker tail;
  for (int32_t v : {0, 0, 3, 7, 1, 1, 0, 1}) tail.WriteInt(v);
  v2.insert(v2.end(), tail.GetImage().begin(), tail.GetImage().end());
  CGUIModel old;
  CFileImageAnalyser oldIn(v2.data(), v2.size());
  ASSERT_TRUE(old.ReadBinary(2, oldIn));
  EXPECT_EQ(oldIn.GetRemaining(), 0u);
  // Number 0 means no sound and becomes an empty name; others are padded to five digits, so 3
  // turns into "00003".
  EXPECT_EQ(old.m_soundNames, (std::array<std::string, 4>{"", "", "00003", "00007"}));
  EXPECT_EQ(old.m_timeReset, (std::array<int32_t, 4>{1, 1, 0, 1}));
  EXPECT_FALSE(old.m_positionAsRate);
}

TEST(GUIModel, NegativeOrHugeCountsFail) {
  std::vector<uint8_t> image = Record(CGUIModel());
  // The sum of the field sizes ahead of the child count, 129 bytes. It must follow the record
  // layout, or the loop would damage some other field.
  const size_t childCountAt = 4 + 2 + 16 + 2 + 32 + 20 + 16 + 24 + 13;
  // As a signed count these are -1, the largest value, and a plain 1000 whose four-byte entries
  // would need 4000 bytes of a 358-byte image.
  for (uint32_t count : {0xFFFFFFFFu, 0x7FFFFFFFu, 1000u}) {
    std::vector<uint8_t> bad = image;
    for (int i = 0; i < 4; ++i) bad[childCountAt + size_t(i)] = uint8_t(count >> (8 * i));
    CGUIModel model;
    CFileImageAnalyser in(bad.data(), bad.size());
    EXPECT_FALSE(model.ReadBinary(6, in)) << count;
  }
}

TEST(GUIModel, TextDump) {
  CGUIModel model;
  model.m_alphaClipper = 5;
  model.m_soundNames[2] = "on";
  std::string text;
  // The callback turns part numbers into names, so the clipper 5 is written as "p5".
  ASSERT_TRUE(model.WriteText("  ", text, [](int32_t n) { return "p" + std::to_string(n); }));
  // rfind with position 0 can match only at the very start, so this checks that the dump begins
  // with the indented position line.
  EXPECT_EQ(text.rfind(std::string("  ") + Sys("座標 = [0.000000, 0.000000, 0]") + "\r\n", 0), 0u);
  EXPECT_NE(text.find(std::string(Sys("アルファクリッパー = ")) + "\"p5\"\r\n"), std::string::npos);
  EXPECT_NE(text.find(std::string(Sys("オンカーソル効果音 = ")) + "\"on\"\r\n"), std::string::npos);
  EXPECT_NE(text.find(std::string(Sys("跳过倍率 = 3")) + "\r\n"), std::string::npos);
  size_t lines = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++lines;
  EXPECT_EQ(lines, 30u);
  EXPECT_TRUE(text.ends_with(std::string(Sys("時間初期化許可／ダウン = 1")) + "\r\n"));
}

TEST(GUIModel, LoadFromEX) {
  using omrtest::ExArray, omrtest::ExFloat, omrtest::ExInt, omrtest::ExLeaf, omrtest::ExString;
  auto node = [](const char* key, omrtest::ExValue v) { return ExLeaf(Sys(key), std::move(v)); };
  omrtest::MainEXEasingTables ex({
      {"btn",
       omrtest::ExTree(omrtest::ExBranch(
           "btn",
           {node("座標", ExArray({ExFloat(1.5f), ExFloat(2.5f), ExInt(7)})), node("表示", ExInt(1)),
            node("ドラッグ", ExInt(2)), node("アルファ", ExInt(128)),
            node("加算色", ExArray({ExInt(1), ExInt(2), ExInt(3)})),
            node("回転", ExArray({ExFloat(0), ExFloat(0), ExFloat(45)})),
            node("アルファクリッパー", ExString("clip")), node("クリック効果音", ExString("se01")),
            node("時間初期化許可／オン", ExInt(0))}))},
  });
  IEXReader* reader = mainex::GetMainEXFile();
  CGUIModel model;
  model.m_tag = 4;
  model.m_soundNames[1] = "kept";
  model.m_changed = false;
  // The callback works the other way from the dump's: it turns a part name into its number, here
  // "clip" into 55.
  ASSERT_TRUE(model.LoadEX(0, reader, "btn",
                           [](const std::string& name) { return name == "clip" ? 55 : 0; }));
  EXPECT_TRUE(model.m_changed);
  EXPECT_EQ(model.m_x, 1.5f);
  EXPECT_EQ(model.m_y, 2.5f);
  EXPECT_EQ(model.m_z, 7);
  EXPECT_TRUE(model.m_show);
  EXPECT_FALSE(model.m_drag);  // only 1 is true
  EXPECT_EQ(model.m_alpha, 128);
  EXPECT_EQ(model.m_addColor, (std::array<int32_t, 3>{1, 2, 3}));
  EXPECT_EQ(model.m_rotation[2], 45.0f);
  EXPECT_EQ(model.m_alphaClipper, 55);
  EXPECT_EQ(model.m_soundNames[3], "se01");
  EXPECT_EQ(model.m_timeReset[2], 0);
  // Missing keys read as 0: no scale, no origin mode, no skip rate.
  EXPECT_EQ(model.m_scaleX, 0.0f);
  EXPECT_EQ(model.m_scaleY, 0.0f);
  EXPECT_EQ(model.m_originMode, 0);
  EXPECT_EQ(model.m_skipRate, 0);
  EXPECT_EQ(model.m_timeReset[1], 0);
  EXPECT_EQ(model.m_tag, 4);
  // A missing sound key keeps the name already there, unlike the missing numbers above, which
  // overwrite their fields with 0.
  EXPECT_EQ(model.m_soundNames[1], "kept");

  CGUIModel empty;
  // Without a reader the load still succeeds and behaves as if each key were missing.
  ASSERT_TRUE(empty.LoadEX(0, nullptr, "btn", nullptr));
  EXPECT_EQ(empty.m_alpha, 0);
  EXPECT_FALSE(empty.m_show);
}

}  // namespace
