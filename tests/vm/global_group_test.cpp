// Global-group saves: the image, the system calls, matching by name and type after the program
// changed, another group's file, keys, versions, names outside the save folder and damaged images.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "vm/global_loader.h"
#include "vm/global_saver.h"
#include "vm/memory_file.h"
#include "vm_heap_util.h"

using namespace halm3vm;
using omrtest::ProgramVar;
using omrtest::Var;
using vmtest::VMRun;

namespace {

enum Slot { kCount, kRatio, kName, kBlank, kGrid, kPoint, kOther, kLoose, kResult, kFn };

ProgramVar InGroup(std::string name, int32_t type, int32_t group, int32_t structIndex = -1,
                   int32_t dimensions = 0) {
  ProgramVar var = Var(std::move(name), type, structIndex, dimensions);
  var.group = group;
  return var;
}

// The program that saves, or (changed) a later build of it: "count" renamed, "ratio" retyped, a
// struct member added in front.
void Declare(VMRun& run, bool changed) {
  run.m_main.m_path.m_saveFolder = vmtest::RuntimePath(run.Dir()) + "\\";
  run.m_main.m_ini.m_saveFolderName = "save";
  std::filesystem::create_directories(run.Dir() / "save");
  const int sys = run.w.AddGroup("sys");
  const int other = run.w.AddGroup("other");
  std::vector<ProgramVar> members = {Var("x", VMT_INT), Var("label", VMT_STRING),
                                     Var("list", VMT_ARRAY_INT, -1, 1)};
  if (changed) members.insert(members.begin(), Var("extra", VMT_INT));
  const int point = run.w.AddStruct("Pt", members);
  run.w.AddGlobal(InGroup(changed ? "counter" : "count", VMT_INT, sys));
  run.w.AddGlobal(InGroup("ratio", changed ? VMT_INT : VMT_FLOAT, sys));
  run.w.AddGlobal(InGroup("name", VMT_STRING, sys));
  const int blank = run.w.AddGlobal(InGroup("blank", VMT_STRING, sys));
  if (changed) run.w.AddGlobalInit(blank, std::string("set before the load"));
  run.w.AddGlobal(InGroup("grid", VMT_ARRAY_INT, sys, -1, 2));
  run.w.AddGlobal(InGroup("pt", VMT_STRUCT, sys, point));
  run.w.AddGlobal(InGroup("other", VMT_INT, other));
  run.w.AddGlobal(Var("loose", VMT_INT));
  run.w.AddGlobal(Var("result", VMT_INT));
  run.w.AddGlobal(InGroup("fn", VMT_FUNCTYPE, sys));
}

// main: CALLSYS call(group, file, key, &result), then the frame ends.
void CallGroup(VMRun& run, int call, const std::string& group, const std::string& file,
               const std::string& key) {
  run.BeginMain();
  for (const std::string* text : {&group, &file, &key})
    run.w.Emit("S_PUSH", {run.w.AddString(*text)});
  vmtest::Global(run.w, kResult);
  run.w.Emit("CALLSYS", {call});
  run.EndMain();
}

CPage& GlobalPage(VMRun& run) { return *run.vm().Pages().GetPage(run.vm().GlobalPage()); }
int32_t GlobalCell(VMRun& run, int slot) { return GlobalPage(run).Cells()[slot]; }
CPage& GlobalObject(VMRun& run, int slot) {
  return *run.vm().Pages().GetPage(GlobalCell(run, slot));
}

// Values the saving program holds when its main runs.
void Fill(VMRun& run) {
  CPageManager& pages = run.vm().Pages();
  CPage& global = GlobalPage(run);
  global.SetSlot(kCount, 42);
  global.SetSlot(kRatio, 1.5f);
  global.SetSlot(kOther, 99);
  global.SetSlot(kLoose, 98);
  global.SetSlot(kFn, 3);
  GlobalObject(run, kName).SetString("hero");
  const int32_t sizes[2] = {2, 3};  // innermost first: 3 rows of 2
  CPage& grid = GlobalObject(run, kGrid);
  ASSERT_TRUE(grid.AllocArray(2, sizes, Construct::Skip));
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t column = 0; column < 2; ++column)
      pages.GetPage(grid.Cells()[row])->SetSlot(column, 10 * row + column);
  CPage& point = GlobalObject(run, kPoint);
  point.SetSlot(0, 7);
  pages.GetPage(point.Cells()[1])->SetString("pin");
  CPage& list = *pages.GetPage(point.Cells()[2]);
  const int32_t three = 3;
  ASSERT_TRUE(list.AllocArray(1, &three, Construct::Skip));
  for (int32_t i = 0; i < 3; ++i) list.SetSlot(i, i + 1);
}

