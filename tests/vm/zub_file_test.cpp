// The program-file loader: container and chunk errors with their exact messages, count checks,
// and the tables and maps a well-formed file gives.
#include "vm/zub_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/file_image.h"
#include "support/message_capture.h"
#include "support/program_writer.h"
#include "support/temp_home.h"
#include "vm/message_text_list.h"

namespace {

using fileimage::CFileImageMaker;
using halm3vm::CZubFile;
using omrtest::ContainerOptions;
using omrtest::Label;
using omrtest::ProgramWriter;
using omrtest::Var;

// The parts are joined in the order given with nothing between them. Order matters to the callers:
// putting GLOB before or after VERS changes how the loader reads its records.
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A raw chunk: the tag followed by the int32 words given.
std::vector<uint8_t> RawChunk(std::string_view tag, std::initializer_list<int32_t> words) {
  CFileImageMaker out;
  out.WriteStringBytes(tag);
  // No length is written after the tag, so the words are the whole payload. RawChunk("FUNC", {1,
  // 0}) gives 12 bytes: the tag, a count of one and the first four bytes of a record.
  for (int32_t w : words) out.WriteInt(w);
  return out.GetImage();
}

// gtest builds a new fixture for each test, so tests share neither files nor boxes. Within one
// test, though, the same m_image is loaded repeatedly and boxes add up, hence the Clear calls
// before a new count.
class ZubFileTest : public ::testing::Test {
 protected:
  // Writes the bytes as a program file and loads it by path.
  bool LoadFile(const std::vector<uint8_t>& bytes) {
    // ASSERT macros need a function returning void, so a failed write is only recorded here and
    // the load still runs. Repeated calls in one test write to the same path.
    EXPECT_TRUE(ProgramWriter::WriteBytes(m_dir.Path() / "code.zub", bytes));
    return m_image.Load(Path());
  }
  // Packs with the default container options, so a failure can be put down to the chunks and not
  // to the header.
  bool LoadBody(const std::vector<uint8_t>& body) { return LoadFile(ProgramWriter::Pack(body)); }
  // The messages quote the path as it was handed to Load, so the same function supplies both the
  // argument and the expected text.
  std::string Path() const { return (m_dir.Path() / "code.zub").string(); }

  omrtest::TempDir m_dir;
  omrtest::MessageCapture m_boxes;
  CZubFile m_image;
};

/* ===== container ===== */

TEST_F(ZubFileTest, BrokenHeadersGiveTheAnalysisMessage) {
  ProgramWriter writer;
  const std::vector<uint8_t> good = writer.File();
  ContainerOptions wrongSignature;
  wrongSignature.signature = "KV1";
  ContainerOptions nonZeroField;
  nonZeroField.field4 = 1;
  const std::vector<std::vector<uint8_t>> files = {
      std::vector<uint8_t>(good.begin(), good.begin() + 15),  // shorter than 16 bytes
      ProgramWriter::Pack(writer.Body(), wrongSignature),
      ProgramWriter::Pack(writer.Body(), nonZeroField),
  };
  for (const auto& file : files) {
    // Without this the count would include the box of the previous file, and the check for exactly
    // one would fail on the second pass.
    m_boxes.Clear();
    EXPECT_FALSE(LoadFile(file));
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.LastText(),
              "Ｚｕｂファイル【 " + Path() +
                  " 】\nの解析に失敗しました\n旧バージョンのファイルの可能性があります");
  }
}

