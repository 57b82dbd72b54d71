// Tests of the binary EX reader: valid images of every value kind, and malformed headers, data
// blocks and entries that must fail cleanly with the right messages.
#include <gtest/gtest.h>

#include "data/ex_binary_analyser.h"
#include "data/ex_scramble.h"
#include "data/ex_test_util.h"
#include "support/ex_writer.h"

namespace {

using namespace exfile;
using namespace omrtest;

// Both messages are compared whole, closing newline included. MalformedImagesFailCleanly cuts that
// last byte off the data message to put the entry name before it.
const char* const kHeaderMessage = "外部定義ファイル\nヘッダの読み込みに失敗しました。\n";
const char* const kDataMessage = "外部定義ファイル\nデータの読み込みに失敗しました。\n";

// Both orders are checked, so the two functions undo each other whichever runs first, and no two
// bytes can share a scrambled value.
TEST(ExScramble, TransformIsItsOwnInverseOverEveryByte) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(UnscrambleByte(ScrambleByte(uint8_t(b))), b);
    EXPECT_EQ(ScrambleByte(UnscrambleByte(uint8_t(b))), b);
  }
}

TEST(ExBinary, ReadsEveryValueKind) {
  // The root carries the same name as its entry, "tr". The dotted look-ups at the end of this test
  // depend on that, as the next test shows with a root named otherwise.
  ExNode root =
      ExBranch("tr", {ExBranch("a", {ExLeaf("x", ExInt(7))}), ExLeaf("c", ExString("cc"))});
  // A column is given as type code, name, key flag and initial values. The key flag on "id" is
  // what lets FindRow search that column.
  ExColumn id{1, "id", true, {}};
  ExColumn name{3, "name", false, {ExString("none")}};
  ExEntries entries = {
      {"i", ExInt(-5)},
      {"f", ExFloat(1.25f)},
      {"s", ExString("text")},
      {"arr", ExArray({ExInt(1), ExString("two"), ExFloat(3.5f)})},
      {"tbl", ExTable({id, name}, {{ExInt(1), ExString("one")}, {ExInt(2), ExString("two")}})},
      {"tr", ExTree(root)},
  };
  CDefineDataFactory set;
  ExResult r = AnalyzeExBinary(WriteExBinary(entries), set);
  // An assertion rather than an expectation: after a failed load the Find calls below could return
  // null and be dereferenced.
  ASSERT_TRUE(r.ok) << r.errors;
  EXPECT_EQ(set.Find("i")->GetInt(), -5);
  EXPECT_EQ(set.Find("f")->GetInt(), 0);  // a float definition holds integer 0
  EXPECT_FLOAT_EQ(set.Find("f")->GetFloat(), 1.25f);
  EXPECT_EQ(set.Find("s")->GetString(), "text");
  EXPECT_EQ(set.Find("arr")->GetArrayString(1), "two");
  // FindRow takes a key value and returns a row index from 0: the ids are 1 and 2, so key 2 is at
  // row 1.
  EXPECT_EQ(set.Find("tbl")->GetTable().FindRow(2), 1);
  // The initial value belongs to the column format, so it reads back as "none" although both rows
  // bring a name of their own.
  EXPECT_EQ(set.Find("tbl")->GetTable().Formats().Get(1)->GetInitialString(), "none");
  EXPECT_EQ(set.Find("tbl")->GetTableString(1, 1), "two");
  EXPECT_EQ(set.Find("tr.a.x")->GetInt(), 7);
  EXPECT_EQ(set.Find("tr.c")->GetString(), "cc");
}

TEST(ExBinary, NestedTableInACellAndTreeRootWithAnotherName) {
  // The outer column has type code 4, a table, so its one cell holds this whole table and the
  // value 42 is read through two levels of GetCell.
  ExValue inner = ExTable({{1, "v", false, {}}}, {{ExInt(42)}});
  ExEntries entries = {{"outer", ExTable({{4, "t", false, {}}}, {{inner}})},
                       {"tree", ExTree(ExLeaf("other", ExInt(1)))}};
  CDefineDataFactory set;
  ExResult r = AnalyzeExBinary(WriteExBinary(entries), set);
  ASSERT_TRUE(r.ok) << r.errors;
  const CDefineData* cell = set.Find("outer")->GetTable().GetCell(0, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->GetType(), kTypeTable);
  EXPECT_EQ(cell->GetTable().GetCellInt(0, 0), 42);
  // The root keeps the stored name: the entry is found, dotted lookups through it are not.
  EXPECT_NE(set.Find("tree"), nullptr);
  EXPECT_EQ(set.FindTreeNode("tree"), nullptr);
  EXPECT_NE(set.Find("tree")->PeekTree(), nullptr);
}

