// The reports of the instructions the dispatcher runs itself, the code-range checks, and the two
// switch instructions.
#include "platform/codepage.h"
#include "vm/dorvy_vm.h"
#include "vm/termination_check.h"

namespace halm3vm {

namespace {

// The "?" keeps the %s of the messages supplied with a string for an opcode that has no table
// entry.
const char* OpcodeName(int opcode) {
  const OpcodeInfo* info = GetOpcodeInfo(opcode);
  return info ? info->name : "?";
}

}  // namespace

/* ===== code and stack checks ===== */

bool CDorvyVM::ErrorCodeEnd() {
  return ReportVMError(
      platform::Sys("命令ポインタがコードの範囲外に出ました (IP = %d, コードサイズ = %d)"),
      CodeOffset(), int32_t(m_codeEnd - m_codeStart));
}

bool CDorvyVM::ErrorOperandsPastEnd(int opcode) {
  return ReportInstructionError(OpcodeName(opcode),
                                platform::Sys("オペランドがコードの終端を越えています (IP = %d)"),
                                CodeOffset());
}

// Pop and Drop on the value stack do not check the depth, so a shortage has to be found before the
// first cell is taken. The message shows the cells needed beside those present.
bool CDorvyVM::ErrorStackUnderflow(int opcode, int needed) {
  return ReportInstructionError(
      OpcodeName(opcode),
      platform::Sys(
          "スタックアンダーフロー：値スタックのセル数が足りません (必要 = %d, 現在 = %d)"),
      needed, m_stack.Size());
}

bool CDorvyVM::ErrorStackGrowth() {
  // The text goes in as an argument of "%s", so a percent sign in it would not be read as a
  // format.
  return ReportVMError("%s", platform::Sys("値スタックの拡張に失敗しました"));
}

bool CDorvyVM::ErrorJumpTarget(int opcode, int32_t address) {
  return ReportInstructionError(
      OpcodeName(opcode), platform::Sys("ジャンプ先がコードの範囲外です (Address = %d)"), address);
}

bool CDorvyVM::JumpTo(int opcode, int32_t address) {
  // The unsigned compare refuses negative addresses as well: -1 becomes 4294967295. With 100 bytes
  // of code, 99 is accepted and 100 is refused, and m_ip keeps its old value on refusal.
  if (uint32_t(address) >= uint32_t(m_codeEnd - m_codeStart))
    return ErrorJumpTarget(opcode, address);
  m_ip = m_codeStart + address;
  // Called after m_ip is set, so the position is already the jump target when the run state is
  // handed over.
  StopPlainRunOnRequest(m_runState);
  return true;
}

/* ===== variable access ===== */

bool CDorvyVM::ErrorRef(int32_t page, int32_t slot) {
  // The page may be missing, so p is tested before each use. The last number of the general
  // message is then -1, which tells a missing page from one with 0 slots.
  const CPage* p = m_pages.GetPage(page);
  if (p && p->m_kind == VMPAGE_ARRAY) {
    return ReportInstructionError(
        "REF", platform::Sys("配列への範囲外アクセスエラー\n(Page : %d, Index : %d)\n要素数 = %d"),
        page, slot, p->SlotCount());
  }
  return ReportInstructionError(
      "REF", platform::Sys("範囲外アクセスエラー\n(Page = %d, Index = %d)\n要素数 = %d"), page,
      slot, p ? p->SlotCount() : -1);
}

bool CDorvyVM::ErrorRefRef(int32_t page, int32_t slot) {
  // The second index shown is the slot after the first. It is added unsigned because slot may be
  // any value: 2147483647 + 1 would overflow as a signed int, but here wraps to -2147483648.
  return ReportInstructionError("REFREF", platform::Sys("取得範囲外エラー Page=%d,Index=%d,%d\n"),
                                page, slot, int32_t(uint32_t(slot) + 1u));
}

bool CDorvyVM::ErrorAssign(int32_t page, int32_t slot, int32_t value) {
  const CPage* p = m_pages.GetPage(page);
  if (p && p->m_kind == VMPAGE_ARRAY) {
    return ReportInstructionError(
        "ASSIGN",
        platform::Sys("配列への範囲外代入エラー\nData(Page : %d, Index : %d) = %d\n要素数 = %d"),
        page, slot, value, p->SlotCount());
  }
  return ReportInstructionError(
      "ASSIGN",
      platform::Sys(
          "変数代入エラー\nData(Page : %d, Index : %d) = %d\nPageの最大インデックス = %d"),
      page, slot, value, p ? p->SlotCount() : -1);
}

bool CDorvyVM::ErrorRAssign(int32_t page, int32_t slot) {
  return ReportInstructionError("R_ASSIGN", platform::Sys("変数範囲外エラー Page=%d,Index=%d,%d"),
                                page, slot, int32_t(uint32_t(slot) + 1u));
}

bool CDorvyVM::ErrorOpAssign(int opcode, int32_t page) {
  // Tells the two causes apart: a page that is not live gives the page message, a live one leaves
  // the variable as the cause.
  if (!m_pages.IsLive(page))
    return ReportVMError(platform::Sys("ページエラー：命令コード【 %s 】"), OpcodeName(opcode));
  return ReportVMError(platform::Sys("変数エラー：命令コード【 %s 】"), OpcodeName(opcode));
}

/* ===== switches ===== */

bool CDorvyVM::OpSwitch(int32_t table) {
  // The value is popped before the table is checked, so the cell is gone on every path. The depth
  // is not checked here.
  const int32_t value = m_stack.Pop();
  const auto& tables = m_program.SwitchTables();
  if (uint32_t(table) >= tables.size())
    return ReportVMError("%s",
                         platform::Sys("無効なswitchテーブルです。命令コード【 CMD_SWITCH 】"));
  const SwitchTable& t = tables[size_t(table)];
  // A table of another case kind matches nothing, not even its default: the script runs on after
  // the switch.
  if (t.caseKind != SWITCH_INT) return true;
  const auto it = t.intCases.find(value);
  const int32_t address = it != t.intCases.end() ? it->second : t.defaultAddress;
  // An address of -1 means no jump and must not reach JumpTo, which would report it as out of
  // range. With cases 1 to 40 and 5 to 80 and default -1, value 5 jumps to 80 and value 7 runs on.
  return address == -1 || JumpTo(int(Opcode::SWITCH), address);
}

bool CDorvyVM::OpStrSwitch(int32_t table) {
  // The popped cell is the number of a string page, not the text itself.
  const int32_t number = m_stack.Pop();
  const auto& tables = m_program.SwitchTables();
  if (uint32_t(table) >= tables.size()) {
    return ReportVMError("%s",
                         platform::Sys("無効なswitchテーブルです。命令コード【 CMD_STRSWITCH 】"));
  }
  const CPage* page = m_pages.GetStringPage(number);
  if (!page)
    return ReportVMError("%s", platform::Sys("ページの取得に失敗：命令コード【 CMD_STRSWITCH】"));
  const SwitchTable& t = tables[size_t(table)];
  int32_t address = -1;
  if (t.caseKind == SWITCH_STRING) {
    // The view points into the page's text, so the search has to end before DeletePage below. Only
    // the int address is kept past that point.
    const auto it = t.stringCases.find(std::string_view(page->Text()));
    address = it != t.stringCases.end() ? it->second : t.defaultAddress;
  }
  // The page popped by the instruction is given up whether or not a case matched, and before the
  // jump, so a refused jump does not leave it behind.
  if (!m_pages.DeletePage(number)) {
    return ReportVMError(
        "%s",
        platform::Sys("存在しない文字列ページを削除しようとしている：命令コード【 STRSWITCH 】"));
  }
  return address == -1 || JumpTo(int(Opcode::STRSWITCH), address);
}

}  // namespace halm3vm
