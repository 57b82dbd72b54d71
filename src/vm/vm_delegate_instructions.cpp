// Delegate instructions: making, changing, comparing and copying delegate pages, and the call loop
// of DG_CALLBEGIN and DG_CALL that calls every method of a delegate in turn.
#include <string>

#include "platform/codepage.h"
#include "vm/dorvy_vm.h"

namespace halm3vm {

namespace {

// A call takes at most this many argument cells.
constexpr int32_t kMaxDelegateArguments = 256;

// Return types a delegate call can carry through its loop, and how many cells they take.
bool ResultCells(int32_t returnType, int32_t& cells) {
  switch (returnType) {
    case VMT_VOID:
      cells = 0;
      return true;
    case VMT_INT:
    case VMT_FLOAT:
    case VMT_STRING:
    case VMT_FUNCTYPE:
    case VMT_BOOL:
      cells = 1;
      return true;
    default:
      return false;
  }
}

// Argument types a call copies as they are: values and references (a reference takes its own count
// when the callee's frame is built).
bool IsCopiedAsIs(int32_t type) {
  return type == VMT_VOID || type == VMT_INT || type == VMT_FLOAT || type == VMT_FUNCTYPE ||
         type == VMT_BOOL || (type >= VMT_REF_INT && type <= VMT_REF_ARRAY_STRUCT) ||
         type == VMT_REF_FUNCTYPE || type == VMT_REF_ARRAY_FUNCTYPE || type == VMT_REF_BOOL ||
         type == VMT_REF_ARRAY_BOOL;
}

/* ===== shared steps ===== */

// The delegate page behind a number, null when there is none (any other kind of page would have
// its bytes read as entries).
CPage* DelegatePage(CPageManager& pages, int32_t number) {
  CPage* page = pages.GetPage(number);
  return page && page->m_kind == VMPAGE_DELEGATE ? page : nullptr;
}

bool ReportNoDelegate(CDorvyVM& vm, const char* name, int32_t number) {
  return vm.ReportInstructionError(name, platform::Sys("ページ取得エラー\nページ番号 = %d"),
                                   number);
}

// The serial an entry bound to this object records: 0 for a plain function, the object page's
// serial for a method; false when the object is not a live struct page.
bool ObjectSerial(CDorvyVM& vm, const char* name, int32_t object, int32_t& serial) {
  serial = 0;
  if (object == -1) return true;
  const CPage* page = vm.Pages().GetPage(object);
  if (!page || page->m_kind != VMPAGE_STRUCT) {
    return vm.ReportInstructionError(name, platform::Sys("構造体ページ取得エラー\nページ番号 = %d"),
                                     object);
  }
  serial = page->m_serial;
  return true;
}

bool PushNewPage(CDorvyVM& vm, int32_t number) {
  if (vm.Stack().Push(number)) return true;
  vm.Pages().DeletePage(number);
  return vm.ReportVMError("%s", platform::Sys("値スタックの拡張に失敗しました"));
}

}  // namespace

/* ===== making and changing delegates ===== */

bool CDorvyVM::OpDGNew() {
  const int32_t number = m_pages.NewDelegatePage();
  if (number < 0) {
    return ReportInstructionError("DG_NEW", "%s",
                                  platform::Sys("新しいdelegateページの作成に失敗しました"));
  }
  return PushNewPage(*this, number);
}

bool CDorvyVM::OpDGNewFromMethod() {
  const int32_t function = m_stack.Pop();
  const int32_t object = m_stack.Pop();
  int32_t serial = 0;
  if (!ObjectSerial(*this, "DG_NEW_FROM_METHOD", object, serial)) return false;
  const int32_t number = m_pages.NewDelegatePage();
  if (number < 0) {
    return ReportInstructionError("DG_NEW_FROM_METHOD", "%s",
                                  platform::Sys("新しいdelegateページの作成に失敗しました"));
  }
  if (!m_pages.GetPage(number)->SetDelegateMethod(object, function, serial)) {
    m_pages.DeletePage(number);
    return ReportInstructionError("DG_NEW_FROM_METHOD", "%s",
                                  platform::Sys("setDelegateMethod错误"));
  }
  return PushNewPage(*this, number);
}

bool CDorvyVM::OpDGSet() {
  const int32_t function = m_stack.Pop();
  const int32_t object = m_stack.Pop();
  const int32_t number = m_stack.Pop();
  CPage* page = DelegatePage(m_pages, number);
  if (!page) return ReportNoDelegate(*this, "DG_SET", number);
  int32_t serial = 0;
  if (!ObjectSerial(*this, "DG_SET", object, serial)) return false;
  if (!page->SetDelegateMethod(object, function, serial))
    return ReportInstructionError("DG_SET", "%s", platform::Sys("setDelegateMethod错误"));
  return true;
}

bool CDorvyVM::OpDGAdd() {
  const int32_t function = m_stack.Pop();
  const int32_t object = m_stack.Pop();
  const int32_t number = m_stack.Pop();
  CPage* page = DelegatePage(m_pages, number);
  if (!page) return ReportNoDelegate(*this, "DG_ADD", number);
  int32_t serial = 0;
  if (!ObjectSerial(*this, "DG_ADD", object, serial)) return false;
  if (!page->AddDelegateMethod(object, function, serial))
    return ReportInstructionError("DG_ADD", "%s", platform::Sys("addDelegateMethod错误"));
  return true;
}

bool CDorvyVM::OpDGErase() {
  const int32_t function = m_stack.Pop();
  const int32_t object = m_stack.Pop();
  const int32_t number = m_stack.Pop();
  CPage* page = DelegatePage(m_pages, number);
  if (!page) return ReportNoDelegate(*this, "DG_ERASE", number);
  page->EraseDelegateMethod(object, function);
  return true;
}

bool CDorvyVM::OpDGClear() {
  const int32_t number = m_stack.Pop();
  CPage* page = DelegatePage(m_pages, number);
  if (!page) return ReportNoDelegate(*this, "DG_CLEAR", number);
  page->SetDelegateMethod(-1, 0, 0);  // a list of no entries cannot fail
  return true;
}

bool CDorvyVM::OpDGExist() {
  const int32_t function = m_stack.Pop();
  const int32_t object = m_stack.Pop();
  const int32_t number = m_stack.Pop();
  CPage* page = DelegatePage(m_pages, number);
  if (!page) return ReportNoDelegate(*this, "DG_EXIST", number);
  page->GcDelegate();
  return m_stack.Push(page->HasDelegateMethod(object, function) ? 1 : 0) || ErrorStackGrowth();
}

bool CDorvyVM::OpDGNumof() {
  const int32_t number = m_stack.Pop();
  CPage* page = DelegatePage(m_pages, number);
  if (!page) return ReportNoDelegate(*this, "DG_NUMOF", number);
  page->GcDelegate();
  return m_stack.Push(page->DelegateCount()) || ErrorStackGrowth();
}

/* ===== whole delegates ===== */

bool CDorvyVM::OpDGCopy() {
  const int32_t source = m_stack.Pop();
  if (!DelegatePage(m_pages, source)) return ReportNoDelegate(*this, "DG_COPY", source);
  const int32_t number = m_pages.NewDelegatePage();
  if (number < 0) {
    return ReportInstructionError("DG_COPY", "%s",
                                  platform::Sys("新しいdelegateページの作成に失敗しました"));
  }
  if (!m_pages.GetPage(number)->CopyDelegatePage(*m_pages.GetPage(source))) {
    m_pages.DeletePage(number);
    return ReportInstructionError("DG_COPY", "%s", platform::Sys("copyDelegatePage"));
  }
  return PushNewPage(*this, number);
}

// DG_ASSIGN, DG_PLUSA and DG_MINUSA: dst, src → src.
bool CDorvyVM::OpDGAssign() {
  const int32_t source = m_stack.Pop();
  const int32_t destination = m_stack.Pop();
  CPage* to = DelegatePage(m_pages, destination);
  if (!to) return ReportNoDelegate(*this, "DG_ASSIGN", destination);
  const CPage* from = DelegatePage(m_pages, source);
  if (!from) return ReportNoDelegate(*this, "DG_ASSIGN", source);
  if (!to->CopyDelegatePage(*from))
    return ReportInstructionError("DG_ASSIGN", "%s", platform::Sys("copyDelegatePage错误"));
  return m_stack.Push(source) || ErrorStackGrowth();
}

bool CDorvyVM::OpDGPlusA() {
  const int32_t source = m_stack.Pop();
  const int32_t destination = m_stack.Pop();
  CPage* to = DelegatePage(m_pages, destination);
  if (!to) return ReportNoDelegate(*this, "DG_PLUSA", destination);
  const CPage* from = DelegatePage(m_pages, source);
  if (!from) return ReportNoDelegate(*this, "DG_PLUSA", source);
  if (!to->AddDelegatePage(*from))
    return ReportInstructionError("DG_PLUSA", "%s", platform::Sys("addDelegatePage错误"));
  return m_stack.Push(source) || ErrorStackGrowth();
}

bool CDorvyVM::OpDGMinusA() {
  const int32_t source = m_stack.Pop();
  const int32_t destination = m_stack.Pop();
  CPage* to = DelegatePage(m_pages, destination);
  if (!to) return ReportNoDelegate(*this, "DG_MINUSA", destination);
  const CPage* from = DelegatePage(m_pages, source);
  if (!from) return ReportNoDelegate(*this, "DG_MINUSA", source);
  to->SubDelegatePage(*from);
  return m_stack.Push(source) || ErrorStackGrowth();
}

bool CDorvyVM::OpDGPop() {
  const int32_t number = m_stack.Pop();
  if (!DelegatePage(m_pages, number) || !m_pages.DeletePage(number)) {
    return ReportInstructionError(
        "DG_POP", platform::Sys("delegateページの削除に失敗しました\nページ番号 = %d"), number);
  }
  return true;
}

bool CDorvyVM::OpDGStrToMethod() {
  const int32_t delegateType = m_stack.Pop();
  std::string name;
  if (!PopString(name, "DG_STR_TO_METHOD")) return false;
  const auto& types = m_program.DelegateTypes();
  int32_t index = -1;
  const CFunction* function =
      m_program.FindFunction(name, index) ? m_program.GetFunction(index) : nullptr;
  const bool fits = function && uint32_t(delegateType) < types.size() &&
                    function->IsSameSignature(types[size_t(delegateType)]);
  return m_stack.Push(fits ? index : 0) || ErrorStackGrowth();
}

/* ===== the call loop ===== */

/*
 * The compiler builds a delegate call as DG_CALLBEGIN, then DG_CALL followed by a jump back to it.
 * Between the instructions the stack holds [arguments..., delegate, k, previous result]: k is the
 * index of the next entry to call and the previous result the last callee's (or the dummy's).
 */
bool CDorvyVM::OpDGCallBegin(int32_t delegateType) {
  const auto& types = m_program.DelegateTypes();
  if (uint32_t(delegateType) >= types.size()) {
    return ReportInstructionError("DG_CALLBEGIN",
                                  platform::Sys("delegate型情報取得エラー\ndelegate型番号 = %d"),
                                  delegateType);
  }
  const CFunction& type = types[size_t(delegateType)];
  const int32_t count = type.m_argumentCount;
  int32_t arguments[kMaxDelegateArguments + 1];
  if (count < 0 || count > kMaxDelegateArguments || m_stack.Size() < count + 1)
    return ErrorStackUnderflow(int(Opcode::DG_CALLBEGIN), count + 1);
  m_stack.PopN(arguments, count);
  const int32_t number = m_stack.Pop();
  CPage* page = DelegatePage(m_pages, number);
  if (!page) return ReportNoDelegate(*this, "DG_CALLBEGIN", number);
  page->GcDelegate();
  int32_t resultCells = 0;
  if (!ResultCells(type.m_returnType, resultCells)) {
    return ReportInstructionError("DG_CALLBEGIN", "%s",
                                  platform::Sys("ダミーの戻り値のプッシュに失敗しました"));
  }
  int32_t dummy = 0;
  if (type.m_returnType == VMT_STRING && (dummy = m_pages.NewStringPage()) < 0) {
    return ReportInstructionError("DG_CALLBEGIN", "%s",
                                  platform::Sys("ダミーの戻り値のプッシュに失敗しました"));
  }
  if (!m_stack.PushReversed(arguments, count) || !m_stack.Push(number) || !m_stack.Push(0) ||
      (resultCells && !m_stack.Push(dummy)))
    return ErrorStackGrowth();
  return true;
}

bool CDorvyVM::OpDGCall(int32_t delegateType, int32_t address) {
  const auto& types = m_program.DelegateTypes();
  if (uint32_t(delegateType) >= types.size()) {
    return ReportInstructionError(
        "DG_CALL", platform::Sys("delegate型情報取得エラー\ndelegate型番号 = %d"), delegateType);
  }
  const CFunction& type = types[size_t(delegateType)];
  int32_t resultCells = 0;
  if (!ResultCells(type.m_returnType, resultCells))
    return ReportInstructionError("DG_CALL", "%s", platform::Sys("戻り値のポップに失敗しました"));
  const int32_t count = type.m_argumentCount;
  if (count < 0 || count > kMaxDelegateArguments || m_stack.Size() < resultCells + 2 + count)
    return ErrorStackUnderflow(int(Opcode::DG_CALL), resultCells + 2 + count);
  const int32_t result = resultCells ? m_stack.Pop() : 0;
  int32_t next = m_stack.Pop();
  const int32_t number = m_stack.Pop();
  CPage* page = DelegatePage(m_pages, number);
  if (!page) return ReportNoDelegate(*this, "DG_CALL", number);

  // Entries whose object died during the loop (a callee released it, or its number now names
  // another page) are passed over, as they would have been dropped before the loop.
  DelegateEntry entry{-1, 0, 0};
  for (; next < page->DelegateCount(); ++next) {
    entry = page->GetDelegateEntry(next);
    if (entry.object == -1) break;
    const CPage* object = m_pages.GetPage(entry.object);
    if (object && object->m_serial == entry.serial) break;
  }

  int32_t arguments[kMaxDelegateArguments + 1];
  m_stack.PopN(arguments, count);  // the last argument first
  if (next >= page->DelegateCount()) {
    // Every entry has been called: the arguments' string pages go, the last result stays.
    for (int32_t i = 0; i < count; ++i) {
      const int32_t slot = count - 1 - i;
      if (size_t(slot) < type.m_variables.size() &&
          type.m_variables[size_t(slot)].type == VMT_STRING && !m_pages.DeletePage(arguments[i]))
        return ReportInstructionError("DG_CALL", "%s", platform::Sys("引数の削除に失敗しました"));
    }
    if (resultCells && !m_stack.Push(result)) return ErrorStackGrowth();
    return JumpTo(int(Opcode::DG_CALL), address);
  }

  if (type.m_returnType == VMT_STRING && !m_pages.DeletePage(result))
    return ReportInstructionError("DG_CALL", "%s", platform::Sys("戻り値の削除に失敗しました"));
  // The callee gets its own copy of each string argument; the loop keeps the originals.
  int32_t copies[kMaxDelegateArguments + 1];
  for (int32_t i = 0; i < count; ++i) {
    const int32_t slot = count - 1 - i;
    const int32_t argumentType =
        size_t(slot) < type.m_variables.size() ? type.m_variables[size_t(slot)].type : -1;
    if (argumentType == VMT_STRING) {
      copies[i] = m_pages.DuplicateStringPage(arguments[i]);
      if (copies[i] < 0) {
        for (int32_t k = 0; k < i; ++k)
          if (copies[k] != arguments[k]) m_pages.DeletePage(copies[k]);
        return ReportInstructionError("DG_CALL", "%s", platform::Sys("引数のコピーに失敗しました"));
      }
    } else if (IsCopiedAsIs(argumentType)) {
      copies[i] = arguments[i];
    } else {
      for (int32_t k = 0; k < i; ++k)
        if (copies[k] != arguments[k]) m_pages.DeletePage(copies[k]);
      return ReportInstructionError("DG_CALL", "%s", platform::Sys("引数のコピーに失敗しました"));
    }
  }
  if (!m_stack.PushReversed(arguments, count) || !m_stack.Push(number) || !m_stack.Push(next + 1))
    return ErrorStackGrowth();

  const CFunction* function = m_program.GetFunction(entry.function);
  if (!function) {
    return ReportInstructionError(
        "DG_CALL", platform::Sys("関数情報の取得に失敗しました\n関数番号 = %d"), entry.function);
  }
  // A callee that takes other arguments than the delegate type would read past them.
  const bool fits = function->m_argumentCount == count;
  if (entry.object == -1) {
    if (!fits || !CallFunction(*function, copies, count, CodeOffset())) {
      if (m_stopped) return false;
      return ReportInstructionError("DG_CALL", "%s", platform::Sys("関数の呼び出しに失敗しました"));
    }
  } else if (!fits || !CallMethod(*function, entry.object, copies, CodeOffset())) {
    if (m_stopped) return false;
    return ReportInstructionError("DG_CALL", "%s",
                                  platform::Sys("メソッドの呼び出しに失敗しました"));
  }
  return true;
}

}  // namespace halm3vm
