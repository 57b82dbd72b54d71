// Resume snapshots through the system calls: save and load in one program, the image's container,
// pages as they were, changed programs, comments, memory names and names outside the save folder.
#include "vm/resume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vm/memory_file.h"
#include "vm_heap_util.h"

using namespace halm3vm;
using omrtest::Var;
using vmtest::VMRun;

namespace {

// Global slots in the order in which Declare adds them; the two lists must change together.
enum Global { kValue, kFn, kText, kList, kDelegate, kSeen, kResult };

// Ways in which a rebuilt program can differ from the one that saved. The defaults describe the
// saver, and the cases fill the fields by position, so their order matters.
struct Variant {
  bool extraFunction = false;  // a function before "helper": its number moves
  bool noHelper = false;       // "helper" is gone
  uint32_t mainCrc = 0;
  uint32_t otherCrc = 0;  // "other": a function no frame is in
};

// main: frame 1 saves (seen = what ResumeSave pushed), frame 2 loads; both end at the same frame
// pump, so the frame after a load sees seen = 0.
void Declare(VMRun& run, const std::string& file, const Variant& variant = {}) {
  omrtest::ProgramWriter& w = run.w;
  w.AddFunction("unused");
  // Functions are numbered as they are added: helper is 1, or 2 behind extra. Without helper,
  // other takes number 1, so a load that kept the raw number would point at the wrong function.
  if (variant.extraFunction) w.AddFunction("extra");
  if (!variant.noHelper) w.AddFunction("helper");
  const int other = w.AddFunction("other");
  w.GetFunction(other).crc = variant.otherCrc;
  const int type = w.AddDelegateType("D", VMT_VOID, {});
  w.AddGlobal(Var("value", VMT_INT));
  w.AddGlobal(Var("fn", VMT_FUNCTYPE));
  w.AddGlobal(Var("text", VMT_STRING));
  w.AddGlobal(Var("list", VMT_ARRAY_INT, -1, 1));
  w.AddGlobal(Var("dg", VMT_DELEGATE, type));
  w.AddGlobal(Var("seen", VMT_INT));
  w.AddGlobal(Var("result", VMT_INT));
  const int main = run.BeginMain({Var("i", VMT_INT), Var("s", VMT_STRING)});
  w.GetFunction(main).crc = variant.mainCrc;
  // The target for ASSIGN goes on the stack before the arguments of the save. It is still there in
  // the snapshot, so after a load the ASSIGN below stores into seen again, this time the 0 the
  // load leaves.
  vmtest::Global(w, kSeen);
  w.Emit("S_PUSH", {w.AddString("key")});
  w.Emit("S_PUSH", {w.AddString(file)});
  vmtest::Global(w, kResult);
  w.Emit("CALLSYS", {8});
  w.Emit("ASSIGN"), w.Emit("POP");
  w.Emit("CALLSYS", {20});
  w.Emit("S_PUSH", {w.AddString("key")});
  w.Emit("S_PUSH", {w.AddString(file)});
  w.Emit("CALLSYS", {9});
  run.EndMain();
}

CPageManager& Pages(VMRun& run) { return run.vm().Pages(); }
// Looked up afresh on every use, since a load can replace the pages. Call it after Start, when the
// global page exists.
CPage& GlobalPage(VMRun& run) { return *Pages(run).GetPage(run.vm().GlobalPage()); }
int32_t GlobalCell(VMRun& run, int slot) { return GlobalPage(run).Cells()[slot]; }
CPage& GlobalObject(VMRun& run, int slot) { return *Pages(run).GetPage(GlobalCell(run, slot)); }
CPage& Locals(VMRun& run) { return *Pages(run).GetPage(run.vm().CurrentLocalPage()); }

// Works on the pages that exist once Start has run, so call it after Start. helper is a function
// number, stored both as a plain function value and as a delegate entry, because a load has to
// translate both when functions move.
void Fill(VMRun& run, int32_t helper) {
  GlobalPage(run).SetSlot(kValue, 42);
  GlobalPage(run).SetSlot(kFn, helper);
  GlobalObject(run, kText).SetString("saved text");
  const int32_t three = 3;
  ASSERT_TRUE(GlobalObject(run, kList).AllocArray(1, &three, Construct::Skip));
  for (int32_t i = 0; i < 3; ++i) GlobalObject(run, kList).SetSlot(i, 7 * i);
  ASSERT_TRUE(GlobalObject(run, kDelegate).SetDelegateMethod(-1, helper, 0));
  Locals(run).SetSlot(0, 5);
  Pages(run).GetPage(Locals(run).Cells()[1])->SetString("local text");
}

// What a page table holds, entry by entry.
struct PageState {
  int32_t kind, refCount, serial, size;
  bool operator==(const PageState&) const = default;
};
// Kind -1 marks an empty entry. Contents are not compared, which is why the tests also look at the
// values themselves.
std::vector<PageState> Table(VMRun& run) {
  std::vector<PageState> out;
  for (int32_t i = 0; i < Pages(run).TableSize(); ++i) {
    const CPage* page = Pages(run).GetPage(i);
    out.push_back(
        page ? PageState{page->m_kind, page->m_refCount, page->m_serial, page->m_memory.m_size}
             : PageState{-1, 0, 0, 0});
  }
  return out;
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(ResumeTest, LoadContinuesAfterTheSaveWithTheStateAsSaved) {
  VMRun run;
  Declare(run, "r.sav");
  ASSERT_TRUE(run.Start());
  Fill(run, 1);
  run.vm().RunFrame();
  EXPECT_EQ(run.boxes.Count(), 0u) << run.boxes.LastText();
  EXPECT_EQ(GlobalCell(run, kSeen), 1);
  EXPECT_EQ(GlobalCell(run, kResult), 1);
  // Taken at the pump after the save. The load ends at the same pump, so table, stack and next
  // serial must match exactly.
  const std::vector<PageState> saved = Table(run);
  const int32_t nextSerial = Pages(run).NextSerial();
  const std::vector<int32_t> stack = run.Stack();

  // The container and the start of the image.
  const std::vector<uint8_t> file = FileBytes(run.Dir() / "Save" / "r.sav");
  ASSERT_GT(file.size(), 10u);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 2), (std::vector<uint8_t>{'G', 'D'}));
  EXPECT_EQ(file[2], 1);
  EXPECT_EQ(file[3], 1);
  EXPECT_EQ(file[8], 0x78);
  EXPECT_EQ(file[9], 0x01);
  CMemoryFileCompress compress;
  CMemoryFile image;
  ASSERT_TRUE(compress.Init());
  ASSERT_TRUE(compress.LoadCompressed(vmtest::RuntimePath(run.Dir() / "Save" / "r.sav"), image));
  int32_t stored = 0;
  // Bytes 4 to 7 hold the unpacked size and the packed data follows at 8. memcpy reads the number
  // from the byte buffer without an alignment requirement.
  std::memcpy(&stored, file.data() + 4, 4);
  EXPECT_EQ(stored, image.Size());
  // Tag with its zero, the version 9 as four bytes with the low one first, then the key with its
  // zero: 4 + 4 + 4 = 12. The explicit length keeps the string from ending at the first zero.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.Data()), 12),
            std::string("RSM\0\x09\0\0\0key\0", 12));

  // Everything changes, then the load puts it back.
  GlobalPage(run).SetSlot(kValue, 99);
  GlobalObject(run, kText).SetString("changed");
  GlobalObject(run, kList).FreeArray();
  GlobalObject(run, kDelegate).SetDelegateMethod(-1, 2, 0);
  Locals(run).SetSlot(0, 6);
  run.vm().RunFrame();
  EXPECT_EQ(run.boxes.Count(), 0u) << run.boxes.LastText();
  // The load leaves 0 where the save had pushed 1, and that tells a script which way it came here.
  EXPECT_EQ(GlobalCell(run, kSeen), 0);
  EXPECT_EQ(GlobalCell(run, kValue), 42);
  EXPECT_EQ(GlobalCell(run, kFn), 1);
  EXPECT_EQ(GlobalObject(run, kText).Text(), std::string("saved text"));
  const CPage& list = GlobalObject(run, kList);
  ASSERT_EQ(list.Numof(), 3);
  EXPECT_EQ(list.Cells()[2], 14);
  ASSERT_EQ(GlobalObject(run, kDelegate).DelegateCount(), 1);
  EXPECT_EQ(GlobalObject(run, kDelegate).GetDelegateEntry(0).function, 1);
  EXPECT_EQ(Locals(run).Cells()[0], 5);
  EXPECT_EQ(run.Text(Locals(run).Cells()[1]), "local text");
  EXPECT_EQ(Table(run), saved);
  EXPECT_EQ(Pages(run).NextSerial(), nextSerial);
  EXPECT_EQ(run.Stack(), stack);

  // The empty entries came back empty and are handed out again.
  std::vector<int32_t> empty;
  for (size_t i = 0; i < saved.size(); ++i)
    if (saved[i].kind == -1) empty.push_back(int32_t(i));
  ASSERT_FALSE(empty.empty());
  const int32_t reused = Pages(run).NewStringPage();
  EXPECT_NE(std::find(empty.begin(), empty.end(), reused), empty.end());
}

