// Writes the seed corpus of every fuzz target: valid files of each kind its reader accepts, in
// every input form of the harness, and a few damaged ones. Usage: omr_fuzz_seeds <folder>; the
// seeds of target <name> go to <folder>/<name>/.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/common_system_data.h"
#include "data/msg_skip.h"
#include "data/pass_register.h"
#include "data/vs_file.h"
#include "harness/harness.h"
#include "harness/scratch.h"
#include "platform/codepage.h"
#include "platform/file_image.h"
#include "seeds/seed_folder.h"
#include "support/ex_writer.h"
#include "support/program_writer.h"
#include "support/zpk_writer.h"
#include "vm/vm_data_type.h"

// vm_state_seeds.cpp: the snapshot and group-file targets.
void WriteVMStateSeeds(const std::filesystem::path& root);

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using namespace omrtest;
using namespace omrfuzz;

Bytes TextBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Cuts the last n bytes.
Bytes Cut(Bytes bytes, size_t n) {
  // The size is compared before subtracting because size_t would wrap below zero. With n equal to
  // or above the size the result is empty: cutting 5 from 3 bytes gives 0 bytes.
  bytes.resize(bytes.size() > n ? bytes.size() - n : 0);
  return bytes;
}

/* ===== ZPK archives ===== */

// The entry data as the writer lays it behind the table.
Bytes EntryData(ZpkWriter& writer) {
  Bytes data;
  // Follows the order of the records, with nothing put between one entry's bytes and the next.
  for (const ZpkRecord& r : writer.Records()) data.insert(data.end(), r.data.begin(), r.data.end());
  return data;
}

// Gives two seeds per archive: the complete file, and the table and entry data handed over
// separately. The count in the second form is the real number of records, so it must fit one byte,
// and a changed entryCount does not alter it.
void AddZpk(SeedFolder& seeds, const std::string& name, ZpkWriter& writer) {
  seeds.Add(name + "-whole", ZpkWholeInput(writer.Build()));
  seeds.Add(name + "-table", ZpkTableInput(uint8_t(writer.Records().size()), writer.BuildTable(),
                                           EntryData(writer)));
}

void WriteZpkSeeds(SeedFolder& seeds) {
  ZpkWriter empty;
  AddZpk(seeds, "empty", empty);

  // The names vary on purpose: forward slash, backslash, Japanese text and no extension. So does
  // the data, with one compressed entry and one of zero length. The damaged archives below start
  // as copies of this writer.
  ZpkWriter mixed;
  mixed.Add("cg/Title.png", "stored picture bytes");
  mixed.Add("cg/Packed.png", std::string(200, 'p'), ZpkEntryKind::Compressed);
  mixed.Add(platform::Sys("音声/声01.ogg"), "voice");
  mixed.Add("BGM\\Theme.ogg", "");
  mixed.Add("no_extension", "x");
  AddZpk(seeds, "mixed", mixed);

  ZpkWriter twice;  // one name twice: the later record wins
  twice.Add("a.txt", "first");
  twice.Add("A.TXT", "second");
  twice.rebuilt = 0;
  AddZpk(seeds, "duplicate", twice);

  ZpkWriter longName;
  // The name is 61 + 4 = 65 characters long. Add hands back the new record, so a field the other
  // seeds leave alone can be set on it in the same statement.
  longName.Add(std::string(61, 'n') + ".bin", "data").unused1 = 7;
  AddZpk(seeds, "long-name", longName);

  // Damaged ones.
  ZpkWriter signature = mixed;
  // Each damaged archive changes one thing in its own copy of mixed, so a reader gets past
  // everything else before it meets the damage, and mixed stays valid for the next copy.
  signature.signature = "OmreArcX";
  seeds.Add("bad-signature", ZpkWholeInput(signature.Build()));
  ZpkWriter version = mixed;
  version.version = 3;
  seeds.Add("bad-version", ZpkWholeInput(version.Build()));
  seeds.Add("truncated", ZpkWholeInput(Cut(mixed.Build(), 30)));
  ZpkWriter overlong = mixed;
  // The name in this record is "cg/Title.png", 12 characters, so a length of 40 reaches well past
  // it.
  overlong.Records()[0].nameLength = 40;  // longer than its padding
  AddZpk(seeds, "name-past-padding", overlong);
  ZpkWriter outside = mixed;
  // Still positive as a signed 32-bit number, but only 256 below 2^31, so adding an entry size of
  // 256 or more to it no longer fits a signed 32-bit sum.
  outside.Records()[1].offset = 0x7FFFFF00;
  AddZpk(seeds, "entry-outside", outside);
  ZpkWriter counted = mixed;
  // The table really has 5 records. AddZpk still passes 5 as the separate count of the table form,
  // since it counts the records themselves.
  counted.entryCount = 9;  // more records than the table holds
  AddZpk(seeds, "count-past-table", counted);
}

