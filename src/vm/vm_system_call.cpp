// CALLSYS: the runtime's services that are not script libraries (exit and reset, debug output,
// message boxes, file checks and the save store, time, names, the frame pump, sleeping, function
// lookup).
#include <chrono>
#include <string>
#include <thread>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/file_util.h"
#include "platform/find_file.h"
#include "platform/message_box.h"
#include "vm/dorvy_vm.h"

namespace halm3vm {

namespace {

enum SystemCall : int32_t {
  SYS_EXIT = 0,
  SYS_RESET = 5,
  SYS_OUTPUT = 6,
  SYS_MSGBOX = 7,
  SYS_RESUME_SAVE = 8,
  SYS_RESUME_LOAD = 9,
  SYS_EXIST_FILE = 10,
  SYS_OPEN_WEB = 11,
  SYS_GET_SAVE_FOLDER_NAME = 12,
  SYS_GET_TIME = 13,
  SYS_GET_GAME_NAME = 14,
  SYS_ERROR = 15,
  SYS_EXIST_SAVE_FILE = 16,
  SYS_IS_DEBUG_MODE = 17,
  SYS_MSGBOX_OK_CANCEL = 18,
  SYS_GET_FUNC_STACK_NAME = 19,
  SYS_PUMP_MESSAGES = 20,
  SYS_SLEEP = 21,
  SYS_RESUME_WRITE_COMMENT = 22,
  SYS_RESUME_READ_COMMENT = 23,
  SYS_GROUP_SAVE = 24,
  SYS_GROUP_LOAD = 25,
  SYS_DELETE_SAVE_FILE = 26,
  SYS_EXIST_FUNC = 27,
  SYS_COPY_SAVE_FILE = 28,
  SYS_COUNT = 29,
};

// Name and the cells each call takes from the stack; a null name has no call.
struct SystemCallInfo {
  const char* name;
  int32_t pops;
};

constexpr SystemCallInfo kSystemCalls[SYS_COUNT] = {
    {"system.Exit", 1},
    {nullptr, 0},
    {nullptr, 0},
    {nullptr, 0},
    {nullptr, 0},
    {"system.Reset", 0},
    {"system.Output", 1},
    {"system.MsgBox", 1},
    {"system.ResumeSave", 4},
    {"system.ResumeLoad", 2},
    {"system.ExistFile", 1},
    {"system.OpenWeb", 1},
    {"system.GetSaveFolderName", 0},
    {"system.GetTime", 0},
    {"system.GetGameName", 0},
    {"system.Error", 1},
    {"system.ExistSaveFile", 1},
    {"system.IsDebugMode", 0},
    {"system.MsgBoxOkCancel", 1},
    {"system.GetFuncStackName", 1},
    {"system.PumpMessages", 0},
    {"system.Sleep", 1},
    {"system.ResumeWriteComment", 3},
    {"system.ResumeReadComment", 3},
    {"system.GroupSave", 5},
    {"system.GroupLoad", 5},
    {"system.DeleteSaveFile", 1},
    {"system.ExistFunc", 1},
    {"system.CopySaveFile", 2},
};

}  // namespace

// Each call below runs with its argument cells known to be on the stack.
class CSystemCalls {
 public:
  static bool Call(CDorvyVM& vm, int32_t number);

