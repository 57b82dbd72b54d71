// Tables indexed by names from game files (a tree node's children, archive entries) spread names
// under a per-process key: names chosen to share one slot under an unkeyed hash make no longer
// probe runs than ordinary names, and children who share one name make none at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/ex_define_data.h"
#include "data/ex_text_analyser.h"
#include "data/heap_watch.h"
#include "data/zpk_factory.h"
#include "data/zpk_file.h"
#include "platform/name_hash.h"
#include "support/flood_names.h"
#include "support/temp_home.h"
#include "support/zpk_writer.h"

namespace {

using namespace exfile;

using omrtest::Fnv1a;

/* ===== the define-data tree ===== */

// A tree "t" whose root has the given children, read from EX text.
const CDefineDataTree* ReadTree(const std::vector<std::string>& names, CDefineDataFactory& set) {
  std::string text = "t\n";
  for (const std::string& name : names) text += "* " + name + "\n";
  CDebugOutputWrapper errors;
  CEXTextAnalyser analyser(errors);
  EXPECT_TRUE(analyser.AnalyzeText(text.data(), text.size(), set)) << errors.GetText();
  const CDefineData* t = set.Find("t");
  return t ? t->PeekTree() : nullptr;
}

/* 20,000 children whose names share the low 17 bits of FNV-1a (the old slot of every index size
   up to the one 20,000 children get): under the old index every child read walked all that came
   before it. Now their longest probe run is what ordinary names make. Runs, not time, are
   compared: at the index's load (at most half, here about a seventh) a run of 64 has a chance
   far below any that could show. */
TEST(NameFlood, ChildrenChosenToShareASlotSpreadAsOrdinaryNamesDo) {
  constexpr size_t kChildren = 20000;
  const std::vector<std::string> chosen = omrtest::LowBitCollisions(kChildren, 17);
  ASSERT_EQ(chosen.size(), kChildren);
  const uint64_t slot = Fnv1a(chosen[0]) & 0x1FFFF;
  for (const std::string& name : chosen) ASSERT_EQ(Fnv1a(name) & 0x1FFFF, slot) << name;
  std::vector<std::string> ordinary;
  for (size_t i = 0; i < kChildren; ++i) ordinary.push_back("p" + std::to_string(i));

  for (const std::vector<std::string>* names : {&chosen, &std::as_const(ordinary)}) {
    SCOPED_TRACE(names == &chosen ? "chosen names" : "ordinary names");
    CDefineDataFactory set;
    const CDefineDataTree* root = ReadTree(*names, set);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->Children().size(), kChildren);
    EXPECT_GT(root->LongestIndexRun(), 0u);
    EXPECT_LE(root->LongestIndexRun(), 64u);
    for (size_t i : {size_t(0), kChildren / 2, kChildren - 1})
      EXPECT_EQ(set.FindTreeNode(("t." + (*names)[i]).c_str()), root->Children()[i].get());
  }
}

// A binary tree may give every child one name: they share one slot, and a look-up of another
// name walks none of them.
TEST(NameFlood, ChildrenOfOneNameTakeOneSlot) {
  CDefineDataTree root;
  root.SetName("t");
  std::vector<CDefineDataTree*> dups;
  for (int i = 0; i < 20000; ++i) dups.push_back(root.AddChild("dup"));
  root.AddChild("other");
  ASSERT_EQ(root.FindChild("dup"), dups.front());  // builds the index
  EXPECT_LE(root.LongestIndexRun(), 2u);
  for (int i = 0; i < 20000; ++i) root.AddChild("dup");  // kept up as children are added
  EXPECT_LE(root.LongestIndexRun(), 2u);
  EXPECT_EQ(root.FindChild("dup"), dups.front());
  EXPECT_NE(root.FindChild("other"), nullptr);
  EXPECT_EQ(root.FindChild("none"), nullptr);
  // A path still tries the children of its name in order.
  dups.back()->AddChild("x");
  const std::array<std::string_view, 3> path = {"t", "dup", "x"};
  EXPECT_EQ(root.Find(std::span<const std::string_view>(path)), dups.back()->Children()[0].get());
}

/* A table of many columns: each column's name is checked against those before it and entered,
   through an index. Without one every check walked the columns before it and unmasked a copy of
   each name; allocations are counted, as they say that without a clock. */
TEST(NameFlood, ATableOfManyColumnsIsReadInProportionToThem) {
  constexpr int kColumns = 5000;
  std::string text = "tb(";
  for (int i = 0; i < kColumns; ++i)
    text += (i ? ", int column_of_a_long_name_" : "int column_of_a_long_name_") + std::to_string(i);
  text += ");\n";  // a table without rows takes the token after it
  CDefineDataFactory set;
  CDebugOutputWrapper errors;
  CEXTextAnalyser analyser(errors);
  const omrtest::HeapWatch watch;
  ASSERT_TRUE(analyser.AnalyzeText(text.data(), text.size(), set)) << errors.GetText();
  EXPECT_LE(watch.Allocations(), uint64_t(20) * kColumns);
  const CFormatDataList& formats = set.Find("tb")->GetTable().Formats();
  ASSERT_EQ(formats.Size(), kColumns);
  EXPECT_EQ(formats.GetColumnIndex("column_of_a_long_name_4321"), 4321);
  EXPECT_EQ(formats.GetColumnIndex("column_of_a_long_name_"), -1);
}

/* ===== archive entries ===== */