TEST_F(ZubFileTest, ByteThreeIsNotRead) {
  ProgramWriter writer;
  ContainerOptions options;
  // This is the fourth header byte, straight after the three signature letters. Any value there
  // must leave the load unaffected, and 0x7F serves as the example.
  options.byte3 = 0x7F;
  EXPECT_TRUE(LoadFile(ProgramWriter::Pack(writer.Body(), options)));
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(ZubFileTest, BadPackedDataGivesTheUnpackMessage) {
  ProgramWriter writer;
  const std::vector<uint8_t> body = writer.Body();
  // The header takes 16 bytes: three signature letters, one byte and three int32 fields. What
  // remains after subtracting them is the length of the packed stream, from which the first case
  // is derived.
  const int32_t packed = int32_t(ProgramWriter::Pack(body).size() - 16);
  std::vector<ContainerOptions> cases(5);
  cases[0].packedSize = packed + 1;    // past the end of the file
  cases[1].packedSize = -1;            // negative
  cases[2].unpackedSize = 0x7FFFFFFF;  // cannot come from this stream: refused, not allocated
  cases[3].unpackedSize = int32_t(body.size()) - 1;  // the stream does not fit
  cases[4].unpackedSize = -5;
  for (const ContainerOptions& options : cases) {
    m_boxes.Clear();
    EXPECT_FALSE(LoadFile(ProgramWriter::Pack(body, options)));
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.LastText(), "Ｚｕｂファイル【 " + Path() + " 】\nの展開に失敗しました");
  }
  // A plain (unpacked) body is not accepted either.
  CFileImageMaker plain;
  // The header is built by hand and is well formed, 3 + 1 + 4 + 4 + 4 = 16 bytes, with both sizes
  // equal to the body's length. The only thing left to fail is that the body is not a packed
  // stream.
  plain.WriteStringBytes("KV2");
  // The length has to be given, because the literal holds nothing before its terminator.
  plain.WriteBytes("\0", 1);
  plain.WriteInt(0);
  plain.WriteInt(int32_t(body.size()));
  plain.WriteInt(int32_t(body.size()));
  plain.WriteBytes(body.data(), int64_t(body.size()));
  m_boxes.Clear();
  EXPECT_FALSE(LoadFile(plain.GetImage()));
  EXPECT_TRUE(m_boxes.Contains("の展開に失敗しました"));
}

TEST_F(ZubFileTest, BytesAfterThePackedStreamAreIgnored) {
  ProgramWriter writer;
  writer.AddFunction("main");
  std::vector<uint8_t> file = writer.File();
  // The bytes are added after the header was made, so the packed size in it still covers the
  // stream alone. The opposite case, a size reaching past the end of the file, is refused in the
  // test above.
  file.insert(file.end(), {1, 2, 3, 4, 5});
  EXPECT_TRUE(LoadFile(file));
  EXPECT_EQ(m_image.FunctionCount(), 1);
}

TEST_F(ZubFileTest, MissingFileGivesTheReadMessage) {
  // Load is called directly, without LoadFile, so code.zub has not been written and the path names
  // no file.
  EXPECT_FALSE(m_image.Load(Path()));
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.LastText(), "Ｚｕｂファイル【 " + Path() + " 】\nの読み込みに失敗しました");
}

/* ===== the chunk stream ===== */

TEST_F(ZubFileTest, OneToThreeTrailingBytesGiveTheChunkMessage) {
  ProgramWriter writer;
  // One to three bytes are too few for a four-byte tag, so they cannot begin another chunk. The
  // loader must report them and not treat them as the end of the body.
  for (size_t extra = 1; extra <= 3; ++extra) {
    std::vector<uint8_t> body = writer.Body();
    body.insert(body.end(), extra, 'X');
    m_boxes.Clear();
    EXPECT_FALSE(LoadBody(body)) << extra;
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.LastText(), "Ｚｕｂファイル【 " + Path() + " 】でチャンク解析に失敗しました");
  }
}

TEST_F(ZubFileTest, UnknownTagIsNamed) {
  ProgramWriter writer;
  // The unknown chunk comes first and a good body follows. A chunk carries no length, so the
  // loader has no way to skip one it does not know and has to stop there.
  EXPECT_FALSE(LoadBody(Concat({RawChunk("ABCD", {0}), writer.Body()})));
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.LastText(),
            "Ｚｕｂファイル【 " + Path() + " 】の中に解析不能なチャンク【 ABCD 】が現れました");
  // Tags compare with case.
  m_boxes.Clear();
  EXPECT_FALSE(LoadBody(RawChunk("vers", {6})));
  EXPECT_TRUE(m_boxes.Contains("【 vers 】"));
}

TEST_F(ZubFileTest, VersionOtherThanSixIsRefusedWithItsValue) {
  // An explicit 0 is refused, although Version() also gives 0 for a body with no VERS chunk, which
  // does load. The two cases must stay apart.
  for (int32_t version : {5, 7, 0}) {
    ProgramWriter writer;
    writer.SetVersion(version);
    m_boxes.Clear();
    EXPECT_FALSE(LoadBody(writer.Body()));
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.LastText(),
              "このZUBファイルのバージョン【 " + std::to_string(version) + " 】は対応していません");
  }
}

TEST_F(ZubFileTest, BodyWithoutVersLoads) {
  ProgramWriter writer;
  // An empty optional makes the writer leave the VERS chunk out. The global records are then the
  // short kind without a group, so the group index read back is -1.
  writer.SetVersion(std::nullopt);
  writer.AddGlobal(Var("g", halm3vm::VMT_INT));
  EXPECT_TRUE(LoadBody(writer.Body()));
  EXPECT_EQ(m_boxes.Count(), 0u);
  EXPECT_EQ(m_image.Version(), 0);
  ASSERT_EQ(m_image.Globals().size(), 1u);
  EXPECT_EQ(m_image.Globals()[0].groupIndex, -1);
}