/* ===== EX ===== */

ExEntries ExSample() {
  // The first number of a column has to agree with the cells under it: the rows put ints under 1,
  // floats under 2 and strings under 3. The nested table further down adds 4 for a table and 5 for
  // an array.
  ExColumn id{1, "id", true, {}};
  ExColumn label{3, "name", false, {ExString("none")}};
  ExColumn weight{2, "w", false, {}};
  // Cells in a row stand in the order the columns are listed, here id, label, weight. The entry
  // names also become seed names in WriteExBinarySeeds, so they must stay distinct and usable in a
  // file name.
  return {
      {"a", ExInt(-5)},
      {"f", ExFloat(1.25f)},
      {"s", ExString(platform::Sys("文字列"))},
      {"arr", ExArray({ExInt(1), ExString("two"), ExFloat(3.5f)})},
      {"t", ExTable({id, label, weight}, {{ExInt(1), ExString("one"), ExFloat(0.5f)},
                                          {ExInt(2), ExString("two"), ExFloat(2.0f)}})},
      {"x",
       ExTree(ExBranch("x", {ExBranch("a", {ExLeaf("b", ExInt(7)), ExLeaf("y", ExString("why"))}),
                             ExLeaf("c", ExArray({ExInt(1), ExInt(2)}))}))},
  };
}

// Uses two input forms: a whole file, which a reader must unpack first, and bare encoded entries
// with their count, which let mutations reach the entry decoder directly.
void WriteExBinarySeeds(SeedFolder& seeds) {
  const ExEntries entries = ExSample();
  seeds.Add("all-kinds-whole", ExBinaryWholeInput(WriteExBinary(entries)));
  // The count travels as one byte beside the entries, so the sample may hold at most 255 of them;
  // it has 6.
  seeds.Add("all-kinds-entries",
            ExBinaryEntriesInput(uint8_t(entries.size()), EncodeExEntries(entries)));
  // One seed for each kind of value, such as "entry-arr", keeps a mutation of one kind from being
  // hidden by an earlier entry that fails to decode.
  for (size_t i = 0; i < entries.size(); ++i) {
    const ExEntries one = {entries[i]};
    seeds.Add("entry-" + entries[i].first, ExBinaryEntriesInput(1, EncodeExEntries(one)));
  }
  // One row whose two cells are containers themselves: a table holding the int 42 and an array
  // holding the int 3. This makes the decoder recurse from inside a table cell.
  ExValue nested = ExTable({{4, "inner", false, {}}, {5, "list", false, {}}},
                           {{ExTable({{1, "v", false, {}}}, {{ExInt(42)}}), ExArray({ExInt(3)})}});
  seeds.Add("nested-table", ExBinaryEntriesInput(1, EncodeExEntries({{"n", nested}})));
  seeds.Add("empty-whole", ExBinaryWholeInput(WriteExBinary({})));

  ExImage truncated;
  // An image built by hand takes its count separately from the entry bytes, so the two must be
  // kept in step here; the seed with the wrong count below relies on that freedom.
  truncated.count = int32_t(entries.size());
  truncated.entryArea = EncodeExEntries(entries);
  truncated.truncatePacked = true;
  seeds.Add("truncated-data", ExBinaryWholeInput(BuildExImage(truncated)));
  ExImage badTag = truncated;
  // The copy brought the truncation along. It is switched off so that the signature is what this
  // seed gets wrong.
  badTag.truncatePacked = false;
  badTag.signature = "EXTX";
  seeds.Add("bad-signature", ExBinaryWholeInput(BuildExImage(badTag)));
  ExImage bigCount = badTag;
  // The tag is set again because the copy carries "EXTX". What remains wrong is the count: 1000
  // claimed with 6 entries present.
  bigCount.signature = "EXTF";
  bigCount.count = 1000;
  seeds.Add("count-past-data", ExBinaryWholeInput(BuildExImage(bigCount)));
  ExValue badType;
  // The types used by the columns above run from 1 to 5, so 9 lies outside them.
  badType.type = 9;
  seeds.Add("unknown-type", ExBinaryEntriesInput(1, EncodeExEntries({{"b", badType}})));
}

