// Seeds of the snapshot and group-file targets: a program with globals of every kind, with
// snapshot images of every version and group images the saver wrote.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "support/program_writer.h"
#include "support/resume_writer.h"
#include "vm/dorvy_vm.h"
#include "vm/global_saver.h"
#include "vm/vm_data_type.h"

namespace {

namespace fs = std::filesystem;
using namespace halm3vm;
using omrtest::Var;

void Write(const fs::path& folder, const std::string& name, const std::vector<uint8_t>& input) {
  // Does nothing when the folder is already there, so each call can ask for it again.
  fs::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
}

// unused, main; struct S {int a; string t; int[] l}; globals of each kind in group "g".
std::vector<uint8_t> Program() {
  omrtest::ProgramWriter w;
  // Added first so that main is the second function, in line with the function list and the
  // frame's owner number 1 in Snapshot().
  w.AddFunction("unused");
  const int main = w.AddFunction("main", VMT_INT, {}, {Var("i", VMT_INT)});
  const int s =
      w.AddStruct("S", {Var("a", VMT_INT), Var("t", VMT_STRING), Var("l", VMT_ARRAY_INT, -1, 1)});
  w.AddGroup("g");
  for (omrtest::ProgramVar var :
       {Var("n", VMT_INT), Var("f", VMT_FLOAT), Var("t", VMT_STRING), Var("p", VMT_STRUCT, s),
        Var("grid", VMT_ARRAY_INT, -1, 2), Var("names", VMT_ARRAY_STRING, -1, 1),
        Var("objects", VMT_ARRAY_STRUCT, s, 1), Var("fn", VMT_FUNCTYPE)}) {
    // Group 0 is "g", the one group added above. The loop variable is a copy, so it can be changed
    // before it is added.
    var.group = 0;
    w.AddGlobal(var);
  }
  w.SetMain(main);
  w.BeginFunction(main);
  w.Emit("PUSH", {1});
  w.Emit("RETURN");
  w.EndFunction(main);
  return w.File();
}

std::vector<uint8_t> CellBytes(std::vector<int32_t> cells) { return omrtest::CellBytes(cells); }

// Builds one small state by hand, with the same pages for each version. Slots refer to pages by
// their position in image.pages, so adding or moving a page means changing the numbers that point
// to it.
omrtest::ResumeImage Snapshot(int32_t version) {
  omrtest::ResumeImage image;
  image.version = version;
  image.key = "k";
  image.comments = {"c"};
  image.ip = {version >= 4 ? 0 : 4, "main", 0, 0};
  image.values = {1};
  // The 2 is the position of the frame page in image.pages; -1 refers to no page.
  image.locals = {-1, 2};
  image.kinds = {0, 0};
  image.returns = {{-1}};
  image.globalPage = 0;
  // Lies above the numbers 1 to 6 that the pages carry as their last field.
  image.nextSerial = 9;
  omrtest::ResumePage global{0, 1, 1};
  global.slotTypes = {VMT_INT, VMT_STRING, VMT_ARRAY_INT, VMT_STRUCT, VMT_FUNCTYPE};
  // One cell for each slot type above: the int 5, then the string in page 1, the array in page 3
  // and the struct in page 4.
  global.memory = CellBytes({5, 1, 3, 4, 1});
  omrtest::ResumePage text{2, 1, 2};
  text.memory = {'x', 0};
  omrtest::ResumePage frame{1, 1, 3};
  frame.ownerName = "main";
  frame.ownerNumber = 1;
  frame.slotTypes = {VMT_INT};
  frame.memory = CellBytes({8});
  omrtest::ResumePage array{3, 1, 4};
  array.arrayType = VMT_ARRAY_INT;
  array.memory = CellBytes({1, 2});
  omrtest::ResumePage object{4, 1, 5};
  object.ownerName = "S";
  object.ownerNumber = 2;
  object.slotTypes = {VMT_INT, VMT_STRING, VMT_ARRAY_INT};
  // The int member is 7; the string and the array member have no page, hence -1.
  object.memory = CellBytes({7, -1, -1});
  omrtest::ResumePage delegate{5, 1, 6};
  delegate.memory = CellBytes({-1, 1, 0});
  // This order gives the page numbers used above: global 0, text 1, frame 2, array 3, object 4,
  // delegate 5. A default page closes the list as number 6.
  image.pages = {global, text, frame, array, object, delegate, omrtest::ResumePage{}};
  image.functions = {"unused", "main"};
  return image;
}

}  // namespace

void WriteVMStateSeeds(const fs::path& root) {
  const std::vector<uint8_t> program = Program();
  for (int32_t version : {0, 3, 4, 5, 6, 8, 9}) {
    Write(root / "resume", "version-" + std::to_string(version),
          omrfuzz::VMStateInput(program, omrtest::WriteResumeImage(Snapshot(version))));
  }
  // A group image of the program's globals with values in them.
  CDorvyVM vm(nullptr);
  // The resume seeds are on disk by now, so giving up here loses only the group seed.
  if (!vm.UseProgramImage(program.data(), program.size())) return;
  // Takes the address of the program inside vm, so vm has to outlive the page manager.
  CPageManager pages(&vm.Program());
  int32_t global = -1;
  if (!pages.NewGlobalPage(global)) return;
  CPage& page = *pages.GetPage(global);
  page.SetSlot(0, 42);
  // Cells follow the order of the globals in Program(): 2 is the string t, 4 the array grid, 5
  // names and 6 objects. The cell holds the number of the page with the content, so the text goes
  // into that page and not into the slot.
  pages.GetPage(page.Cells()[2])->SetString("text");
  // grid is declared with two dimensions, so it gets two sizes, 2 x 3; names and objects have one
  // dimension of two elements.
  const int32_t sizes[2] = {2, 3};
  pages.GetPage(page.Cells()[4])->AllocArray(2, sizes, Construct::Skip);
  const int32_t two = 2;
  pages.GetPage(page.Cells()[5])->AllocArray(1, &two, Construct::Skip);
  pages.GetPage(page.Cells()[6])->AllocArray(1, &two, Construct::Skip);
  CMemoryFileCompress compress;
  CGlobalSaver saver(compress);
  // Must be the group name Program() gives its globals, as the saver filters by it.
  saver.SetGroupName("g");
  saver.SetGroupFilter(true);
  std::vector<uint8_t> image;
  int32_t count = 0;
  if (saver.BuildImage("k", count, vm.Program(), pages, image))
    Write(root / "group_file", "group", omrfuzz::VMStateInput(program, image));
}
