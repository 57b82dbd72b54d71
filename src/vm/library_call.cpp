// CALLHLL: marshalling the script's arguments into slots, calling the built-in library's entry or
// the plug-in export, pushing the result and releasing the by-value argument pages.
#include "vm/library_call.h"

#include <ffi.h>

#include <array>
#include <bit>

#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/within_memory.h"
#include "vm/dorvy_vm.h"
#include "vm/native_access.h"

namespace halm3vm {

namespace {

// Reference parameters to a value cell: the page number and the slot index, two cells.
bool IsValueReference(int32_t type) {
  return type == VMT_REF_INT || type == VMT_REF_FLOAT || type == VMT_REF_FUNCTYPE ||
         type == VMT_REF_BOOL;
}

bool IsArrayParameter(int32_t type) {
  return (type >= VMT_ARRAY_INT && type <= VMT_ARRAY_STRUCT) || type == VMT_ARRAY_FUNCTYPE ||
         type == VMT_ARRAY_BOOL;
}

bool IsArrayReferenceParameter(int32_t type) {
  return (type >= VMT_REF_ARRAY_INT && type <= VMT_REF_ARRAY_STRUCT) ||
         type == VMT_REF_ARRAY_FUNCTYPE || type == VMT_REF_ARRAY_BOOL;
}

// Whether a cell of the page holds a plain value (int, float, bool, function number) that native
// code may write through a reference parameter: a slot of such a type in a global, local or
// struct page, or an element of an innermost array level of such a type. A string's bytes and a
// delegate list count as a missing page, a cell holding a page number as a missing cell.
bool HoldsValueCell(const CPage& page, int32_t index) {
  switch (page.m_kind) {
    case VMPAGE_GLOBAL:
    case VMPAGE_LOCAL:
    case VMPAGE_STRUCT: {
      const int32_t type = page.SlotType(index);
      return type != VMT_VOID && IsPlainValueType(type);
    }
    case VMPAGE_ARRAY: {
      const int32_t type = ArrayElementType(page.m_arrayType);
      return page.m_subDims == 0 && type != VMT_VOID && IsPlainValueType(type);
    }
    default:
      return false;
  }
}

// Page numbers of the by-value arguments, dropped once the call has returned.
struct TemporaryPages {
  std::array<int32_t, kLibraryArgumentSlots> numbers{};
  int32_t count = 0;
  void Add(int32_t number) { numbers[size_t(count++)] = number; }
};

struct CallFrame {
  std::array<intptr_t, kLibraryArgumentSlots> slots{};
  intptr_t result = 0;
  TemporaryPages strings;
  TemporaryPages structs;
  TemporaryPages arrays;
};

// A page of the kind the parameter expects; a number naming another kind counts as missing,
// so that no wrapper reads a page's memory as something it is not.
CPage* PageOfKind(CPageManager& pages, int32_t number, int32_t kind) {
  CPage* page = pages.GetPage(number);
  return page && page->m_kind == kind ? page : nullptr;
}

// Fills one slot by the parameter's type code from the top of the stack.
bool MarshalArgument(CDorvyVM& vm, int32_t type, intptr_t& slot, CallFrame& frame) {
  CPageManager& pages = vm.Pages();
  CVMStack& stack = vm.Stack();
  switch (type) {
    case VMT_INT:
    case VMT_FLOAT:
    case VMT_FUNCTYPE:
    case VMT_BOOL:
      slot = intptr_t(uintptr_t(uint32_t(stack.Pop())));
      return true;
    case VMT_STRING:
    case VMT_REF_STRING: {
      const int32_t number = stack.Pop();
      CPage* page = PageOfKind(pages, number, VMPAGE_STRING);
      IString* wrapper = page ? page->StringWrapper() : nullptr;
      if (!wrapper)
        return vm.ReportVMError(
            "%s", platform::Sys("ページが見つからない：命令コード【 CALLHLL_STRING 】"));
      slot = reinterpret_cast<intptr_t>(wrapper);
      if (type == VMT_STRING) frame.strings.Add(number);
      return true;
    }
    case VMT_STRUCT:
    case VMT_REF_STRUCT: {
      const int32_t number = stack.Pop();
      CPage* page = PageOfKind(pages, number, VMPAGE_STRUCT);
      IVMStruct* wrapper = page ? page->StructWrapper() : nullptr;
      if (!wrapper)
        return vm.ReportVMError(
            "%s", platform::Sys("構造体ページの取得に失敗：命令コード【 CALLHLL_STRUCT 】"));
      slot = reinterpret_cast<intptr_t>(wrapper);
      if (type == VMT_STRUCT) frame.structs.Add(number);
      return true;
    }
    case VMT_REF_INT:
    case VMT_REF_FLOAT:
    case VMT_REF_FUNCTYPE:
    case VMT_REF_BOOL: {
      const int32_t index = stack.Pop();
      const int32_t number = stack.Pop();
      CPage* page = pages.GetPage(number);
      if (!page || page->m_kind == VMPAGE_STRING || page->m_kind == VMPAGE_DELEGATE)
        return vm.ReportVMError("%s",
                                platform::Sys("ページが見つからない：命令コード【 CALLHLL 】"));
      int32_t* cell = HoldsValueCell(*page, index) ? page->SlotPointer(index) : nullptr;
      if (!cell)
        return vm.ReportVMError(
            "%s", platform::Sys("Int参照変数が見つからない：命令コード【 CALLHLL 】"));
      slot = reinterpret_cast<intptr_t>(cell);
      return true;
    }
    default:
      break;
  }
  if (IsArrayParameter(type) || IsArrayReferenceParameter(type)) {
    const int32_t number = stack.Pop();
    CPage* page = PageOfKind(pages, number, VMPAGE_ARRAY);
    IVMArray* wrapper = page ? page->ArrayWrapper() : nullptr;
    if (!wrapper)
      return vm.ReportVMError(
          "%s", platform::Sys("配列ページの取得に失敗：命令コード【 CALLHLL_ARRAY 】"));
    slot = reinterpret_cast<intptr_t>(wrapper);
    if (IsArrayParameter(type)) frame.arrays.Add(number);
    return true;
  }
  return vm.ReportVMError(platform::Sys("対応してない形式のＨＬＬ引数 %d：命令コード【 CALLHLL 】"),
                          type);
}

bool ReleaseTemporaries(CDorvyVM& vm, const TemporaryPages& list, const char* utf8Message) {
  for (int32_t i = 0; i < list.count; ++i) {
    if (!vm.Pages().DeletePage(list.numbers[size_t(i)]))
      return vm.ReportVMError("%s", platform::Sys(utf8Message));
  }
  return true;
}

/* ===== the C-convention call ===== */

ffi_type* ParameterFFIType(int32_t type) {
  switch (type) {
    case VMT_INT:
    case VMT_FUNCTYPE:
    case VMT_BOOL:
      return &ffi_type_sint32;
    case VMT_FLOAT:
      return &ffi_type_float;
    default:
      return &ffi_type_pointer;  // wrappers and cell pointers
  }
}

}  // namespace

intptr_t CCallDLL::DynaCall(void* procedure, int32_t count, const intptr_t* slots,
                            const LibraryFunctionRecord& function) {
  ffi_type* returnType = nullptr;
  switch (function.returnType) {
    case VMT_VOID:
      returnType = &ffi_type_void;
      break;
    case VMT_INT:
    case VMT_BOOL:  // the caller keeps the low byte
      returnType = &ffi_type_sint32;
      break;
    case VMT_STRING:
      returnType = &ffi_type_pointer;
      break;
    case VMT_FLOAT:
      returnType = &ffi_type_float;
      break;
    default:
      ErrorBox("CCallDLL::DynaCall() Couldn't receive result object type [%d]",
               function.returnType);
      return 0;
  }
  if (count < 0 || count > kLibraryArgumentSlots ||
      size_t(count) > function.parameterTypes.size()) {
    ErrorBox("CCallDLL::DynaCall() Couldn't receive number of args [%d]", count);
    return 0;
  }

  // Each argument's value in the C type of its parameter; libffi reads them through pointers.
  union Value {
    int32_t i;
    float f;
    void* p;
  };
  std::array<ffi_type*, kLibraryArgumentSlots> types{};
  std::array<Value, kLibraryArgumentSlots> values{};
  std::array<void*, kLibraryArgumentSlots> pointers{};
  for (int32_t i = 0; i < count; ++i) {
    const int32_t type = function.parameterTypes[size_t(i)];
    types[size_t(i)] = ParameterFFIType(type);
    const uint32_t low = uint32_t(uintptr_t(slots[i]));
    if (types[size_t(i)] == &ffi_type_sint32)
      values[size_t(i)].i = int32_t(low);
    else if (types[size_t(i)] == &ffi_type_float)
      values[size_t(i)].f = std::bit_cast<float>(low);
    else
      values[size_t(i)].p = reinterpret_cast<void*>(slots[i]);
    pointers[size_t(i)] = &values[size_t(i)];
  }

  ffi_cif cif;
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, unsigned(count), returnType, types.data()) != FFI_OK) {
    ErrorBox("CCallDLL::DynaCall() Couldn't receive number of args [%d]", count);
    return 0;
  }
  // libffi widens small results to a whole register.
  union {
    ffi_arg integer;
    float real;
    void* pointer;
  } result{};
  ffi_call(&cif, reinterpret_cast<void (*)()>(procedure), &result, pointers.data());
  switch (function.returnType) {
    case VMT_VOID:
      return 0;
    case VMT_STRING:
      return reinterpret_cast<intptr_t>(result.pointer);
    case VMT_FLOAT:
      return intptr_t(uintptr_t(std::bit_cast<uint32_t>(result.real)));
    default:
      return intptr_t(uintptr_t(uint32_t(result.integer)));
  }
}

