// The variable document over a stand-in VM: the connection, the ".DebugV" groups and the shown
// list with its filter, cells and labels, the texts and widths the views show, and the page-leak
// search.
#include "tools/debugger/var_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "support/debugv_writer.h"
#include "support/fake_vm_debug.h"
#include "support/library_fakes.h"
#include "support/temp_home.h"
#include "tools/debugger/debugv_file.h"
#include "tools/kit/text_memory.h"
#include "vm/vm_interface.h"

namespace {

using dpvariable::CVarDocument;
using omrtest::DebugVar;
using omrtest::DebugVEntry;
using omrtest::DebugVFile;
using omrtest::FakeVMDebug;

// Expected Japanese texts are written as UTF-8 literals and converted here, because the document's
// strings are compared in the encoding platform::Sys returns; a bare literal would not match them.
std::string Sys(const char* utf8) { return platform::Sys(utf8); }

// Sets nothing but the entries. Tag, version, count and cut keep the writer's defaults, so a
// listing reads as a good file until a test changes one of them.
DebugVFile Listing(std::vector<DebugVEntry> entries) {
  DebugVFile file;
  file.entries = std::move(entries);
  return file;
}
// Overrides the entry count written to the file while the entries themselves stay as they are. The
// file comes by value, so the caller's listing is not changed and can serve several cases.
DebugVFile WithCount(DebugVFile file, int32_t count) {
  file.count = count;
  return file;
}
// The size is in bytes of the written file. A cut to 12 leaves just the header, and a cut to 11
// leaves too little of it for the file to be read at all.
DebugVFile CutTo(DebugVFile file, size_t size) {
  file.cutTo = size;
  return file;
}

class VarDocumentTest : public ::testing::Test {
 protected:
  // The fake implements several VM interfaces at once, so the cast picks the IVM base that a query
  // for kGuidVM has to yield.
  VarDocumentTest() { m_system.Answer(kGuidVM, static_cast<IVM*>(&m_vm)); }

  // Files saved under different names can exist side by side; a second save under the same name
  // replaces the first. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
  // function that returns a value.
  std::string Save(const DebugVFile& file, const char* name = "code.DebugV") {
    const std::string path = (m_dir.Path() / name).string();
    EXPECT_TRUE(omrtest::SaveDebugV(path, file));
    return path;
  }
  // Attaches and reads a file listing the entries.
  void Open(std::vector<DebugVEntry> entries) {
    // A failed ASSERT leaves this helper but not the test that called it, so the test runs on with
    // a document that has no list.
    ASSERT_TRUE(m_doc.Attach());
    ASSERT_TRUE(m_doc.Rebuild(Save(Listing(std::move(entries)))));
  }
  // Runs any getter that takes two numbers and fills a text, and drops its bool result. Tests that
  // care about the result call the getter directly.
  std::string Text(bool (CVarDocument::*get)(int32_t, int32_t, std::string&), int32_t a,
                   int32_t b) {
    // A getter that never writes its output shows up as "unset" instead of passing for an empty
    // text.
    std::string text = "unset";
    (m_doc.*get)(a, b, text);
    return text;
  }