void WriteExTextSeeds(SeedFolder& seeds) {
  // Besides plain values this covers a trailing comma in an array and arithmetic in brackets: e is
  // 2 * 3 + 4 - 1 = 9.
  const std::string values = "a = -5\nf = 1.25\ns = \"" + std::string(platform::Sys("文字列")) +
                             "\"\narr = [1, \"two\", 3.5,]\n"
                             "e = (2 * 3 + 4 - 1)\nfe = -int 3.7\n";
  // The first row gives 3.9 to an int column and 5 to a string column, so values must be
  // converted. The second row leaves cells two to four empty, and those are the columns that
  // declare defaults: "none", 1 and 2.9.
  const std::string table =
      "t(key int k, string c = \"none\", float f = 1, int i = 2.9, string s)\n"
      "{ 1, \"one\", 2, 3.9, 5;\n  2, , , , \"x\"; }\n";
  // The number of stars gives the depth. The first line spells the same tree as "x" in ExSample: a
  // holds b and y, and c returns to the first level. The second tree is spread over two statements
  // with the same name.
  const std::string tree = "x * a ** b = 7 ** y = \"why\" * c = [1, 2]\n@t2 * p = 1\n@t2 * q = 2\n";
  // N is used before its definition, defined twice and used again afterwards, so the order in
  // which definitions take effect matters to the result.
  const std::string defines =
      "before = N\n#define N = (2 * 3)\n#define N = 9\n#define S = \"str\"\n"
      "#define M = -int 3.5\nafter = N\nds = S\nm = M\n";
  seeds.Add("values", TextBytes(values));
  seeds.Add("table", TextBytes(table));
  seeds.Add("tree", TextBytes(tree));
  seeds.Add("defines", TextBytes(defines));
  seeds.Add("gamename",
            TextBytes("#gamename \"" + std::string(platform::Sys("遊戯")) + "\"\na = 1\n#EX #EOF"));
  // The joined text stays free of clashes only because the four parts assign different names.
  // Giving two parts the same name would turn this seed into another case of "duplicate" below.
  seeds.Add("all", TextBytes(values + table + tree + defines));
  // Files are named by their position in the list: text 0 includes 1.txt, which includes 2.txt.
  // Text 0 then uses B, which is defined only in text 1.
  seeds.Add("includes", TextFilesInput({"a = 1\n#include \"1.txt\"\nc = B\n",
                                        "#define B = 7\nb = 2\n#include \"2.txt\"\n",
                                        "t(key int k, int v) { 1, 2; }\n"}));
  // The two texts include each other, so following includes without a check would never end.
  seeds.Add("include-self", TextFilesInput({"#include \"1.txt\"\n", "#include \"0.txt\"\n"}));
  // Only positions 0 and 1 exist, so 9.txt cannot be found.
  seeds.Add("include-missing", TextFilesInput({"#include \"9.txt\"\n", ""}));
  // Damaged ones.
  seeds.Add("duplicate", TextBytes("x = 5\nx = 6\n"));
  seeds.Add("open-table", TextBytes("t(int a, int b) { 1, 2; 3,"));
  seeds.Add("broken-define", TextBytes("#define 5 = 1\nx = 1\n#define Y = (1\n"));
  seeds.Add("open-string", TextBytes("s = \"never closed\n"));
}

/* ===== program files ===== */

