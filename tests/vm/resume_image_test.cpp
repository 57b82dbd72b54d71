// Snapshot images from the writer: every older version loads as its layout says, and damaged or
// foreign images fail without touching the VM.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/resume_writer.h"
#include "vm/memory_file.h"
#include "vm/resume.h"
#include "vm_heap_util.h"

using namespace halm3vm;
using omrtest::CellBytes;
using omrtest::ResumeImage;
using omrtest::ResumePage;
using omrtest::Var;
using vmtest::VMRun;

namespace {

// unused (0), main (1); struct S {int a}; globals g, gs, ga.
void Declare(VMRun& run) {
  // The numbers count on this order: Sample and the checks take main as function 1, S as the first
  // struct and the globals by slot.
  run.w.AddFunction("unused");
  run.w.AddStruct("S", {Var("a", VMT_INT)});
  run.w.AddGlobal(Var("g", VMT_INT));
  run.w.AddGlobal(Var("gs", VMT_STRING));
  run.w.AddGlobal(Var("ga", VMT_ARRAY_INT, -1, 1));
  run.BeginMain({Var("i", VMT_INT)});
  run.EndMain();
}

std::vector<uint8_t> Text(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

// A snapshot of six entries: global, string, main's frame, an empty entry, an int array, a struct.
ResumeImage Sample(VMRun& run, int32_t version) {
  const CZubFile& program = run.vm().Program();
  // Before version 4 the position is an absolute code address; from 4 on it is an offset within
  // the named function. Both forms here mean the start of main, so one check fits all versions.
  const int32_t main = program.GetFunction(1)->m_address;
  // From version 5 a frame page is tied to its function by name. Older images leave the name empty
  // and rely on ownerNumber, which is 1 for main.
  const bool names = version >= 5;
  ResumeImage image;
  image.version = version;
  image.key = "key";
  image.comments = {"a comment"};
  image.ip = {version >= 4 ? 0 : main, "main", 0, 0};
  image.values = {11, 12};
  // The last entry is the current frame, page 2. The -1 below it is an entry without a local page.
  image.locals = {-1, 2};
  image.kinds = {0, 0};
  image.objects = {};
  image.returns = {{-1}};
  image.globalPage = 0;
  image.nextSerial = 500;
  ResumePage global{0, 3, 77};
  global.slotTypes = {VMT_INT, VMT_STRING, VMT_ARRAY_INT};
  // Cells of reference type hold page numbers: gs is entry 1 and ga entry 4 of the table built at
  // the end, so reordering that list breaks these links.
  global.memory = CellBytes({5, 1, 4});
  ResumePage text{2, 1, 78};
  text.memory = Text("old");
  ResumePage frame{1, 1, 79};
  frame.ownerName = names ? "main" : "";
  frame.ownerNumber = 1;
  frame.slotTypes = {VMT_INT};
  frame.memory = CellBytes({8});
  frame.thisPage = 5;
  ResumePage array{3, 1, 80};
  array.arrayType = VMT_ARRAY_INT;
  array.ownerNumber = -1;
  array.memory = CellBytes({1, 2});
  ResumePage object{4, 1, 81};
  object.ownerName = "S";
  object.ownerNumber = program.StructOwnerBase();
  object.slotTypes = {VMT_INT};
  object.memory = CellBytes({9});
  // Position in this list is the page number. The blank fourth item leaves number 3 unused, which
  // the reuse check and the cases with an empty page need.
  image.pages = {global, text, frame, ResumePage{}, array, object};
  image.functions = {"unused", "main"};
  return image;
}

// A footprint of the VM for comparing before and after. It holds sizes and counts, not the bytes
// in the pages, and an empty entry is an empty vector, so it can't equal a live page.
struct VMState {
  std::vector<std::vector<int32_t>> pages;  // kind, count, serial, memory size per entry
  std::vector<int32_t> stack;
  int32_t offset, localTop, nextSerial;
  bool operator==(const VMState&) const = default;
};
VMState State(VMRun& run) {
  VMState state;
  CPageManager& pages = run.vm().Pages();
  for (int32_t i = 0; i < pages.TableSize(); ++i) {
    const CPage* page = pages.GetPage(i);
    state.pages.push_back(page ? std::vector<int32_t>{page->m_kind, page->m_refCount,
                                                      page->m_serial, page->m_memory.m_size}
                               : std::vector<int32_t>{});
  }
  state.stack = run.Stack();
  state.offset = run.vm().CodeOffset();
  state.localTop = run.vm().CurrentLocalPage();
  state.nextSerial = pages.NextSerial();
  return state;
}

bool Load(VMRun& run, const std::vector<uint8_t>& image, const std::string& key = "key") {
  CResume resume;
  return resume.ReadImage(image.data(), int64_t(image.size()), run.vm(), key);
}

}  // namespace

TEST(ResumeImageTest, EveryVersionLoadsAsItsLayoutSays) {
  for (int32_t version = 0; version <= 9; ++version) {
    SCOPED_TRACE(version);
    VMRun run;
    Declare(run);
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(Load(run, omrtest::WriteResumeImage(Sample(run, version))));
    CDorvyVM& vm = run.vm();
    CPageManager& pages = vm.Pages();
    ASSERT_EQ(pages.TableSize(), 6);
    EXPECT_EQ(vm.CodeOffset(), vm.Program().GetFunction(1)->m_address);
    EXPECT_EQ(run.Stack(), (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(vm.CurrentLocalPage(), 2);
    EXPECT_EQ(vm.GlobalPage(), 0);
    EXPECT_EQ(pages.GetPage(3), nullptr);
    const CPage& global = *pages.GetPage(0);
    // Fields a version lacks get fixed values: without a stored count the page has 1, and before
    // version 9 serials are 0 and the next one is 1.
    EXPECT_EQ(global.m_refCount, version >= 1 ? 3 : 1);
    EXPECT_EQ(global.m_serial, version >= 9 ? 77 : 0);
    EXPECT_EQ(pages.NextSerial(), version >= 9 ? 500 : 1);
    EXPECT_EQ(global.m_owner, vm.Program().GlobalsOwner());
    EXPECT_EQ(global.Cells()[0], 5);
    EXPECT_EQ(run.Text(1), "old");
    EXPECT_EQ(pages.GetPage(2)->m_owner, 1);
    EXPECT_EQ(pages.GetPage(2)->m_thisPage, version >= 8 ? 5 : -1);
    EXPECT_EQ(pages.GetPage(4)->Numof(), 2);
    EXPECT_EQ(pages.GetPage(5)->StructDefinition()->name, "S");
    // After the free numbers are rebuilt, the empty entry is handed out first.
    pages.RebuildFreeNumbers();
    // The table has six entries, so 3 shows the gap being filled; a new entry at the end would be
    // 6.
    EXPECT_EQ(pages.NewStringPage(), 3);
  }
}

TEST(ResumeImageTest, ForeignAndDamagedImagesFailAndLeaveTheVMAsItWas) {
  using Change = std::function<void(ResumeImage&)>;
  // Each case makes one change to a valid version 9 sample, so a refusal can be put down to that
  // change alone.
  struct Case {
    const char* what;
    Change change;
  };
  const std::vector<Case> cases = {
      {"wrong tag", [](ResumeImage& i) { i.tag = "RSN"; }},
      {"wrong key", [](ResumeImage& i) { i.key = "other"; }},
      {"version 10", [](ResumeImage& i) { i.version = 10; }},
      {"negative version", [](ResumeImage& i) { i.version = -1; }},
      {"kind 6", [](ResumeImage& i) { i.pages.push_back(ResumePage{6}); }},
      {"page cell outside the table",
       [](ResumeImage& i) {
         // Slot 1 is a string global, so its cell is read as a page number, and the sample has
         // pages 0 to 5.
         i.pages[0].memory = CellBytes({5, 99, 4});
       }},
      {"array element page outside the table",
       [](ResumeImage& i) {
         // With subDims 1 the elements are page numbers rather than integers, which makes -2 a bad
         // reference instead of a plain value.
         i.pages[4].subDims = 1;
         i.pages[4].memory = CellBytes({-2});
       }},
      {"memory size past the end", [](ResumeImage& i) { i.pages[5].memorySize = 1000; }},
      {"slot types do not match the memory",
       [](ResumeImage& i) { i.pages[0].slotTypes.pop_back(); }},
      {"string without terminator",
       [](ResumeImage& i) {
         i.pages[1].memory = {'a', 'b'};
       }},
      {"frame page outside the table",
       [](ResumeImage& i) {
         i.locals = {-1, 50};
       }},
      {"current frame empty",
       [](ResumeImage& i) {
         // Entry 3 is within the table but empty: a range check alone would let it through.
         i.locals = {-1, 3};
       }},
      {"global page empty", [](ResumeImage& i) { i.globalPage = 3; }},
      {"this page outside the table", [](ResumeImage& i) { i.pages[2].thisPage = 6; }},
      {"too many frames", [](ResumeImage& i) { i.kinds.assign(300, 0); }},
      {"missing owner function", [](ResumeImage& i) { i.pages[2].ownerName = "gone"; }},
      {"missing struct", [](ResumeImage& i) { i.pages[5].ownerName = "T"; }},
      {"position in a missing function", [](ResumeImage& i) { i.ip.function = "gone"; }},
      {"position past the code", [](ResumeImage& i) { i.ip.offset = 1 << 20; }},
      {"return address not a marker", [](ResumeImage& i) { i.returns = {{-5}}; }},
  };
  VMRun run;
  Declare(run);
  ASSERT_TRUE(run.Start());
  const VMState before = State(run);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResumeImage image = Sample(run, 9);
    c.change(image);
    EXPECT_FALSE(Load(run, omrtest::WriteResumeImage(image)));
    EXPECT_EQ(State(run), before);
  }
  const std::vector<uint8_t> whole = omrtest::WriteResumeImage(Sample(run, 9));
  // Every shorter length, from 0 to one byte less than the whole, has to fail, so no part of the
  // image, its tail included, may be optional when it is read.
  for (size_t size = 0; size < whole.size(); ++size) {
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + int64_t(size));
    ASSERT_FALSE(Load(run, cut)) << size;
  }
  EXPECT_EQ(State(run), before);
  EXPECT_EQ(run.boxes.Count(), 0u);
}

TEST(ResumeImageTest, ADamagedFileStopsTheScriptWithTheLoadMessage) {
  VMRun run;
  run.w.AddFunction("unused");
  run.BeginMain();
  run.w.Emit("S_PUSH", {run.w.AddString("key")});
  run.w.Emit("S_PUSH", {run.w.AddString("bad.sav")});
  run.w.Emit("CALLSYS", {9});
  run.EndMain();
  ASSERT_TRUE(run.Start());
  // Sample reads addresses from the loaded program, so it has to follow Start. Its key matches the
  // one pushed by main, which leaves the page of kind 6 as the reason for the failure.
  ResumeImage image = Sample(run, 9);
  image.pages.push_back(ResumePage{6});
  const std::vector<uint8_t> bytes = omrtest::WriteResumeImage(image);
  std::filesystem::create_directories(run.Dir() / "Save");
  CMemoryFileCompress compress;
  ASSERT_TRUE(compress.Init());
  ASSERT_TRUE(compress.SaveCompressed(vmtest::RuntimePath(run.Dir() / "Save" / "bad.sav"),
                                      bytes.data(), int64_t(bytes.size())));
  const VMState before = State(run);
  run.vm().RunFrame();
  EXPECT_EQ(run.boxes.LastText(),
            "セーブファイル【 bad.sav 】のロードに失敗しました\nプログラムを停止します");
  EXPECT_TRUE(run.vm().IsStopped());
  // The table is as it was, but for the two name texts the call made and released.
  VMState after = State(run);
  ASSERT_EQ(after.pages.size(), before.pages.size() + 2);
  EXPECT_TRUE(after.pages[before.pages.size()].empty());
  after.pages.resize(before.pages.size());
  EXPECT_EQ(after.pages, before.pages);
  // Serials are not handed back: the two released texts used up two.
  EXPECT_EQ(after.nextSerial, before.nextSerial + 2);
}
