// CALLSYS: the runtime's services that are not script libraries (exit and reset, debug output,
// message boxes, file checks and the save store, time, names, the frame pump, sleeping, function
// lookup).
#include <array>
#include <string>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/file_util.h"
#include "platform/find_file.h"
#include "platform/message_box.h"
#include "platform/termination_request.h"
#include "vm/dorvy_vm.h"
#include "vm/global_loader.h"
#include "vm/global_saver.h"
#include "vm/resume.h"
#include "vm/system_call_list.h"
#include "vm/termination_check.h"

namespace halm3vm {

class CSystemCalls;

namespace {

// One row of the list: the message name, the cells taken from the stack and the handler.
struct SystemCallEntry {
  const char* name = nullptr;  // null: no call has this number
  int32_t pops = 0;
  bool (*handler)(CDorvyVM& vm, const SystemCallEntry& call) = nullptr;
  int32_t number = 0;
};

}  // namespace

// Each call below runs with its argument cells known to be on the stack.
class CSystemCalls {
 public:
  static bool Call(CDorvyVM& vm, int32_t number);

#define OMR_SYSTEM_CALL_HANDLER(number, name, pops) \
  static bool name(CDorvyVM& vm, const SystemCallEntry& call);
  OMR_SYSTEM_CALLS(OMR_SYSTEM_CALL_HANDLER)
#undef OMR_SYSTEM_CALL_HANDLER