 private:
  static bool Exit(CDorvyVM& vm);
  static bool Reset(CDorvyVM& vm);
  static bool ShowText(CDorvyVM& vm, bool messageBox);
  static bool NotAvailable(CDorvyVM& vm, const char* name);
  static bool ExistFile(CDorvyVM& vm);
  static bool OpenWeb(CDorvyVM& vm);
  static bool PushText(CDorvyVM& vm, const std::string& text, const char* utf8Failure);
  static bool SaveFolderName(CDorvyVM& vm);
  static bool MsgBoxOkCancel(CDorvyVM& vm);
  static bool FuncStackName(CDorvyVM& vm);
  static bool PumpMessages(CDorvyVM& vm);
  static bool Sleep(CDorvyVM& vm);
  static bool SaveFile(CDorvyVM& vm, int32_t number, const char* name);
  static bool ExistFunc(CDorvyVM& vm);
  static bool PushResult(CDorvyVM& vm, bool value);
};

bool CDorvyVM::OpCallSys(int32_t number) { return CSystemCalls::Call(*this, number); }

bool CSystemCalls::Call(CDorvyVM& vm, int32_t number) {
  if (number < 0 || number >= SYS_COUNT || !kSystemCalls[number].name)
    return vm.ReportVMError(platform::Sys("【 CALLSYS 】\n番号%dは実装されてません"), number);
  const SystemCallInfo& info = kSystemCalls[number];
  if (vm.m_stack.Size() < info.pops) return vm.ErrorStackUnderflow(int(Opcode::CALLSYS), info.pops);
  switch (SystemCall(number)) {
    case SYS_EXIT:
      return Exit(vm);
    case SYS_RESET:
      return Reset(vm);
    case SYS_OUTPUT:
      return ShowText(vm, false);
    case SYS_MSGBOX:
      return ShowText(vm, true);
    case SYS_EXIST_FILE:
      return ExistFile(vm);
    case SYS_OPEN_WEB:
      return OpenWeb(vm);
    case SYS_GET_SAVE_FOLDER_NAME:
      return SaveFolderName(vm);
    case SYS_GET_TIME:
      return vm.m_stack.Push(int32_t(vm.m_timer ? vm.m_timer->GetTime() : 0)) ||
             vm.ErrorStackGrowth();
    case SYS_GET_GAME_NAME: {
      const char* name = vm.m_ini ? vm.m_ini->GetGameName() : nullptr;
      return PushText(vm, name ? name : "",
                      "文字列ページの生成に失敗：命令コード【 system.GetGameName 】");
    }
    case SYS_ERROR:
      return vm.SysError();
    case SYS_IS_DEBUG_MODE:
      return PushResult(vm, vm.IsDebugMode());
    case SYS_MSGBOX_OK_CANCEL:
      return MsgBoxOkCancel(vm);
    case SYS_GET_FUNC_STACK_NAME:
      return FuncStackName(vm);
    case SYS_PUMP_MESSAGES:
      return PumpMessages(vm);
    case SYS_SLEEP:
      return Sleep(vm);
    case SYS_EXIST_SAVE_FILE:
    case SYS_DELETE_SAVE_FILE:
    case SYS_COPY_SAVE_FILE:
      return SaveFile(vm, number, info.name);
    case SYS_EXIST_FUNC:
      return ExistFunc(vm);
    case SYS_RESUME_SAVE:
    case SYS_RESUME_LOAD:
    case SYS_RESUME_WRITE_COMMENT:
    case SYS_RESUME_READ_COMMENT:
    case SYS_GROUP_SAVE:
    case SYS_GROUP_LOAD:
    default:
      return NotAvailable(vm, info.name);
  }
}

/* ===== ending the run ===== */

bool CSystemCalls::Exit(CDorvyVM& vm) {
  vm.m_stack.Drop(1);  // the exit code is not used: the window's quit code ends the process
  if (vm.m_shutdown) vm.m_shutdown->Shutdown();
  vm.StopScript();
  return true;
}

bool CSystemCalls::Reset(CDorvyVM& vm) {
  vm.m_debugRun = 0;
  if (vm.IsDebugMode() && vm.m_runState == RunState::Plain) vm.m_runState = RunState::Debug;
  if (vm.m_reset) vm.m_reset->Request();
  return true;
}

// Resume snapshots and global groups are stored in formats this runtime does not write yet; a
// script that needs them stops here rather than run on believing its data was kept.
bool CSystemCalls::NotAvailable(CDorvyVM& vm, const char* name) {
  return vm.ReportInstructionError(name, "%s",
                                   platform::Sys("この機能はこのバージョンではまだ使用できません"));
}

/* ===== texts and boxes ===== */

// Output and MsgBox leave the page on the stack, as if pushed back.
bool CSystemCalls::ShowText(CDorvyVM& vm, bool messageBox) {
  if (!messageBox && !vm.IsDebugMode()) return true;
  const int32_t number = vm.m_stack.Peek();
  const CPage* page = vm.m_pages.GetPage(number);
  if (!page) {
    return vm.ReportVMError(
        messageBox ? platform::Sys("ページの取得に失敗１:%d：命令コード【 system.MsgBox 】")
                   : platform::Sys("ページの取得に失敗１:%d：命令コード【 system.Output 】"),
        number);
  }
  // The text is shown as it stands, never used as a format. A copy: the box may run long enough
  // for nothing else to matter, but the page belongs to the script.
  const std::string text = page->Text();
  if (messageBox)
    ErrorBox("%s", text.c_str());
  else
    DebugOutput(text.c_str());
  return true;
}

bool CSystemCalls::MsgBoxOkCancel(CDorvyVM& vm) {
  std::string text;
  if (!vm.PopString(text, "system.MsgBoxOkCancel")) return false;
  return PushResult(vm, ConfirmBox("%s", text.c_str()) == platform::IDOK);
}

bool CSystemCalls::PushText(CDorvyVM& vm, const std::string& text, const char* utf8Failure) {
  const int32_t number = vm.m_pages.NewStringPageFrom(text);
  if (number < 0) return vm.ReportVMError("%s", platform::Sys(utf8Failure));
  if (!vm.m_stack.Push(number)) {
    vm.m_pages.DeletePage(number);
    return vm.ErrorStackGrowth();
  }
  return true;
}

bool CSystemCalls::PushResult(CDorvyVM& vm, bool value) {
  return vm.m_stack.Push(value ? 1 : 0) || vm.ErrorStackGrowth();
}

/* ===== files and folders ===== */

bool CSystemCalls::ExistFile(CDorvyVM& vm) {
  std::string path;
  if (!vm.PopString(path, "system.ExistFile")) return false;
  filesystem::CFindFile find;
  std::string name;
  const bool found = find.FindFirst(path, name) && !find.IsFolder();
  return PushResult(vm, found);
}

bool CSystemCalls::SaveFolderName(CDorvyVM& vm) {
  const std::string folder = vm.SaveDataFolder();
  if (!filesystem::FolderExists(folder)) filesystem::CreateFolderTree(folder);
  return PushText(vm, folder, "文字列ページの生成に失敗：命令コード【 system.GetSaveFolderName 】");
}

// ExistSaveFile, DeleteSaveFile and CopySaveFile on the resume store. A name that would leave the
// save folder fails like a missing file, with a line on the debug output saying why.
bool CSystemCalls::SaveFile(CDorvyVM& vm, int32_t number, const char* name) {
  std::string file;
  std::string source;
  if (number == SYS_COPY_SAVE_FILE && !vm.PopString(source, name)) return false;
  if (!vm.PopString(file, name)) return false;
  for (const std::string* text : {&file, &source}) {
    if (!text->empty() && !CResumeManager::IsAcceptedName(*text)) {
      DebugPrintLine(platform::Sys("%s：セーブフォルダの外を指すファイル名【 %s 】は使えません"),
                     name, text->c_str());
      return PushResult(vm, false);
    }
  }
  const std::string folder = vm.SaveDataFolder();
  bool done = false;
  if (number == SYS_EXIST_SAVE_FILE)
    done = vm.m_resume.Exists(folder, file);
  else if (number == SYS_DELETE_SAVE_FILE)
    done = vm.m_resume.Delete(folder, file);
  else
    done = vm.m_resume.Copy(folder, file, source);
  return PushResult(vm, done);
}

bool CSystemCalls::OpenWeb(CDorvyVM& vm) {
  std::string url;
  if (!vm.PopString(url, "system.OpenWeb")) return false;
  auto* opener = vm.m_mainSystem
                     ? static_cast<IOpenWeb*>(vm.m_mainSystem->GetInterface(kGuidOpenWeb))
                     : nullptr;
  if (opener) opener->OpenURL(url.c_str());
  return true;
}

/* ===== the script's own state ===== */

bool CSystemCalls::FuncStackName(CDorvyVM& vm) {
  const int32_t depth = vm.m_stack.Pop();
  std::string name;
  // The local-page stack, its -1 bottom included, is the call stack the debugger shows.
  if (depth >= 0 && depth < vm.m_localStack.Count()) {
    const CPage* page = vm.m_pages.GetPage(vm.m_localStack.At(depth));
    const CFunction* function = page ? vm.m_program.GetFunction(page->m_owner) : nullptr;
    if (function) name = function->m_name;
  }
  return PushText(vm, name, "文字列ページの生成に失敗：命令コード【 system.GetFuncStackName 】");
}

bool CSystemCalls::ExistFunc(CDorvyVM& vm) {
  std::string name;
  if (!vm.PopString(name, "system.ExistFunc")) return false;
  return PushResult(vm, vm.m_program.GetFuncList()->Find(name.c_str()) >= 0);
}

/* ===== the frame pump and sleeping ===== */

bool CSystemCalls::PumpMessages(CDorvyVM& vm) {
  // False: the window closed, a shutdown or a reset is pending; the run loop returns.
  if (!vm.m_winMsg || !vm.m_winMsg->PumpMessages()) vm.m_runState = RunState::Stop;
  return true;
}

bool CSystemCalls::Sleep(CDorvyVM& vm) {
  const int32_t ms = vm.m_stack.Pop();
  if (ms >= 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return true;
}

}  // namespace halm3vm
