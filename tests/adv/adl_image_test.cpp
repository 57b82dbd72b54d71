// The log's ADL image in a script int array: the bytes a fresh log saves, round trips, and
// damaged images that must fail with the log unchanged or with what was read so far.
#include <cstring>
#include <string>
#include <vector>

#include "adv_rig.h"
#include "support/adv/adv_image_writer.h"

namespace advtest {
namespace {

using ADLImage = AdvTest;

std::vector<uint8_t> BytesOf(const std::vector<int>& ints) {
  std::vector<uint8_t> bytes;
  for (int v : ints)
    for (int k = 0; k < 4; ++k) bytes.push_back(uint8_t(uint32_t(v) >> (8 * k)));
  return bytes;
}

TEST_F(ADLImage, AFreshLogSavesTheDocumentedImageAndLoadsBack) {
  const std::vector<int> saved = SavedLog();
  EXPECT_EQ(saved, (std::vector<int>{4998209, 1, 1, 1, 0, -6487808, 65535}));
  EXPECT_EQ(BytesOf(saved), (std::vector<uint8_t>{0x41, 0x44, 0x4C, 0x00,  // "ADL"
                                                  0x01, 0x00, 0x00, 0x00,  // version 1
                                                  0x01, 0x00, 0x00, 0x00,  // one entry
                                                  0x01, 0x00, 0x00, 0x00,  // one line
                                                  0x00,                    // "" and its NUL
                                                  0x00, 0x00, 0x00, 0x00,  // no side texts
                                                  0x01,                    // enabled
                                                  0x9D, 0xFF, 0xFF, 0xFF,  // id -99
                                                  0x00, 0x00}));           // padding
  // A log with other contents, loaded from it, is the fresh log again.
  Add("A", 5);
  Call(kNewLogEntry);
  Call(kSetLogEnabled, {hll::FromInt(0)});
  auto array = omrtest::FakeVMArray::Ints(saved);
  ASSERT_EQ(WithArray(kLoadLog, array.get()), 1);
  ASSERT_EQ(Log().Entries().size(), 1u);
  EXPECT_EQ(Log().Entries()[0].m_lines, std::vector<std::string>{""});
  EXPECT_TRUE(Log().Entries()[0].m_sideTexts.empty());
  EXPECT_EQ(Call(kIsLogEnabled), 1);
  EXPECT_EQ(Log().GetCurrentId(), -99);
}

TEST_F(ADLImage, ALogRoundTripsThroughTheArray) {
  Add("first", 1);
  Call(kNewLogLine);
  Add("\x82\xa0 second line", 1);  // double-byte text passes unchanged
  AddSide("");
  AddSide("voice01");
  Add("next", 2);
  Call(kSetLogEnabled, {hll::FromInt(0)});
  const std::vector<int> saved = SavedLog();
  EXPECT_EQ(saved.size() * 4 % 4, 0u);

  omrtest::AdlImage expected;
  expected.entries = {omrtest::MakeAdlEntry({"first", "\x82\xa0 second line"}, {"", "voice01"}),
                      omrtest::MakeAdlEntry({"next"})};
  expected.enabled = 0;
  expected.currentId = 2;
  EXPECT_EQ(saved, expected.Ints());

  ASSERT_TRUE(vartisel::CreateVartiselADVEngine());
  auto array = omrtest::FakeVMArray::Ints(saved);
  ASSERT_EQ(WithArray(kLoadLog, array.get()), 1);
  EXPECT_EQ(SavedLog(), saved);
  EXPECT_EQ(Call(kIsLogEnabled), 0);
  EXPECT_EQ(Line(0, 1), "\x82\xa0 second line");
  EXPECT_EQ(Text(kGetLogSideText, 0, 1), "voice01");
}

// An image and what the log holds after loading it over a log of two entries, disabled, id 3.
struct LoadCase {
  const char* name;
  std::vector<int> ints;
  int32_t result;
  bool unchanged;  // the log as it was
  size_t entries = 0;
  bool enabled = true;
  int32_t id = 3;
};

std::vector<LoadCase> LoadCases() {
  using omrtest::AdlEntry;
  using omrtest::AdlImage;
  auto with = [](auto change) {
    AdlImage image;
    image.entries = {omrtest::MakeAdlEntry({"one"}, {"s"}), omrtest::MakeAdlEntry({"two", ""}, {})};
    image.currentId = 9;
    change(image);
    return image.Ints();
  };
  const int kMax = 0x7FFFFFFF;
  std::vector<LoadCase> cases = {
      {"whole", with([](AdlImage&) {}), 1, false, 2, true, 9},
      {"version 2", with([](AdlImage& i) { i.version = 2; }), 0, true},
      {"tag", with([](AdlImage& i) { i.tag = "ADM"; }), 0, true},
      {"no entries", with([](AdlImage& i) { i.entries.clear(); }), 1, false, 1, true, 9},
      {"enabled byte 2", with([](AdlImage& i) { i.enabled = 2; }), 1, false, 2, false, 9},
      {"entry count in 16 bytes",
       omrtest::PackBytes({'A', 'D', 'L', 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}), 0,
       true},
      {"entry count above the bytes", with([](AdlImage& i) { i.entryCount = 1000; }), 0, true},
      {"negative entry count", with([](AdlImage& i) { i.entryCount = -1; }), 0, true},
      {"no entry count", omrtest::PackBytes({'A', 'D', 'L', 0, 1, 0, 0, 0}), 0, true},
      // Past the entry count the entries read so far stay, the one being read included.
      {"line count 0x7FFFFFFF", with([&](AdlImage& i) { i.entries[1].lineCount = kMax; }), 0, false,
       2},
      {"negative line count", with([](AdlImage& i) { i.entries[0].lineCount = -5; }), 0, false, 1},
      {"side count past the end", with([](AdlImage& i) { i.entries[1].sideCount = 40; }), 0, false,
       2},
      {"more entries than written", with([](AdlImage& i) { i.entryCount = 3; }), 0, false, 3},
      // Four bytes longer, so that no padding byte stands in for the missing ones.
      {"no enabled byte", with([](AdlImage& i) {
         i.entries[1].lines[0] = "twoo";
         i.writeEnabled = false;
       }),
       0, false, 2},
      {"no id", with([](AdlImage& i) { i.writeId = false; }), 0, false, 2, true},
  };
  // A line whose NUL is cut off: the image ends inside the text.
  std::vector<uint8_t> cut = [&] {
    AdlImage image;
    image.entries = {omrtest::MakeAdlEntry({"unterminated"}, {})};
    std::vector<uint8_t> bytes = image.Bytes();
    bytes.resize(16 + 8);  // a multiple of four: no padding NUL ends it
    return bytes;
  }();
  cases.push_back({"line without its NUL", omrtest::PackBytes(cut), 0, false, 1});
  return cases;
}

TEST_F(ADLImage, DamagedImagesFailAtTheirPoint) {
  for (const LoadCase& c : LoadCases()) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(vartisel::CreateVartiselADVEngine());
    Add("kept", 3);
    Call(kNewLogEntry);
    Add("also", 3);
    Call(kSetLogEnabled, {hll::FromInt(0)});
    const std::vector<int> before = SavedLog();
    auto array = omrtest::FakeVMArray::Ints(c.ints);
    EXPECT_EQ(WithArray(kLoadLog, array.get()), c.result);
    if (c.unchanged) {
      EXPECT_EQ(SavedLog(), before);
      continue;
    }
    EXPECT_EQ(Log().Entries().size(), c.entries);
    EXPECT_EQ(Log().IsEnabled(), c.enabled);
    EXPECT_EQ(Log().GetCurrentId(), c.id);
    // Whatever loaded saves and loads back to the same image.
    const std::vector<int> saved = SavedLog();
    auto again = omrtest::FakeVMArray::Ints(saved);
    EXPECT_EQ(WithArray(kLoadLog, again.get()), 1);
    EXPECT_EQ(SavedLog(), saved);
  }
}

}  // namespace
}  // namespace advtest
