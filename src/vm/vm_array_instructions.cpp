// Array instructions that allocate, resize, free, count, copy, fill, clone, grow, shrink, erase,
// insert and reverse array pages through the variables that hold them.
#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "vm/dorvy_vm.h"
#include "vm/vm_array_access.h"

namespace halm3vm {

/* ===== shared steps ===== */

ArrayFetch LocateArray(const CPageManager& pages, int32_t page, int32_t slot, int32_t& array) {
  // Starting from -1 means NoPage and NoSlot leave array at -1, while NoArray leaves the cell that
  // was read. OpANumof and OpAPushBack use that cell to choose or fill their message.
  array = -1;
  const CPage* holder = pages.GetPage(page);
  if (!holder) return ArrayFetch::NoPage;
  // The slot is checked before the cell is read, because Cells() is indexed directly on the next
  // line.
  if (!holder->ValidSlot(slot)) return ArrayFetch::NoSlot;
  array = holder->Cells()[slot];
  const CPage* target = pages.GetPage(array);
  // Any other kind of page would have its cells taken for elements.
  if (!target || target->m_kind != VMPAGE_ARRAY) return ArrayFetch::NoArray;
  return ArrayFetch::Ok;
}

// OpAFill, OpAInsert, OpAFind, OpASort and OpASortMem use this rather than ElementType(), so that
// a level whose cells are sub-array pages is not handled as plain elements. For a 3 by 5 int
// array, the outer level answers the array type and each inner level answers VMT_INT.
int32_t ArrayElementKind(const CPage& page) {
  if (page.m_allocated && page.m_subDims > 0) return page.m_arrayType;
  return ArrayElementType(page.m_arrayType);
}

// Owner numbers of structs start at StructOwnerBase(), so with a base of 10 struct 2 has owner 12.
// A negative struct number is refused first: -1 would otherwise give 9, an owner number below the
// struct range.
bool IsStructPageOf(const CPageManager& pages, int32_t page, int32_t structNumber) {
  const CPage* p = pages.GetPage(page);
  const CZubFile* program = pages.Program();
  return p && program && p->m_kind == VMPAGE_STRUCT && structNumber >= 0 &&
         p->m_owner == program->StructOwnerBase() + structNumber;
}

bool CallComparison(CDorvyVM& vm, int32_t function, int32_t first, int32_t second,
                    int32_t& result) {
  const CFunction* callee = vm.Program().GetFunction(function);
  // The types of variables 0 and 1 are read below, so a function with fewer than two variables is
  // refused here. A false result leaves the report to the caller, which checks IsStopped() first
  // so that a stopped script is not reported twice.
  if (vm.IsStopped() || !callee || callee->m_variables.size() < 2) return false;
  CPageManager& pages = vm.Pages();
  const int32_t arguments[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    // Variable i describes argument i, in the order fn(first, second).
    const int32_t type = callee->m_variables[size_t(i)].type;
    const bool owning = type == VMT_STRING || type == VMT_STRUCT || type == VMT_DELEGATE ||
                        IsArrayVariableType(type);
    // The extra reference is the one the callee's frame gives up on return, so the caller's own
    // reference survives the call. An argument that is no live page is passed on without one.
    if (owning && pages.IsLive(arguments[i])) pages.AddRefPage(arguments[i]);
  }
  // RunFunction puts its first cell into the second variable.
  return vm.RunFunction(function, second, first, result);
}

// Callers test the result for a negative number and return false at once, since the failure has
// already been reported here.
int32_t FetchArrayVariable(CDorvyVM& vm, const char* name, int32_t holder, int32_t slot,
                           const ArrayFetchTexts& texts) {
  int32_t array = -1;
  const ArrayFetchTexts::Text* failure = nullptr;
  switch (LocateArray(vm.Pages(), holder, slot, array)) {
    case ArrayFetch::Ok:
      return array;
    case ArrayFetch::NoPage:
      failure = &texts.noPage;
      break;
    case ArrayFetch::NoSlot:
      failure = &texts.noSlot;
      break;
    // Only NoArray can arrive here, and the default also guarantees that failure is set before it
    // is used.
    default:
      failure = &texts.noArray;
      break;
  }
  const char* format = platform::Sys(failure->text);
  // Both numbers go along with every text. A format without %d simply ignores them, so one call
  // serves all wordings.
  if (failure->via == ArrayReport::VMError)
    vm.ReportVMError(format, holder, slot);
  else
    vm.ReportInstructionError(name, format, holder, slot);
  return -1;
}

int32_t FetchArrayVariable(CDorvyVM& vm, const char* name, int32_t holder, int32_t slot) {
  static constexpr ArrayFetchTexts kTexts = {
      {ArrayReport::Instruction, "ページの取得に失敗"},
      {ArrayReport::Instruction, "配列ページ番号の取得に失敗"},
      {ArrayReport::Instruction, "配列ページの取得に失敗しました"},
  };
  return FetchArrayVariable(vm, name, holder, slot, kTexts);
}

// Both paths give false, so a caller can return this result directly to end its instruction.
bool ReportArrayChanged(CDorvyVM& vm, const char* name) {
  if (vm.IsStopped()) return false;  // the script code that changed it has been reported
  return vm.ReportInstructionError(name, "%s",
                                   platform::Sys("処理中に配列の要素数が変更されました"));
}

namespace {

// A_ALLOC and A_FREE show the variable that gave no array page.
constexpr const char* kNoArraySlotAt = "配列ページ番号の取得に失敗しました\nPage = %d, Index = %d";

// True for the element types an array cell can hold a value or an owned page of.
// Whether a value may become an element of the array as it is.
bool IsElementValue(const CPageManager& pages, const CPage& array, int32_t value) {
  // Decides by the array's element type, and for structs by the struct number too. A page of
  // another struct is refused even though its kind is right; plain types accept any cell.
  switch (array.ElementType()) {
    case VMT_STRING:
      return pages.GetStringPage(value) != nullptr;
    case VMT_DELEGATE: {
      const CPage* page = pages.GetPage(value);
      return page && page->m_kind == VMPAGE_DELEGATE;
    }
    case VMT_STRUCT:
      return IsStructPageOf(pages, value, array.m_elementStruct);
    default:
      return true;
  }
}

// OpAInsert passes the answer of ArrayElementKind, so a level of sub-arrays comes in with its
// array type, falls to the default and is refused.
bool IsStorableElement(int32_t type) {
  switch (type) {
    case VMT_INT:
    case VMT_FLOAT:
    case VMT_STRING:
    case VMT_STRUCT:
    case VMT_FUNCTYPE:
    case VMT_BOOL:
    case VMT_DELEGATE:
      return true;
    default:
      return false;
  }
}

}  // namespace

/* ===== allocation ===== */

bool CDorvyVM::OpAAlloc() {
  // The level count lies on top because it tells how many sizes lie below it. It is checked before
  // anything else is popped, since sizes has room for kMaxArrayDimensions entries only.
  const int32_t levels = m_stack.Pop();
  if (levels < 0 || levels > kMaxArrayDimensions) {
    return ReportInstructionError("A_ALLOC",
                                  platform::Sys("配列の次元数が不正です (次元数 = %d, 上限 = %d)"),
                                  levels, kMaxArrayDimensions);
  }
  // Still needed are the sizes, the slot and the holder page, hence levels + 2. The error names
  // levels + 3 because the level count has already been popped.
  if (m_stack.Size() < levels + 2) return ErrorStackUnderflow(int(Opcode::A_ALLOC), levels + 3);
  // The size pushed last belongs to the innermost dimension, which is entry 0 of the size list.
  int32_t sizes[kMaxArrayDimensions] = {};
  // For an array of 3 by 5 the script pushes 3, then 5; the loop gives sizes[0] = 5 for the inner
  // level and sizes[1] = 3 for the outer one.
  for (int32_t i = 0; i < levels; ++i) sizes[i] = m_stack.Pop();
  const int32_t slot = m_stack.Pop();
  const int32_t holder = m_stack.Pop();
  static constexpr ArrayFetchTexts kTexts = {
      {ArrayReport::Instruction, kNoArraySlotAt},
      {ArrayReport::Instruction, kNoArraySlotAt},
      {ArrayReport::Instruction, "array.Alloc()\n配列ページの取得に失敗しました"},
  };
  const int32_t array = FetchArrayVariable(*this, "A_ALLOC", holder, slot, kTexts);
  if (array < 0) return false;
  // Freeing and allocating struct elements can run script code that drops the variable's
  // reference, so the page is held until the instruction ends.
  CPageHold hold(m_pages, array);
  CPage* page = hold.Get();
  // The old contents go first and the same page is filled again. The page number does not change,
  // so the variable's cell needs no update.
  if (page->m_allocated && !page->FreeArray())
    return ReportInstructionError("A_ALLOC", "%s", platform::Sys("配列の解放に失敗しました"));
  if (!page->AllocArray(levels, sizes, Construct::Run)) {
    if (m_stopped) return false;  // a constructor failed and has been reported
    return ReportVMError("%s", platform::Sys("配列確保に失敗しました：命令コード【 A_ALLOC 】"));
  }
  return true;
}

// All four operands are popped before the dimension check, so the stack is the same whichever way
// the instruction ends.
bool CDorvyVM::OpARealloc() {
  const int32_t dimensions = m_stack.Pop();
  const int32_t size = m_stack.Pop();
  const int32_t slot = m_stack.Pop();
  const int32_t holder = m_stack.Pop();
  if (dimensions != 1)
    return ReportVMError("%s", platform::Sys("この命令は一次元のみ使用可能です【 A_REALLOC 】"));
  static constexpr ArrayFetchTexts kTexts = {
      {ArrayReport::VMError, "配列ページ番号の取得に失敗：命令コード【 A_REALLOC 】"},
      {ArrayReport::VMError, "配列ページ番号の取得に失敗：命令コード【 A_REALLOC 】"},
      {ArrayReport::VMError, "配列ページの取得に失敗：命令コード【 A_REALLOC 】"},
  };
  const int32_t array = FetchArrayVariable(*this, "A_REALLOC", holder, slot, kTexts);
  if (array < 0) return false;
  CPageHold hold(m_pages, array);
  if (!m_pages.ReallocArray(*hold.Get(), size)) {
    // Resizing can run script code. If that stopped the script, a second report would only hide
    // the first one.
    if (m_stopped) return false;
    return ReportVMError(platform::Sys("配列再確保に失敗しました：命令コード【 %s 】"),
                         "A_REALLOC");
  }
  return true;
}

// Only the contents of the array are freed. The variable keeps its page number, so the same page
// can be allocated again by A_ALLOC or grown by A_PUSHBACK.
bool CDorvyVM::OpAFree() {
  const int32_t slot = m_stack.Pop();
  const int32_t holder = m_stack.Pop();
  static constexpr ArrayFetchTexts kTexts = {
      {ArrayReport::Instruction, kNoArraySlotAt},
      {ArrayReport::Instruction, kNoArraySlotAt},
      {ArrayReport::VMError, "配列ページの取得に失敗：命令コード【 A_FREE 】"},
  };
  const int32_t array = FetchArrayVariable(*this, "A_FREE", holder, slot, kTexts);
  if (array < 0) return false;
  CPageHold hold(m_pages, array);
  if (!hold.Get()->FreeArray())
    return ReportInstructionError("A_FREE", platform::Sys("配列削除に失敗しました\nPage = %d"),
                                  array);
  return true;
}

/* ===== counts ===== */

bool CDorvyVM::OpANumof() {
  const int32_t dimension = m_stack.Pop();
  const int32_t slot = m_stack.Pop();
  const int32_t holder = m_stack.Pop();
  int32_t array = -1;
  const ArrayFetch fetched = LocateArray(m_pages, holder, slot, array);
  // A variable that holds -1 gets its own message. The result must be tested as well, because
  // array is also -1 when the holder page or the slot was missing.
  if (fetched == ArrayFetch::NoArray && array == -1) {
    return ReportInstructionError(
        "A_NUMOF", "%s", platform::Sys("NULL配列オブジェクトに対してNumof関数が呼ばれました"));
  }
  if (fetched != ArrayFetch::Ok)
    return ReportInstructionError("A_NUMOF", "%s", platform::Sys("配列ページの取得に失敗しました"));
  int32_t count = 0;
  if (!m_pages.GetPage(array)->DimensionSize(dimension, count))
    return ReportInstructionError("A_NUMOF", "%s", platform::Sys("配列要素の取得に失敗しました"));
  m_stack.Push(count);
  return true;
}

// Pushes 1 for an empty array and 0 otherwise.
bool CDorvyVM::OpAEmpty() {
  const int32_t slot = m_stack.Pop();
  const int32_t holder = m_stack.Pop();
  static constexpr ArrayFetchTexts kTexts = {
      {ArrayReport::Instruction, "ページの取得に失敗１"},
      {ArrayReport::Instruction, "配列ページ番号の取得に失敗１"},
      {ArrayReport::Instruction, "関数ページの取得に失敗２"},
  };
  const int32_t array = FetchArrayVariable(*this, "A_EMPTY", holder, slot, kTexts);
  if (array < 0) return false;
  // Down through the first element of every level; a level without elements makes it empty.
  const CPage* level = m_pages.GetPage(array);
  // The answer stays 1 unless the walk reaches an innermost level with elements. In an array of 3
  // by 0 the outer level has 3 elements, its first sub-array has none, the loop ends and 1 is
  // pushed.
  int32_t empty = 1;
  for (int depth = 0; level && level->Numof() > 0; ++depth) {
    if (level->m_subDims == 0) {
      empty = 0;
      break;
    }
    // The depth limit ends the walk even if the pages refer to each other in a ring. A missing
    // sub-array page is an error, not an empty array.
    level = depth < kMaxArrayDimensions ? m_pages.GetPage(level->Cells()[0]) : nullptr;
    if (!level)
      return ReportInstructionError("A_EMPTY", "%s", platform::Sys("次元要素数の取得に失敗"));
  }
  m_stack.Push(empty);
  return true;
}

/* ===== copies ===== */

bool CDorvyVM::OpACopy() {
  // The destination is given as a variable (holder and slot), the source directly as an array page
  // number. That is why the source's page and kind are checked separately below.
  int32_t count = m_stack.Pop();
  int32_t sourceIndex = m_stack.Pop();
  const int32_t sourceArray = m_stack.Pop();
  int32_t destinationIndex = m_stack.Pop();
  const int32_t slot = m_stack.Pop();
  const int32_t holder = m_stack.Pop();
  static constexpr ArrayFetchTexts kTexts = {
      {ArrayReport::VMError, "ページの取得に失敗１：命令コード【 A_COPY 】"},
      {ArrayReport::VMError, "配列ページ番号の取得に失敗１：命令コード【 A_COPY 】"},
      {ArrayReport::VMError, "配列ページの取得に失敗２：命令コード【 A_COPY 】"},
  };
  const int32_t array = FetchArrayVariable(*this, "A_COPY", holder, slot, kTexts);
  if (array < 0) return false;
  const CPage* source = m_pages.GetPage(sourceArray);
  if (!source || source->m_kind != VMPAGE_ARRAY)
    return ReportVMError("%s", platform::Sys("配列ページの取得に失敗３：命令コード【 A_COPY 】"));
  // A negative index shortens the count and starts at 0; the other index stays where it is.
  int64_t wanted = count;
  if (sourceIndex < 0) wanted += sourceIndex, sourceIndex = 0;
  if (destinationIndex < 0) wanted += destinationIndex, destinationIndex = 0;
  // Nothing left to copy is a success with 0 as the number of copied elements, not an error.
  if (wanted <= 0) return m_stack.Push(0) || ErrorStackGrowth();
  // The cast loses nothing: wanted is above 0 here and was only ever lowered from an int32_t.
  count = int32_t(wanted);
  // Both pages are held because copying elements may run script code. If source and destination
  // are the same page, it simply carries two extra references.
  CPageHold holdDestination(m_pages, array);
  CPageHold holdSource(m_pages, sourceArray);
  CPage* to = holdDestination.Get();
  const CPage* from = holdSource.Get();
  // Kept for the error message, which has to show the length asked for, whatever count holds after
  // the call.
  const int32_t asked = count;
  // Elements of another type or struct would have their cells read as the wrong kind of value.
  const bool sameType =
      to->m_arrayType == from->m_arrayType && to->m_elementStruct == from->m_elementStruct;
  if (!sameType || !m_pages.CopyArrayRange(*to, *from, sourceIndex, destinationIndex, count)) {
    if (m_stopped) return false;
    return ReportVMError(
        platform::Sys("配列のコピーに失敗：命令コード【 A_COPY 】\nSrcIndex = %d, DestIndex = "
                      "%d, Length = %d\nDestLength = %d, SrcLength = %d"),
        sourceIndex, destinationIndex, asked, holdDestination.Get()->Numof(),
        holdSource.Get()->Numof());
  }
  return m_stack.Push(count) || ErrorStackGrowth();
}

// Pops the value, count, start index and variable, and pushes the count back once the fill is
// done.
bool CDorvyVM::OpAFill() {
  const int32_t value = m_stack.Pop();
  int32_t count = m_stack.Pop();
  const int32_t index = m_stack.Pop();
  const int32_t slot = m_stack.Pop();
  const int32_t holder = m_stack.Pop();
  static constexpr ArrayFetchTexts kTexts = {
      {ArrayReport::VMError, "ページの取得に失敗１：命令コード【 A_FILL 】"},
      {ArrayReport::VMError, "配列ページ番号の取得に失敗：命令コード【 A_FILL 】"},
      {ArrayReport::VMError, "関数ページの取得に失敗２：命令コード【 A_FILL 】"},
  };
  const int32_t array = FetchArrayVariable(*this, "A_FILL", holder, slot, kTexts);
  if (array < 0) return false;
  CPageHold hold(m_pages, array);
  CPage* page = hold.Get();
  const int32_t type = ArrayElementKind(*page);
  // Delegate arrays cannot be filled. A level of sub-arrays is refused by the next test, since its
  // kind is an array type; a fill there would overwrite the page numbers of its sub-arrays.
  if (type == VMT_DELEGATE)
    return ReportVMError("%s", platform::Sys("配列のＦＩＬＬに失敗：命令コード【 A_FILL 】"));
  if (type != VMT_INT && type != VMT_FLOAT && type != VMT_FUNCTYPE && type != VMT_BOOL &&
      type != VMT_STRING && type != VMT_STRUCT) {
    return ReportInstructionError("A_FILL", "%s",
                                  platform::Sys("未定義のオブジェクト型が現れました"));
  }
  // The value of a string or struct array is a temporary page made for this fill.
  const CPage* valuePage = m_pages.GetPage(value);
  // String and struct values are page numbers and must name a page of the right kind, for structs
  // also of the array's own struct. The other types are plain cells that need no check.
  const bool valueFits = type == VMT_STRING ? valuePage && valuePage->m_kind == VMPAGE_STRING
                         : type == VMT_STRUCT
                             ? IsStructPageOf(m_pages, value, page->m_elementStruct)
                             : true;
  if (!valueFits || !m_pages.FillArray(*page, index, count, value)) {
    if (m_stopped) return false;
    return ReportVMError("%s", platform::Sys("配列のＦＩＬＬに失敗：命令コード【 A_FILL 】"));
  }
  // The elements do not take over the value's page, so the temporary is released here once the
  // fill has succeeded.
  if (type == VMT_STRING && !m_pages.DeletePage(value))
    return ReportVMError("%s",
                         platform::Sys("popオブジェクトの開放に失敗：命令コード【 A_FILL 】"));
  if (type == VMT_STRUCT && !m_pages.DeletePage(value)) {
    return ReportVMError("%s", platform::Sys("命令コード【 A_FILL 】\n"
                                             "構造体一時オブジェクトの解放に失敗しました"));
  }
  return m_stack.Push(count) || ErrorStackGrowth();
}

// Takes an array page number straight from the stack, not a variable, and leaves the number of a
// new page there.
bool CDorvyVM::OpAClone() {
  const int32_t source = m_stack.Pop();
  int32_t copy = -1;
  if (!m_pages.CloneArray(source, copy)) {
    return ReportInstructionError("A_CLONE", "%s",
                                  platform::Sys("配列一時オブジェクトの作成に失敗しました"));
  }
  if (!m_stack.Push(copy)) {
    // Without a place on the stack nobody would own the copy, so it is released before the error
    // is returned.
    m_pages.DeletePage(copy);
    return ErrorStackGrowth();
  }
  return true;
}

/* ===== growing and shrinking at the end ===== */

bool CDorvyVM::OpAPushBack() {
  const int32_t value = m_stack.Pop();
  const int32_t slot = m_stack.Pop();
  const int32_t holder = m_stack.Pop();
  int32_t array = -1;
  // The failures are handled here instead of by FetchArrayVariable because one message shows the
  // array number found in the slot, which that helper does not pass to its texts.
  switch (LocateArray(m_pages, holder, slot, array)) {
    case ArrayFetch::Ok:
      break;
    case ArrayFetch::NoArray:
      return ReportVMError(platform::Sys("配列ページ【 %d 】の取得に失敗：命令コード【 %s 】"),
                           array, "A_PUSHBACK");
    default:
      return ReportVMError(platform::Sys("配列ページ番号の取得に失敗：命令コード【 %s 】"),
                           "A_PUSHBACK");
  }
  CPageHold hold(m_pages, array);
  CPage* page = hold.Get();
  // The old size is the index of the new element; it is also used after the resize to see whether
  // script code changed the size again.
  const int32_t index = page->Numof();
  if (!m_pages.ReallocArray(*page, index + 1)) {
    if (m_stopped) return false;
    return ReportVMError(platform::Sys("配列ページの確保に失敗：命令コード【 %s 】"), "A_PUSHBACK");
  }
  // A constructor ran for a struct element and may have changed the array.
  if (page->Numof() != index + 1 || page->m_subDims != 0)
    return ReportVMError(platform::Sys("ページが存在しない%d：命令コード【 A_PUSHBACK 】"), holder);
  // Growing has already given a string, delegate or struct element a page of its own. It must be
  // either replaced or filled, or it would stay in memory without an owner.
  const int32_t fresh = page->Cells()[index];
  const int32_t type = page->ElementType();
  if (type == VMT_STRING || type == VMT_DELEGATE) {
    // The array takes the pushed page over in place of the element's fresh one.
    const CPage* pushed = m_pages.GetPage(value);
    const int32_t kind = type == VMT_STRING ? VMPAGE_STRING : VMPAGE_DELEGATE;
    // A value that is not a page of the element's kind leaves the fresh default element in place,
    // and the instruction still succeeds. A value equal to the fresh page is already where it
    // belongs.
    if (!pushed || pushed->m_kind != kind || value == fresh) return true;
    if (!m_pages.DeletePage(fresh))
      return ReportVMError(platform::Sys("ページ削除に失敗%d：命令コード【 A_PUSHBACK 】"), fresh);
    // No reference is added: the one that came with the pushed value now belongs to the array.
    page->Cells()[index] = value;
  } else if (type == VMT_STRUCT) {
    // A struct element keeps the page its constructor ran on, and the value's contents are
    // assigned to it. The pushed page is therefore still a temporary afterwards and is deleted
    // below.
    if (!IsStructPageOf(m_pages, value, page->m_elementStruct) ||
        !m_pages.AssignStruct(fresh, value)) {
      if (m_stopped) return false;
      return ReportVMError(
          "%s", platform::Sys("構造体のコピーに失敗しました：命令コード【 A_PUSHBACK 】"));
    }
    if (!m_pages.DeletePage(value)) {
      return ReportVMError("%s", platform::Sys("命令コード【 A_PUSHBACK 】\n"
                                               "構造体一時オブジェクトの解放に失敗しました"));
    }
  } else {
    page->Cells()[index] = value;
  }
  return true;
}

// Removes the last element without pushing it.
bool CDorvyVM::OpAPopBack() {
  const int32_t slot = m_stack.Pop();
  const int32_t holder = m_stack.Pop();
  static constexpr ArrayFetchTexts kTexts = {
      {ArrayReport::VMError, "配列ページ番号の取得に失敗：命令コード【 A_POPBACK 】"},
      {ArrayReport::VMError, "配列ページ番号の取得に失敗：命令コード【 A_POPBACK 】"},
      {ArrayReport::VMError, "配列ページの取得に失敗：命令コード【 A_POPBACK 】"},
  };
  const int32_t array = FetchArrayVariable(*this, "A_POPBACK", holder, slot, kTexts);
  if (array < 0) return false;
  CPageHold hold(m_pages, array);
  CPage* page = hold.Get();
  // An array that was never allocated has nothing to remove, which counts as success.
  if (!page->m_allocated) return true;
  // Resizing releases the dropped element, so a struct's destructor may run; the hold above keeps
  // the page alive through it.
  if (!m_pages.ReallocArray(*page, page->Numof() - 1)) {
    if (m_stopped) return false;
    return ReportVMError(platform::Sys("配列ページの確保に失敗：命令コード【 %s 】"), "A_POPBACK");
  }
  return true;
}

/* ===== changes in the middle ===== */

bool CDorvyVM::OpAErase() {
  const int32_t index = m_stack.Pop();
  const int32_t slot = m_stack.Pop();
  const int32_t holder = m_stack.Pop();
  const int32_t array = FetchArrayVariable(*this, "A_ERASE", holder, slot);
  if (array < 0) return false;
  CPageHold hold(m_pages, array);
  CPage* page = hold.Get();
  const int32_t count = page->Numof();
  // An index outside the array is not an error: the script gets 0 for nothing erased, and 1 after
  // a successful erase.
  if (index < 0 || index >= count) return m_stack.Push(0) || ErrorStackGrowth();
  // Releasing a struct element runs its destructor, which may change the array.
  if (!page->DeleteElement(index)) {
    if (m_stopped) return false;
    return ReportInstructionError("A_ERASE", "%s",
                                  platform::Sys("array.Eraseでのオブジェクト削除に失敗しました"));
  }
  // Cells that own pages are expected to hold -1 once their element is released. Plain cells have
  // no such mark, so for them only the size can show a change.
  const bool owned = page->m_subDims > 0 || page->ElementsOwnPages();
  if (page->Numof() != count || (owned && page->Cells()[index] != -1))
    return ReportArrayChanged(*this, "A_ERASE");
  // The cells are fetched only now, because a destructor may have caused them to move.
  int32_t* cells = page->Cells();
  // Closes the gap. With 5 elements and index 1, the 3 cells 2 to 4 move to 1 to 3. The ranges
  // overlap, so memcpy would not do; for the last element no cell moves. The freed cell holds no
  // page any more, so overwriting it loses nothing.
  std::memmove(cells + index, cells + index + 1, size_t(count - index - 1) * sizeof(int32_t));
  // Sizes are in bytes, 4 for each cell. The move has to come first, since shrinking cuts off the
  // last cell.
  if (!page->m_memory.Resize((count - 1) * 4))
    return ReportInstructionError("A_ERASE", "%s", platform::Sys("メモリ尺寸変更に失敗しました"));
  return m_stack.Push(1) || ErrorStackGrowth();
}

// Unlike A_PUSHBACK, this creates no default element first: the cell takes the value directly, so
// no constructor runs. It pushes no result.
bool CDorvyVM::OpAInsert() {
  const int32_t value = m_stack.Pop();
  int32_t index = m_stack.Pop();
  const int32_t slot = m_stack.Pop();
  const int32_t holder = m_stack.Pop();
  const int32_t array = FetchArrayVariable(*this, "A_INSERT", holder, slot);
  if (array < 0) return false;
  CPage* page = m_pages.GetPage(array);
  if (!IsStorableElement(ArrayElementKind(*page))) {
    return ReportInstructionError("A_INSERT", "%s",
                                  platform::Sys("未定義のオブジェクト型が現れました"));
  }
  // The array takes the value over as its element: a page-valued element must be a page of the
  // element's kind, as A_PUSHBACK requires, or a later drop would release a foreign page.
  if (!IsElementValue(m_pages, *page, value))
    return ReportVMError(platform::Sys("ページが存在しない%d：命令コード【 A_INSERT 】"), value);
  const int32_t count = page->Numof();
  // The clamp needs at least one element, since otherwise its upper bound of -1 would lie below
  // its lower bound of 0. With 3 elements, index 7 becomes 2 and index -4 becomes 0.
  if (count >= 1) {
    // An index at or past the end inserts before the last element.
    index = std::clamp(index, 0, count - 1);
    // The limit keeps the byte size within int32_t: at a count of 536870910 the new size is
    // 2147483644 bytes, and one element more would overflow.
    if (count > INT32_MAX / 4 - 1 || !page->m_memory.Resize((count + 1) * 4))
      return ReportInstructionError("A_INSERT", "%s",
                                    platform::Sys("メモリ尺寸変更に失敗しました"));
    // Read after the resize, which may have moved the cells.
    int32_t* cells = page->Cells();
    // Opens the gap: with 3 elements and index 1, cells 1 and 2 move to 2 and 3. This needs the
    // larger memory from the resize above.
    std::memmove(cells + index + 1, cells + index, size_t(count - index) * sizeof(int32_t));
    cells[index] = value;
    return true;
  }
  // From here on the array has no elements. Making its first one requires that the page holding
  // the variable has an owner the program knows.
  const CPage* holderPage = m_pages.GetPage(holder);
  if (!holderPage)
    return ReportInstructionError("A_INSERT", "%s", platform::Sys("ページフィールドの取得に失敗"));
  if (holderPage->m_owner == -1)
    return ReportInstructionError("A_INSERT", "%s", platform::Sys("配列構造体の取得に失敗１"));
  if (!m_program.GetOwner(holderPage->m_owner))
    return ReportInstructionError("A_INSERT", "%s", platform::Sys("配列構造体の取得に失敗２"));
  // The value becomes the only element as it is: an element page made first would only be
  // released again, and a struct's destructor would run on an object never constructed.
  if (page->m_allocated && !page->FreeArray())
    return ReportInstructionError("A_INSERT", "%s", platform::Sys("配列確保に失敗しました"));
  // One cell of 4 bytes, for the single element.
  if (!page->AllocMemory(4))
    return ReportInstructionError("A_INSERT", "%s", platform::Sys("配列確保に失敗しました"));
  // AllocArray is not used here, so the shape has to be set by hand: one dimension, no levels
  // below it, allocated. ArrayElementKind and later instructions rely on these fields.
  page->m_subDims = 0;
  page->m_rank = 1;
  page->m_allocated = true;
  page->Cells()[0] = value;
  return true;
}

// Works in place and pushes nothing. Only cells change places, so elements that are pages keep
// their owners and no script code runs; this is why no hold is taken. In an array of several
// dimensions only the order of the outermost level changes.
bool CDorvyVM::OpAReverse() {
  const int32_t slot = m_stack.Pop();
  const int32_t holder = m_stack.Pop();
  const int32_t array = FetchArrayVariable(*this, "A_REVERSE", holder, slot);
  if (array < 0) return false;
  CPage* page = m_pages.GetPage(array);
  const int32_t count = page->Numof();
  if (count >= 2) std::reverse(page->Cells(), page->Cells() + count);
  return true;
}

}  // namespace halm3vm