// The slot the archive table gave a key before: FNV-1a spread by a multiplicative step, its top
// bits.
size_t OldArchiveSlot(std::string_view key, int bits) {
  return size_t((Fnv1a(key) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

/* 2,000 keys that all started in one slot of the old 4,096-slot table (found by trying names:
   the top bits of a product cannot be met in the middle), read from one archive. */
TEST(NameFlood, ArchiveKeysChosenToShareASlotSpread) {
  constexpr size_t kKeys = 2000;
  std::vector<std::string> keys;
  char key[] = "k000000";  // counted up in base 36 (0-9, a-z), in place
  while (keys.size() < kKeys) {
    for (size_t i = sizeof key - 2; i > 0; --i) {
      if (key[i] == 'z') {
        key[i] = '0';
        continue;
      }
      key[i] = key[i] == '9' ? 'a' : char(key[i] + 1);
      break;
    }
    if (OldArchiveSlot(key, 12) == 0) keys.emplace_back(key);
  }
  omrtest::TempDir dir;
  omrtest::ZpkWriter writer;
  for (const std::string& key : keys) writer.Add(key + ".bin", key);
  ASSERT_TRUE(writer.Save(dir.Path() / "flood.zpk"));
  auto* factory = new zpkfactory::CZPKFactory(dir.Path().string());
  ASSERT_TRUE(factory->Load(0, "flood"));
  auto* set = static_cast<zpkfactory::CZPKFile*>(factory->GetFile(0));
  EXPECT_EQ(set->GetNumof(), int32_t(kKeys));
  EXPECT_LE(set->LongestProbeRun(), 64u);
  for (const std::string& key : {keys.front(), keys[kKeys / 2], keys.back()})
    EXPECT_TRUE(set->IsExist((key + ".bin").c_str())) << key;
  EXPECT_FALSE(set->IsExist("k.bin"));
  factory->Release();
}

/* ===== the hash ===== */

// SipHash-2-4's published values (key 00 … 0f, messages 00, 00 01, …), fed in one run and a
// byte at a time; the masked form hashes as the plain one.
TEST(NameHash, SipHashGivesThePublishedValuesAndMaskedNamesHashAsPlain) {
  platform::SipKey key{0x0706050403020100ull, 0x0F0E0D0C0B0A0908ull};
  std::string message;
  for (int i = 0; i < 15; ++i) message += char(i);
  const struct {
    size_t length;
    uint64_t value;
  } cases[] = {{0, 0x726fdb47dd0e0e31ull}, {15, 0xa129ca6149be45e5ull}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    platform::CSipHash<2, 4> whole(key);
    whole.AddBytes(std::string_view(message).substr(0, c.length));
    EXPECT_EQ(whole.Finish(), c.value);
    platform::CSipHash<2, 4> bytes(key);
    for (size_t i = 0; i < c.length; ++i) bytes.Add(uint8_t(message[i]));
    EXPECT_EQ(bytes.Finish(), c.value);
  }
  const std::string plain = "a name longer than one word";
  EXPECT_EQ(HashMaskedName(MaskText(plain)), HashPlainName(plain));
  EXPECT_NE(HashPlainName(plain), HashPlainName("a name longer than one wore"));
}

// The key is drawn by each process: under a key fixed in the program, a file written against it
// piles its names up as under an unkeyed hash. A second process (this program run again up to
// the statement below, which it alone runs) hashes the same name and compares with this one's.
TEST(NameHash, EachProcessHashesUnderAKeyOfItsOwn) {
  constexpr char kVariable[] = "OMR_FIRST_PROCESS_NAME_HASH";
  const std::string hash = std::to_string(platform::HashName("a name from a game file"));
  EXPECT_EQ(std::to_string(platform::HashName("a name from a game file")), hash);  // one key
  const bool second = std::getenv(kVariable) != nullptr;
  if (!second) setenv(kVariable, hash.c_str(), 1);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(hash != std::getenv(kVariable) ? 0 : 1), testing::ExitedWithCode(0), "")
      << "a second process hashed the name as this one";
  if (!second) unsetenv(kVariable);
}

// Names from a program file index maps whose buckets are the hash modulo a prime: names chosen
// to share one bucket under the standard library's unkeyed hash spread under the keyed one.
TEST(NameFlood, ProgramNamesChosenToShareABucketSpread) {
  constexpr size_t kNames = 400;
  std::unordered_map<std::string, int> plain;
  plain.reserve(2 * kNames);
  const size_t buckets = plain.bucket_count();
  std::vector<std::string> chosen;
  for (uint32_t i = 0; chosen.size() < kNames; ++i) {
    std::string name = "f" + std::to_string(i);
    if (std::hash<std::string>{}(name) % buckets == 0) chosen.push_back(std::move(name));
  }
  platform::NameMap<int> keyed;
  keyed.reserve(2 * kNames);
  ASSERT_EQ(keyed.bucket_count(), buckets);
  for (const std::string& name : chosen) {
    plain.emplace(name, 0);
    keyed.emplace(name, 0);
  }
  EXPECT_EQ(plain.bucket_size(plain.bucket(chosen[0])), kNames);  // the flood, unkeyed
  size_t longest = 0;
  for (size_t b = 0; b < keyed.bucket_count(); ++b)
    longest = std::max(longest, keyed.bucket_size(b));
  EXPECT_LE(longest, 12u);
}

}  // namespace
