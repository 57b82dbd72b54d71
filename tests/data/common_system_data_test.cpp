// Tests of the common system data store: typed values, the "CSD" file and damaged files.
#include "data/common_system_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/store_fixture.h"
#include "platform/codepage.h"
#include "support/message_capture.h"
#include "support/temp_home.h"

namespace {

using commonsystemdata::CCommonSystemData;
using namespace storetest;

// Exercises a typed key-value store in three ways: through its setters and getters, through the
// file it saves and loads, and through the functions that manage one shared store. The file is a
// 16-byte header followed by a zlib stream, and the tests either take a saved file apart or build
// one with chosen header fields and load it. Tests that touch files use this fixture, so their
// relative names resolve inside a scratch folder.
class CsdTest : public ::testing::Test {
 protected:
  // Names relative to the scratch folder, which is the current folder during the test.
  std::string PathOf(const char* name) const { return name; }
  omrtest::TempDir m_dir;
  // Declared after the folder it enters: members are destroyed in reverse order, so this one goes
  // first, while the scratch folder still exists.
  ScopedCurrentFolder m_current{m_dir.Path()};
};

TEST(CommonSystemData, KeysKeepTheirType) {
  CCommonSystemData s;
  ASSERT_TRUE(s.SetString("name", "abc"));
  ASSERT_TRUE(s.SetFloat("rate", 0.5f));
  EXPECT_FALSE(s.SetInt("name", 3));  // holds a string
  std::string text;
  ASSERT_TRUE(s.GetString("name", text));
  EXPECT_EQ(text, "abc");
  // A value no key holds, so the check after the failed read shows that the output was left
  // untouched.
  int32_t i = 77;
  EXPECT_FALSE(s.GetInt("rate", i));  // holds a float
  EXPECT_EQ(i, 77);
  EXPECT_FALSE(s.GetInt("missing", i));
  ASSERT_TRUE(s.SetInt("count", 1));
  ASSERT_TRUE(s.SetInt("count", 2));  // same type: replaced
  ASSERT_TRUE(s.GetInt("count", i));
  EXPECT_EQ(i, 2);
  // A nonzero value other than 1 must read back as true.
  ASSERT_TRUE(s.SetBool("flag", 5));
  bool b = false;
  ASSERT_TRUE(s.GetBool("flag", b));
  EXPECT_TRUE(b);
  EXPECT_FALSE(s.GetBool("Flag", b));  // keys compare bytes
}

TEST_F(CsdTest, SavesTheTaggedLevel9FileAndLoadsItBack) {
  CCommonSystemData s;
  s.SetFileName(PathOf("system.csd"));
  const std::string key = platform::Sys("既読");  // a two-byte key in the system code page
  // Set first but expected last in the file, which shows that the body follows key order and not
  // insertion order.
  s.SetInt(key, -5);
  s.SetFloat("f", 1.25f);
  s.SetString("s", "text");
  s.SetBool("b", true);
  ASSERT_TRUE(s.Save());

  const Bytes file = ReadHostFile(PathOf("system.csd"));
  // 16 header bytes plus the first two bytes of the stream, so the indexing below stays in range.
  ASSERT_GE(file.size(), 18u);
  // The tag with its padding byte, then a four-byte version of 0.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{'C', 'S', 'D', 0, 0, 0, 0, 0}));
  EXPECT_EQ(GetInt(file, 12), int32_t(file.size() - 16));  // packed size
  EXPECT_EQ(file[16], 0x78);                               // zlib at level 9
  EXPECT_EQ(file[17], 0xDA);
  const Bytes body = UnpackStoreFile(file, "CSD");
  // Offset 8 holds the size of the body once unpacked.
  EXPECT_EQ(GetInt(file, 8), int32_t(body.size()));
  // Key order: "b", "f", "s", then the two-byte key (lead bytes sort after ASCII).
  Bytes expected;
  // The body is a property count, then for each property its name, a type number and the value.
  // The types are 1 int, 2 float, 3 string and 4 bool.
  PutInt(expected, 4);
  PutText(expected, "b"), PutInt(expected, 4), PutInt(expected, 1);
  // 0x3FA00000 is the bit pattern of 1.25f: exponent field 127 gives 2^0, and the fraction adds
  // 0.25.
  PutText(expected, "f"), PutInt(expected, 2), PutInt(expected, 0x3FA00000);
  PutText(expected, "s"), PutInt(expected, 3), PutText(expected, "text");
  PutText(expected, key), PutInt(expected, 1), PutInt(expected, -5);
  EXPECT_EQ(body, expected);

  CCommonSystemData loaded;
  loaded.SetInt("dropped", 1);  // a load replaces the map
  loaded.SetFileName(PathOf("system.csd"));
  ASSERT_TRUE(loaded.Load());
  int32_t i = 0;
  float f = 0;
  std::string text;
  bool b = false;
  EXPECT_TRUE(loaded.GetInt(key, i) && i == -5);
  EXPECT_TRUE(loaded.GetFloat("f", f) && f == 1.25f);
  EXPECT_TRUE(loaded.GetString("s", text) && text == "text");
  EXPECT_TRUE(loaded.GetBool("b", b) && b);
  EXPECT_FALSE(loaded.GetInt("dropped", i));
}

TEST_F(CsdTest, EmptyStoreSavesAZeroCount) {
  CCommonSystemData s;
  s.SetFileName(PathOf("e.csd"));
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(UnpackStoreFile(ReadHostFile(PathOf("e.csd")), "CSD"), (Bytes{0, 0, 0, 0}));
}

TEST_F(CsdTest, NothingToLoadIsSuccess) {
  omrtest::MessageCapture boxes;
  CCommonSystemData s;
  s.SetInt("kept", 1);
  EXPECT_TRUE(s.Load());  // no file name
  EXPECT_TRUE(s.Save());  // nothing written
  s.SetFileName(PathOf("none.csd"));
  EXPECT_TRUE(s.Load());
  // A folder under the store's file name is treated like a missing file, not as a read failure.
  std::filesystem::create_directory(PathOf("dir.csd"));
  s.SetFileName(PathOf("dir.csd"));
  EXPECT_TRUE(s.Load());
  // The header claims an unpacked size of 0 over a four-byte body; such a file counts as nothing
  // to load.
  WriteHostFile(PathOf("raw0.csd"), PackedImage{"CSD", 0, {1, 2, 3, 4}, 0, {}, 0}.Build());
  s.SetFileName(PathOf("raw0.csd"));
  EXPECT_TRUE(s.Load());
  // None of the four loads may clear the map, so the property set at the start is still there.
  EXPECT_EQ(s.Properties().size(), 1u);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(CsdTest, DamagedFilesAreRefused) {
  Bytes good;  // two properties; the second gets damaged below
  PutInt(good, 2);
  PutText(good, "a"), PutInt(good, 1), PutInt(good, 9);
  PutText(good, "b"), PutInt(good, 1), PutInt(good, 10);
  Bytes badType = good;
  badType[good.size() - 5] = 7;  // type 7
  // Drops two of the four bytes of the last value, so the first property is whole and the second
  // ends early.
  Bytes shortValue(good.begin(), good.end() - 2);

  const struct {
    const char* what;
    // Tag, version, body, claimed raw size, claimed packed size, and bytes cut off the end. An
    // empty size claim stands for the true size, so each row is wrong in one respect.
    PackedImage image;
    size_t keptAfter;  // properties in the map afterwards
  } cases[] = {
      {"tag", {"CSX", 0, good, {}, {}, 0}, 1},
      {"version 1", {"CSD", 1, good, {}, {}, 0}, 1},
      {"type outside 1 to 4", {"CSD", 0, badType, {}, {}, 0}, 1},
      {"short value", {"CSD", 0, shortValue, {}, {}, 0}, 1},
      {"negative raw size", {"CSD", 0, good, -4, {}, 0}, 1},
      {"raw size beyond any inflate", {"CSD", 0, good, 0x7FFFFFF0, {}, 0}, 1},
      {"raw size below the stream", {"CSD", 0, good, int32_t(good.size() - 1), {}, 0}, 1},
      {"packed size past the file", {"CSD", 0, good, {}, 0x7FFFFFF0, 0}, 1},
      {"cut stream", {"CSD", 0, good, {}, {}, 3}, 1},
  };
  omrtest::MessageCapture boxes;
  for (const auto& c : cases) {
    WriteHostFile(PathOf("bad.csd"), c.image.Build());
    // A new store for each case, so nothing read from an earlier file can satisfy the checks.
    CCommonSystemData s;
    s.SetInt("old", 1);
    s.SetFileName(PathOf("bad.csd"));
    EXPECT_FALSE(s.Load()) << c.what;
    int32_t v = 0;
    // A refused header leaves the map alone; a bad body keeps what was read before it.
    if (std::string(c.what) == "type outside 1 to 4" || std::string(c.what) == "short value") {
      // The old map is dropped before the properties are read, so "a" has arrived and "old" is
      // gone even though the load fails.
      EXPECT_TRUE(s.GetInt("a", v) && v == 9) << c.what;
      EXPECT_FALSE(s.GetInt("old", v)) << c.what;
    } else {
      EXPECT_TRUE(s.GetInt("old", v)) << c.what;
    }
    // The count is 1 in both branches, "a" in one and "old" in the other, so only the key checks
    // above tell them apart.
    EXPECT_EQ(s.Properties().size(), c.keptAfter) << c.what;
  }
  EXPECT_EQ(boxes.Count(), 0u);  // refused silently
}

TEST_F(CsdTest, UnreadableAndUnwritableFilesShowTheirBox) {
  omrtest::MessageCapture boxes;
  // An existing file of zero bytes is a read failure with a box, unlike a missing file, which
  // loads as success.
  WriteHostFile(PathOf("empty.csd"), {});
  CCommonSystemData s;
  s.SetFileName(PathOf("empty.csd"));
  EXPECT_FALSE(s.Load());
  EXPECT_EQ(boxes.LastText(),
            "セーブファイル【 " + PathOf("empty.csd") + " 】\nの読み込みに失敗しました");
  // The folder in this path does not exist, so the file cannot be created.
  s.SetFileName(PathOf("missing/x.csd"));
  EXPECT_FALSE(s.Save());
  EXPECT_EQ(boxes.LastText(),
            "セーブファイル【 " + PathOf("missing/x.csd") + " 】\nの保存に失敗しました");
  EXPECT_EQ(boxes.Count(), 2u);
}

TEST_F(CsdTest, ComponentFunctionsWorkOnTheRunsStore) {
  // Clears any store left by an earlier test in the same process, so the next two calls find none
  // and must fail.
  commonsystemdata::DestroyCommonSystemData();
  EXPECT_FALSE(LoadCommonSystemData());
  EXPECT_FALSE(SaveCommonSystemData());
  ASSERT_TRUE(CreateCommonSystemData());
  CCommonSystemData* s = commonsystemdata::GetCommonSystemData();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(LoadCommonSystemData());  // no file name yet
  s->SetFileName(PathOf("run.csd"));
  s->SetInt("k", 3);
  ASSERT_TRUE(SaveCommonSystemData());
  ASSERT_TRUE(CreateCommonSystemData());  // a fresh, empty store
  // Fetched again because the second create replaced the store; the earlier pointer must not be
  // used from here on.
  s = commonsystemdata::GetCommonSystemData();
  EXPECT_TRUE(s->Properties().empty());
  EXPECT_TRUE(s->GetFileName().empty());
  // The new store does not inherit the file name, so it has to be set again before loading.
  s->SetFileName(PathOf("run.csd"));
  ASSERT_TRUE(LoadCommonSystemData());
  int32_t v = 0;
  EXPECT_TRUE(s->GetInt("k", v) && v == 3);
  commonsystemdata::DestroyCommonSystemData();
}

}  // namespace