  // Members are destroyed in reverse order, so the document goes first, while the fake system and
  // the VM it was attached to still exist.
  omrtest::TempDir m_dir;
  FakeVMDebug m_vm;
  omrtest::FakeSystem m_system;
  CVarDocument m_doc;
};

/* ===== connection and the file ===== */

TEST(VarDocumentAttach, NeedsTheVMAndEachOfItsThreeViews) {
  FakeVMDebug vm;
  omrtest::TempDir dir;
  const std::string path = (dir.Path() / "code.DebugV").string();
  // A file without entries is still a good file, so every Rebuild refused below is refused for the
  // missing view and not for the content.
  ASSERT_TRUE(omrtest::SaveDebugV(path, {}));
  // This has to run before the FakeSystem below exists, since constructing that one is what
  // provides a main system.
  EXPECT_FALSE(CVarDocument().Attach());  // no main system
  omrtest::FakeSystem system;
  EXPECT_FALSE(CVarDocument().Attach());  // no VM
  system.Answer(kGuidVM, static_cast<IVM*>(&vm));
  for (const GUID& missing : {kGuidVMDebug, kGuidVMDebugPage3, kGuidVMDebugZubFile}) {
    // The assignment replaces the former list, so each pass lacks exactly one view and proves that
    // this one alone is enough to make Attach fail.
    vm.m_withheld = {missing};
    CVarDocument doc;
    EXPECT_FALSE(doc.Attach());
    // After a failed Attach the document refuses the same path that it accepts at the end of this
    // test.
    EXPECT_FALSE(doc.Rebuild(path));
  }
  vm.m_withheld = {kGuidVMSetTraceCallback};  // the viewer does not need the trace setter
  CVarDocument doc;
  EXPECT_TRUE(doc.Attach());
  EXPECT_TRUE(doc.Rebuild(path));
}

TEST_F(VarDocumentTest, RebuildRetriesABadFileUntilOneReadsThenKeepsIt) {
  ASSERT_TRUE(m_doc.Attach());
  const DebugVFile good = Listing({{"g", "\\sys\\main.qev"}});
  // Both start as copies of the good file and differ from it in one header field each, so the
  // refusal can come from nothing else.
  DebugVFile otherTag = good, otherVersion = good;
  otherTag.tag = "QDG2";
  otherVersion.version = 2;
  // The braces evaluate from first to last, so the files are on disk before the loop reads them.
  // Each has its own name and none is overwritten by another.
  const std::vector<std::pair<const char*, std::string>> bad = {
      {"missing file", (m_dir.Path() / "none.DebugV").string()},
      {"tag QDG2", Save(otherTag, "a")},
      {"version 2", Save(otherVersion, "b")},
      {"11 bytes", Save(CutTo({}, 11), "c")},
      {"a folder", m_dir.Path().string()},
  };
  for (const auto& [what, path] : bad) EXPECT_FALSE(m_doc.Rebuild(path)) << what;
  // The failed reads leave no groups behind, not even the two that exist after any successful
  // read.
  EXPECT_EQ(m_doc.GetVarGroupCount(), 0);
  EXPECT_TRUE(m_doc.Rebuild(Save(good)));
  // Groups 0 and 1 are there before any path is read, so the first folder named in the file
  // becomes group 2.
  EXPECT_EQ(m_doc.GetVarGroupName(2), "sys");
  // Read once: a later call with a bad path keeps the groups and their flags.
  m_doc.SetVarGroupShown(2, false);
  EXPECT_TRUE(m_doc.Rebuild(bad[0].second));
  // Three is the two fixed groups plus "sys". The bad path gave true because the file is not
  // opened again once one has been read.
  EXPECT_EQ(m_doc.GetVarGroupCount(), 3);
  EXPECT_FALSE(m_doc.IsVarGroupShown(2));
}

// The group is what lies between the first and the second backslash. In "a\b\c\d.qev" that is "b",
// two adjacent separators give an empty name, and a path with fewer than two separators has no
// group, which differs from an empty one.
TEST(VarDocumentFile, GroupIsTheSecondPathComponentReadByCharacters) {
  // In "\\\x95\\..." the trail byte 0x5C is no separator; "\\x\x81" ends on a lead byte.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"sys\\main.qev", std::nullopt}, {"\\sys\\main.qev", "sys"},
      {"a\\b\\c\\d.qev", "b"},         {"\\\\x.qev", ""},
      {"\\only.qev", std::nullopt},    {"", std::nullopt},
      {"\\\x95\\\\x.qev", "\x95\\"},   {"\\\x95\\x.qev", std::nullopt},
      {"\\x\x81", std::nullopt},
  };
  for (const auto& [path, group] : cases) {
    const std::optional<std::string_view> found = dpvariable::PathGroupName(path);
    // The view is copied into a string so that both sides are optionals of the same type; a
    // missing group then never equals an empty one.
    EXPECT_EQ(found ? std::optional<std::string>(*found) : std::nullopt, group) << path;
  }
}

TEST(VarDocumentFile, GroupsFollowFirstAppearanceAndARepeatedNameKeepsItsLaterGroup) {
  // "ui" is met first and becomes group 2, "sys" becomes 3. "b.qev" has no group part and falls to
  // group 1, and "\System\d.qev" joins the fixed group 0 instead of opening a new one.
  const std::vector<uint8_t> image = omrtest::WriteDebugV(Listing({
      {"a", "\\ui\\a.qev"},
      {"b", "b.qev"},
      {"c", "\\sys\\c.qev"},
      {"a", "\\sys\\a2.qev"},
      {"d", "\\System\\d.qev"},
      {"e", "\\ui\\e.qev"},
  }));
  dpvariable::VarGroups groups;
  ASSERT_TRUE(dpvariable::ReadDebugVFile(image.data(), image.size(), groups));
  EXPECT_EQ(groups.names, (std::vector<std::string>{"System", Sys("ルート"), "ui", "sys"}));
  // "a" occurs twice, first under "ui" and then under "sys". The later entry wins, so it maps to 3
  // and not to 2.
  EXPECT_EQ(groups.groupOfName,
            (std::map<std::string, int32_t>{{"a", 3}, {"b", 1}, {"c", 3}, {"d", 0}, {"e", 2}}));
}

TEST(VarDocumentFile, ACountBeyondTheFileKeepsTheCompleteEntries) {
  const std::vector<DebugVEntry> two = {{"a", "\\x\\a"}, {"b", "\\y\\b"}};
  // The cuts are measured back from the size of the complete file, so they stay in the second
  // entry whatever the header and the first entry take.
  const size_t full = omrtest::WriteDebugV(Listing(two)).size();
  struct Case {
    const char* what;
    DebugVFile file;
    size_t names;
  };
  // Reading ends at whichever comes first, the stated count or the last complete entry. A count of
  // 2^31 - 1 over two entries gives 2, a count of 1 over two entries gives 1, and a negative count
  // reads none. The count must therefore not decide how much is allocated or walked.
  const std::vector<Case> cases = {
      {"count 2^31 - 1", WithCount(Listing(two), INT32_MAX), 2},
      {"last tail cut", CutTo(Listing(two), full - 1), 1},
      {"cut inside a path", CutTo(Listing(two), full - 18), 1},
      {"header only", CutTo(Listing(two), 12), 0},
      {"negative count", WithCount(Listing(two), -1), 0},
      {"count below the entries", WithCount(Listing(two), 1), 1},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> image = omrtest::WriteDebugV(c.file);
    dpvariable::VarGroups groups;
    // A cut among the entries is no error, in contrast to a file that is shorter than its header.
    ASSERT_TRUE(dpvariable::ReadDebugVFile(image.data(), image.size(), groups)) << c.what;
    EXPECT_EQ(groups.groupOfName.size(), c.names) << c.what;
    // Each entry lies in a folder of its own, so every entry read adds one group to the two fixed
    // ones: two names give four groups, none gives two.
    EXPECT_EQ(groups.names.size(), 2 + c.names) << c.what;
  }
}