/* ===== CALLHLL ===== */

bool CDorvyVM::OpCallHLL(int32_t libraryIndex, int32_t functionIndex) {
  const std::vector<LibraryRecord>& libraries = m_program.Libraries();
  if (libraryIndex < 0 || size_t(libraryIndex) >= libraries.size())
    return ReportInstructionError("CALLHLL", "%s", platform::Sys("HLL情報の取得に失敗しました"));
  const LibraryRecord& library = libraries[size_t(libraryIndex)];
  const LibraryFunctionRecord* function = m_program.GetLibraryFunction(libraryIndex, functionIndex);
  if (!function)
    return ReportVMError("%s", platform::Sys("HLL関数情報の取得に失敗：命令コード【 CALLHLL 】"));

  const std::vector<int32_t>& parameters = function->parameterTypes;
  const int32_t count = int32_t(parameters.size());
  int32_t cells = 0;
  for (int32_t type : parameters) cells += IsValueReference(type) ? 2 : 1;
  if (m_stack.Size() < cells) return ErrorStackUnderflow(int(Opcode::CALLHLL), cells);

  // Local, not a member: a library may run script code that makes library calls of its own.
  CallFrame frame;
  for (int32_t i = count - 1; i >= 0; --i) {
    if (!MarshalArgument(*this, parameters[size_t(i)], frame.slots[size_t(i)], frame)) return false;
  }

  if (!library.table && !function->procedure) {
    return ReportInstructionError("CALLHLL", "%s",
                                  platform::Sys("HLL関数ポインタの取得に失敗しました"));
  }
  CCallFuncCount* record =
      m_profiling ? m_profiler.LibraryFunction(libraryIndex, functionIndex) : nullptr;
  if (record) record->Begin(CCallFuncProfiler::Now());
  if (library.table) {
    CallingVMScope calling(this);
    // A handler that runs out of memory fails its call, as a failed one does: the script gets
    // the error instead of the process ending.
    const bool called = platform::WithinMemory(
        [&] { return library.table->Call(functionIndex, frame.slots.data(), &frame.result); });
    if (record) record->End(CCallFuncProfiler::Now());
    if (!called) {
      // The failure may have been for want of memory, which its report needs too: the script
      // stops whether or not the report could be made.
      constexpr char kText[] = "HLL関数【 %s 】呼び出しに失敗しました";
      platform::SayEvenWithoutMemory(kText, function->name, [&] {
        ReportInstructionError("CALLHLL", platform::Sys(kText), function->name.c_str());
      });
      StopScript();
      return false;
    }
  } else {
    frame.result = CCallDLL::DynaCall(function->procedure, count, frame.slots.data(), *function);
    if (record) record->End(CCallFuncProfiler::Now());
  }

  const int32_t low = int32_t(uint32_t(uintptr_t(frame.result)));
  switch (function->returnType) {
    case VMT_VOID:
      break;
    case VMT_INT:
    case VMT_FLOAT:
    case VMT_FUNCTYPE:
      if (!m_stack.Push(low)) return ErrorStackGrowth();
      break;
    case VMT_STRING: {
      // The returned object stays its owner's; only its text is taken (it may be an argument's
      // wrapper, whose page is still alive here).
      IString* returned = reinterpret_cast<IString*>(frame.result);
      const char* text = returned ? returned->Get() : nullptr;
      const int32_t number = m_pages.NewStringPageFrom(text ? text : "");
      if (number < 0)
        return ReportVMError("%s",
                             platform::Sys("文字列ページの生成に失敗：命令コード【 CALLHLL 】"));
      if (!m_stack.Push(number)) {
        m_pages.DeletePage(number);
        return ErrorStackGrowth();
      }
      break;
    }
    case VMT_BOOL:
      if (!m_stack.Push(low & 0xFF)) return ErrorStackGrowth();
      break;
    default:
      return ReportVMError(platform::Sys("Hll関数戻り値の判定に失敗%d：命令コード【 CALLHLL 】"),
                           function->returnType);
  }

  return ReleaseTemporaries(
             *this, frame.strings,
             "存在しない文字列ページを削除しようとしている：命令コード【 CALLHLL 】") &&
         ReleaseTemporaries(
             *this, frame.structs,
             "存在しない構造体ページを削除しようとしている：命令コード【 CALLHLL 】") &&
         ReleaseTemporaries(*this, frame.arrays,
                            "存在しない配列ページを削除しようとしている：命令コード【 CALLHLL 】");
}

}  // namespace halm3vm