ProgramWriter FullProgram() {
  using namespace halm3vm;
  // Builds one program that fills every kind of list the chunk seeds below ask for. The calls
  // depend on each other: the numbers returned by the Add calls are used as references later, and
  // globals and groups are referred to by their position.
  ProgramWriter writer;
  const int point = writer.AddStruct("Point", {Var("x", VMT_INT), Var("y", VMT_FLOAT)});
  const int main = writer.AddFunction("main", VMT_INT);
  const int add =
      writer.AddFunction("Point@Add", VMT_INT, {Var("a", VMT_INT), Var("p", VMT_STRUCT, point)},
                         {Var("tmp", VMT_ARRAY_INT, -1, 1), Var("d", VMT_DELEGATE, 0)});
  writer.GetFunction(add).crc = 0xDEADBEEF;
  writer.GetFunction(add).scenario = 1;
  // Set afterwards because the references form a circle: the function takes a Point parameter and
  // so needs the struct's number, while the struct needs the function's number as its constructor.
  writer.GetStruct(point).constructor = add;
  writer.AddFunctionType("Callback", VMT_INT, {Var("v", VMT_INT)});
  writer.AddDelegateType("Handler", 0, {Var("v", VMT_INT), Var("p", VMT_STRUCT, point)});
  writer.AddGroup("system");
  ProgramVar grouped = Var("count", VMT_INT);
  grouped.group = 0;
  writer.AddGlobal(grouped);
  writer.AddGlobal(Var("title", VMT_STRING));
  writer.AddGlobal(Var("rate", VMT_FLOAT));
  writer.AddGlobal(Var("p", VMT_STRUCT, point));
  writer.AddGlobal(Var("list", VMT_ARRAY_STRING, -1, 2));
  // The first argument is the position of the global in the order added above: 0 is count, 1 is
  // title, 2 is rate. Reordering the AddGlobal calls would pair these values with variables of
  // another type. The globals p and list get no initial value.
  writer.AddGlobalInit(0, 42);
  writer.AddGlobalInit(1, std::string(platform::Sys("題名")));
  writer.AddGlobalInit(2, 1.5f);
  const int math = writer.AddLibrary("Math");
  writer.AddLibraryFunction(math, "Abs", VMT_INT, {VMT_INT});
  const int plugin = writer.AddLibrary("Plugin");
  writer.AddLibraryFunction(plugin, "Exported", VMT_STRING, {VMT_STRING, VMT_REF_INT});
  writer.AddString("alpha");
  writer.AddString("beta");
  writer.AddMessage(platform::Sys("こんにちは"));
  writer.AddMessage("");
  writer.AddFileName("main.src");
  writer.BeginFunction(main);
  writer.PlaceLabel("top");
  writer.Emit("PUSH", {7});
  // A forward reference: "end" is placed only three instructions later, so the writer has to fill
  // in the address afterwards.
  writer.Emit("JUMPZ", {Label("end")});
  writer.Emit("F_PUSH", {2.5f});
  writer.Emit("S_PUSH", {0});
  writer.Emit("S_POP");
  writer.PlaceLabel("end");
  writer.Emit("RETURN");
  writer.EndFunction(main);
  writer.BeginFunction(add);
  writer.Emit("RETURN");
  writer.EndFunction(add);
  // The switches come after the code because they point at labels placed in main. The first has a
  // default target, the second leaves it out.
  writer.AddSwitch(2, {{1, "top"}, {5, "end"}}, "end");
  writer.AddSwitch(4, {{0, "top"}, {1, "end"}});
  writer.SetMain(main);
  writer.SetMessageFunction(add);
  writer.SetOnJump(-1);
  writer.SetGameVersion(123);
  writer.SetKeyCode(0x1234);
  return writer;
}

