// Struct and page-reference instructions: creating, copying, assigning and releasing struct
// pages, adjusting any page's reference count, and exchanging two variables.
#include "platform/codepage.h"
#include "vm/dorvy_vm.h"
#include "vm/vm_array_access.h"

namespace halm3vm {

/* ===== struct pages ===== */

bool CDorvyVM::OpNew() {
  const int32_t structNumber = m_stack.Pop();
  int32_t object = -1;
  // The constructor has run by the time the page number is pushed.
  if (!m_pages.NewStructPage(structNumber, object, Construct::Run)) {
    return ReportInstructionError(
        "NEW", platform::Sys("構造体ページの作成に失敗しました StructNum = %d"), structNumber);
  }
  if (!m_stack.Push(object)) {
    // Until its number is on the stack nothing refers to the new object, so a failed push has to
    // delete it.
    m_pages.DeletePage(object);
    return ErrorStackGrowth();
  }
  return true;
}

// A copy is made only of a page of the struct the instruction names: another struct's cells would
// be read by the wrong member types.
bool CDorvyVM::OpSRRef(int32_t structNumber) {
  // The slot is on top with the holding page beneath it; the struct's own page number is read from
  // that cell. The variable keeps its struct, and only the copy goes on the stack.
  const int32_t slot = m_stack.Pop();
  const int32_t holder = m_stack.Pop();
  const CPage* page = m_pages.GetPage(holder);
  if (!page)
    return ReportVMError("%s", platform::Sys("ページの取得に失敗：命令コード【 SR_REF 】"));
  if (!page->ValidSlot(slot)) {
    return ReportVMError("%s",
                         platform::Sys("構造体ページ番号の取得に失敗：命令コード【 SR_REF 】"));
  }
  const int32_t source = page->Cells()[slot];
  int32_t copy = -1;
  // The struct check stands first, so CloneStruct is not called on a page that fails it.
  if (!IsStructPageOf(m_pages, source, structNumber) ||
      !m_pages.CloneStruct(source, structNumber, copy)) {
    return ReportVMError("%s", platform::Sys("構造体のコピー生成に失敗：命令コード【 SR_REF 】"));
  }
  if (!m_stack.Push(copy)) {
    m_pages.DeletePage(copy);
    return ErrorStackGrowth();
  }
  return true;
}

// Works like OpSRRef, but the struct's page number comes straight from the stack instead of from a
// slot. The source page is not released here.
bool CDorvyVM::OpSRRef2(int32_t structNumber) {
  const int32_t source = m_stack.Pop();
  int32_t copy = -1;
  if (!IsStructPageOf(m_pages, source, structNumber) ||
      !m_pages.CloneStruct(source, structNumber, copy)) {
    return ReportVMError(
        platform::Sys("構造体のコピー生成に失敗：命令コード【 SR_REF2 】\nStructPage = %d, "
                      "StructNumber = %d"),
        source, structNumber);
  }
  if (!m_stack.Push(copy)) {
    m_pages.DeletePage(copy);
    return ErrorStackGrowth();
  }
  return true;
}

bool CDorvyVM::OpSRAssign() {
  const int32_t source = m_stack.Pop();
  const int32_t destination = m_stack.Pop();
  const CPage* to = m_pages.GetPage(destination);
  const CPage* from = m_pages.GetPage(source);
  // Both pages must exist, be struct pages and share the same m_owner, so that the cells copied
  // across have the same layout on both sides.
  const bool sameStruct = to && from && to->m_kind == VMPAGE_STRUCT &&
                          from->m_kind == VMPAGE_STRUCT && to->m_owner == from->m_owner;
  if (!sameStruct || !m_pages.AssignStruct(destination, source)) {
    // When m_stopped is set, the failure is passed on as plain false, without a message about the
    // copy.
    if (m_stopped) return false;
    return ReportVMError("%s",
                         platform::Sys("構造体のコピーに失敗しました：命令コード【 SR_ASSIGN 】"));
  }
  // The source goes back as the value of the assignment and keeps its reference, which a later
  // instruction such as SR_POP has to drop.
  m_stack.Push(source);
  return true;
}

// Releases a struct left on the stack. Unlike OpDelete, it does not let -1 pass but hands it to
// DeletePage like any other number.
bool CDorvyVM::OpSRPop() {
  const int32_t object = m_stack.Pop();
  if (!m_pages.DeletePage(object)) {
    if (m_stopped) return false;
    return ReportVMError(
        "%s",
        platform::Sys("存在しない構造体ページを削除しようとしている：命令コード【 SR_POP 】"));
  }
  return true;
}

/* ===== reference counts ===== */

bool CDorvyVM::OpDelete() {
  const int32_t number = m_stack.Pop();
  // -1 stands for no page, so there is nothing to release and the instruction succeeds.
  if (number == -1) return true;
  if (!m_pages.DeletePage(number)) {
    if (m_stopped) return false;
    return ReportInstructionError("DeletePage", platform::Sys("ページ削除に失敗しました Page = %d"),
                                  number);
  }
  return true;
}

// Drops one reference, releasing the page at its last; DeletePage does exactly that.
bool CDorvyVM::OpSPInit() {
  const int32_t number = m_stack.Pop();
  if (number == -1) return true;
  if (!m_pages.DeletePage(number)) {
    if (m_stopped) return false;
    return ReportInstructionError("SP_INIT", platform::Sys("ページ%dをデクリメントできません"),
                                  number);
  }
  return true;
}

// Drops one reference like OpSPInit, but without the exception for -1, which goes to DeletePage
// here.
bool CDorvyVM::OpSPDec() {
  const int32_t number = m_stack.Pop();
  if (!m_pages.DeletePage(number)) {
    if (m_stopped) return false;
    return ReportInstructionError("SP_DEC", platform::Sys("ページ%dをデクリメントできません"),
                                  number);
  }
  return true;
}

// Adds the reference that SP_DEC, SP_INIT or DELETE later takes away. As there, -1 refers to no
// page and is skipped.
bool CDorvyVM::OpSPInc() {
  const int32_t number = m_stack.Pop();
  if (number == -1) return true;
  if (!m_pages.AddRefPage(number)) {
    return ReportVMError(
        platform::Sys("命令コード【 SP_INC 】\nページ%dをインクリメントできません"), number);
  }
  return true;
}

/* ===== OBJSWAP ===== */

bool CDorvyVM::OpObjSwap() {
  // The operands come off in reverse: the type, then the slot and page of the second variable,
  // then those of the first.
  const int32_t type = m_stack.Pop();
  const int32_t slot2 = m_stack.Pop();
  const int32_t page2 = m_stack.Pop();
  const int32_t slot1 = m_stack.Pop();
  const int32_t page1 = m_stack.Pop();
  int32_t cell1 = 0;
  int32_t cell2 = 0;
  // Both cells are read before anything is written, so a bad page or slot in either variable
  // leaves both unchanged.
  if (!m_pages.GetCell(page1, slot1, cell1)) {
    return ReportInstructionError(
        "OBJSWAP", platform::Sys("データ取得に失敗しました\nPage = %d, Index = %d"), page1, slot1);
  }
  if (!m_pages.GetCell(page2, slot2, cell2)) {
    return ReportInstructionError(
        "OBJSWAP", platform::Sys("データ取得に失敗しました\nPage = %d, Index = %d"), page2, slot2);
  }
  switch (type) {
    case VMT_INT:
    case VMT_FLOAT:
    case VMT_FUNCTYPE:
    case VMT_BOOL:
      // Plain values live in the cells themselves, so the cells are exchanged: 3 and 7 become 7
      // and 3.
      if (!m_pages.SetCell(page1, slot1, cell2)) {
        return ReportInstructionError(
            "OBJSWAP", platform::Sys("データ設定に失敗しました\nPage = %d, Index = %d"), page1,
            slot1);
      }
      if (!m_pages.SetCell(page2, slot2, cell1)) {
        return ReportInstructionError(
            "OBJSWAP", platform::Sys("データ設定に失敗しました\nPage = %d, Index = %d"), page2,
            slot2);
      }
      return true;
    // For these types the cells hold page numbers, and they stay as they are while the pages
    // exchange contents. With cells 12 and 15, the variables still hold 12 and 15 afterwards, so
    // other references to either page see the exchanged contents too.
    case VMT_STRING:
    case VMT_STRUCT:
    case VMT_ARRAY_INT:
    case VMT_ARRAY_FLOAT:
    case VMT_ARRAY_STRING:
    case VMT_ARRAY_STRUCT:
    case VMT_ARRAY_FUNCTYPE:
    case VMT_ARRAY_BOOL: {
      // Only pages of the same kind (and, for structs, the same struct) exchange storage: the
      // slot types stay with each page and must go on describing its cells.
      const CPage* a = m_pages.GetPage(cell1);
      const CPage* b = m_pages.GetPage(cell2);
      // All the array types share one page kind, so they lead to the same check and to SwapArrays.
      const int32_t kind = type == VMT_STRING   ? VMPAGE_STRING
                           : type == VMT_STRUCT ? VMPAGE_STRUCT
                                                : VMPAGE_ARRAY;
      const bool fits = a && b && a->m_kind == kind && b->m_kind == kind &&
                        (kind != VMPAGE_STRUCT || a->m_owner == b->m_owner);
      // The swap is attempted only when the pages fit; a mismatch and a failed swap end in the
      // same error below.
      const bool swapped = fits && (kind == VMPAGE_ARRAY ? m_pages.SwapArrays(cell1, cell2)
                                                         : m_pages.SwapPageMemory(cell1, cell2));
      if (!swapped) {
        return ReportInstructionError(
            "OBJSWAP", platform::Sys("メモリイメージのスワップに失敗しました\nPage = %d, %d"),
            cell1, cell2);
      }
      return true;
    }
    default:
      return ReportInstructionError("OBJSWAP", "%s", platform::Sys("未対応の型です"));
  }
}

}  // namespace halm3vm