TEST(ExBinary, EmptyEntryListSucceeds) {
  CDefineDataFactory set;
  ExResult r = AnalyzeExBinary(WriteExBinary({}), set);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.errors, "");
  EXPECT_TRUE(set.Definitions().empty());
}

// Broken images: the message each must leave ("" for none) and whether entries before the
// fault stay.
struct BrokenImage {
  const char* what;
  std::vector<uint8_t> image;
  // The whole expected text, not a part of it. An empty text still goes with a failed result, so a
  // caller must look at ok and not at errors.
  std::string errors;
};

// Takes the image by value and replaces just the count and the entry area, so a header field the
// caller has damaged stays damaged while the entries themselves are well formed.
std::vector<uint8_t> WithEntries(ExImage image, const ExEntries& entries) {
  image.count = static_cast<int32_t>(entries.size());
  image.entryArea = EncodeExEntries(entries);
  return BuildExImage(image);
}

// The count is passed apart from the bytes so that the two can disagree, as in the case that
// claims 2 entries over the bytes of one.
std::vector<uint8_t> RawEntries(std::vector<uint8_t> area, int32_t count) {
  ExImage image;
  image.count = count;
  image.entryArea = std::move(area);
  return BuildExImage(image);
}

// Writes each value as four bytes, lowest first: 258 becomes 02 01 00 00. The cast to unsigned
// makes the shift of negative values well defined, and -1 gives four FF bytes.
std::vector<uint8_t> Ints(std::initializer_list<int32_t> values) {
  std::vector<uint8_t> out;
  for (int32_t v : values)
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  return out;
}

// The left side is a copy that grows and is returned, so a chain such as Ints + Counted + Ints
// lays out its parts in reading order and leaves the operands unchanged.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A counted text: int32 length, then the bytes.
std::vector<uint8_t> Counted(const std::string& text) {
  return Ints({int32_t(text.size())}) + std::vector<uint8_t>(text.begin(), text.end());
}

// An array nested `depth` levels deep around one int.
ExValue Nested(int depth) {
  // Depth 0 is the bare int, and each pass wraps the value in one more array: Nested(2) is an
  // array holding an array holding 1.
  ExValue v = ExInt(1);
  for (int i = 0; i < depth; ++i) v = ExArray({v});
  return v;
}

TEST(ExBinary, MalformedImagesFailCleanly) {
  const ExEntries one = {{"a", ExInt(1)}};
  ExImage version2;
  version2.version = 2;
  ExImage badSignature;
  badSignature.signature = "EXTG";
  ExImage negativeHeader;
  negativeHeader.headerSize = -1;
  ExImage hugeHeader;
  hugeHeader.headerSize = 1 << 30;
  ExImage shortHeader;
  shortHeader.headerSize = 8;  // no room for the entry count
  ExImage negativePacked;
  negativePacked.packedSize = -4;
  ExImage negativeRaw;
  negativeRaw.rawSize = -1;
  ExImage hugeRaw;  // more than zlib could ever inflate the block to
  hugeRaw.rawSize = 0x7FFFFFFF;
  ExImage truncated;
  truncated.truncatePacked = true;
  // The message for a fault inside an entry's value names the entry before the newline. The
  // entries in the table below are named "a" so that one text serves them all.
  const std::string entryMessage =
      std::string(kDataMessage).substr(0, std::string(kDataMessage).size() - 1) + "【a】\n";

  // Raw entries are written as type code, size, name length, name bytes, then the value. The size
  // 5 used for bad values equals the counted name "a": four length bytes and one character. The
  // expected text shows how far reading got: the header message, the plain data message for the
  // packed block or entry bounds, and the data message with the name once the value itself is at
  // fault.
  const std::vector<BrokenImage> cases = {
      {"empty image", {}, ""},
      {"four bytes", {'H', 'E', 'A', 'D'}, kHeaderMessage},
      {"negative header size", WithEntries(negativeHeader, one), kHeaderMessage},
      {"header size past the end", WithEntries(hugeHeader, one), kHeaderMessage},
      {"version 2", WithEntries(version2, one), ""},
      {"other signature", WithEntries(badSignature, one), ""},
      {"header without entry count", WithEntries(shortHeader, one), ""},
      {"negative packed size", WithEntries(negativePacked, one), kDataMessage},
      {"negative raw size", WithEntries(negativeRaw, one), kDataMessage},
      {"raw size beyond any inflation", WithEntries(hugeRaw, one), kDataMessage},
      {"packed block cut short", WithEntries(truncated, one), kDataMessage},
      {"entry size 0", RawEntries(Ints({1, 0}), 1), ""},
      {"negative entry size", RawEntries(Ints({1, -8}) + Counted("a") + Ints({5}), 1),
       kDataMessage},
      {"entry size past the end", RawEntries(Ints({1, 100}) + Counted("a") + Ints({5}), 1),
       kDataMessage},
      {"more entries than data", RawEntries(EncodeExEntries(one), 2), kDataMessage},
      {"negative name length", RawEntries(Ints({1, 8, -1, 5}), 1), ""},
      {"name longer than the data", RawEntries(Ints({1, 8, 1000, 5}), 1), ""},
      {"unknown type code", RawEntries(Ints({9, 5}) + Counted("a"), 1), entryMessage},
      {"string length past the end", RawEntries(Ints({3, 5}) + Counted("a") + Ints({1 << 30}), 1),
       entryMessage},
      {"negative string length", RawEntries(Ints({3, 5}) + Counted("a") + Ints({-2}), 1),
       entryMessage},
      {"array count past the end", RawEntries(Ints({5, 5}) + Counted("a") + Ints({0x10000000}), 1),
       entryMessage},
      {"table rows past the end",
       RawEntries(Ints({4, 5}) + Counted("a") + Ints({0, 0x7FFFFFFF, 0x7FFFFFFF}), 1),
       entryMessage},
      {"empty rows past the end",
       RawEntries(Ints({4, 5}) + Counted("a") + Ints({0, 0x7FFFFFFF, 0}), 1), entryMessage},
      {"tree children past the end",
       RawEntries(Ints({6, 5}) + Counted("a") + Counted("r") + Ints({0, 0x7FFFFFFF}), 1),
       entryMessage},
      {"nesting deeper than the limit", WithEntries(ExImage(), {{"a", Nested(65)}}), entryMessage},
  };
  for (const BrokenImage& c : cases) {
    // A fresh set for each image, so that an entry "a" kept from one case cannot clash with the
    // "a" of the next.
    CDefineDataFactory set;
    ExResult r = AnalyzeExBinary(c.image, set);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.errors, c.errors) << c.what;
  }
  CDefineDataFactory set;
  // Together with the Nested(65) case this fixes the limit from both sides: 64 levels load, 65 do
  // not. A change of the limit has to move both numbers.
  EXPECT_TRUE(AnalyzeExBinary(WithEntries(ExImage(), {{"a", Nested(64)}}), set).ok);
}