void WriteProgramSeeds(SeedFolder& seeds) {
  const ProgramWriter full = FullProgram();
  // The whole form goes through the file's container, while the body form skips it, so mutations
  // of the body are not stopped by the unpacking.
  seeds.Add("full-whole", ProgramWholeInput(full.File()));
  seeds.Add("full-body", ProgramBodyInput(full.Body()));
  // Each chunk alone, so that mutations of one list are not lost behind the others.
  for (const char* tag :
       {"CODE", "MSG1", "FUNC", "FNCT", "DELG", "STRT", "MAIN", "MSGF", "OJMP", "GVER", "GLOB",
        "GSET", "HLL0", "SWI0", "STR0", "FNAM", "VERS", "KEYC", "OBJG"}) {
    seeds.Add(std::string("chunk-") + tag, ProgramBodyInput(full.Chunk(tag)));
  }
  ProgramWriter old = FullProgram();
  old.SetVersion(4);  // global records without groups
  seeds.Add("version-4-body", ProgramBodyInput(old.Body()));
  ProgramWriter unversioned = FullProgram();
  unversioned.SetVersion(std::nullopt);
  seeds.Add("no-version-body", ProgramBodyInput(unversioned.Body()));
  // Damaged ones.
  ContainerOptions truncated;
  truncated.dropTail = 9;
  // Pack wraps the same intact body each time. In this seed and the next two the damage is in the
  // container around it, not in the program.
  seeds.Add("truncated-file", ProgramWholeInput(ProgramWriter::Pack(full.Body(), truncated)));
  ContainerOptions signature;
  signature.signature = "KV3";
  seeds.Add("bad-signature", ProgramWholeInput(ProgramWriter::Pack(full.Body(), signature)));
  ContainerOptions shortUnpacked;
  // The container claims 10 unpacked bytes, far fewer than the body holds.
  shortUnpacked.unpackedSize = 10;
  seeds.Add("short-unpacked", ProgramWholeInput(ProgramWriter::Pack(full.Body(), shortUnpacked)));
  seeds.Add("truncated-body", ProgramBodyInput(Cut(full.Body(), 3)));
}

/* ===== start-up ini ===== */

void WriteStartIniSeeds(SeedFolder& seeds) {
  // Mixes the spellings the reader has to cope with: two settings on one line, values with and
  // without quotes, a space before the index bracket or none, and a volume entry with or without
  // its number.
  const std::string full =
      "; settings\n"
      "IniFileVersion = 2\nViewWidth = 1280 ViewHeight = 720\n"
      "GameName = \"" +
      std::string(platform::Sys("遊戯")) +
      "\"\n"
      "RegName = \"Maker\\MyGame\"\nCodeName = \"game.zub\"\nBootName = GameMutex1\n"
      "DLL = Plugins\nMainVM = \"ignored.dll\"\n"
      "LoadDLL = { \"a.dll\", \"sub\\b.dll\" }\n"
      "UseCD = false\nVolumeValancer [0] = \"Master\", 90\nVolumeValancer[1] = BGM\n"
      "SaveFolder = \"Save Data\"\nMsgSkipName = \"skip.msk\"\nUseJoypad = true\n"
      "ShowSoundSettingMenu = true\nMainSurfaceBpp = 32\nDefaultVolumeRate = 80\n";
  seeds.Add("all-keys", TextBytes(full));
  // The digit in an include name is the position of the text: text 0 pulls in 1 and 2, and text 1
  // pulls in 3. There is no text 4, yet this seed stands with the valid ones, unlike f7.inc in
  // "missing-include", so .inn and .inc names differ here.
  seeds.Add("includes",
            TextFilesInput(
                {"GameName = Top\nLoadDLL = { \"f1.inc\", \"x.dll\", \"f2.inn\", \"f4.inn\" }\n",
                 "CodeName = \"inc.zub\"\nLoadDLL = { \"f3.inc\" }\n",
                 "VolumeValancer[2] = Voice, 50\n", "LoadDLL = { \"y.dll\" }\n"}));
  // The loop does not pass through the first text: 0 leads to 1, 1 to 3 and 3 back to 1. The empty
  // text at position 2 is only there to keep the last one at position 3.
  seeds.Add("include-cycle",
            TextFilesInput({"LoadDLL = { \"f1.inc\" }\n", "LoadDLL = { \"f3.inc\" }\n", "",
                            "LoadDLL = { \"f1.inc\" }\n"}));
  // Damaged ones.
  seeds.Add("unknown-key", TextBytes("Unknown = 1\nGameName = x\n"));
  seeds.Add("missing-value", TextBytes("ViewWidth =\n"));
  seeds.Add("dll-leaves-folder", TextBytes("LoadDLL = { \"..\\evil.dll\" }\n"));
  seeds.Add("missing-comma", TextBytes("LoadDLL = { a.dll b.dll }\n"));
  seeds.Add("open-string", TextBytes("GameName = \"never closed\n"));
  seeds.Add("missing-include", TextBytes("LoadDLL = { \"f7.inc\" }\n"));
}

/* ===== stores ===== */