 private:
  enum class TextSink { DebugOutput, MessageBox };
  static bool ShowText(CDorvyVM& vm, TextSink sink);
  static bool PushText(CDorvyVM& vm, const std::string& text, const char* utf8Failure);
  static bool SaveFile(CDorvyVM& vm, const SystemCallEntry& call);
  static bool PushResult(CDorvyVM& vm, bool value);
  static bool GroupFile(CDorvyVM& vm, const SystemCallEntry& call);
  // A save name that would leave the save folder: a line on the debug output; false.
  static bool AcceptedSaveName(const char* call, const std::string& name);
};

namespace {

using SystemCallTable = std::array<SystemCallEntry, size_t(kSystemCallLimit)>;

constexpr SystemCallTable MakeSystemCallTable() {
  SystemCallTable table{};
#define OMR_SYSTEM_CALL_ROW(number, name, pops) \
  table[number] = SystemCallEntry{"system." #name, pops, &CSystemCalls::name, number};
  OMR_SYSTEM_CALLS(OMR_SYSTEM_CALL_ROW)
#undef OMR_SYSTEM_CALL_ROW
  return table;
}

constexpr SystemCallTable kSystemCalls = MakeSystemCallTable();

}  // namespace

bool CDorvyVM::OpCallSys(int32_t number) { return CSystemCalls::Call(*this, number); }

bool CSystemCalls::Call(CDorvyVM& vm, int32_t number) {
  if (number < 0 || number >= kSystemCallLimit || !kSystemCalls[size_t(number)].name)
    return vm.ReportVMError(platform::Sys("【 CALLSYS 】\n番号%dは実装されてません"), number);
  const SystemCallEntry& call = kSystemCalls[size_t(number)];
  if (vm.m_stack.Size() < call.pops) return vm.ErrorStackUnderflow(int(Opcode::CALLSYS), call.pops);
  return call.handler(vm, call);
}

/* ===== the calls ===== */

bool CSystemCalls::Output(CDorvyVM& vm, const SystemCallEntry&) {
  return ShowText(vm, TextSink::DebugOutput);
}
bool CSystemCalls::MsgBox(CDorvyVM& vm, const SystemCallEntry&) {
  return ShowText(vm, TextSink::MessageBox);
}
bool CSystemCalls::GroupSave(CDorvyVM& vm, const SystemCallEntry& call) {
  return GroupFile(vm, call);
}
bool CSystemCalls::GroupLoad(CDorvyVM& vm, const SystemCallEntry& call) {
  return GroupFile(vm, call);
}
bool CSystemCalls::GetTime(CDorvyVM& vm, const SystemCallEntry&) {
  return vm.m_stack.Push(int32_t(vm.m_timer ? vm.m_timer->GetTime() : 0)) || vm.ErrorStackGrowth();
}
bool CSystemCalls::GetGameName(CDorvyVM& vm, const SystemCallEntry&) {
  const char* name = vm.m_ini ? vm.m_ini->GetGameName() : nullptr;
  return PushText(vm, name ? name : "",
                  "文字列ページの生成に失敗：命令コード【 system.GetGameName 】");
}
bool CSystemCalls::Error(CDorvyVM& vm, const SystemCallEntry&) { return vm.SysError(); }
bool CSystemCalls::IsDebugMode(CDorvyVM& vm, const SystemCallEntry&) {
  return PushResult(vm, vm.IsDebugMode());
}
bool CSystemCalls::ExistSaveFile(CDorvyVM& vm, const SystemCallEntry& call) {
  return SaveFile(vm, call);
}
bool CSystemCalls::DeleteSaveFile(CDorvyVM& vm, const SystemCallEntry& call) {
  return SaveFile(vm, call);
}
bool CSystemCalls::CopySaveFile(CDorvyVM& vm, const SystemCallEntry& call) {
  return SaveFile(vm, call);
}

/* ===== ending the run ===== */

bool CSystemCalls::Exit(CDorvyVM& vm, const SystemCallEntry&) {
  vm.m_stack.Drop(1);  // the exit code is not used: the window's quit code ends the process
  if (vm.m_shutdown) vm.m_shutdown->Shutdown();
  vm.StopScript();
  return true;
}

bool CSystemCalls::Reset(CDorvyVM& vm, const SystemCallEntry&) {
  vm.m_debugRun = 0;
  if (vm.IsDebugMode() && vm.m_runState == RunState::Plain) vm.m_runState = RunState::Debug;
  if (vm.m_reset) vm.m_reset->Request();
  return true;
}

/* ===== texts and boxes ===== */

// Output and MsgBox leave the page on the stack, as if pushed back.
bool CSystemCalls::ShowText(CDorvyVM& vm, TextSink sink) {
  const bool messageBox = sink == TextSink::MessageBox;
  if (!messageBox && !vm.IsDebugMode()) return true;
  const int32_t number = vm.m_stack.Peek();
  const CPage* page = vm.m_pages.GetStringPage(number);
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

bool CSystemCalls::MsgBoxOkCancel(CDorvyVM& vm, const SystemCallEntry&) {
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

bool CSystemCalls::ExistFile(CDorvyVM& vm, const SystemCallEntry&) {
  std::string path;
  if (!vm.PopString(path, "system.ExistFile")) return false;
  filesystem::CFindFile find;
  std::string name;
  const bool found = find.FindFirst(path, name) && !find.IsFolder();
  return PushResult(vm, found);
}

bool CSystemCalls::GetSaveFolderName(CDorvyVM& vm, const SystemCallEntry&) {
  const std::string folder = vm.SaveDataFolder();
  if (!filesystem::FolderExists(folder)) filesystem::CreateFolderTree(folder);
  return PushText(vm, folder, "文字列ページの生成に失敗：命令コード【 system.GetSaveFolderName 】");
}

// ExistSaveFile, DeleteSaveFile and CopySaveFile on the resume store. A name that would leave the
// save folder fails like a missing file, with a line on the debug output saying why.
bool CSystemCalls::SaveFile(CDorvyVM& vm, const SystemCallEntry& call) {
  const char* name = call.name;
  const SystemCall number = SystemCall(call.number);
  std::string file;
  std::string source;
  if (number == SystemCall::CopySaveFile && !vm.PopString(source, name)) return false;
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
  if (number == SystemCall::ExistSaveFile)
    done = vm.m_resume.Exists(folder, file);
  else if (number == SystemCall::DeleteSaveFile)
    done = vm.m_resume.Delete(folder, file);
  else
    done = vm.m_resume.Copy(folder, file, source);
  return PushResult(vm, done);
}

// GroupSave and GroupLoad: the count goes into the result variable, success is pushed. The file
// name gets the resume names' check: one that would leave the save folder fails as a missing
// file would.
bool CSystemCalls::GroupFile(CDorvyVM& vm, const SystemCallEntry& call) {
  const bool save = SystemCall(call.number) == SystemCall::GroupSave;
  const int32_t slot = vm.m_stack.Pop();
  const int32_t page = vm.m_stack.Pop();
  std::string key;
  std::string file;
  std::string group;
  if (!vm.PopString(key, call.name) || !vm.PopString(file, call.name) ||
      !vm.PopString(group, call.name))
    return false;
  int32_t count = 0;
  bool done = false;
  const bool accepted = !file.empty() && CResumeManager::IsAcceptedName(file);
  if (!accepted && !file.empty())
    DebugPrintLine(platform::Sys("%s：セーブフォルダの外を指すファイル名【 %s 】は使えません"),
                   call.name, file.c_str());
  const std::string folder = vm.SaveDataFolder();
  if (save && !key.empty() && accepted) {
    if (!filesystem::FolderExists(folder)) filesystem::CreateFolderTree(folder);
    CGlobalSaver saver(vm.m_compress);
    saver.SetGroupName(group);
    saver.SetGroupFilter(true);
    done = saver.Save(key, folder + file, count, vm.m_program, vm.m_pages);
  } else if (!save && accepted) {
    CGlobalLoader loader(vm.m_compress);
    loader.SetGroupName(group);
    done = loader.Load(key, folder + file, count, vm.m_program, vm.m_pages);
  }
  if (!vm.m_pages.SetCell(page, slot, count)) {
    return vm.ReportInstructionError(
        call.name, platform::Sys("Page = %d, Index = %dへの値書き込みに失敗しました"), page, slot);
  }
  return PushResult(vm, done);
}

bool CSystemCalls::OpenWeb(CDorvyVM& vm, const SystemCallEntry&) {
  std::string url;
  if (!vm.PopString(url, "system.OpenWeb")) return false;
  auto* opener = Lookup<IOpenWeb>(vm.m_mainSystem);
  if (opener) opener->OpenURL(url.c_str());
  return true;
}

/* ===== resume snapshots ===== */

bool CSystemCalls::AcceptedSaveName(const char* call, const std::string& name) {
  if (CResumeManager::IsAcceptedName(name)) return true;
  DebugPrintLine(platform::Sys("%s：セーブフォルダの外を指すファイル名【 %s 】は使えません"), call,
                 name.c_str());
  return false;
}

// The snapshot holds the stack as it is after the arguments went and the position after this
// call, so a load continues here with the 0 ResumeLoad pushes, where a fresh save sees 1.
bool CSystemCalls::ResumeSave(CDorvyVM& vm, const SystemCallEntry& call) {
  const int32_t slot = vm.m_stack.Pop();
  const int32_t page = vm.m_stack.Pop();
  std::string file;
  std::string key;
  if (!vm.PopString(file, call.name) || !vm.PopString(key, call.name)) return false;
  const std::string folder = vm.SaveDataFolder();
  if (!filesystem::FolderExists(folder)) filesystem::CreateFolderTree(folder);
  bool saved = false;
  if (AcceptedSaveName(call.name, file)) {
    CResume resume;
    saved = resume.Write(folder, file, vm, key, vm.m_resume);
  }
  const int32_t value = saved ? 1 : 0;
  CPage* target = vm.m_pages.GetPage(page);
  if (!target)
    return vm.ReportInstructionError(
        call.name, platform::Sys("ページが存在しません (Page : %d, Index : %d)"), page, slot);
  if (!target->SetSlot(slot, value)) {
    return vm.ReportInstructionError(
        call.name,
        platform::Sys(
            "変数設定エラー\nData(Page : %d, Index : %d) = %d\nPageの最大インデックス = %d"),
        page, slot, value, target->SlotCount());
  }
  return PushResult(vm, true);
}

bool CSystemCalls::ResumeLoad(CDorvyVM& vm, const SystemCallEntry& call) {
  std::string file;
  std::string key;
  if (!vm.PopString(file, call.name) || !vm.PopString(key, call.name)) return false;
  CResume resume;
  if (AcceptedSaveName(call.name, file) &&
      resume.Read(vm.SaveDataFolder(), file, vm, key, vm.m_resume)) {
    vm.m_pages.RebuildFreeNumbers();
    StopPlainRunOnRequest(vm.m_runState);  // back to where the snapshot was made
    return PushResult(vm, false);
  }
  if (resume.CrcMismatch()) {
    if (vm.IsDebugMode())
      return vm.ShowScriptWarning(
          platform::Sys(
              "セーブファイル【 %s 】\nの【 %s 】関数CRCが一致していないのでロードできません"),
          file.c_str(), resume.MismatchFunction().c_str());
    return vm.ShowScriptWarning(
        platform::Sys("セーブファイル【 %s 】\nの関数CRCが一致していないのでロードできません"),
        file.c_str());
  }
  return vm.ReportVMError(
      platform::Sys("セーブファイル【 %s 】のロードに失敗しました\nプログラムを停止します"),
      file.c_str());
}

bool CSystemCalls::ResumeWriteComment(CDorvyVM& vm, const SystemCallEntry& call) {
  const int32_t array = vm.m_stack.Pop();
  std::string file;
  std::string key;
  if (!vm.PopString(file, call.name) || !vm.PopString(key, call.name)) return false;
  const std::string folder = vm.SaveDataFolder();
  if (!filesystem::FolderExists(folder)) filesystem::CreateFolderTree(folder);
  const CPage* page = vm.m_pages.GetPage(array);
  if (!page || page->m_kind != VMPAGE_ARRAY)
    return vm.ReportInstructionError(call.name, "%s",
                                     platform::Sys("配列ページの取得に失敗しました"));
  std::vector<std::string> comments;
  for (int32_t i = 0; i < page->Numof(); ++i) {
    int32_t number = -1;
    if (!page->GetSlot(i, number))
      return vm.ReportInstructionError(call.name, "%s",
                                       platform::Sys("ページ番号の取得に失敗しました"));
    const CPage* text = vm.m_pages.GetStringPage(number);
    if (!text)
      return vm.ReportInstructionError(call.name, "%s",
                                       platform::Sys("文字列ページの取得に失敗しました"));
    comments.emplace_back(text->Text());
  }
  const bool done = AcceptedSaveName(call.name, file) &&
                    WriteResumeComments(folder, file, key, comments, vm.m_resume);
  return PushResult(vm, done);
}

bool CSystemCalls::ResumeReadComment(CDorvyVM& vm, const SystemCallEntry& call) {
  const int32_t array = vm.m_stack.Pop();
  std::string file;
  std::string key;
  if (!vm.PopString(file, call.name) || !vm.PopString(key, call.name)) return false;
  const std::string folder = vm.SaveDataFolder();
  if (!filesystem::FolderExists(folder)) filesystem::CreateFolderTree(folder);
  CPage* page = vm.m_pages.GetPage(array);
  if (!page || page->m_kind != VMPAGE_ARRAY || page->m_arrayType != VMT_ARRAY_STRING)
    return vm.ReportInstructionError(call.name, "%s",
                                     platform::Sys("配列ページの取得に失敗しました"));
  std::vector<std::string> comments;
  const bool read = AcceptedSaveName(call.name, file) &&
                    ReadResumeComments(folder, file, key, vm.m_resume, comments);
  page = vm.m_pages.GetPage(array);
  if (!page || !page->FreeArray())
    return vm.ReportInstructionError(call.name, "%s",
                                     platform::Sys("配列ページの解放に失敗しました"));
  if (read && !comments.empty()) {
    const int32_t count = int32_t(comments.size());
    page = vm.m_pages.GetPage(array);
    if (!page || !page->AllocArray(1, &count, Construct::Skip))
      return vm.ReportInstructionError(call.name, "%s",
                                       platform::Sys("配列ページの確保に失敗しました"));
    for (int32_t i = 0; i < count; ++i) {
      int32_t number = -1;
      if (!vm.m_pages.GetCell(array, i, number))
        return vm.ReportInstructionError(call.name, "%s",
                                         platform::Sys("文字列ページ番号の取得に失敗しました"));
      CPage* text = vm.m_pages.GetStringPage(number);
      if (!text || !text->SetString(comments[size_t(i)]))
        return vm.ReportInstructionError(call.name, "%s",
                                         platform::Sys("文字列ページの取得に失敗しました"));
    }
  }
  return PushResult(vm, read);
}

/* ===== the script's own state ===== */

bool CSystemCalls::GetFuncStackName(CDorvyVM& vm, const SystemCallEntry&) {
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

bool CSystemCalls::ExistFunc(CDorvyVM& vm, const SystemCallEntry&) {
  std::string name;
  if (!vm.PopString(name, "system.ExistFunc")) return false;
  return PushResult(vm, vm.m_program.GetFuncList()->Find(name.c_str()) >= 0);
}

/* ===== the frame pump and sleeping ===== */

bool CSystemCalls::PumpMessages(CDorvyVM& vm, const SystemCallEntry&) {
  // False: the window closed, a shutdown or a reset is pending; the run loop returns.
  if (!vm.m_winMsg || !vm.m_winMsg->PumpMessages()) {
    vm.m_runState = RunState::Stop;
    return true;
  }
  if (vm.IsDebugMode()) vm.CheckProfilerKeys();
  return true;
}

bool CSystemCalls::Sleep(CDorvyVM& vm, const SystemCallEntry&) {
  const int32_t ms = vm.m_stack.Pop();
  if (ms < 0) return true;
  // A termination request wakes the sleep; the next jump of the script then stops the run.
  if (CDorvyVM::SleepFunctionInUse())
    CDorvyVM::SleepFunctionInUse()(ms);
  else
    platform::SleepUnlessTerminated(uint32_t(ms));
  return true;
}

}  // namespace halm3vm
