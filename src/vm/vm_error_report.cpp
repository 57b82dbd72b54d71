// Script error reports: the VM's own errors, errors native code reports through IErrorMsgBox,
// warnings, assertions and system.Error, with the per-position silencing they share.
#include <cstdarg>

#include "platform/codepage.h"
#include "platform/format_string.h"
#include "platform/message_box.h"
#include "platform/vm_error_dialog.h"
#include "platform/within_memory.h"
#include "vm/dorvy_vm.h"

namespace halm3vm {

/* ===== the dialog ===== */

std::vector<std::string> CDorvyVM::CallStackNames() const {
  // Stays empty outside debug mode, so the dialog then gets no call-stack lines. An entry whose
  // page or owning function can't be found is left out, so the list can be shorter than the local
  // stack.
  std::vector<std::string> names;
  if (!IsDebugMode()) return names;
  for (int32_t depth = 0; depth < m_localStack.Count(); ++depth) {
    const CPage* page = m_pages.GetPage(m_localStack.At(depth));
    const CFunction* function = page ? m_program.GetFunction(page->m_owner) : nullptr;
    if (function) names.push_back(function->m_name);
  }
  return names;
}

// Returns true if the user chose to continue. `skip` is overwritten on every call and can be true
// only together with a true result, so choosing to stop never silences anything.
bool CDorvyVM::ShowErrorDialog(const std::string& text, bool continueAllowed, bool& skip) {
  usernotice::CVMErrorDialog dialog;
  dialog.SetMessage(text);
  for (const std::string& name : CallStackNames()) dialog.AddCallStackLine(name);
  dialog.SetContinueAllowed(continueAllowed);
  const bool continued = dialog.DoModal() != 0;
  skip = continued && dialog.Skip();
  return continued;
}

// Silencing is keyed by code offset and exact text. If "A" is silenced at offset 120, "A" at 124
// and "B" at 120 are still shown. Callers test IsErrorSuppressed first, which keeps duplicates out
// of the list.
void CDorvyVM::SuppressHere(const std::string& text) { m_suppressed[CodeOffset()].push_back(text); }

bool CDorvyVM::IsErrorSuppressed(std::string_view text) const {
  auto it = m_suppressed.find(CodeOffset());
  if (it == m_suppressed.end()) return false;
  for (const std::string& suppressed : it->second)
    if (suppressed == text) return true;
  return false;
}

/* ===== reports ===== */

void CDorvyVM::StopScript() {
  m_running = 0;
  m_stopped = true;
  // Only Plain changes. A Stop state has to survive, because ReportVMError tests for it to keep
  // later errors quiet.
  if (m_runState == RunState::Plain) m_runState = RunState::Debug;
}

// The result is false on every path, so an instruction handler can report and fail in one return
// statement. Silencing is not consulted here.
bool CDorvyVM::ReportVMError(const char* format, ...) {
  // Once the run is ending (the pump answered false: a close, shutdown or reset), nothing is
  // shown; the script still stops, so a nested run (a constructor, destructor or comparison)
  // that is still running ends here.
  if (m_runState == RunState::Stop) {
    StopScript();
    return false;
  }
  va_list args;
  va_start(args, format);
  const std::string text = FormatStringV(format, args);
  va_end(args);
  // The script stops whatever the user chooses, so the dialog offers no way to continue.
  bool skip = false;
  ShowErrorDialog(text, false, skip);
  StopScript();
  return false;
}

bool CDorvyVM::ReportInstructionError(const char* name, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string message = FormatStringV(format, args);
  va_end(args);
  // The finished message goes in as a %s argument, so a percent sign inside it is not formatted a
  // second time.
  return ReportVMError(platform::Sys("【 %s 】命令\n%s"), name, message.c_str());
}

bool CDorvyVM::ReportUndefinedOpcode(int opcode) {
  return ReportVMError(
      platform::Sys(
          "未定義命令コード【 %d 】が現れました\nOmrelRun.exeが最新かどうか確認してください"),
      opcode);
}

void CDorvyVM::ReportOutOfMemory() noexcept {
  constexpr char kText[] = "メモリが足りないため実行を続けられません。";
  platform::SayEvenWithoutMemory(kText, {},
                                 [this, kText] { ReportVMError("%s", platform::Sys(kText)); });
  // Stops the script whether or not the callback above got as far as ReportVMError. A second
  // StopScript changes nothing.
  StopScript();
}

// True means a dialog was shown, even if the user then stopped the script. False means the script
// wasn't running or the text is silenced here. A null text is shown as an empty message.
bool CDorvyVM::ShowErrorBox(const char* text) {
  const std::string message = text ? text : "";
  if (!m_running || IsErrorSuppressed(message)) return false;
  bool skip = false;
  if (!ShowErrorDialog(message, true, skip)) {
    StopScript();
  } else if (skip) {
    SuppressHere(message);
  }
  return true;
}

// Unlike ShowErrorBox, the result says whether the script may go on: a silenced warning gives
// true, a stopped script false.
bool CDorvyVM::ShowScriptWarning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string message = FormatStringV(format, args);
  va_end(args);
  if (!m_running) return false;
  if (IsErrorSuppressed(message)) return true;
  bool skip = false;
  if (!ShowErrorDialog(message, true, skip)) {
    StopScript();
    return false;
  }
  if (skip) SuppressHere(message);
  return true;
}