std::vector<uint8_t> Unpack(const std::filesystem::path& path) {
  CMemoryFileCompress compress;
  CMemoryFile file;
  EXPECT_TRUE(compress.Init());
  EXPECT_TRUE(compress.LoadCompressed(vmtest::RuntimePath(path), file));
  return std::vector<uint8_t>(file.Data(), file.Data() + file.Size());
}

int32_t IntAt(const std::vector<uint8_t>& image, size_t at) {
  int32_t value = 0;
  std::memcpy(&value, image.data() + at, 4);
  return value;
}

// Saves group "sys" of a filled program under key "k" and answers the file.
std::filesystem::path SaveSample(VMRun& run) {
  Declare(run, false);
  CallGroup(run, 24, "sys", "g.sav", "k");
  EXPECT_TRUE(run.Start());
  Fill(run);
  run.vm().RunFrame();
  EXPECT_EQ(run.Stack(), std::vector<int32_t>{1});
  return run.Dir() / "save" / "g.sav";
}

}  // namespace

TEST(GlobalGroupTest, SaveWritesTheGroupsGlobalsAsTheImageLaysThemOut) {
  VMRun run;
  const std::vector<uint8_t> image = Unpack(SaveSample(run));
  EXPECT_EQ(GlobalCell(run, kResult), 7);  // count .. pt and fn; "other" and "loose" are left out
  ASSERT_GT(image.size(), 58u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()), 2), std::string("k\0", 2));
  const size_t header = 2;
  EXPECT_EQ(IntAt(image, header), 1000);
  EXPECT_EQ(IntAt(image, header + 4), 7);
  EXPECT_EQ(IntAt(image, header + 8), 56);
  EXPECT_EQ(IntAt(image, header + 12), 10);  // every global of the program
  EXPECT_EQ(IntAt(image, header + 20), 2);   // record 0 and the struct object
  EXPECT_EQ(IntAt(image, header + 28), 7);   // global records
  EXPECT_EQ(IntAt(image, header + 36), 2);   // "hero" and "pin"; the empty text is not stored
  EXPECT_EQ(IntAt(image, header + 44), 2);   // grid and the struct's list
  EXPECT_EQ(IntAt(image, header + 52), 3);   // the struct's members
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()) + header + 56), "sys");
  // The grid's record comes first: rank 2, sizes 2 (innermost) and 3, three leaves of two ints.
  size_t at = size_t(IntAt(image, header + 40));
  const std::vector<int32_t> expected = {2, 2, 3, 3, 2, 10, 0, 1, 2, 10, 10, 11, 2, 10, 20, 21};
  for (size_t i = 0; i < expected.size(); ++i, at += 4)
    EXPECT_EQ(IntAt(image, at), expected[i]) << "int " << i;
}