TEST_F(ZubFileTest, GlobalRecordsHaveGroupsOnlyAfterVersion) {
  ProgramWriter writer;
  writer.AddGroup("system");
  omrtest::ProgramVar grouped = Var("flag", halm3vm::VMT_INT);
  // Only the first global is put in a group; the second keeps -1. That lets the five-field load be
  // told apart from the four-field one by the first record.
  grouped.group = 0;
  writer.AddGlobal(grouped);
  writer.AddGlobal(Var("name", halm3vm::VMT_STRING));

  // Before VERS: four fields a record, and the group index is -1.
  ASSERT_TRUE(LoadBody(Concat({writer.Chunk("GLOB", false), writer.Chunk("VERS")})));
  ASSERT_EQ(m_image.Globals().size(), 2u);
  EXPECT_EQ(m_image.Globals()[0].groupIndex, -1);
  // The second record is checked because it comes out right only if the first was read at its
  // proper length.
  EXPECT_EQ(m_image.Globals()[1].name, "name");
  EXPECT_EQ(m_image.Globals()[1].type, halm3vm::VMT_STRING);

  // After VERS 6: five fields.
  ASSERT_TRUE(LoadBody(Concat({writer.Chunk("VERS"), writer.Chunk("GLOB", true)})));
  EXPECT_EQ(m_image.Globals()[0].groupIndex, 0);
  EXPECT_EQ(m_image.Globals()[1].groupIndex, -1);
  EXPECT_EQ(m_image.Globals()[1].name, "name");

  // Four-field records after VERS 6 no longer line up: the load fails without a box.
  m_boxes.Clear();
  EXPECT_FALSE(LoadBody(Concat({writer.Chunk("VERS"), writer.Chunk("GLOB", false)})));
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(ZubFileTest, NegativeListCountMeansEmpty) {
  for (std::string_view tag : {"FUNC", "STRT", "HLL0", "SWI0", "OBJG", "GLOB"}) {
    ProgramWriter writer;
    // A count of -1 takes up just its own four bytes, and the MAIN tag must follow at once. MAIN
    // names function 3 although the program has no functions: the loader stores the index without
    // checking it against the function table.
    EXPECT_TRUE(LoadBody(Concat({writer.Body(), RawChunk(tag, {-1}), RawChunk("MAIN", {3})})))
        << tag;
    EXPECT_EQ(m_image.MainFunction(), 3) << tag;  // the chunk after it was read in step
  }
  // These two chunks have one more int32 ahead of the count, so the -1 goes in the second word.
  for (std::string_view tag : {"FNCT", "DELG"}) {
    ProgramWriter writer;
    EXPECT_TRUE(LoadBody(Concat({writer.Body(), RawChunk(tag, {0, -1})}))) << tag;
  }
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(ZubFileTest, MalformedPayloadsFailWithoutABox) {
  // Each body breaks one rule, and the load must fail with no message. The huge counts have to be
  // compared with the bytes that remain before any memory is reserved. Care is needed in the
  // arithmetic: 0x40000000 items of four bytes make 2^32 bytes, which wraps to 0 in 32 bits and
  // would look as if it fitted.
  const std::vector<std::vector<uint8_t>> bodies = {
      RawChunk("STR0", {-1}),  // negative plain counts
      RawChunk("MSG1", {-1, 0}),
      RawChunk("GSET", {-1}),
      RawChunk("CODE", {-1}),
      RawChunk("FNAM", {-1}),
      RawChunk("MSG1", {1, 7, 0}),       // non-zero second field
      RawChunk("MSG1", {1, 0, -3}),      // negative text length
      RawChunk("MSG1", {1, 0, 100, 0}),  // text longer than what remains
      RawChunk("CODE", {0x7FFFFFFF}),    // counts far beyond the body: no allocation
      RawChunk("FUNC", {0x7FFFFFFF, 0}),
      RawChunk("STR0", {0x40000000}),
      RawChunk("GSET", {0x10000000, 0}),
      RawChunk("HLL0", {0x7FFFFFFF}),
      RawChunk("MAIN", {}),      // int32 missing
      RawChunk("FUNC", {1, 0}),  // record cut short
  };
  for (size_t i = 0; i < bodies.size(); ++i) {
    EXPECT_FALSE(LoadBody(bodies[i])) << i;
    EXPECT_EQ(m_boxes.Count(), 0u) << i;
  }
}

TEST_F(ZubFileTest, TruncatedRecordsInEveryListFail) {
  ProgramWriter writer;
  // The struct, function, delegate type and library are given members or parameters so that cuts
  // also fall inside the nested lists, not just in the outer record.
  int s = writer.AddStruct("Point", {Var("x", halm3vm::VMT_INT), Var("y", halm3vm::VMT_INT)});
  writer.AddFunction("f", halm3vm::VMT_INT, {Var("a", halm3vm::VMT_STRUCT, s)});
  writer.AddDelegateType("D", 0, {Var("a", halm3vm::VMT_INT)});
  int lib = writer.AddLibrary("Math");
  writer.AddLibraryFunction(lib, "Abs", halm3vm::VMT_INT, {halm3vm::VMT_INT});
  for (std::string_view tag : {"FUNC", "STRT", "DELG", "HLL0"}) {
    std::vector<uint8_t> chunk = writer.Chunk(tag);
    // Stepping by three through four-byte fields makes the cuts 1, 4, 7 and 10 fall at all four
    // alignments. The bound keeps at least one byte after the tag, so a chunk that is only a tag
    // is not tried here.
    for (size_t cut = 1; cut < chunk.size() - 4; cut += 3) {
      // The cast makes the offset signed, as iterator arithmetic expects.
      std::vector<uint8_t> body(chunk.begin(), chunk.end() - long(cut));
      EXPECT_FALSE(LoadBody(body)) << tag << " cut " << cut;
    }
  }
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(ZubFileTest, GlobalInitOfInvalidTypeIsNamed) {
  ProgramWriter writer;
  writer.AddGlobal(Var("s", halm3vm::VMT_STRUCT, 0));
  // The initial value has the same type as the global, so there is no mismatch to report. The type
  // itself is what cannot be initialised, and the box gives it as a number, 13.
  writer.AddGlobalInit(0, 0, halm3vm::VMT_STRUCT);
  EXPECT_FALSE(LoadBody(writer.Body()));
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.LastText(), "グローバル変数初期化情報内に無効な型【 13 】が現れました");
}

TEST_F(ZubFileTest, LibraryFunctionsOverTheParameterLimitAreListedInOneBox) {
  ProgramWriter writer;
  int a = writer.AddLibrary("LibA");
  int b = writer.AddLibrary("LibB");
  // 26 parameters is the most that is accepted, so "Fine" must not appear in the box, while 27 is
  // the first count to be listed.
  writer.AddLibraryFunction(a, "Fine", 0, std::vector<int32_t>(26, halm3vm::VMT_INT));
  writer.AddLibraryFunction(a, "Wide", 0, std::vector<int32_t>(27, halm3vm::VMT_INT));
  writer.AddLibraryFunction(b, "Wider", 0, std::vector<int32_t>(30, halm3vm::VMT_INT));
  // The loader has to go through both libraries before it reports. Stopping at "Wide" would leave
  // "Wider" out, and a box for each function would break the count of one.
  EXPECT_FALSE(LoadBody(writer.Body()));
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.LastText(),
            "HLL [LibA] Function [Wide] Over NumofParameter [27]\n"
            "HLL [LibB] Function [Wider] Over NumofParameter [30]\n");
}

TEST_F(ZubFileTest, ReportTextIsNotAFormat) {
  ProgramWriter writer;
  // The names hold printf sequences and must come out letter for letter. If the finished text were
  // passed on as a format string, "%d" and "%s" would be replaced by whatever was found as
  // arguments.
  int a = writer.AddLibrary("Lib%s%n");
  writer.AddLibraryFunction(a, "F%d", 0, std::vector<int32_t>(27, halm3vm::VMT_INT));
  EXPECT_FALSE(LoadBody(writer.Body()));
  EXPECT_EQ(m_boxes.LastText(), "HLL [Lib%s%n] Function [F%d] Over NumofParameter [27]\n");
}

TEST_F(ZubFileTest, StringSwitchWithBadKeyFails) {
  for (bool emptyTable : {false, true}) {
    ProgramWriter writer;
    if (!emptyTable) writer.AddString("one");
    // The label is placed so that the case has a real target and only its key is wrong.
    writer.PlaceLabel("a");
    // In a switch of type 4 the keys are indexes into the string table. Key 1 is out of range with
    // one string, whose index is 0, and key 0 is out of range when the table is empty.
    writer.AddSwitch(4, {{emptyTable ? 0 : 1, "a"}});
    m_boxes.Clear();
    EXPECT_FALSE(LoadBody(writer.Body()));
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.LastText(), "switchテーブル生成に失敗しました");
  }
}