/* ===== the shown list ===== */

TEST_F(VarDocumentTest, OnlyGlobalsOfShownGroupsInTheFileAreListed) {
  // The list holds indexes of globals, given by the order of this loop: "a" is 0, "unlisted" 1,
  // "b" 2 and "c" 3.
  for (const char* name : {"a", "unlisted", "b", "c"}) m_vm.AddGlobal(DebugVar(name, 10));
  m_vm.AddGlobalPage({1, 2, 3, 4});
  Open({{"a", "\\sys\\a.qev"}, {"b", "b.qev"}, {"c", "\\ui\\c.qev"}});
  // Index 1 is absent because its name has no entry in the file. "b" has no folder in its path and
  // is listed through group 1.
  EXPECT_EQ(m_doc.m_shownList, (std::vector<int32_t>{0, 2, 3}));
  EXPECT_EQ(m_doc.GetVarGroupName(2), "sys");
  // A group number outside the table, above or below, gives the name of group 1 instead of
  // failing.
  EXPECT_EQ(m_doc.GetVarGroupName(99), Sys("ルート"));
  EXPECT_EQ(m_doc.GetVarGroupName(-1), Sys("ルート"));

  m_doc.SetVarGroupShown(2, false);  // sys
  // A null filter keeps the filter text but builds the list again, which brings in the changed
  // group flag. With group 2 hidden, "a" drops out.
  m_doc.SetFilter(nullptr);
  EXPECT_EQ(m_doc.m_shownList, (std::vector<int32_t>{2, 3}));
  m_doc.SetFilter("l");  // "unlisted" holds it but is never shown
  EXPECT_TRUE(m_doc.m_shownList.empty());
  m_doc.SetVarGroupShown(2, true);
  // The empty text clears the filter, which a null pointer would not do; with "l" still in force
  // the list would stay empty.
  m_doc.SetFilter("");
  EXPECT_EQ(m_doc.m_shownList, (std::vector<int32_t>{0, 2, 3}));
}

TEST_F(VarDocumentTest, FilterMatchesCaseSensitivelyByCharacterInNameOrder) {
  // The literals are split after the hex escapes because "a" and "b" are hex digits too and would
  // otherwise be taken into the escape. The indexes run from "xab" as 0 to "b" as 6.
  const std::vector<std::string> names = {"xab",
                                          "AB",
                                          "abc",
                                          "a",
                                          "\x82\xA0"
                                          "ab",
                                          "\x82"
                                          "ab",
                                          "b"};
  std::vector<DebugVEntry> entries;
  for (const std::string& name : names) {
    m_vm.AddGlobal(DebugVar(name, 10));
    // All names share a path without a folder, so they are in one shown group and the filter alone
    // decides what is listed.
    entries.push_back({name, "main.qev"});
  }
  Open(entries);
  m_doc.SetFilter("ab");
  // "abc" before "xab" before "\x82\xA0" "ab" (byte order); in "\x82" "ab" the "a" is the second
  // byte of a character.
  EXPECT_EQ(m_doc.m_shownList, (std::vector<int32_t>{2, 0, 4}));
  m_doc.SetFilter(nullptr);  // keeps "ab"
  EXPECT_EQ(m_doc.m_shownList.size(), 3u);
  m_doc.SetFilter("abcd");  // longer than every name
  EXPECT_TRUE(m_doc.m_shownList.empty());
}

/* ===== cells and labels ===== */

TEST_F(VarDocumentTest, CellsAreReadAndWrittenOnlyInsideThePage) {
  const int32_t cells = m_vm.AddPage(3, {10, 20});
  const int32_t odd = m_vm.AddBytesPage(3, {1, 0, 0, 0, 9, 9});  // one cell and two bytes
  const int32_t empty = m_vm.AddBytesPage(3, {});
  struct Case {
    int32_t page, index;
    bool ok;
  };
  ASSERT_TRUE(m_doc.Attach());
  // Covers the last cell and the one after it, a negative index, a cell with just two of its four
  // bytes, a page without memory and a page number beyond the table.
  for (const Case& c : std::vector<Case>{{cells, 0, true},
                                         {cells, 1, true},
                                         {cells, 2, false},
                                         {cells, -1, false},
                                         {odd, 0, true},
                                         {odd, 1, false},
                                         {empty, 0, false},
                                         {99, 0, false}}) {
    int32_t value = -5;
    EXPECT_EQ(m_doc.GetCell(c.page, c.index, value), c.ok) << c.page << ":" << c.index;
    // Reading and writing must accept the same cells. The write is tried on refused cells as well,
    // and the read further down proves that an accepted write arrived.
    EXPECT_EQ(m_doc.SetCell(c.page, c.index, 77), c.ok) << c.page << ":" << c.index;
    if (c.ok) {
      EXPECT_TRUE(m_doc.GetCell(c.page, c.index, value) && value == 77);
    }
  }
  // Bytes 4 and 5 lie behind the one full cell. They still hold 9 after the write to cell 0 and
  // the refused write to cell 1.
  EXPECT_EQ(m_vm.GetPage(odd)->memory.m_bytes[4], 9);
  EXPECT_EQ(m_doc.GetCellCount(odd), 1);
  EXPECT_EQ(m_doc.GetCellCount(empty), 0);
  // Counts bytes and not cells: two cells make 8, the uneven page adds all its 6 and the empty
  // page 0. Once the first page is removed, 6 remain.
  EXPECT_EQ(m_doc.GetHeapBytes(), 8 + 6);
  m_vm.RemovePage(cells);
  EXPECT_EQ(m_doc.GetHeapBytes(), 6);
}