/* ===== assertions and system.Error ===== */

bool CDorvyVM::OpAssert() {
  // Operands come off in reverse: line, place page, detail page, then the condition.
  const int32_t line = m_stack.Pop();
  const int32_t placePage = m_stack.Pop();
  const int32_t detailPage = m_stack.Pop();
  const int32_t condition = m_stack.Pop();
  const CPage* place = m_pages.GetStringPage(placePage);
  const CPage* detail = m_pages.GetStringPage(detailPage);
  if (!place || !detail) {
    // If both pages are missing, the place page is the one named.
    return ReportVMError(platform::Sys("ページの取得に失敗１:%d：命令コード【 ASSERT 】"),
                         place ? detailPage : placePage);
  }
  std::string question = platform::Sys("【 ");
  question += place->Text();
  question += FormatString("(%d)", line);
  question += platform::Sys(" 】\n\n");
  if (IsDebugMode()) {
    question += detail->Text();
    question += "\n\n";
  }
  question += platform::Sys("ＶＭを続行しますか？");
  // Both texts are already copied into the question, so the pages can go. This runs before the
  // condition is tested, so an assertion that holds releases them too.
  if (!m_pages.DeletePage(placePage) || !m_pages.DeletePage(detailPage)) {
    return ReportVMError(
        "%s",
        platform::Sys("存在しない文字列ページを削除しようとしている：命令コード【 ASSERT 】"));
  }
  // Zero means the assertion failed; otherwise no box appears. Any answer but OK stops the script,
  // yet the handler still returns true because the instruction itself succeeded.
  if (condition == 0 && ConfirmBox("%s", question.c_str()) != platform::IDOK) StopScript();
  return true;
}

bool CDorvyVM::SysError() {
  if (m_stack.Size() < 1) return ErrorStackUnderflow(int(Opcode::CALLSYS), 1);
  const int32_t number = m_stack.Pop();
  const CPage* page = m_pages.GetStringPage(number);
  if (!page) {
    return ReportVMError(platform::Sys("ページの取得に失敗１:%d：命令コード【 system.Error 】"),
                         number);
  }
  const std::string text = page->Text();
  // The string page is kept and its number pushed back as the result, just as after a dialog the
  // user continues from. A failed push yields ErrorStackGrowth's result.
  if (IsErrorSuppressed(text)) return m_stack.Push(number) || ErrorStackGrowth();
  bool skip = false;
  if (!ShowErrorDialog(text, true, skip)) {
    StopScript();
    return true;
  }
  if (skip) SuppressHere(text);
  return m_stack.Push(number) || ErrorStackGrowth();
}

}  // namespace halm3vm