/* ===== a well-formed program ===== */

// A binder that knows one built-in library and one loaded module missing some exports.
class FakeBinder : public halm3vm::ILibraryBinder {
 public:
  // Only the address of this function matters here: it fills the built-in table and also stands
  // for the module's export.
  static bool Dispatch(intptr_t*, intptr_t*) { return true; }
  static constexpr hll::Function kFunctions[] = {
      {"Abs", hll::Type::kInt, {hll::Type::kInt}, &Dispatch}};
  static constexpr hll::LibraryTable kMath{"Math", kFunctions};
  bool IsBuiltInLibrary(const std::string& name) override { return name == "Math"; }
  const hll::LibraryTable* GetLibrary(const std::string& name) override {
    return name == "Math" ? &kMath : nullptr;
  }
  void* FindModule(const std::string& name) override {
    // "Math" is found here as well as among the built-in libraries, so the load shows which of the
    // two is preferred. The returned pointer just has to be non-null, as FindProcedure ignores it.
    return name == "Plugin" || name == "Math" ? this : nullptr;
  }
  void* FindProcedure(void*, const std::string& name) override {
    return name == "Exported" ? reinterpret_cast<void*>(&Dispatch) : nullptr;
  }
};

TEST_F(ZubFileTest, WellFormedProgramServesItsTables) {
  using namespace halm3vm;
  ProgramWriter writer;
  const int point = writer.AddStruct("Point", {Var("x", VMT_INT), Var("y", VMT_FLOAT)});
  const int main = writer.AddFunction("main");
  const int add =
      writer.AddFunction("Point@Add", VMT_INT, {Var("a", VMT_INT), Var("p", VMT_STRUCT, point)},
                         {Var("tmp", VMT_ARRAY_INT, -1, 1)});
  // The top bit is set, so the value would turn negative if it were kept as a signed number; it is
  // compared as unsigned below.
  writer.GetFunction(add).crc = 0xDEADBEEF;
  writer.GetFunction(add).scenario = 1;
  writer.GetStruct(point).constructor = add;
  writer.AddFunctionType("Callback", VMT_INT, {Var("v", VMT_INT)});
  writer.AddDelegateType("Handler", 0, {Var("v", VMT_INT), Var("p", VMT_STRUCT, point)});
  writer.AddGroup("system");
  // A group with an empty name does exist, at index 1, yet looking up "" below must still give -1.
  writer.AddGroup("");
  omrtest::ProgramVar grouped = Var("count", VMT_INT);
  grouped.group = 0;
  writer.AddGlobal(grouped);
  writer.AddGlobal(Var("title", VMT_STRING));
  // This repeats the name of global 0 with another type, to show which of the two a lookup by name
  // finds.
  writer.AddGlobal(Var("count", VMT_FLOAT));
  writer.AddGlobalInit(0, 42);
  writer.AddGlobalInit(1, std::string(platform::Sys("題名")));
  writer.AddGlobalInit(2, 1.5f);
  const int math = writer.AddLibrary("Math");
  writer.AddLibraryFunction(math, "Abs", VMT_INT, {VMT_INT});
  const int plugin = writer.AddLibrary("Plugin");
  writer.AddLibraryFunction(plugin, "Exported", VMT_STRING, {VMT_STRING, VMT_REF_INT});
  writer.AddString("alpha");
  writer.AddString("beta");
  // A repeat of string 0, so that two different keys of the string switch below lead to the same
  // text.
  writer.AddString("alpha");
  writer.AddMessage(platform::Sys("こんにちは"));
  writer.AddMessage("");
  writer.AddFileName("main.src");
  writer.BeginFunction(main);
  writer.PlaceLabel("top");
  writer.Emit("PUSH", {7});
  // The jump refers to "end" before that label is placed, so the writer has to fill in the address
  // later.
  writer.Emit("JUMPZ", {Label("end")});
  writer.Emit("F_PUSH", {2.5f});
  writer.PlaceLabel("end");
  writer.Emit("RETURN");
  writer.EndFunction(main);
  writer.BeginFunction(add);
  writer.Emit("RETURN");
  writer.EndFunction(add);
  // Key 1 appears twice, first with "top" and then with "end", and the later one must win. The
  // last argument is the default target.
  writer.AddSwitch(2, {{1, "top"}, {1, "end"}, {5, "top"}}, "end");
  // No default is given, which must read back as -1. Keys 0 and 2 are both "alpha", with different
  // targets.
  writer.AddSwitch(4, {{0, "top"}, {1, "end"}, {2, "end"}});
  writer.SetMain(main);
  writer.SetMessageFunction(add);
  writer.SetOnJump(-1);
  writer.SetGameVersion(123);
  writer.SetKeyCode(0x1234);

  FakeBinder binder;
  // The binder has to be set before loading, because libraries and their exports are looked up
  // during Load.
  m_image.SetLibraryBinder(&binder);
  ASSERT_TRUE(LoadBody(writer.Body()));
  EXPECT_EQ(m_boxes.Count(), 0u);

  EXPECT_EQ(m_image.Version(), 6);
  EXPECT_EQ(m_image.MainFunction(), main);
  EXPECT_EQ(m_image.MessageFunction(), add);
  EXPECT_EQ(m_image.OnJumpFunction(), -1);
  EXPECT_EQ(m_image.GameVersion(), 123);
  EXPECT_EQ(m_image.KeyCode(), 0x1234);
  EXPECT_EQ(m_image.Code(), writer.Code());

  const CFunction* f = m_image.GetFunction(add);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->m_name, "Point@Add");
  EXPECT_EQ(f->m_address, writer.GetFunction(add).address.value());
  EXPECT_EQ(f->m_crc, 0xDEADBEEFu);
  EXPECT_EQ(f->m_scenario, 1);
  EXPECT_EQ(f->m_argumentCount, 2);
  // Parameters come first and locals after them in one list: "a" and "p" are covered by the
  // argument count of 2, and "tmp" is the third entry.
  ASSERT_EQ(f->m_variables.size(), 3u);
  EXPECT_EQ(f->m_variables[1].structIndex, point);
  EXPECT_EQ(f->m_variables[2].dimensions, 1);
  EXPECT_TRUE(f->IsMethod());
  EXPECT_FALSE(m_image.GetFunction(main)->IsMethod());
  EXPECT_EQ(m_image.GetFunction(2), nullptr);
  EXPECT_EQ(m_image.GetFunction(-1), nullptr);
  EXPECT_EQ(m_image.FindFunction("main"), main);
  EXPECT_EQ(m_image.FindFunction("nothing"), -1);
  // A failed lookup must leave the output argument alone. Starting from -5 shows this, whereas -1
  // could not be told from a "not found" result.
  int32_t found = -5;
  EXPECT_FALSE(m_image.FindFunction("nothing", found));
  EXPECT_EQ(found, -5);
  EXPECT_TRUE(m_image.FindFunction("Point@Add", found));
  EXPECT_EQ(found, add);

  ASSERT_EQ(m_image.DelegateTypes().size(), 1u);
  EXPECT_EQ(m_image.DelegateTypes()[0].m_address, 0);
  EXPECT_EQ(m_image.FunctionTypes()[0].m_name, "Callback");
  EXPECT_EQ(m_image.FindStruct("Point"), point);
  EXPECT_EQ(m_image.FindStruct("Line"), -1);
  EXPECT_EQ(m_image.Structs()[0].constructor, add);
  EXPECT_EQ(m_image.Structs()[0].members[1].type, VMT_FLOAT);

  EXPECT_EQ(m_image.FindGlobal("count"), 0);  // the first of two with that name
  EXPECT_EQ(m_image.FindGlobal("title"), 1);
  EXPECT_EQ(m_image.FindGlobal("Title"), -1);
  EXPECT_EQ(m_image.Globals()[0].groupIndex, 0);
  EXPECT_EQ(m_image.FindGlobalGroup("system"), 0);
  EXPECT_EQ(m_image.FindGlobalGroup(""), -1);
  EXPECT_EQ(m_image.FindGlobalGroup("other"), -1);
  const auto& inits = m_image.GlobalInitValues();
  ASSERT_EQ(inits.size(), 3u);
  EXPECT_EQ(inits[0].intValue, 42);
  EXPECT_EQ(inits[1].stringValue, platform::Sys("題名"));
  // 1.5 has an exact binary form, so comparing with == is sound.
  EXPECT_EQ(inits[2].floatValue, 1.5f);

  EXPECT_EQ(m_image.Libraries()[0].table, &FakeBinder::kMath);  // built-in wins
  // A library taken from the built-in table has no procedure looked up for its functions, so the
  // pointer stays null. The module's export in the next line must have one.
  EXPECT_EQ(m_image.GetLibraryFunction(0, 0)->procedure, nullptr);
  EXPECT_NE(m_image.GetLibraryFunction(1, 0)->procedure, nullptr);
  EXPECT_EQ(m_image.GetLibraryFunction(1, 0)->parameterTypes,
            (std::vector<int32_t>{VMT_STRING, VMT_REF_INT}));
  EXPECT_EQ(m_image.GetLibraryFunction(1, 1), nullptr);
  EXPECT_EQ(m_image.GetLibraryFunction(2, 0), nullptr);

  const auto& switches = m_image.SwitchTables();
  ASSERT_EQ(switches.size(), 2u);
  EXPECT_EQ(switches[0].defaultAddress, writer.LabelAddress("end"));
  EXPECT_EQ(switches[0].intCases.at(1), writer.LabelAddress("end"));  // a repeated key replaces
  EXPECT_EQ(switches[1].defaultAddress, -1);
  // Keys 0 and 2 both name "alpha": the larger key's address stays.
  EXPECT_EQ(switches[1].stringCases.at("alpha"), writer.LabelAddress("end"));
  EXPECT_EQ(switches[1].stringCases.at("beta"), writer.LabelAddress("end"));

  EXPECT_STREQ(m_image.GetString(1), "beta");
  // There are three strings, so index 3 is the first one out of range and gives null.
  EXPECT_EQ(m_image.GetString(3), nullptr);
  std::string name;
  EXPECT_TRUE(m_image.GetFileName(0, name));
  EXPECT_EQ(name, "main.src");
  EXPECT_FALSE(m_image.GetFileName(1, name));
  EXPECT_FALSE(m_image.GetFileName(-1, name));

  // Owner table: functions, structs, then the globals.
  EXPECT_EQ(m_image.StructOwnerBase(), 2);
  EXPECT_EQ(m_image.GlobalsOwner(), 3);
  EXPECT_EQ(m_image.StructOwnerIndex("Point"), 2);
  EXPECT_EQ(m_image.GetOwner(1)->function, m_image.GetFunction(add));
  EXPECT_EQ(m_image.GetOwner(2)->kind, OWNER_STRUCT);
  EXPECT_EQ(m_image.GetOwner(2)->VariableCount(), 2);
  EXPECT_EQ(m_image.GetOwner(3)->kind, OWNER_GLOBALS);
  EXPECT_EQ(m_image.GetOwner(3)->VariableCount(), 3);
  EXPECT_EQ(m_image.GetOwner(4), nullptr);

  IVMFuncList* list = m_image.GetFuncList();
  EXPECT_EQ(list->GetNumof(), 2);
  EXPECT_STREQ(list->GetName(1), "Point@Add");
  EXPECT_EQ(list->GetName(2), nullptr);
  EXPECT_EQ(list->Find("main"), main);
  EXPECT_EQ(list->Find("none"), -1);
}