// The bytes a store saved into a scratch file.
Bytes Saved(const fs::path& file) {
  // A file that cannot be opened gives an empty result rather than an error, so a failed save has
  // to be noticed by the caller.
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Files saved by the stores themselves, bodies for the harness to pack (written by hand in the
// layout the stores save), and damaged ones.
void WriteStoreSeeds(SeedFolder& seeds, const fs::path& scratch) {
  // The common system data and value files refuse absolute names: they are saved by relative
  // names in the harness scratch folder.
  ScratchBase base;
  const std::string csdPath = "csd.bin";
  commonsystemdata::CCommonSystemData csd;
  csd.SetFileName(csdPath);
  csd.SetInt("1", 7);
  csd.SetFloat("volume", 0.5f);
  csd.SetString(platform::Sys("名前"), "Omrel");
  csd.SetBool("cleared", true);
  if (csd.Save())
    seeds.Add("csd", StoreInput(StoreKind::kCommonSystemData, 1, Saved(ScratchPath(csdPath))));
  else
    seeds.Fail("the common system data seed did not save");

  passregister::CPassRegister psr(scratch.string() + "/");
  psr.SetFileName("psr.bin");
  psr.AddInt(3);
  psr.AddInt(-1);
  psr.AddString("3");
  psr.AddString(platform::Sys("合言葉"));
  seeds.Add("psr", StoreInput(StoreKind::kPassRegister, 3, Saved(scratch / "psr.bin")));

  const std::string mskPath = (scratch / "msk.bin").string();
  msgskip::CMsgSkip msk;
  // 8 * 12 - 64 = 32 messages, so 31, the highest one marked below, is the last valid number. The
  // 12 given to StoreInput is the same 12, and the two must change together.
  msk.SetMsgSkipFile(8 * 12 - 64, mskPath);
  for (int32_t i : {0, 3, 9, 31}) msk.MarkMessageRead(i);
  if (msk.Save()) seeds.Add("msk", StoreInput(StoreKind::kMsgSkip, 12, Saved(mskPath)));

  const std::string vsfPath = "vsf.bin";
  {
    // The inner block ends the writer's life before Saved reads the file back.
    vsfile::CVSFile vsf;
    if (!vsf.OpenWrite(vsfPath)) seeds.Fail("the value file seed did not open");
    // The second round repeats the sequence with an empty string, so the reader also meets a
    // string of no length between other values.
    for (int round = 0; round < 2; ++round) {  // in the order the harness reads
      vsf.WriteString(round ? "" : platform::Sys("値"));
      vsf.WriteInt(-42);
      vsf.WriteFloat(2.5f);
      vsf.WriteByte(0xAB);
    }
  }
  seeds.Add("vsf", StoreInput(StoreKind::kValueFile, 0, Saved(ScratchPath(vsfPath))));
  // The same saved bytes under another selector, so that values are read as kinds they were not
  // written as.
  seeds.Add("vsf-other-order", StoreInput(StoreKind::kValueFile, 1, Saved(ScratchPath(vsfPath))));

  // Bodies for the harness to pack: count, then per property key, type and value.
  fileimage::CFileImageMaker csdBody;
  // The count is written by hand and must match the four properties that follow, one of each type.
  csdBody.WriteInt(4);
  csdBody.WriteString("i");
  csdBody.WriteInt(commonsystemdata::kTypeInt);
  csdBody.WriteInt(5);
  csdBody.WriteString("f");
  csdBody.WriteInt(commonsystemdata::kTypeFloat);
  csdBody.WriteFloat(-0.25f);
  csdBody.WriteString("s");
  csdBody.WriteInt(commonsystemdata::kTypeString);
  csdBody.WriteString("text");
  csdBody.WriteString("b");
  csdBody.WriteInt(commonsystemdata::kTypeBool);
  csdBody.WriteBool(true);
  seeds.Add("csd-body", StoreInput(StoreKind::kCommonSystemDataBody, 0, csdBody.GetImage()));
  // Ints, then texts.
  fileimage::CFileImageMaker psrBody;
  // Each list starts with its own length: 2, then the ints 1 and 2; again 2, then the texts "a"
  // and "b".
  psrBody.WriteInt(2);
  psrBody.WriteInt(1);
  psrBody.WriteInt(2);
  psrBody.WriteInt(2);
  psrBody.WriteString("a");
  psrBody.WriteString("b");
  seeds.Add("psr-body", StoreInput(StoreKind::kPassRegisterBody, 2, psrBody.GetImage()));

  // Damaged ones.
  seeds.Add("csd-truncated", StoreInput(StoreKind::kCommonSystemData, 1, Cut(Saved(csdPath), 5)));
  // A well-formed file of one store given to the reader of another.
  seeds.Add("psr-as-csd", StoreInput(StoreKind::kCommonSystemData, 0, Saved(scratch / "psr.bin")));
  seeds.Add("msk-truncated", StoreInput(StoreKind::kMsgSkip, 12, Cut(Saved(mskPath), 2)));
  // The file was saved for 32 messages; by the same sum, 8 * 8 - 64 leaves 0.
  seeds.Add("msk-fewer-messages", StoreInput(StoreKind::kMsgSkip, 8, Saved(mskPath)));
  seeds.Add("vsf-truncated", StoreInput(StoreKind::kValueFile, 0, Cut(Saved(vsfPath), 3)));
  // The cut takes away part of the last property, while the count at the front still says 4.
  seeds.Add("csd-body-count-past-end",
            StoreInput(StoreKind::kCommonSystemDataBody, 0, Cut(csdBody.GetImage(), 6)));
}

}  // namespace

// Exit codes: 2 for wrong usage, 1 when a seed folder or writer reports failure, 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];
  const fs::path scratch = root / ".scratch";
  std::error_code ec;
  // Deletes everything in the given folder, so stale seeds do not survive a run. Never point the
  // program at a folder that holds anything else. The error code keeps a failure from throwing
  // here, whereas create_directories below throws.
  fs::remove_all(root, ec);
  fs::create_directories(scratch);
  SeedFolder zpk(root, "zpk"), exBinary(root, "ex_binary"), exText(root, "ex_text"),
      program(root, "program"), startIni(root, "start_ini"), stores(root, "stores");
  WriteZpkSeeds(zpk);
  WriteExBinarySeeds(exBinary);
  WriteExTextSeeds(exText);
  WriteProgramSeeds(program);
  WriteStartIniSeeds(startIni);
  WriteStoreSeeds(stores, scratch);
  WriteVMStateSeeds(root);
  // The scratch folder lies inside the corpus root, so it is removed once the store seeds have
  // been read back from it.
  fs::remove_all(scratch, ec);
  bool ok = WritePictureSeeds(root);
  // The call stands left of && on purpose: every writer runs even after an earlier one failed.
  // With ok first, the first failure would skip all the writers after it.
  ok = WriteSoundSeeds(root) && ok;
  ok = WritePartsSeeds(root) && ok;
  ok = WriteMovieSeeds(root) && ok;
  ok = WriteCGTextSeeds(root) && ok;
  ok = WritePartsTreeSeeds(root) && ok;
  ok = WritePartsStateSeeds(root) && ok;
  ok = WritePartsCallsSeeds(root) && ok;
  ok = WriteMurlCallsSeeds(root) && ok;
  ok = WritePartsConstructionSeeds(root) && ok;
  ok = WritePartsMarkupSeeds(root) && ok;
  ok = WriteTextEditSeeds(root) && ok;
  ok = WriteFlatSeeds(root) && ok;
  ok = WriteFlatPlaySeeds(root) && ok;
  ok = WriteVmRunSeeds(root) && ok;
  ok = WriteEngine3DSeeds(root) && ok;
  ok = WriteAdvSeeds(root) && ok;
  ok = WriteDebugASeeds(root) && ok;
  ok = WriteConditionSeeds(root) && ok;
  ok = WriteDebugVSeeds(root) && ok;
  ok = WriteRegistryStoreSeeds(root) && ok;
  ok = WriteIdeOpenSourceSeeds(root) && ok;
  ok = WriteLogViewerPositionSeeds(root) && ok;
  // The folders opened in main are checked here, because their writers return nothing; the writers
  // called with root report through their result.
  for (const SeedFolder* s : {&zpk, &exBinary, &exText, &program, &startIni, &stores})
    if (s->Failed()) ok = false;
  return ok ? 0 : 1;
}