TEST(GlobalGroupTest, LoadMatchesByNameAndTypeInALaterProgram) {
  VMRun saver;
  const std::filesystem::path saved = SaveSample(saver);
  VMRun run;
  Declare(run, true);
  CallGroup(run, 25, "sys", "g.sav", "k");
  std::filesystem::copy_file(saved, run.Dir() / "save" / "g.sav");
  ASSERT_TRUE(run.Start());
  GlobalObject(run, kPoint).SetSlot(0, 5);  // "extra", unknown to the file
  GlobalPage(run).SetSlot(kFn, 4);
  run.vm().RunFrame();
  EXPECT_EQ(run.Stack(), std::vector<int32_t>{1});
  EXPECT_EQ(run.boxes.Count(), 0u);
  EXPECT_EQ(GlobalCell(run, kResult), 5);  // name, blank, grid, pt, fn
  EXPECT_EQ(GlobalCell(run, kCount), 0);   // renamed
  EXPECT_EQ(GlobalCell(run, kRatio), 0);   // retyped
  EXPECT_EQ(GlobalCell(run, kFn), 4);      // function numbers are not restored
  EXPECT_EQ(GlobalObject(run, kName).Text(), std::string("hero"));
  EXPECT_EQ(GlobalObject(run, kBlank).Text(), std::string(""));
  CPageManager& pages = run.vm().Pages();
  CPage& grid = GlobalObject(run, kGrid);  // unallocated before: now 3 x 2
  ASSERT_EQ(grid.Numof(), 3);
  for (int32_t row = 0; row < 3; ++row) {
    const CPage& line = *pages.GetPage(grid.Cells()[row]);
    ASSERT_EQ(line.Numof(), 2);
    EXPECT_EQ(line.Cells()[0], 10 * row);
    EXPECT_EQ(line.Cells()[1], 10 * row + 1);
  }
  CPage& point = GlobalObject(run, kPoint);
  EXPECT_EQ(point.Cells()[0], 5);
  EXPECT_EQ(point.Cells()[1], 7);
  EXPECT_EQ(run.Text(point.Cells()[2]), "pin");
  const CPage& list = *pages.GetPage(point.Cells()[3]);
  ASSERT_EQ(list.Numof(), 3);
  EXPECT_EQ(std::vector<int32_t>(list.Cells(), list.Cells() + 3), (std::vector<int32_t>{1, 2, 3}));
}

TEST(GlobalGroupTest, CallsThatSaveOrRestoreNothing) {
  struct Case {
    const char* what;
    int call;
    std::string group, file, key;
    int32_t pushed, result;
    std::string box;
  };
  const std::vector<Case> cases = {
      {"empty key", 24, "sys", "e.sav", "", 0, 0, ""},
      {"name outside the folder", 24, "sys", "..\\y.sav", "k", 0, 0, ""},
      {"absolute name", 24, "sys", "<absolute>", "k", 0, 0, ""},
      {"unlisted group", 24, "none", "u.sav", "k", 1, 0, ""},
      {"load of another group's file", 25, "other", "g.sav", "k", 1, 0, ""},
      {"load from outside the folder", 25, "sys", "..\\x.sav", "k", 0, 0, ""},
      {"missing file", 25, "sys", "missing.sav", "k", 0, 0, ""},
      {"wrong key", 25, "sys", "g.sav", "q", 0, 0, "key"},
  };
  VMRun saver;
  const std::filesystem::path saved = SaveSample(saver);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VMRun run;
    Declare(run, false);
    const std::string file =
        c.file == "<absolute>" ? vmtest::RuntimePath(run.Dir() / "abs.sav") : c.file;
    CallGroup(run, c.call, c.group, file, c.key);
    std::filesystem::copy_file(saved, run.Dir() / "save" / "g.sav");
    std::filesystem::copy_file(saved, run.Dir() / "x.sav");
    ASSERT_TRUE(run.Start());
    GlobalPage(run).SetSlot(kResult, -7);
    GlobalPage(run).SetSlot(kCount, 5);
    run.vm().RunFrame();
    EXPECT_EQ(run.Stack(), std::vector<int32_t>{c.pushed});
    EXPECT_EQ(GlobalCell(run, kResult), c.result);
    EXPECT_EQ(GlobalCell(run, kCount), 5);
    if (c.box.empty()) {
      EXPECT_EQ(run.boxes.Count(), 0u);
    } else {
      ASSERT_EQ(run.boxes.Count(), 1u);
      const std::string shown = run.boxes.LastText();
      EXPECT_NE(shown.find("の読み込みに失敗しました\nキーが違います"), std::string::npos) << shown;
    }
    for (const char* unwritten : {"save/e.sav", "y.sav", "abs.sav"})
      EXPECT_FALSE(std::filesystem::exists(run.Dir() / unwritten)) << unwritten;
  }
}