TEST_F(ZubFileTest, MessagesAreStoredScrambledAndServedPlain) {
  ProgramWriter writer;
  const std::string text = platform::Sys("「ようこそ」と言った。");
  writer.AddMessage(text);
  writer.AddMessage("plain ascii");
  const std::vector<uint8_t> chunk = writer.Chunk("MSG1");
  // The text starts 16 bytes in, after the tag, the message count, the second field and the length
  // of the first message, four bytes each.
  const std::string stored(chunk.begin() + 16, chunk.begin() + 16 + long(text.size()));
  EXPECT_NE(stored, text);
  ASSERT_TRUE(LoadBody(writer.Body()));
  EXPECT_EQ(m_image.GetMessageCount(), 2);
  EXPECT_EQ(m_image.GetMessage(0), text);
  EXPECT_EQ(m_image.GetMessage(1), "plain ascii");
  // An index out of range on either side gives an empty text, unlike GetString, which gives null.
  EXPECT_EQ(m_image.GetMessage(-1), "");
  EXPECT_EQ(m_image.GetMessage(2), "");
}

TEST(MessageTextTest, TransformIsItsOwnInverse) {
  std::vector<uint8_t> bytes(600);
  // The product is cut to a byte, so i = 37 gives 259 - 256 = 3. As 7 is odd, any 256 bytes in a
  // row hold every byte value once, and 600 bytes go through more than two such rounds.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
  std::vector<uint8_t> copy = bytes;
  halm3vm::ScrambleMessageText(copy.data(), copy.size());
  // This rules out a transform that does nothing, which would also pass the check after the second
  // call.
  EXPECT_NE(copy, bytes);
  halm3vm::ScrambleMessageText(copy.data(), copy.size());
  EXPECT_EQ(copy, bytes);
}

