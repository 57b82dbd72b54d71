// Calls, returns and call frames: the frame stacks, the call instructions, RETURN, the markers,
// the local struct instructions and the nested runs through which native code calls the script.
#include "platform/codepage.h"
#include "vm/dorvy_vm.h"
#include "vm/termination_check.h"

namespace halm3vm {

namespace {

// A call takes at most this many argument cells.
constexpr int32_t kMaxArgumentCells = 256;

}  // namespace

/* ===== frame stacks ===== */

bool CDorvyVM::PushFrame(CallKind kind, int32_t returnAddress, int32_t codeAddress) {
  // The casts to unsigned fold both bounds into one test: an address of -1 becomes 4294967295 and
  // fails like any address past the end. With 100 bytes of code, 99 passes and 100 does not.
  // Nothing has been pushed yet, so a refused address leaves the kind and return stacks as they
  // were.
  if (uint32_t(codeAddress) >= uint32_t(m_codeEnd - m_codeStart)) {
    return ReportVMError(platform::Sys("関数のアドレスがコードの範囲外です (Address = %d)"),
                         codeAddress);
  }
  // Kind and return address go on as a pair, one of each per frame. Return() reads the kind to
  // decide how to unwind and the address to decide where to go on.
  m_kindStack.Push(int32_t(kind));
  m_returnStack.Push(returnAddress);
  m_ip = m_codeStart + codeAddress;
  if (kind != CallKind::Entry) StopPlainRunOnRequest(m_runState);  // a call of the running script
  return true;
}

bool CDorvyVM::PushLocalPage(int32_t page) {
  // Tested before the push, so at the depth limit the page never gets onto the stack and the
  // caller still has to delete it.
  if (m_localStack.Count() >= CIntStack::kCapacity)
    return ReportVMError("%s", platform::Sys("関数呼び出しの深さ制限に到達しました"));
  m_localStack.Push(page);
  const CPage* local = m_pages.GetPage(page);
  // -1 is accepted as an entry without a page. Return() takes a negative top entry as the base
  // when it is asked to stop there.
  if (page != -1 && !local)
    return ReportVMError(platform::Sys("ローカルページ【 %d 】の取得に失敗しました"), page);
  // The timing record is found through the page's owner, which for a local page is the function
  // number. PopLocalPage() closes the same record.
  if (m_profiling && local) {
    if (CCallFuncCount* record = m_profiler.Function(local->m_owner))
      record->Begin(CCallFuncProfiler::Now());
  }
  return true;
}

bool CDorvyVM::PopLocalPage() {
  int32_t number = -1;
  if (m_localStack.Count() <= 0 || !m_localStack.Pop(number)) return false;
  // The page below becomes current again after the pop, so it has to be live before the old page
  // is released. -1 means that there is no page to check.
  const int32_t top = m_localStack.Top(-1);
  if (top != -1 && !m_pages.IsLive(top))
    return ReportVMError(platform::Sys("ローカルページ【 %d 】の取得に失敗しました"), top);
  CPage* page = m_pages.GetPage(number);
  if (!page) return false;
  if (m_profiling) {
    if (CCallFuncCount* record = m_profiler.Function(page->m_owner))
      record->End(CCallFuncProfiler::Now());
  }
  // What the page refers to is released first, while the page still exists to be read. If that
  // fails, the page is not deleted.
  if (!m_pages.DeleteReferences(*page)) return false;
  return m_pages.DeletePage(number);
}

// Makes the object the current one and adds a count to its page, so that the page is held while
// the method runs. PopThis() gives that hold back, so the two must stay paired.
bool CDorvyVM::PushThis(int32_t page) {
  if (!m_thisStack.Push(page)) return false;
  return m_pages.AddRefPage(page);
}

bool CDorvyVM::PopThis() {
  const int32_t number = m_thisStack.Top(-1);
  if (m_thisStack.Empty() || !m_pages.IsLive(number)) return false;
  // The hold is dropped while the number is still on the stack. If the drop fails, the entry stays
  // there and the stack is unchanged.
  if (!m_pages.DropMethodHold(number)) return false;
  int32_t popped = -1;
  m_thisStack.Pop(popped);
  const int32_t top = m_thisStack.Top(-1);
  if (top != -1 && !m_pages.IsLive(top))
    return ReportVMError(platform::Sys("構造体ページ【 %d 】の取得に失敗しました"), top);
  return true;
}

// Hands back the result of the report, so a caller can report and leave in one return statement.
bool CDorvyVM::ReportPageChanged(int32_t page) {
  return ReportVMError(platform::Sys("デストラクタの実行中にページ【 %d 】が入れ替わりました"),
                       page);
}

// Builds the frame in a fixed order: local page, its place on the local stack, arguments, then the
// jump. The arguments come in popped order, the last one first. The script continues at
// returnAddress once Return() removes the frame.
bool CDorvyVM::CallFunction(const CFunction& function, const int32_t* arguments, int32_t count,
                            int32_t returnAddress) {
  int32_t page = -1;
  if (!m_pages.NewLocalPage(function, page)) return false;
  // Until the push succeeds, only this method knows the page, so it must delete it itself. After
  // that, PopLocalPage() releases it.
  if (!PushLocalPage(page)) {
    m_pages.DeletePage(page);
    return false;
  }
  if (!m_pages.GetPage(page)->SetArguments(arguments, count)) return false;
  return PushFrame(CallKind::Function, returnAddress, function.m_address);
}

// Works like CallFunction(), but the local page is created with its object and the object also
// goes onto the this stack. The number of arguments comes from the function record, so the array
// must hold at least that many cells.
bool CDorvyVM::CallMethod(const CFunction& function, int32_t object, const int32_t* arguments,
                          int32_t returnAddress) {
  if (!m_pages.IsLive(object)) return false;
  int32_t page = -1;
  if (!m_pages.NewLocalPage(function, page, object)) return false;
  if (!PushLocalPage(page)) {
    m_pages.DeletePage(page);
    return false;
  }
  if (!m_pages.GetPage(page)->SetArguments(arguments, function.m_argumentCount)) return false;
  if (!PushFrame(CallKind::Method, returnAddress, function.m_address)) return false;
  // The Method kind pushed just before makes Return() call PopThis(), so each such frame needs
  // exactly this one push.
  return PushThis(object);
}

// Removes the top frame and gives 0 when it is done, 1 when the base is reached and 2 on an error
// that has been reported. OpReturn() runs it once, while OpSJump() repeats it until the base.
int CDorvyVM::Return(AtBase atBase) {
  if (m_kindStack.Empty()) {
    ReportVMError("%s", platform::Sys("状態が枯渇：命令コード【 RETURN 】"));
    return 2;
  }
  const CallKind kind = CallKind(m_kindStack.Top());
  switch (kind) {
    case CallKind::Base:
      // The base marker is not popped, so it is still there for the next call.
      return 1;
    case CallKind::Method:
      PopThis();
      break;
    case CallKind::NestedMethod:
      PopThis();
      // Ends the nested run that RunMethod() started. The code below still restores the
      // instruction pointer from the saved address, so the interrupted script resumes at its own
      // place.
      m_running = 0;
      break;
    case CallKind::NestedFunction:
      m_running = 0;
      break;
    default:
      break;
  }
  int32_t popped = 0;
  m_kindStack.Pop(popped);
  if (!PopLocalPage()) {
    ReportInstructionError("RETURN", "%s",
                           platform::Sys("ローカルページのポップと解放に失敗しました"));
    return 2;
  }
  if (m_localStack.Empty()) {
    ReportVMError("%s", platform::Sys("ローカルページの取得に失敗：命令コード【 RETURN 】"));
    return 2;
  }
  // Leaves before a return address is popped. The caller that asks for this, OpSJump(), goes on to
  // CallScenarioFunction(), which clears the whole return stack anyway.
  if (m_localStack.Top() < 0 && atBase == AtBase::Stop) return 1;
  int32_t address = 0;
  if (!m_returnStack.Pop(address)) {
    ReportVMError("%s", platform::Sys("命令コード【 RETURN 】でIP_Popを実行できません"));
    return 2;
  }
  // The two special addresses are compared before the range test, because they are markers and not
  // offsets into the code.
  if (address == kReturnFromGlobalConstructor) {
    m_running = 0;
  } else if (address == kReturnFromMain) {
    if (m_stack.Size() > 0) m_stack.Drop(1);  // the main function's result
    // The destruct walk: globals drop their pages and global struct objects are destructed.
    if (m_pages.GlobalPage() != -1) m_pages.ReleaseGlobalPage();
    // The end of main goes through the same report as an error, yet the result below is 0, so
    // OpReturn() does not count it as a failed instruction.
    ReportVMError("%s", platform::Sys("main関数の処理が終わりました"));
  } else if (uint32_t(address) >= uint32_t(m_codeEnd - m_codeStart)) {
    ReportInstructionError("RETURN", platform::Sys("戻り先がコードの範囲外です (Address = %d)"),
                           address);
    return 2;
  } else {
    m_ip = m_codeStart + address;
    StopPlainRunOnRequest(m_runState);
  }
  return 0;
}

/* ===== call instructions ===== */

bool CDorvyVM::PopArguments(const char* name, int32_t count, int32_t* out) {
  // Keeps the pop within the callers' buffers: 0 and 256 pass, -1 and 257 are refused. It comes
  // before the stack is touched, so a refused count takes no cells.
  if (count < 0 || count > kMaxArgumentCells) {
    return ReportInstructionError(name, platform::Sys("引数の個数が不正です (%d)"), count);
  }
  if (m_stack.Size() < count) {
    return ReportInstructionError(
        name,
        platform::Sys(
            "スタックアンダーフロー：値スタックのセル数が足りません (必要 = %d, 現在 = %d)"),
        count, m_stack.Size());
  }
  // The top cell lands in out[0], so the array begins with the last argument. SetArguments() is
  // given the cells in this order.
  m_stack.PopN(out, count);
  return true;
}

// Reaching the base (1) is not a failure of the instruction; only 2 is.
bool CDorvyVM::OpReturn() { return Return(AtBase::Continue) != 2; }

bool CDorvyVM::OpCallFunc(int32_t index) {
  const CFunction* function = m_program.GetFunction(index);
  if (!function)
    return ReportVMError(platform::Sys("存在しない関数番号%d：命令コード【 CALLFUNC 】"), index);
  int32_t arguments[kMaxArgumentCells + 1];
  if (!PopArguments("CALLFUNC", function->m_argumentCount, arguments)) return false;
  // CodeOffset() is evaluated before the call moves the instruction pointer, so it still names the
  // place in the caller where execution resumes.
  if (!CallFunction(*function, arguments, function->m_argumentCount, CodeOffset()))
    return ReportInstructionError("CALLFUNC", "%s", platform::Sys("関数呼び出しに失敗しました"));
  return true;
}

bool CDorvyVM::OpCallMethod(int32_t index) {
  const CFunction* function = m_program.GetFunction(index);
  if (!function)
    return ReportInstructionError("CALLMETHOD", platform::Sys("存在しない関数番号 %d"), index);
  // The stack holds [object, argument 1, ..., argument n].
  int32_t arguments[kMaxArgumentCells + 1];
  const int32_t count = function->m_argumentCount;
  // Counts the object cell too, before anything is popped. For a method with two arguments and
  // only two cells on the stack, PopArguments() is asked for three and reports 3 needed, 2
  // present.
  if (count >= 0 && count <= kMaxArgumentCells && m_stack.Size() < count + 1)
    return PopArguments("CALLMETHOD", count + 1, arguments);  // reports the underflow
  if (!PopArguments("CALLMETHOD", count, arguments)) return false;
  // The object lies below the arguments, so it comes off after them. From [7, 10, 20] the
  // arguments become {20, 10} and the object is 7.
  const int32_t object = m_stack.Pop();
  if (object == -1) {
    return ReportInstructionError("CALLMETHOD", "%s",
                                  platform::Sys("NULLオブジェクトからメソッドが呼び出されました"));
  }
  if (!CallMethod(*function, object, arguments, CodeOffset()))
    return ReportInstructionError("CALLMETHOD", "%s",
                                  platform::Sys("メソッド呼び出しに失敗しました"));
  return true;
}

bool CDorvyVM::OpMsg(int32_t message) {
  const int32_t index = m_program.MessageFunction();
  // A program without a message function ignores the instruction, and the script simply goes on.
  if (index < 0) return true;
  const CFunction* function = m_program.GetFunction(index);
  if (!function)
    return ReportVMError(platform::Sys("存在しない関数番号%d：命令コード【 CallMessage 】"), index);
  const int32_t text = m_pages.NewStringPageFrom(m_program.GetMessage(message));
  if (text < 0)
    return ReportVMError("%s",
                         platform::Sys("文字列ページの生成に失敗：命令コード【 CallMessage 】"));
  if (function->m_argumentCount != 3) {
    // No frame has taken over the text page yet, so it has to be deleted here.
    m_pages.DeletePage(text);
    return ReportInstructionError("MSG", "%s",
                                  platform::Sys("message関数の引数個数が一致しません"));
  }
  // Popped order: the last argument first.
  const int32_t arguments[3] = {text, m_program.GetMessageCount(), message};
  // Since the array is in popped order, the function sees the message number first, then the
  // message count, then the text page.
  if (!CallFunction(*function, arguments, 3, CodeOffset()))
    return ReportInstructionError("MSG", "%s", platform::Sys("関数の呼び出しに失敗しました"));
  return true;
}

bool CDorvyVM::OpCallJump() {
  const int32_t index = m_program.OnJumpFunction();
  if (index < 0) return true;  // the argument stays on the stack
  // One cell is enough as a buffer because the count passed below is fixed at 1.
  int32_t argument = 0;
  if (!PopArguments("CALLJUMP", 1, &argument)) return false;
  const CFunction* function = m_program.GetFunction(index);
  if (!function)
    return ReportVMError(platform::Sys("存在しない関数番号%d：命令コード【 ONJUMP 】"), index);
  // Exactly one cell was popped whatever the function declares, so a function with another number
  // of arguments cannot be called with it.
  if (function->m_argumentCount != 1)
    return ReportInstructionError("CALLJUMP", "%s", platform::Sys("引数の個数が一致しません"));
  if (!CallFunction(*function, &argument, 1, CodeOffset()))
    return ReportInstructionError("CALLJUMP", "%s", platform::Sys("関数の呼び出しに失敗しました"));
  return true;
}

bool CDorvyVM::OpSJump() {
  const int32_t after = CodeOffset();  // unwinding moves the instruction pointer
  const int32_t number = m_stack.Pop();
  const CPage* page = m_pages.GetStringPage(number);
  if (!page)
    return ReportVMError("%s", platform::Sys("ページの取得に失敗１：命令コード【 CMD_SJUMP 】"));
  // The text is copied because its page is deleted next, while the name is needed after the
  // unwinding.
  const std::string name = page->Text();
  if (!m_pages.DeletePage(number)) {
    return ReportVMError(
        "%s",
        platform::Sys("存在しない文字列ページを削除しようとしている：命令コード【 CMD_SJUMP 】"));
  }
  // Each pass removes one frame, with its local page and, for a method, its hold on the object.
  // The value stack is not cleared by this loop, so the arguments of the scenario function are
  // still there for CallScenarioFunction().
  for (;;) {
    const int result = Return(AtBase::Stop);
    if (result == 1) break;
    if (result == 2) return false;
  }
  return CallScenarioFunction(name, after);
}

bool CDorvyVM::CallScenarioFunction(const std::string& name, int32_t returnAddress) {
  // The old return addresses belong to frames that are gone. The main marker goes to the bottom,
  // and the new frame's address is pushed above it.
  m_returnStack.Clear();
  m_returnStack.Push(kReturnFromMain);
  int32_t index = -1;
  if (!m_program.FindFunction(name, index))
    return ReportVMError(platform::Sys("関数【 %s 】は存在しません"), name.c_str());
  const CFunction* function = m_program.GetFunction(index);
  if (!function)
    return ReportVMError(platform::Sys("関数【 %s 】の情報取得に失敗しました"), name.c_str());
  // Checked before any argument is popped, so an ordinary function is refused with its cells still
  // on the stack.
  if (function->m_scenario != 1) {
    return ReportVMError(platform::Sys("関数【 %s 】はシナリオ関数ではないのでジャンプできません"),
                         name.c_str());
  }
  int32_t arguments[kMaxArgumentCells + 1];
  if (!PopArguments("CallScenarioFunction", function->m_argumentCount, arguments)) return false;
  if (!CallFunction(*function, arguments, function->m_argumentCount, returnAddress)) {
    return ReportInstructionError("CallScenarioFunction", "%s",
                                  platform::Sys("関数呼び出しに失敗しました"));
  }
  return true;
}

/* ===== markers ===== */

bool CDorvyVM::OpFuncStart(int32_t index) {
  // Running into the marker is itself the error, so both paths report. The lookup only decides
  // whether the message can name the function.
  const CFunction* function = m_program.GetFunction(index);
  if (!function) return ReportVMError("%s", platform::Sys("関数の中に処理が突入しました"));
  return ReportVMError(platform::Sys("%s関数の中に処理が突入しました"), function->m_name.c_str());
}

bool CDorvyVM::OpFuncEnd(int32_t index) {
  const CFunction* function = m_program.GetFunction(index);
  if (!function) return ReportVMError("%s", platform::Sys("関数の終端に到達しました"));
  return ReportVMError(platform::Sys("【 %s 】関数の終端に到達しました"), function->m_name.c_str());
}

bool CDorvyVM::OpFileEnd(int32_t file) {
  // As with the function markers, a failed name lookup only makes the message less specific.
  std::string name;
  if (!m_program.GetFileName(file, name))
    return ReportVMError("%s", platform::Sys("ファイルの終端に処理が到達しました"));
  return ReportVMError(platform::Sys("%sファイルの終端に処理が到達しました"), name.c_str());
}

/* ===== struct values in local slots ===== */

bool CDorvyVM::OpLocalCreate(int32_t slot, int32_t structNumber) {
  // Checked before the object is made, so that no constructed object is left without an owner.
  const CPage* local = m_pages.GetPage(CurrentLocalPage());
  if (!local)
    return ReportInstructionError("LOCALCREATE", "%s",
                                  platform::Sys("ローカルページが存在しません"));
  if (!local->ValidSlot(slot))
    return ReportInstructionError("LOCALCREATE", "%s",
                                  platform::Sys("インデックスの範囲が不正です"));
  int32_t object = -1;
  if (!m_pages.NewStructPage(structNumber, object, Construct::Run)) {
    return ReportInstructionError("LOCALCREATE",
                                  platform::Sys("構造体ページの作成に失敗しました StructNum = %d"),
                                  structNumber);
  }
  // The constructor ran script code: fetch the frame's page again.
  CPage* page = m_pages.GetPage(CurrentLocalPage());
  // The constructor may have changed the pages, so the earlier check no longer counts. If the slot
  // is gone, nothing owns the new object and it is deleted here.
  if (!page || !page->ValidSlot(slot)) {
    m_pages.DeletePage(object);
    return ReportInstructionError("LOCALCREATE", "%s",
                                  platform::Sys("ローカルページが存在しません"));
  }
  // From here on the slot owns the object. The old cell value is overwritten without being
  // released.
  page->Cells()[slot] = object;
  return true;
}

bool CDorvyVM::OpLocalDelete(int32_t slot) {
  const CPage* local = m_pages.GetPage(CurrentLocalPage());
  if (!local || !local->ValidSlot(slot)) {
    return ReportInstructionError("LOCALDELETE", platform::Sys("範囲外アクセスエラー (Index = %d)"),
                                  slot);
  }
  const int32_t object = local->Cells()[slot];
  // An empty slot counts as success, so deleting the same slot twice is harmless.
  if (object == -1) return true;
  if (!m_pages.DeletePage(object)) {
    ReportInstructionError("DeletePage", platform::Sys("ページ削除に失敗しました Page = %d"),
                           object);
  }
  // A destructor may have run: fetch the frame's page again.
  CPage* page = m_pages.GetPage(CurrentLocalPage());
  // The cell is emptied even if the deletion was reported as failed, so that the slot does not
  // keep naming a page it gave up.
  if (page && page->ValidSlot(slot)) page->Cells()[slot] = -1;
  return true;
}

/* ===== nested runs ===== */

bool CDorvyVM::RunMethod(int32_t structPage, int32_t index) {
  if (m_stopped) return false;  // nothing runs once the script has stopped
  const CFunction* function = m_program.GetFunction(index);
  if (!function) {
    return ReportInstructionError(
        "RunMethod", platform::Sys("関数情報の取得に失敗しました。関数番号 = %d"), index);
  }
  if (!m_pages.IsLive(structPage)) {
    return ReportInstructionError("RunMethod", "%s",
                                  platform::Sys("構造体ページ番号のプッシュに失敗しました"));
  }
  int32_t page = -1;
  // The method gets no argument cells: SetArguments() is not called on this page, unlike in
  // CallMethod().
  if (!m_pages.NewLocalPage(*function, page, structPage))
    return ReportInstructionError("RunMethod", "%s",
                                  platform::Sys("メソッドページの作成に失敗しました"));
  if (!PushLocalPage(page)) {
    m_pages.DeletePage(page);
    return ReportInstructionError("RunMethod", "%s",
                                  platform::Sys("ローカルページのプッシュに失敗しました"));
  }
  // The current offset is saved as the return address, so that Return() puts the instruction
  // pointer back where the native call interrupted the script.
  if (!PushFrame(CallKind::NestedMethod, CodeOffset(), function->m_address)) return false;
  if (!PushThis(structPage)) {
    return ReportInstructionError("RunMethod", "%s",
                                  platform::Sys("構造体ページ番号のプッシュに失敗しました"));
  }
  return RunNested();
}

bool CDorvyVM::RunFunction(int32_t index, int32_t first, int32_t second, int32_t& result) {
  const CFunction* function = m_program.GetFunction(index);
  if (m_stopped || !function) return false;
  int32_t page = -1;
  if (!m_pages.NewLocalPage(*function, page)) return false;
  // The first given cell goes into slot 1, the second into slot 0.
  const int32_t arguments[2] = {first, second};
  // The arguments are set before the push, the reverse of CallFunction(), so that one clean-up
  // covers both failures while the page is still held only here.
  if (!m_pages.GetPage(page)->SetArguments(arguments, 2) || !PushLocalPage(page)) {
    m_pages.DeletePage(page);
    return false;
  }
  if (!PushFrame(CallKind::NestedFunction, CodeOffset(), function->m_address)) return false;
  if (!RunNested()) return false;
  // The function must leave its result on the value stack. Without this test the pop below would
  // run on an empty stack.
  if (m_stack.Size() < 1) {
    return ReportInstructionError(
        "RunFunction",
        platform::Sys(
            "スタックアンダーフロー：値スタックのセル数が足りません (必要 = %d, 現在 = %d)"),
        1, 0);
  }
  result = m_stack.Pop();
  return true;
}

}  // namespace halm3vm