TEST_F(VarDocumentTest, GlobalAndCurrentLocalCellsAndLabels) {
  m_vm.AddGlobal(DebugVar("g", 10));
  // The second cell of a two-cell variable has a value but no name. Values can be read and set at
  // its index, while asking for its label fails.
  m_vm.AddGlobal(omrtest::SecondCell(10));
  m_vm.AddGlobalPage({1, 2});
  const int main = m_vm.AddFunction("main", {DebugVar("k", 10), omrtest::SecondCell(10)});
  // "Current" means the frame of the innermost call. Without this call there would be no local
  // page for the getters to read.
  m_vm.PushCall(m_vm.AddLocalPage(main, {5, 6}));
  ASSERT_TRUE(m_doc.Attach());

  int32_t value = 0;
  EXPECT_TRUE(m_doc.SetGlobalValue(1, 42));
  EXPECT_TRUE(m_doc.GetGlobalValue(1, value));
  EXPECT_EQ(value, 42);
  EXPECT_FALSE(m_doc.GetGlobalValue(2, value));
  EXPECT_TRUE(m_doc.SetCurrentLocalValue(0, 9));
  EXPECT_TRUE(m_doc.GetCurrentLocalValue(0, value));
  EXPECT_EQ(value, 9);

  std::string text;
  EXPECT_TRUE(m_doc.GetGlobalLabel(0, text));
  EXPECT_EQ(text, "g");
  EXPECT_FALSE(m_doc.GetGlobalLabel(1, text));  // no name
  EXPECT_TRUE(m_doc.GetCurrentFuncName(text));
  EXPECT_EQ(text, "main");
  EXPECT_TRUE(m_doc.GetCurrentLocalLabel(0, text));
  EXPECT_EQ(text, "k");
  EXPECT_FALSE(m_doc.GetCurrentLocalLabel(1, text));
  // No structure is defined here, so the lookup fails and the text becomes the fallback handed in.
  // It comes back byte for byte, which is why it needs no conversion.
  EXPECT_FALSE(m_doc.GetStructLabel(3, "構造体?", text));
  EXPECT_EQ(text, "構造体?");
}

/* ===== texts ===== */