TEST_F(ZubFileTest, LaterFunctionTakesTheNameAndAddress) {
  ProgramWriter writer;
  writer.AddFunction("twice");
  writer.AddFunction("other");
  writer.AddFunction("twice");
  // Functions 0 and 1 share address 10 and functions 0 and 2 share a name. In both maps the later
  // entry replaces the earlier one, so address 10 gives 1 and "twice" gives 2. Globals work the
  // other way round: there the first of two equal names is found.
  writer.GetFunction(0).address = 10;
  writer.GetFunction(1).address = 10;
  writer.GetFunction(2).address = 30;
  ASSERT_TRUE(LoadBody(writer.Body()));
  EXPECT_EQ(m_image.FindFunction("twice"), 2);
  EXPECT_EQ(m_image.GetFuncList()->Find("twice"), 2);
  EXPECT_EQ(m_image.GetFunctionAt(10)->m_index, 1);
}

TEST_F(ZubFileTest, FunctionAtAnOffset) {
  ProgramWriter writer;
  // The addresses are out of order on purpose: function 0 is at 100, 1 at 20 and 2 at 60. The
  // lookup has to go by address and not by index.
  for (int32_t address : {100, 20, 60})
    writer.GetFunction(writer.AddFunction("f")).address = address;
  ASSERT_TRUE(LoadBody(writer.Body()));
  struct Case {
    int32_t offset;
    int expected;  // function index, -1 for none
  };
  // The function found is the one with the highest address not above the offset. Offset 59 still
  // belongs to the one at 20, and 60 starts the next. Below 20 there is none, and the last
  // function has no upper end, so 5000 gives function 0.
  for (const Case& c : {Case{0, -1}, Case{19, -1}, Case{20, 1}, Case{59, 1}, Case{60, 2},
                        Case{99, 2}, Case{100, 0}, Case{5000, 0}}) {
    const halm3vm::CFunction* f = m_image.GetFunctionAt(c.offset);
    if (c.expected < 0)
      EXPECT_EQ(f, nullptr) << c.offset;
    else
      EXPECT_EQ(f ? f->m_index : -1, c.expected) << c.offset;
  }
}