TEST(ResumeTest, ARebuiltProgramLoadsUnlessAFrameIsInAChangedFunction) {
  struct Case {
    const char* what;
    Variant variant;
    bool debug;
    int32_t fn;  // the function-type global after the load
    std::string box;
  };
  // fn is the expected number after translation by name: 2 once extra precedes helper, 0 when
  // helper is gone, 1 when nothing moved. In the refused cases it is not read, hence -1.
  const std::vector<Case> cases = {
      {"helper moved", {true, false, 0, 0}, false, 2, ""},
      {"helper gone", {false, true, 0, 0}, false, 0, ""},
      {"a function no frame is in changed", {false, false, 0, 9}, false, 1, ""},
      {"main changed",
       {false, false, 5, 0},
       false,
       -1,
       "セーブファイル【 r.sav 】\nの関数CRCが一致していないのでロードできません"},
      {"main changed, debug mode",
       {false, false, 5, 0},
       true,
       -1,
       "セーブファイル【 r.sav 】\nの【 main 】関数CRCが一致していないのでロードできません"},
  };
  VMRun saver;
  Declare(saver, "r.sav");
  ASSERT_TRUE(saver.Start());
  Fill(saver, 1);
  saver.vm().RunFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VMRun run;
    run.m_main.m_debugMode = c.debug;
    run.m_main.m_debugFunctionCount = 4;
    Declare(run, "r.sav", c.variant);
    std::filesystem::create_directories(run.Dir() / "Save");
    ASSERT_TRUE(run.Start());
    run.vm().RunFrame();  // saves its own snapshot, then the saver's replaces it
    std::filesystem::copy_file(saver.Dir() / "Save" / "r.sav", run.Dir() / "Save" / "r.sav",
                               std::filesystem::copy_options::overwrite_existing);
    // 77 differs from the saver's 42, so this global tells a completed load from a refused one.
    GlobalPage(run).SetSlot(kValue, 77);
    const std::vector<PageState> before = Table(run);
    run.boxes.SetFallbackAnswer(0);  // stop at a warning
    run.vm().RunFrame();
    if (c.box.empty()) {
      EXPECT_EQ(run.boxes.Count(), 0u) << run.boxes.LastText();
      EXPECT_EQ(GlobalCell(run, kValue), 42);
      EXPECT_EQ(GlobalCell(run, kFn), c.fn);
      EXPECT_EQ(GlobalObject(run, kDelegate).GetDelegateEntry(0).function, c.fn);
    } else {
      EXPECT_EQ(run.boxes.LastText(), c.box);
      EXPECT_EQ(GlobalCell(run, kValue), 77);
      EXPECT_EQ(Table(run), before);
    }
  }
}