TEST(ExBinary, DuplicateNamesAndBadColumnsFail) {
  CDefineDataFactory set;
  // The duplicate-name message stands alone, without the data message that faults inside a value
  // add.
  ExResult r = AnalyzeExBinary(WriteExBinary({{"a", ExInt(1)}, {"a", ExInt(2)}}), set);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.errors, "定義名が重複しています\n");
  EXPECT_EQ(set.Find("a")->GetInt(), 1);  // what was read before the fault stays

  // Three column sets that must be refused: a table column with an initial value, two key columns,
  // and two columns of one name. The second "k1" is not a key, so that the name is the only clash.
  ExColumn tableInitial{4, "t", false, {ExInt(1)}};
  ExColumn k1{1, "k1", true, {}}, k2{1, "k2", true, {}}, again{1, "k1", false, {}};
  for (const auto& columns : {std::vector<ExColumn>{tableInitial}, std::vector<ExColumn>{k1, k2},
                              std::vector<ExColumn>{k1, again}}) {
    CDefineDataFactory s;
    // The table has no rows, so the failure can come from the columns alone.
    ExResult bad = AnalyzeExBinary(WriteExBinary({{"t", ExTable(columns, {})}}), s);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.errors, "外部定義ファイル\nデータの読み込みに失敗しました。【t】\n");
  }
}

TEST(ExBinary, DuplicateKeysAndBrokenTreeDataListEveryLine) {
  ExColumn id{1, "id", true, {}};
  CDefineDataFactory set;
  // Key 5 is in the first and third rows, and the message counts rows from 1, hence "1 ,3 ,". The
  // line naming the entry follows it, because a key fault also fails the entry.
  ExResult r = AnalyzeExBinary(
      WriteExBinary({{"t", ExTable({id}, {{ExInt(5)}, {ExInt(6)}, {ExInt(5)}})}}), set);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.errors,
            "テーブルのキー値が重複しています【値：5】【行：1 ,3 ,】\n"
            "外部定義ファイル\nデータの読み込みに失敗しました。【t】\n");

  ExValue bad;
  bad.type = 9;  // no such type code
  CDefineDataFactory s;
  ExResult tree =
      AnalyzeExBinary(WriteExBinary({{"tr", ExTree(ExBranch("tr", {ExLeaf("n", bad)}))}}), s);
  EXPECT_FALSE(tree.ok);
  // Lines run from the inside out: first the node "n" whose data could not be read, then the entry
  // "tr" that holds it.
  EXPECT_EQ(tree.errors,
            "外部定義ファイル\nデータの読み込みに失敗しました。【n】\n"
            "外部定義ファイル\nデータの読み込みに失敗しました。【tr】\n");
}

}  // namespace