TEST_F(ZubFileTest, MissingLibrariesAndExportsAreReportedTogether) {
  ProgramWriter writer;
  const int plugin = writer.AddLibrary("Plugin");
  // This export is found, so it must be missing from the report.
  writer.AddLibraryFunction(plugin, "Exported", 0, {});
  writer.AddLibraryFunction(plugin, "Gone", 0, {});
  writer.AddLibraryFunction(plugin, "AlsoGone", 0, {});
  // A library that cannot be found is listed by its bare name, even though it has no functions
  // here. The report follows the order of the libraries, and of the functions within them.
  writer.AddLibrary("NotLoaded");
  FakeBinder binder;
  m_image.SetLibraryBinder(&binder);
  EXPECT_FALSE(LoadBody(writer.Body()));
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.LastText(),
            "以下のHLL関数アドレス取得に失敗しました\n\n"
            "Plugin.Gone()\nPlugin.AlsoGone()\nNotLoaded\n");
}

TEST(SignatureTest, SameSignatureComparesTypesNotNames) {
  using namespace halm3vm;
  CFunction a;
  a.m_returnType = VMT_INT;
  // Two of the three variables are parameters, which makes the last one a local that the
  // comparison must pass over.
  a.m_argumentCount = 2;
  a.m_variables = {
      {"x", VMT_INT, -1, 0, -1}, {"s", VMT_STRUCT, 3, 0, -1}, {"local", 12, -1, 0, -1}};
  CFunction b = a;
  b.m_variables[0].name = "renamed";
  b.m_variables[2].type = VMT_FLOAT;  // locals do not count
  EXPECT_TRUE(a.IsSameSignature(b));
  CFunction c = a;
  // The type is still a struct; only which struct it is differs, and that is enough to make the
  // signatures unequal.
  c.m_variables[1].structIndex = 4;
  EXPECT_FALSE(a.IsSameSignature(c));
  CFunction d = a;
  // The return type is unchanged, so this shows that the struct index of the return value is
  // compared in its own right.
  d.m_returnStruct = 0;
  EXPECT_FALSE(a.IsSameSignature(d));
  CFunction e = a;
  e.m_variables[0].dimensions = 1;
  EXPECT_FALSE(a.IsSameSignature(e));

  CFunction method;
  method.m_name = "A@B";
  EXPECT_TRUE(method.IsMethod());
  // The byte 0x81 starts a two-byte character in Shift-JIS, and 0x40, which is '@' in ASCII, can
  // be its second byte. The search for '@' must therefore step by whole characters. In the
  // literal, the hex escape ends at '@' because that is not a hex digit.
  method.m_name = "\x81@x";  // '@' as the second byte of a two-byte character
  EXPECT_FALSE(method.IsMethod());
}

}  // namespace