TEST_F(VarDocumentTest, TypeAndValueTexts) {
  const int pt = m_vm.AddStruct("Pt", {DebugVar("x", 10)});
  // These three take the function numbers 0 to 2, so that "Obj@run" gets 3. A function cell of 0
  // reads as NULL even though function 0 exists.
  m_vm.AddFunction("main", {});
  m_vm.AddFunction("f", {});
  m_vm.AddFunction("g", {});
  const int32_t fn3 = m_vm.AddFunction("Obj@run", {});
  const int32_t ints = m_vm.AddArrayPage(14, {1});
  // The last argument counts the dimensions below the array. The text shows one more, so 1 reads
  // as "@2" and 2 as "@3".
  const int32_t grid = m_vm.AddArrayPage(14, {ints}, 1);
  const int32_t cube = m_vm.AddArrayPage(14, {grid}, 2);
  const int32_t pts = m_vm.AddArrayPage(17, {});
  // An array of structures shows the name of its structure, and that index is set on the page by
  // hand.
  m_vm.GetPage(pts)->arrayStruct = pt;
  const int32_t point = m_vm.AddStructPage(pt, {3});
  const int32_t text = m_vm.AddStringPage("hi");
  const int32_t unended = m_vm.AddBytesPage(2, {'a', 'b'});
  const int32_t noMemory = m_vm.AddBytesPage(2, {});
  ASSERT_TRUE(m_doc.Attach());

  struct Case {
    int32_t type, cell;
    const char* typeText;
    std::string valueText;
  };
  // The element name follows the type asked for and the dimensions follow the page: the cube is an
  // int array but reads "array@bool@3" under type 50. Without a page the dimensions show as "?".
  // Page numbers are boxed and right-aligned to seven places, so -1 has five spaces in front.
  const std::vector<Case> cases = {
      {14, -1, "array@int@?", "<     -1>"},
      {14, ints, "array@int",
       "<" + std::string(7 - std::to_string(ints).size(), ' ') + std::to_string(ints) + ">"},
      {14, grid, "array@int@2", ""},
      {50, cube, "array@bool@3", ""},
      {22, grid, "ref arra@int@2", ""},
      {22, ints, "ref arra@int", ""},
      {17, pts, "array@Pt", ""},
      {13, point, "Pt", ""},
      {13, -1, "struct", ""},
      {21, point, "ref Pt", ""},
      {10, -7, "int", "-7"},
      {11, FakeVMDebug::Bits(1.5f), "float", "1.50000"},
      {12, text, "string", "\"hi\""},
      {12, unended, "string", "\"ab\""},  // read no further than the page
      {12, noMemory, "string", "\"\""},
      {12, -1, "string", "\"\""},
      {27, 0, "functype", "NULL"},
      {27, fn3, "functype", "&Obj@run"},
      {27, 99, "functype", "&???"},
      {47, 2, "bool", "true"},
      {47, 0, "bool", "false"},
      {63, 5, "delegate", "<      5>"},
      {99, 5, "???", "<      5>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(&CVarDocument::GetTypeText, c.type, c.cell), c.typeText) << c.type;
    // An empty expectation means that the value is not checked for this row, not that an empty
    // text is expected.
    if (!c.valueText.empty()) {
      EXPECT_EQ(Text(&CVarDocument::GetValueText, c.type, c.cell), c.valueText) << c.type;
    }
  }
}

TEST_F(VarDocumentTest, PageSummariesByKind) {
  const int pt = m_vm.AddStruct("Pt", {});
  const int main = m_vm.AddFunction("main", {});
  struct Case {
    int32_t page;
    std::string summary;
  };
  std::vector<Case> cases = {
      {m_vm.AddGlobalPage({}), Sys("ｸﾞﾛｰﾊﾞﾙﾍﾟｰｼﾞ")},
      {m_vm.AddLocalPage(main, {}), "main()"},
      {m_vm.AddLocalPage(7, {}), Sys("関数")},
      {m_vm.AddStringPage("s"), "\"s\""},
      {m_vm.AddArrayPage(16, {}, 1), "array@string@2"},
      {m_vm.AddArrayPage(99, {}), ""},
      {m_vm.AddStructPage(pt, {}), "Pt"},
      {m_vm.AddStructPage(5, {}), Sys("構造体")},
      {m_vm.AddDelegatePage(1), "delegate"},
      {m_vm.AddPage(9, {}), "???"},
      {m_vm.AddPage(2, {}), "\"\""},
  };
  const int32_t gone = m_vm.AddStringPage("x");
  m_vm.RemovePage(gone);
  // A removed page keeps its number but reads like no page at all, just as -1 does, and both still
  // count as a successful call.
  cases.push_back({gone, "(empty)"});
  cases.push_back({-1, "(empty)"});
  ASSERT_TRUE(m_doc.Attach());
  // The widest in the panes' cells: the half-width katakana take one each.
  int widest = 0;
  for (const Case& c : cases) {
    std::string text = "unset";
    EXPECT_TRUE(m_doc.GetPageSummary(c.page, text));
    EXPECT_EQ(text, c.summary) << c.page;
    widest = std::max(widest, dpanalysis::TextCells(c.summary.data(), c.summary.size()));
  }
  // The widest is "array@string@2" with 14 cells. This works because every page of the VM has a
  // row above; a page added without one could be wider than the expected maximum.
  EXPECT_EQ(m_doc.GetWidestPageSummary(m_vm.GetNumofPage()), widest);
  EXPECT_EQ(m_doc.GetWidestPageSummary(0), 0);
}

TEST_F(VarDocumentTest, ArrayElementsTypedByTheArrayUnlessItHoldsSubArrays) {
  const int pt = m_vm.AddStruct("Pt", {});
  struct Case {
    int32_t arrayType, subDims;
    std::optional<int32_t> elementType;
    const char* typeText;  // null: no text
  };
  // Without dimensions below, the element type comes from the array type, 14 giving 10 for int.
  // With some below, each element is itself an array and keeps the array's type, even an unknown
  // one such as 99. The reference types 22, 25 and 52 have an element type but no type text.
  const std::vector<Case> cases = {
      {14, 0, 10, "array@int"},       {22, 0, 10, nullptr},       {15, 0, 11, "array@float"},
      {16, 0, 12, "array@string"},    {25, 0, 13, nullptr},       {17, 0, 13, "array@Pt"},
      {30, 0, 27, "array@functype"},  {52, 0, 47, nullptr},       {50, 0, 47, "array@bool"},
      {66, 0, std::nullopt, nullptr}, {14, 1, 14, "array@int@2"}, {99, 2, 99, nullptr},
  };
  ASSERT_TRUE(m_doc.Attach());
  for (const Case& c : cases) {
    const int32_t page = m_vm.AddArrayPage(c.arrayType, {7}, c.subDims);
    // Matters for the row with type 17, whose text names the structure; the other rows give the
    // same result with it.
    m_vm.GetPage(page)->arrayStruct = pt;
    int32_t type = -5;
    EXPECT_EQ(m_doc.GetArrayElementType(page, type), c.elementType.has_value()) << c.arrayType;
    if (c.elementType) {
      EXPECT_EQ(type, *c.elementType) << c.arrayType;
    }
    std::string text = "unset";
    EXPECT_EQ(m_doc.GetArrayTypeText(page, text), c.typeText != nullptr) << c.arrayType;
    // On failure the text is emptied, so a caller never shows what the string held before.
    EXPECT_EQ(text, c.typeText ? c.typeText : "") << c.arrayType;
    std::string element;
    EXPECT_EQ(m_doc.GetArrayElementText(page, 0, element), c.elementType.has_value());
    EXPECT_FALSE(m_doc.GetArrayElementText(page, 1, element));
  }
  const int32_t floats = m_vm.AddArrayPage(15, {FakeVMDebug::Bits(0.25f), FakeVMDebug::Bits(-2)});
  EXPECT_EQ(Text(&CVarDocument::GetArrayElementText, floats, 1), "-2.00000");
  // "-2.00000" takes eight characters and "0.25000" seven, so the sign of the second element sets
  // the width.
  EXPECT_EQ(m_doc.GetArrayValueWidth(floats), 8);
}

TEST_F(VarDocumentTest, FunctionStackNamesLeaveOutTheEntryFunction) {
  const int entry = m_vm.AddFunction("main", {});
  const int f = m_vm.AddFunction("f", {});
  const int ctor = m_vm.AddFunction("A@0X", {});
  m_vm.PushCall(m_vm.AddLocalPage(entry, {}));
  ASSERT_TRUE(m_doc.Attach());
  std::string text;
  // With just the entry function on the stack there is nothing to name, and the width over zero
  // rows is 0.
  EXPECT_FALSE(m_doc.GetStackFuncName(0, text));
  EXPECT_EQ(m_doc.GetWidestStackFuncName(0), 0);

  m_vm.PushCall(m_vm.AddLocalPage(f, {}));
  m_vm.PushCall(m_vm.AddLocalPage(ctor, {}));
  // The calls were pushed as main, f and the constructor. Index 0 is the first call after the
  // entry function and index 1 the one after that.
  EXPECT_TRUE(m_doc.GetStackFuncName(0, text));
  EXPECT_EQ(text, "f");
  EXPECT_TRUE(m_doc.GetStackFuncName(1, text));
  // The name "A@0X" is shown as "A::A", and the width below counts these four characters, not
  // those of the stored name.
  EXPECT_EQ(text, "A::A");
  EXPECT_FALSE(m_doc.GetStackFuncName(2, text));  // below the entry function
  EXPECT_EQ(m_doc.GetWidestStackFuncName(2), 4);
  EXPECT_FALSE(m_doc.GetStackFuncName(INT32_MIN, text));
}

TEST_F(VarDocumentTest, DelegateEntries) {
  m_vm.AddFunction("main", {});
  const int32_t run = m_vm.AddFunction("Obj@run", {});
  const int32_t page = m_vm.AddPage(5, {12, run, 3, -1, 50, 0});
  // An entry fills 12 bytes, so 23 bytes hold one entry and 11 bytes that must not count as a
  // second.
  const int32_t ragged = m_vm.AddBytesPage(5, std::vector<uint8_t>(23, 0));
  ASSERT_TRUE(m_doc.Attach());
  EXPECT_EQ(m_doc.GetDelegateCount(page), 2);
  EXPECT_EQ(m_doc.GetDelegateCount(ragged), 1);
  EXPECT_EQ(m_doc.GetDelegateCount(99), 0);
  EXPECT_EQ(Text(&CVarDocument::GetDelegateText, page, 0), "    12 <Obj@run> (3)");
  EXPECT_EQ(Text(&CVarDocument::GetDelegateText, page, 1),
            "    -1 <???"
            "> (0)");
  std::string text;
  EXPECT_FALSE(m_doc.GetDelegateText(page, 2, text));
  EXPECT_FALSE(m_doc.GetDelegateText(page, -1, text));
  int32_t object = 0;
  EXPECT_TRUE(m_doc.GetDelegateObject(page, 1, object));
  EXPECT_EQ(object, -1);
}

TEST_F(VarDocumentTest, FrameAndMemberTextsAndColumnWidths) {
  const int pt = m_vm.AddStruct("Pt", {DebugVar("x", 10), DebugVar("label", 12)});
  const int main = m_vm.AddFunction("main", {DebugVar("p", 13), DebugVar("count", 10)});
  const int32_t label = m_vm.AddStringPage("corner");
  const int32_t point = m_vm.AddStructPage(pt, {-3, label});
  const int32_t frame = m_vm.AddLocalPage(main, {point, 1234});
  m_vm.PushCall(frame);
  m_vm.AddGlobal(DebugVar("longname", 14));
  m_vm.AddGlobal(DebugVar("f", 11));
  m_vm.AddGlobalPage({-1, FakeVMDebug::Bits(10.0f)});
  Open({{"longname", "a.qev"}, {"f", "a.qev"}});

  EXPECT_EQ(Text(&CVarDocument::GetFrameLocalTypeText, frame, 0), "Pt");
  EXPECT_EQ(Text(&CVarDocument::GetFrameLocalValueText, frame, 1), "1234");
  EXPECT_EQ(Text(&CVarDocument::GetPageMemberTypeText, point, 1), "string");
  EXPECT_EQ(Text(&CVarDocument::GetPageMemberValueText, point, 1), "\"corner\"");
  std::string text;
  EXPECT_TRUE(m_doc.GetCurrentLocalValueText(1, text));
  EXPECT_EQ(text, "1234");
  EXPECT_FALSE(m_doc.GetFrameLocalValueText(frame, 2, text));
  EXPECT_EQ(m_doc.GetFrameLocalCount(frame), 2);
  EXPECT_EQ(m_doc.GetFrameLocalCount(99), 0);
  EXPECT_EQ(m_doc.GetPageMemberCount(point), 2);

  // The cell of "longname" is -1, so its dimensions are unknown and show as "?". These 11
  // characters beat the 5 of "float".
  EXPECT_EQ(m_doc.GetGlobalTypeWidth(), 11);  // "array@int@?"
  EXPECT_EQ(m_doc.GetGlobalNameWidth(), 8);
  EXPECT_EQ(m_doc.GetWidestGlobalValue(2), 9);  // "<     -1>" and "10.00000"
  // "int" with 3 is wider than "Pt" with 2. The argument is the number of rows to measure, which
  // is why a count of 0 gives a width of 0 at the end.
  EXPECT_EQ(m_doc.GetWidestCurrentLocalType(2), 3);
  EXPECT_EQ(m_doc.GetWidestCurrentLocalName(2), 5);
  EXPECT_EQ(m_doc.GetWidestFrameLocalValue(frame, 2), 9);  // the struct's page number boxed
  EXPECT_EQ(m_doc.GetWidestMemberType(point, 2), 6);
  EXPECT_EQ(m_doc.GetWidestMemberName(point, 2), 5);
  // The quotes count too: "corner" is six letters and eight characters as shown, against two for
  // -3.
  EXPECT_EQ(m_doc.GetWidestMemberValue(point, 2), 8);
  EXPECT_EQ(m_doc.GetPageMemberNameWidth(point), 5);
  EXPECT_EQ(m_doc.GetWidestMemberName(point, 0), 0);
}

/* ===== the page-leak search ===== */

class VarDocumentLeakTest : public VarDocumentTest {
 protected:
  // A struct Node {next, text}: next a struct, text a string.
  int Node() { return m_vm.AddStruct("Node", {DebugVar("next", 13), DebugVar("text", 12)}); }
  // Attaches on every call, so a test can change the heap and search again. The report starts as
  // "unset" so that an empty one is known to come from the search.
  std::string Leaks(bool expected) {
    EXPECT_TRUE(m_doc.Attach());
    std::string report = "unset";
    EXPECT_EQ(m_doc.FindPageLeaks(report), expected);
    return report;
  }
};

TEST_F(VarDocumentLeakTest, AConsistentHeapHasNoReport) {
  const int node = Node();
  const int main = m_vm.AddFunction("main", {DebugVar("n", 13), DebugVar("a", 16)});
  const int32_t text = m_vm.AddStringPage("t");
  const int32_t tail = m_vm.AddStructPage(node, {-1, -1});
  const int32_t head = m_vm.AddStructPage(node, {tail, text});
  const int32_t texts = m_vm.AddArrayPage(16, {text});
  const int32_t rows = m_vm.AddArrayPage(14, {m_vm.AddArrayPage(14, {1, 2})}, 1);
  // New pages start with a reference count of 1. Each page that is referred to twice needs its
  // count raised by hand, or the search would report it.
  m_vm.GetPage(text)->refCount = 2;                         // the head and the string array
  const int32_t ring = m_vm.AddStructPage(node, {-1, -1});  // refers to itself
  // The page number is known only after the page is made, so the reference to itself is set
  // afterwards. The global and the page's own cell make 2, and the walk must not go round the ring
  // for ever.
  m_vm.SetCell(ring, 0, ring);
  m_vm.GetPage(ring)->refCount = 2;
  m_vm.AddGlobal(DebugVar("head", 13));
  m_vm.AddGlobal(DebugVar("rows", 14));
  m_vm.AddGlobal(DebugVar("i", 10));
  m_vm.AddGlobal(DebugVar("ring", 13));
  m_vm.AddGlobalPage({head, rows, 5, ring});
  // The frame's locals count as references as well: "n" refers to the tail and "a" to the string
  // array.
  m_vm.PushCall(m_vm.AddLocalPage(main, {tail, texts}));
  m_vm.GetPage(tail)->refCount = 2;  // the head and the frame
  EXPECT_EQ(Leaks(true), "");
}

TEST_F(VarDocumentLeakTest, APageReferredToMoreOftenThanItsCountIsReported) {
  const int32_t text = m_vm.AddStringPage("shared");
  m_vm.AddGlobal(DebugVar("a", 12));
  m_vm.AddGlobal(DebugVar("b", 12));
  m_vm.AddGlobalPage({text, text});
  EXPECT_EQ(Leaks(false), "Page " + std::to_string(text) + " : Ref 1 != 2\r\n");
  m_vm.GetPage(text)->refCount = 2;
  EXPECT_EQ(Leaks(true), "");
  // A page nothing reaches is reported too: it holds a reference count of 1 and 0 references.
  const int32_t lost = m_vm.AddStringPage("lost");
  EXPECT_EQ(Leaks(false), "Page " + std::to_string(lost) + " : Ref 1 != 0\r\n");
}

// The faults are added from the last walk to the first. Each one stays in place, so the changing
// message also shows the order: globals, then the function stack, then the stack of this objects.
// The search ends at the first walk that fails.
TEST_F(VarDocumentLeakTest, EachWalkNamesItsFailure) {
  const int node = Node();
  const int main = m_vm.AddFunction("main", {DebugVar("n", 13)});
  m_vm.AddGlobal(DebugVar("n", 13));
  const int32_t global = m_vm.AddGlobalPage({-1});
  const int32_t broken = m_vm.AddStructPage(node, {-1});  // one cell for two members
  // Nothing refers to the page yet, so a count of 0 keeps the heap consistent and its missing cell
  // goes unnoticed until a walk reaches it.
  m_vm.GetPage(broken)->refCount = 0;
  EXPECT_EQ(Leaks(true), "");

  m_vm.PushThis(broken);
  EXPECT_EQ(Leaks(false), Sys("構造体ページスタックのカウントに失敗しました"));
  m_vm.PushCall(m_vm.AddLocalPage(main, {broken}));
  EXPECT_EQ(Leaks(false), Sys("関数スタックのカウントに失敗しました"));
  m_vm.SetCell(global, 0, broken);
  EXPECT_EQ(Leaks(false), Sys("ページカウントに失敗しました"));
  // One global needs 4 bytes and the page now has 8. Its cell is set back to -1 next, so the size
  // is the one fault left in this walk.
  m_vm.GetPage(global)->memory.m_bytes.resize(8);  // a global page of the wrong size
  m_vm.SetCell(global, 0, -1);
  EXPECT_EQ(Leaks(false), Sys("ページカウントに失敗しました"));
}

TEST(VarDocumentLeaks, CountingRulesForCellsAndArrays) {
  struct Case {
    const char* what;
    int32_t globalType;
    // Makes what the global's one cell holds.
    std::function<int32_t(FakeVMDebug&)> make;
    // True means that the walk gets through, not that the heap is free of leaks.
    bool counted;
  };
  // A -1 is accepted in a variable but not inside an array of strings or of arrays. Cells of int,
  // delegate and function type are not followed as pages, so 1000 is no fault there. With
  // sub-arrays, each of them is judged by its own type and not by that of the outer array.
  const std::vector<Case> cases = {
      {"a -1 struct cell", 13, [](FakeVMDebug&) { return -1; }, true},
      {"a page number past the table", 13, [](FakeVMDebug&) { return 1000; }, false},
      {"a freed page", 12,
       [](FakeVMDebug& vm) {
         const int32_t page = vm.AddStringPage("x");
         vm.RemovePage(page);
         return page;
       },
       false},
      {"a page of unknown kind", 13, [](FakeVMDebug& vm) { return vm.AddPage(9, {}); }, false},
      {"an int array", 14,
       [](FakeVMDebug& vm) {
         return vm.AddArrayPage(14, {5, -7});
       },
       true},
      {"a delegate array", 66, [](FakeVMDebug& vm) { return vm.AddArrayPage(66, {5}); }, true},
      {"an empty string array", 16, [](FakeVMDebug& vm) { return vm.AddArrayPage(16, {}); }, true},
      {"a string array with a -1 cell", 16,
       [](FakeVMDebug& vm) { return vm.AddArrayPage(16, {-1}); }, false},
      {"an array of an unknown type", 14, [](FakeVMDebug& vm) { return vm.AddArrayPage(99, {1}); },
       false},
      {"sub-arrays of an unknown type", 14,
       [](FakeVMDebug& vm) { return vm.AddArrayPage(99, {vm.AddArrayPage(14, {})}, 1); }, true},
      {"a -1 sub-array", 14, [](FakeVMDebug& vm) { return vm.AddArrayPage(14, {-1}, 1); }, false},
      {"a function-type cell", 27, [](FakeVMDebug&) { return 1000; }, true},
      {"a cell of an unknown type", 99, [](FakeVMDebug&) { return 0; }, false},
      {"a delegate", 63, [](FakeVMDebug& vm) { return vm.AddDelegatePage(1); }, true},
  };
  for (const Case& c : cases) {
    FakeVMDebug vm;
    omrtest::FakeSystem system;
    system.Answer(kGuidVM, static_cast<IVM*>(&vm));
    vm.AddGlobal(DebugVar("g", c.globalType));
    // The page behind the cell must exist before the global page is filled, since its number is
    // what the cell holds.
    const int32_t cell = c.make(vm);
    vm.AddGlobalPage({cell});
    CVarDocument doc;
    ASSERT_TRUE(doc.Attach());
    std::string report;
    doc.FindPageLeaks(report);
    // The search's own result is ignored, because a heap that was counted may still report wrong
    // counts. The failure message alone tells the two apart.
    EXPECT_EQ(report != Sys("ページカウントに失敗しました"), c.counted) << c.what << ": " << report;
  }
}

TEST_F(VarDocumentLeakTest, ALongChainOfStructPagesIsCountedWithoutRecursion) {
  const int node = Node();
  constexpr int kPages = 100000;
  int32_t next = -1;
  // Every new page refers to the one made before it, so the variable ends up on the head of the
  // chain and page 0 is its far end. One nested call per page would go 100000 deep.
  for (int i = 0; i < kPages; ++i) next = m_vm.AddStructPage(node, {next, -1});
  m_vm.AddGlobal(DebugVar("head", 13));
  m_vm.AddGlobalPage({next});
  EXPECT_EQ(Leaks(true), "");
  // Changing the farthest page shows that the walk reached it; a walk that stopped early would
  // report many more pages.
  m_vm.GetPage(0)->refCount = 2;  // the chain's last page
  EXPECT_EQ(Leaks(false), "Page 0 : Ref 2 != 1\r\n");
}

TEST_F(VarDocumentLeakTest, WithoutTheViewsThereIsNothingToSearch) {
  // Attach is left out on purpose. The report must still be emptied, so that an old one is not
  // mistaken for a result.
  std::string report = "unset";
  EXPECT_FALSE(m_doc.FindPageLeaks(report));
  EXPECT_EQ(report, "");
  EXPECT_EQ(m_doc.GetHeapBytes(), 0);
}

}  // namespace
