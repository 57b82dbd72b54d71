// The debug-information file read whole: load outcomes, line lookups, records and their lookups,
// and malformed files that must fail without a large allocation.
#include "data/debug_file.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/debug_file_writer.h"
#include "support/temp_home.h"

namespace {

using omrtest::DebugArgument;
using omrtest::DebugFileWriter;
using omrtest::DebugFunction;
using omrtest::DebugVarSource;
using omrtest::kDebugNoCode;

DebugFunction Function(const std::string& name, int32_t line = 0) {
  DebugFunction f;
  f.name = name;
  f.fileName = "main.src";
  f.line = line;
  return f;
}

DebugVarSource VarSource(const std::string& name, int32_t line) {
  DebugVarSource v;
  v.scope = 1;
  v.name = name;
  v.values[0] = 4;
  v.values[1] = line;
  v.values[2] = 5;
  v.values[3] = 9;
  v.values[4] = 2;
  v.type = {14, 2, ""};
  v.function = 3;
  v.extraInt1 = 7;
  v.extraInt2 = 8;
  v.extraFloat = 1.5f;
  v.extraString = "s";
  return v;
}

// A file using every section: two sources (the second without text), functions with a
// duplicate name, a struct with methods, consts and one variable-source group per source.
DebugFileWriter FullWriter() {
  DebugFileWriter w;
  w.lineTables = {{100, kDebugNoCode, 120, kDebugNoCode, kDebugNoCode}, {200, 210, 220}};
  w.sources = {{"main.src", "a = 1;\n"}, {"empty.src", ""}};
  DebugFunction f = Function("f", 3);
  f.flag = 1;
  f.returnType = {13, 0, "S"};
  DebugArgument withDefault;
  withDefault.type = {11, 0, ""};
  withDefault.name = "x";
  withDefault.marker = 1;
  withDefault.defaultInt = 4;
  withDefault.defaultFloat = 2.5f;
  withDefault.defaultString = "d";
  withDefault.text4 = "t4";
  withDefault.text5 = "t5";
  DebugArgument plain;
  plain.type = {17, 3, "S"};
  plain.name = "y";
  plain.marker = 2;  // no default: nothing follows the marker
  f.arguments = {withDefault, plain};
  w.functions = {Function("f", 1), Function("g"), f};
  w.structs = {{"S", "s.src", 6, {Function("S"), Function("~S"), Function("Move", 8)}}};
  w.structs[0].methods.push_back(Function("Move", 9));
  w.consts = {{"C", {12, 0, ""}, 5, 0.5f, "text", "second", 6}, {"C", {10, 0, ""}, 9}};
  w.varSourceGroups = {{VarSource("a", 0), VarSource("b", 1)}, {}};
  return w;
}

TEST(DebugFileTest, MissingFileOrFolderIsReleaseModeAndEmptyFileFails) {
  omrtest::TempDir dir;
  debugfile::CDebugFile file;
  EXPECT_TRUE(file.Load((dir.Path() / "code.DebugA").string()));
  EXPECT_FALSE(file.IsDebugMode());
  std::filesystem::create_directory(dir.Path() / "folder.DebugA");
  EXPECT_TRUE(file.Load((dir.Path() / "folder.DebugA").string()));
  EXPECT_FALSE(file.IsDebugMode());

  const std::string path = (dir.Path() / "empty.DebugA").string();
  ASSERT_TRUE(DebugFileWriter().Save(path));
  ASSERT_TRUE(file.Load(path));
  EXPECT_TRUE(file.IsDebugMode());
  std::filesystem::resize_file(path, 0);
  EXPECT_FALSE(file.Load(path));
  EXPECT_FALSE(file.IsDebugMode());
}

TEST(DebugFileTest, RefusedOuterForms) {
  struct Case {
    const char* what;
    void (*damage)(DebugFileWriter&);
  };
  const Case cases[] = {
      {"version 2", [](DebugFileWriter& w) { w.version = 2; }},
      {"first tag", [](DebugFileWriter& w) { w.tag = "QDBH"; }},
      {"second tag", [](DebugFileWriter& w) { w.keyTag = "KEYD"; }},
      {"variable-source tag", [](DebugFileWriter& w) { w.varSourceTag = "QDG3"; }},
      {"packed size 0", [](DebugFileWriter& w) { w.packedSize = 0; }},
      {"packed size past the end", [](DebugFileWriter& w) { w.packedSize = 100000; }},
      {"unpacked size 0", [](DebugFileWriter& w) { w.unpackedSize = 0; }},
      {"unpacked size negative", [](DebugFileWriter& w) { w.unpackedSize = -5; }},
      {"unpacked size smaller than the stream", [](DebugFileWriter& w) { w.unpackedSize = 8; }},
      {"unpacked size beyond any inflate ratio",
       [](DebugFileWriter& w) { w.unpackedSize = 0x7FFFFFFF; }},
  };
  for (const Case& c : cases) {
    DebugFileWriter w = FullWriter();
    c.damage(w);
    debugfile::CDebugFile file;
    EXPECT_FALSE(file.Parse(w.File())) << c.what;
    EXPECT_FALSE(file.IsDebugMode()) << c.what;
  }
  debugfile::CDebugFile file;
  EXPECT_TRUE(file.Parse(FullWriter().File()));
}

TEST(DebugFileTest, FindLineAndGetAddressWalkTheLineTables) {
  debugfile::CDebugFile file;
  ASSERT_TRUE(file.Parse(FullWriter().File()));
  // Table 0: 100, -1, 120, -1, -1. Table 1: 200, 210, 220 (its last line never matches).
  const struct {
    uint32_t address;
    int source, line;
  } finds[] = {{99, -1, -1},  {100, 0, 0},   {119, 0, 0},         {120, -1, -1},
               {199, -1, -1}, {200, 1, 0},   {209, 1, 0},         {210, 1, 1},
               {219, 1, 1},   {220, -1, -1}, {0xFFFFFFFF, -1, -1}};
  for (const auto& c : finds) {
    int source = 7, line = 7;
    file.FindLine(&source, &line, c.address);
    EXPECT_EQ(source, c.source) << c.address;
    EXPECT_EQ(line, c.line) << c.address;
  }
  const struct {
    int source, line;
    bool found;
    uint32_t address;
  } addresses[] = {{0, 0, true, 100}, {0, 1, true, 100}, {0, 4, true, 120}, {0, 5, false, 0},
                   {0, -1, false, 0}, {1, 2, true, 220}, {2, 0, false, 0},  {-1, 0, false, 0}};
  for (const auto& c : addresses) {
    uint32_t address = 0;
    EXPECT_EQ(file.GetAddress(c.source, c.line, &address), c.found) << c.source << ":" << c.line;
    if (c.found) {
      EXPECT_EQ(address, c.address) << c.source << ":" << c.line;
    }
  }
}

// Ranges that overlap and addresses past 2^31: the owner is the first line in order whose range
// holds the address, compared unsigned; a line followed by a lower address owns nothing.
TEST(DebugFileTest, FindLineTakesTheFirstOwnerAndComparesUnsigned) {
  DebugFileWriter w;
  w.lineTables = {{kDebugNoCode, 100, 300, 200, 0x80000000u, 0x80000010u}};
  debugfile::CDebugFile file;
  ASSERT_TRUE(file.Parse(w.File()));
  const struct {
    uint32_t address;
    int line;
  } cases[] = {{99, -1},         {250, 1},         {300, 3},         {0x7FFFFFFFu, 3},
               {0x80000000u, 4}, {0x8000000Fu, 4}, {0x80000010u, -1}};
  for (const auto& c : cases) {
    int source = 9, line = 9;
    file.FindLine(&source, &line, c.address);
    EXPECT_EQ(line, c.line) << c.address;
    EXPECT_EQ(source, c.line < 0 ? -1 : 0) << c.address;
  }
  uint32_t address = 0;
  EXPECT_FALSE(file.GetAddress(0, 0, &address));  // no line with code at or above line 0
}

TEST(DebugFileTest, RecordsKeepFileOrderAndNameMapsKeepTheLastRead) {
  debugfile::CDebugFile file;
  ASSERT_TRUE(file.Parse(FullWriter().File()));
  ASSERT_EQ(file.GetFunctionCount(), 3);
  EXPECT_EQ(file.FindFunction("f"), file.GetFunction(2));
  EXPECT_EQ(file.FindFunction("F"), nullptr);
  EXPECT_EQ(file.FindFunction("f\0x"), file.GetFunction(2));
  EXPECT_EQ(file.GetFunction(3), nullptr);
  EXPECT_EQ(file.GetFunction(-1), nullptr);
  EXPECT_STREQ(file.GetFunction(0)->GetName(), "f");

  IDebugFileFunction* f = file.FindFunction("f");
  EXPECT_EQ(f->GetFlag(), 1);
  EXPECT_EQ(f->GetReturnType(), 13);
  EXPECT_STREQ(f->GetReturnTypeName(), "S");
  EXPECT_STREQ(f->GetFileName(), "main.src");
  EXPECT_EQ(f->GetLine(), 3);
  ASSERT_EQ(f->GetArgCount(), 2);
  EXPECT_STREQ(f->GetArgName(0), "x");
  EXPECT_EQ(f->GetArgType(0), 11);
  EXPECT_TRUE(f->HasDefault(0));
  EXPECT_EQ(f->GetDefaultInt(0), 4);
  EXPECT_TRUE(f->GetDefaultBool(0));
  EXPECT_EQ(f->GetDefaultFloat(0), 2.5f);
  EXPECT_STREQ(f->GetDefaultString(0), "d");
  // Marker 2: no default, and the next fields still read in place.
  EXPECT_FALSE(f->HasDefault(1));
  EXPECT_STREQ(f->GetArgName(1), "y");
  EXPECT_EQ(f->GetArgType(1), 17);
  EXPECT_EQ(f->GetArgDimensions(1), 3);
  EXPECT_STREQ(f->GetArgTypeName(1), "S");
  for (int outside : {-1, 2}) {
    EXPECT_EQ(f->GetArgName(outside), nullptr);
    EXPECT_EQ(f->GetArgType(outside), 0);
    EXPECT_FALSE(f->HasDefault(outside));
    EXPECT_EQ(f->GetDefaultInt(outside), 0);
    EXPECT_FALSE(f->GetDefaultBool(outside));
    EXPECT_EQ(f->GetDefaultFloat(outside), 0.0f);
    EXPECT_EQ(f->GetDefaultString(outside), nullptr);
    EXPECT_EQ(f->GetArgDimensions(outside), 0);
    EXPECT_EQ(f->GetArgTypeName(outside), nullptr);
  }

  ASSERT_EQ(file.GetStructCount(), 1);
  IDebugFileStruct* s = file.FindStruct("S");
  ASSERT_EQ(s, file.GetStruct(0));
  EXPECT_STREQ(s->GetFileName(), "s.src");
  EXPECT_EQ(s->GetLine(), 6);
  ASSERT_EQ(s->GetMethodCount(), 4);
  EXPECT_EQ(s->FindMethod("Move"), s->GetMethod(2));  // the first in list order
  EXPECT_EQ(s->FindMethod("~S")->GetLine(), 0);
  EXPECT_EQ(s->FindMethod("move"), nullptr);
  EXPECT_EQ(s->GetMethod(4), nullptr);

  ASSERT_EQ(file.GetConstCount(), 2);
  IDebugFileConstVariable* c = file.GetConst(0);
  EXPECT_EQ(file.FindConst("C"), file.GetConst(1));
  EXPECT_EQ(c->GetType(), 12);
  EXPECT_EQ(c->GetInt(), 5);
  EXPECT_TRUE(c->GetBool());
  EXPECT_EQ(c->GetFloat(), 0.5f);
  EXPECT_STREQ(c->GetString(), "text");
  EXPECT_STREQ(c->GetText2(), "second");
  EXPECT_EQ(c->GetInt2(), 6);

  ASSERT_EQ(file.GetVarSourceGroupCount(), 2);
  ASSERT_EQ(file.GetVarSourceCount(0), 2);
  EXPECT_EQ(file.GetVarSourceCount(1), 0);
  EXPECT_EQ(file.GetVarSourceCount(2), 0);
  EXPECT_EQ(file.GetVarSource(0, 2), nullptr);
  EXPECT_EQ(file.GetVarSource(-1, 0), nullptr);
  IDebugFileVarSource* v = file.GetVarSource(0, 1);
  EXPECT_STREQ(v->GetName(), "b");
  EXPECT_EQ(v->GetNumber(), 1);
  EXPECT_EQ((std::vector<int>{v->GetValue1(), v->GetValue2(), v->GetValue3(), v->GetValue4(),
                              v->GetValue5(), v->GetValue6()}),
            (std::vector<int>{4, 1, 5, 9, 2, 3}));
  EXPECT_EQ(v->GetType(), 14);
  EXPECT_EQ(v->GetDimensions(), 2);
  EXPECT_EQ(v->GetExtraInt1(), 7);
  EXPECT_EQ(v->GetExtraInt2(), 8);
  EXPECT_EQ(v->GetExtraFloat(), 1.5f);
  EXPECT_STREQ(v->GetExtraString(), "s");
}

TEST(DebugFileTest, SourceTextsEndInAZeroByteAndSizeZeroHasNone) {
  debugfile::CDebugFile file;
  ASSERT_TRUE(file.Parse(FullWriter().File()));
  ASSERT_EQ(file.GetSourceCount(), 2);
  EXPECT_STREQ(file.GetSourceName(1), "empty.src");
  EXPECT_EQ(file.GetSourceText(1), nullptr);
  EXPECT_EQ(file.GetSourceName(2), nullptr);
  EXPECT_EQ(file.GetSourceText(-1), nullptr);
  IMemory* text = file.GetSourceText(0);
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(text->GetSize(), 8);
  EXPECT_EQ(std::memcmp(text->GetPtr(), "a = 1;\n", 8), 0);  // with the closing zero byte
  // The holder keeps the only reference: handing it out added none.
  EXPECT_EQ(text->AddRef(), 2);
  EXPECT_EQ(text->Release(), 1);
}

TEST(DebugFileTest, VersionThreeHasNoConstsAndSubVersionZeroNoExtras) {
  DebugFileWriter w = FullWriter();
  w.version = 3;
  w.subVersion = 0;
  debugfile::CDebugFile file;
  ASSERT_TRUE(file.Parse(w.File()));
  EXPECT_EQ(file.GetConstCount(), 0);
  EXPECT_EQ(file.FindConst("C"), nullptr);
  ASSERT_EQ(file.GetVarSourceCount(0), 2);
  for (int i = 0; i < 2; ++i) {
    IDebugFileVarSource* v = file.GetVarSource(0, i);
    EXPECT_EQ(v->GetValue6(), 3);
    EXPECT_EQ(v->GetExtraInt1(), -1);
    EXPECT_EQ(v->GetExtraInt2(), 0);
    EXPECT_EQ(v->GetExtraFloat(), 0.0f);
    EXPECT_STREQ(v->GetExtraString(), "");
  }
}

// The body buffer is zero-filled: a stream shorter than U leaves zeros, which read as counts of 0.
TEST(DebugFileTest, AnUnpackedSizeBeyondTheStreamReadsZeros) {
  DebugFileWriter w = FullWriter();
  w.varSourceGroups.clear();
  std::vector<uint8_t> body = w.Body();
  const size_t full = body.size();
  body.resize(full - 4);  // the group count, 0, left to the zero fill
  w.unpackedSize = int32_t(full + 16);
  debugfile::CDebugFile file;
  ASSERT_TRUE(file.Parse(w.FileOf(body)));
  EXPECT_EQ(file.GetVarSourceGroupCount(), 0);
  EXPECT_EQ(file.GetFunctionCount(), 3);
}

TEST(DebugFileTest, EveryShorterPrefixFailsCleanly) {
  const DebugFileWriter w = FullWriter();
  const std::vector<uint8_t> image = w.File();
  for (size_t n = 0; n < image.size(); ++n) {
    debugfile::CDebugFile file;
    EXPECT_FALSE(file.Parse(std::vector<uint8_t>(image.begin(), image.begin() + long(n)))) << n;
  }
  // A body cut anywhere, packed whole with its own size, misses a field or a text's end.
  const std::vector<uint8_t> body = w.Body();
  for (size_t n = 0; n < body.size(); ++n) {
    DebugFileWriter cut = w;
    cut.unpackedSize = int32_t(n == 0 ? 1 : n);
    debugfile::CDebugFile file;
    EXPECT_FALSE(file.Parse(cut.FileOf(std::vector<uint8_t>(body.begin(), body.begin() + long(n)))))
        << n;
    EXPECT_FALSE(file.IsDebugMode());
  }
}

// Under AddressSanitizer an allocation sized by such a count would abort the test.
TEST(DebugFileTest, HugeAndNegativeCountsFailWithoutAllocating) {
  const DebugFileWriter w = FullWriter();
  std::vector<size_t> offsets;
  const std::vector<uint8_t> body = w.Body(&offsets);
  ASSERT_GT(offsets.size(), 12u);
  for (size_t offset : offsets) {
    std::vector<uint8_t> damaged = body;
    omrtest::PatchInt(damaged, offset, 0x7FFFFFFF);
    debugfile::CDebugFile file;
    EXPECT_FALSE(file.Parse(w.FileOf(damaged))) << "count at " << offset;
  }
  // With nothing in the file every count is a section count, where -1 is refused.
  const DebugFileWriter empty;
  const std::vector<uint8_t> emptyBody = empty.Body(&offsets);
  ASSERT_EQ(offsets.size(), 6u);
  for (size_t offset : offsets) {
    std::vector<uint8_t> damaged = emptyBody;
    omrtest::PatchInt(damaged, offset, -1);
    debugfile::CDebugFile file;
    EXPECT_FALSE(file.Parse(empty.FileOf(damaged))) << "count at " << offset;
  }
}

// The bytes of the heap in use (glibc; 0 where the allocator does not tell, as under a
// sanitizer, which then checks nothing here).
size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void AppendInt(std::vector<uint8_t>& body, int32_t value) {
  uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  body.insert(body.end(), bytes, bytes + 4);
}

// A version-4 body: `records` as the given section (line tables, functions or variable-source
// groups), each record `each` zero bytes after its leading int32, every other section empty.
std::vector<uint8_t> ManyRecordsBody(int section, int32_t count, size_t each) {
  std::vector<uint8_t> body;
  body.reserve(size_t(count) * (4 + each) + 64);
  auto records = [&](int which) {
    if (which != section) return AppendInt(body, 0);
    AppendInt(body, count);
    body.resize(body.size() + size_t(count) * (4 + each), 0);
  };
  records(0);          // line tables
  AppendInt(body, 0);  // sources
  records(1);          // functions
  AppendInt(body, 0);  // structs
  AppendInt(body, 0);  // consts
  body.insert(body.end(), {'Q', 'D', 'G', '2', 0, 0, 0, 0});
  records(2);  // variable-source groups
  return body;
}

// Many tiny records must not cost memory out of proportion to the bytes behind them: an empty
// line table or variable-source group is kept for next to nothing, and records that would cost
// more than a fixed multiple of the body fail the load, with the fault named, instead of
// exhausting memory. The held records stay within that multiple.
TEST(DebugFileTest, ManyTinyRecordsCostInProportionToTheirBytes) {
  using Fault = debugfile::CDebugFile::Fault;
  struct Case {
    const char* what;
    int section;
    int32_t count;
    size_t each;  // zero bytes after each record's leading int32
    bool loads;
  } cases[] = {
      {"4,000,000 empty line tables", 0, 4000000, 0, true},
      {"4,000,000 empty variable-source groups", 2, 4000000, 0, true},
      // The smallest function record: 27 bytes, all zero but its empty texts' ends.
      {"300,000 smallest functions", 1, 300000, 23, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> body = ManyRecordsBody(c.section, c.count, c.each);
    const std::vector<uint8_t> image = DebugFileWriter().FileOf(body);
    const size_t before = HeapInUse();
    debugfile::CDebugFile file;
    EXPECT_EQ(file.Parse(image), c.loads);
    EXPECT_EQ(file.GetLastFault(), c.loads ? Fault::kNone : Fault::kTooManyRecords);
    if (before > 0) {
      const size_t held = HeapInUse() > before ? HeapInUse() - before : 0;
      EXPECT_LE(held, 4 * body.size() + (size_t(16) << 20)) << held;
    }
    if (c.section == 2 && c.loads) {
      EXPECT_EQ(file.GetVarSourceGroupCount(), c.count);
      EXPECT_EQ(file.GetVarSourceCount(c.count - 1), 0);
    }
  }
}

TEST(DebugFileTest, AFailedRecordKeepsEarlierRecordsAndAReloadStartsAfresh) {
  DebugFileWriter w = FullWriter();
  w.varSourceGroups.pop_back();
  std::vector<uint8_t> body = w.Body();
  body.resize(body.size() - 1);  // the last variable source's text never ends
  debugfile::CDebugFile file;
  EXPECT_FALSE(file.Parse(w.FileOf(body)));
  EXPECT_FALSE(file.IsDebugMode());
  EXPECT_EQ(file.GetFunctionCount(), 3);
  EXPECT_EQ(file.GetConstCount(), 2);
  EXPECT_EQ(file.GetVarSourceCount(0), 1);

  DebugFileWriter other;
  other.functions = {Function("h")};
  ASSERT_TRUE(file.Parse(other.File()));
  EXPECT_TRUE(file.IsDebugMode());
  EXPECT_EQ(file.GetFunctionCount(), 1);
  EXPECT_EQ(file.FindFunction("f"), nullptr);
  EXPECT_EQ(file.GetStructCount(), 0);
  EXPECT_EQ(file.GetSourceCount(), 0);
  EXPECT_EQ(file.GetVarSourceGroupCount(), 0);
  int source = 0, line = 0;
  file.FindLine(&source, &line, 100);
  EXPECT_EQ(source, -1);
}

TEST(DebugFileTest, PathDropsTheProgramExtension) {
  EXPECT_EQ(debugfile::DebugFilePath("\\game", "code.zub"), "\\game\\code.DebugA");
  EXPECT_EQ(debugfile::DebugFilePath("\\game\\", "prog"), "\\game\\prog.DebugA");
}

}  // namespace