TEST(GlobalGroupTest, ImagesOfOtherVersionsAndDamagedImagesFailWithoutHarm) {
  VMRun saver;
  const std::vector<uint8_t> image = Unpack(SaveSample(saver));
  VMRun run;
  Declare(run, false);
  run.BeginMain();
  run.EndMain();
  ASSERT_TRUE(run.Start());
  CMemoryFileCompress compress;
  ASSERT_TRUE(compress.Init());

  std::vector<uint8_t> old = image;
  old[6] = 6;  // the version
  CGlobalLoader loader(compress);
  loader.SetGroupName("sys");
  int32_t count = -1;
  EXPECT_FALSE(loader.LoadImage("k", "p", old.data(), int64_t(old.size()), count,
                                run.vm().Program(), run.vm().Pages()));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(run.boxes.LastText(), "このセーブデータのバージョン【 6 】は未対応です");
  old = image;
  old[2] = 0xE9;  // the magic
  EXPECT_FALSE(loader.LoadImage("k", "p", old.data(), int64_t(old.size()), count,
                                run.vm().Program(), run.vm().Pages()));

  // Every cut of the image fails (no table may be read past the end); the whole one loads.
  for (size_t size = 0; size < image.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_FALSE(loader.LoadImage("k", "p", image.data(), int64_t(size), count, run.vm().Program(),
                                  run.vm().Pages()));
  }
  EXPECT_TRUE(loader.LoadImage("k", "p", image.data(), int64_t(image.size()), count,
                               run.vm().Program(), run.vm().Pages()));
  EXPECT_EQ(count, 7);

  // Sizes the leaves cannot fill, and a huge count, are refused before anything is allocated.
  std::vector<uint8_t> big = image;
  const size_t arrays = size_t(IntAt(image, 2 + 40));
  const int32_t huge = 0x10000000;
  std::memcpy(big.data() + arrays + 8, &huge, 4);  // the grid's outer size
  EXPECT_FALSE(loader.LoadImage("k", "p", big.data(), int64_t(big.size()), count,
                                run.vm().Program(), run.vm().Pages()));
  big = image;
  std::memcpy(big.data() + arrays + 12, &huge, 4);  // its leaf count
  EXPECT_FALSE(loader.LoadImage("k", "p", big.data(), int64_t(big.size()), count,
                                run.vm().Program(), run.vm().Pages()));

  // The grid's sizes and leaves (15 ints) rewritten as two rows of 8 of which only the first is
  // stored: 16 cells claimed, 8 values held. So a small file claiming 400,000 x 1,000 with one
  // full row would allocate gigabytes; both are refused. Two full rows of 4 load.
  const int32_t type = IntAt(image, arrays + 20);   // the first leaf's element type
  const std::vector<int32_t> sparse = {8, 2,    2,  // sizes, leaf count
                                       8, type, 1, 2, 3, 4, 5, 6, 7, 8,  // a full row
                                       0, type};                         // an empty one
  const std::vector<int32_t> full = {4, 2, 2, 4, type, 1, 2, 3, 4, 4, type, 5, 6, 7, 8};
  for (const auto& [leaves, loads] : {std::pair{sparse, false}, std::pair{full, true}}) {
    ASSERT_EQ(leaves.size(), 15u);
    big = image;
    std::memcpy(big.data() + arrays + 4, leaves.data(), leaves.size() * 4);
    EXPECT_EQ(loader.LoadImage("k", "p", big.data(), int64_t(big.size()), count, run.vm().Program(),
                               run.vm().Pages()),
              loads);
  }
  const CPage& grid = GlobalObject(run, kGrid);
  ASSERT_EQ(grid.Numof(), 2);
  EXPECT_EQ(run.vm().Pages().GetPage(grid.Cells()[1])->Cells()[3], 8);
}