TEST(ResumeTest, CommentsSurviveASecondSaveAndMemorySnapshotsEndWithTheVM) {
  // The same script runs against a file and against a name with the memory prefix; the
  // expectations differ just in the last check, after the VM is replaced.
  for (const std::string name : {"c.sav", "<memory>c"}) {
    SCOPED_TRACE(name);
    VMRun run;
    omrtest::ProgramWriter& w = run.w;
    run.BeginMain({Var("arr", VMT_ARRAY_STRING, -1, 1), Var("back", VMT_ARRAY_STRING, -1, 1),
                   Var("result", VMT_INT)});
    const auto names = [&](const std::string& key) {
      w.Emit("S_PUSH", {w.AddString(key)});
      w.Emit("S_PUSH", {w.AddString(name)});
    };
    const auto save = [&] {
      names("k");
      vmtest::Local(w, 2);
      w.Emit("CALLSYS", {8});
      // The save's own result is dropped; the stack then holds one value each from the calls 16,
      // 22, 23 and 23.
      w.Emit("POP");
    };
    w.Emit("S_PUSH", {w.AddString(name)});
    w.Emit("CALLSYS", {16});  // exists already?
    save();
    vmtest::SetTexts(w, 0, {"one", "two"});
    names("k");
    vmtest::LocalValue(w, 0);
    w.Emit("CALLSYS", {22});
    // This second save is the point of the test: it writes the snapshot again, and the comments
    // stored just before have to be carried over.
    save();
    names("k");
    vmtest::LocalValue(w, 1);
    w.Emit("CALLSYS", {23});
    names("wrong key");
    vmtest::LocalValue(w, 0);
    // A wrong key gives 0 and empties the array passed in. arr still held two texts, so its Numof
    // of 0 below comes from this call.
    w.Emit("CALLSYS", {23});
    run.EndMain();
    EXPECT_EQ(run.RunToFrame(), (std::vector<int32_t>{0, 1, 1, 0}));
    EXPECT_EQ(run.boxes.Count(), 0u) << run.boxes.LastText();
    const CPage& back = *Pages(run).GetPage(Locals(run).Cells()[1]);
    ASSERT_EQ(back.Numof(), 2);
    EXPECT_EQ(run.Text(back.Cells()[0]), "one");
    EXPECT_EQ(run.Text(back.Cells()[1]), "two");
    EXPECT_EQ(Pages(run).GetPage(Locals(run).Cells()[0])->Numof(), 0);  // freed by the failure
    // A new VM (as a reset makes) still finds the file, not the memory snapshot.
    EXPECT_EQ(run.RunToFrame().at(0), name == "c.sav" ? 1 : 0);
  }
}

TEST(ResumeTest, ANameOutsideTheSaveFolderIsNotWritten) {
  VMRun run;
  run.BeginMain({Var("result", VMT_INT)});
  run.w.Emit("S_PUSH", {run.w.AddString("k")});
  run.w.Emit("S_PUSH", {run.w.AddString("..\\x.sav")});
  vmtest::Local(run.w, 0);
  run.w.Emit("CALLSYS", {8});
  run.EndMain();
  // The call pushes 1 even so; the refusal shows as 0 in the result variable, so a script has to
  // look there.
  EXPECT_EQ(run.RunToFrame(), std::vector<int32_t>{1});
  EXPECT_EQ(Locals(run).Cells()[0], 0);
  EXPECT_FALSE(std::filesystem::exists(run.Dir() / "x.sav"));
}
