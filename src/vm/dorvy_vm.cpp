// The VM object: creation, start-up (program, engines, globals, global constructor, main frame),
// the run loop with its debug loop, and the interfaces handed out by GUID.
#include "vm/dorvy_vm.h"

#include <bit>
#include <chrono>

#include "platform/codepage.h"
#include "platform/file_path.h"
#include "platform/file_util.h"
#include "platform/message_box.h"

namespace halm3vm {

namespace {

// While the script runs with every pass traced, the debug loop pumps once per this many passes;
// while it runs in fast slices, once this much time has passed since the last pump (the host
// polls its display at most once a millisecond anyway).
constexpr int kDebugPumpPasses = 32;
constexpr auto kDebugPumpInterval = std::chrono::milliseconds(1);
// While paused or stopped, the debug loop waits this long for a message instead of spinning.
constexpr uint32_t kIdleWaitMs = 10;

}  // namespace

/* ===== creation ===== */

IVM* CreateVM(void* instance, ILibraryBinder* binder) {
  return new (std::nothrow) CDorvyVM(instance, binder);
}

/* ===== life ===== */

CDorvyVM::CDorvyVM(void* instance, ILibraryBinder* binder)
    : m_instance(instance), m_libraryBinder(binder) {
  m_localStack.Push(-1);  // the bottom: no frame
}

CDorvyVM::~CDorvyVM() {
  // Pages go first: their objects may point into the program image.
  m_pages.Clear();
}

int CDorvyVM::Release() {
  const int count = --m_refCount;
  if (count == 0) delete this;
  return count;
}

bool CDorvyVM::IsDebugMode() const { return m_debugMode && m_debugMode->IsDebugMode(); }

void* CDorvyVM::GetInterface(const GUID& id) {
  if (id == kGuidVMSetTraceCallback) return static_cast<IVMSetTraceCallback*>(&m_traceCallback);
  if (id == kGuidVMGameMsg) return static_cast<IVMGameMsg*>(&m_gameMsg);
  if (id == kGuidErrorMsgBox) return static_cast<IErrorMsgBox*>(&m_errorBox);
  if (id == kGuidVMFuncList) return m_program.GetFuncList();
  if (id == kGuidVMGlobal) {
    CPage* global = m_pages.GetPage(m_pages.GlobalPage());
    return global ? static_cast<void*>(global->GlobalWrapper()) : nullptr;
  }
  // The debug views exist only for a debugger, which debug mode brings.
  return IsDebugMode() ? m_debugViews.GetInterface(id) : nullptr;
}

void CDorvyVM::CVMSetTraceCallBack::SetTraceCallback(IVMTraceCallback* callback) {
  m_callback = callback;
  m_vm->m_traceEvery = true;  // a new callback sees every instruction until it narrows its trace
  if (callback && m_vm->IsDebugMode() && m_vm->m_runState == RunState::Plain)
    m_vm->m_runState = RunState::Debug;
}

bool CDorvyVM::UseProgramImage(const uint8_t* bytes, size_t size) {
  m_program.SetLibraryBinder(m_libraryBinder);
  if (!m_program.LoadImage(bytes, size, "image")) return false;
  const std::vector<uint8_t>& code = m_program.Code();
  m_codeStart = code.data();
  m_codeEnd = code.data() + code.size();
  m_ip = m_codeStart;
  DecodeProgram();
  return true;
}

/* ===== start-up ===== */

bool CDorvyVM::Init(IMainSystem* mainSystem, IInitMainSystem* init) {
  m_mainSystem = mainSystem;
  if (!init || !TakeMainSystemInterfaces(mainSystem))
    return ReportVMError("%s", platform::Sys("MainSystemからインターフェイスの取得に失敗しました"));
  if (!m_compress.Init())
    return ErrorBox("%s", platform::Sys("メモリ圧縮ライブラリの初期化に失敗しました"));
  if (!LoadProgram(mainSystem)) return ErrorBox("%s", platform::Sys("VMの初期化に失敗しました"));
  if (!init->InitEngines()) return false;

  const std::string suspend = SaveDataFolder() + "SystemSuspend.asd";
  if (filesystem::FileExists(suspend)) filesystem::DeleteFile(suspend);

  if (!CreateGlobalObjects() || !RunGlobalConstructor() || !CreateMainFunction()) {
    // A run stopped meanwhile (a termination request, or a pump that answered false, while a
    // constructor of the globals ran) ends as a run ends, with nothing more of the script, not
    // as a start that failed.
    return m_runState == RunState::Stop;
  }

  if (filesystem::FileExists(GameFolder() + "Break.Inf")) {
    m_debugRun = 0;  // start paused: the debugger decides when the script starts
    if (IsDebugMode() && m_runState == RunState::Plain) m_runState = RunState::Debug;
  }
  return true;
}

bool CDorvyVM::TakeMainSystemInterfaces(IMainSystem* mainSystem) {
  m_winMsg = Lookup<IWinMsg>(mainSystem);
  m_shutdown = Lookup<IShutdown>(mainSystem);
  m_reset = Lookup<IReset>(mainSystem);
  m_path = Lookup<IHalmxPath>(mainSystem);
  m_ini = Lookup<IHalm0Ini>(mainSystem);
  m_timer = Lookup<ITimer>(mainSystem);
  m_debugMode = Lookup<IDebugMode>(mainSystem);
  return m_winMsg && m_shutdown && m_reset && m_path && m_ini && m_timer && m_debugMode;
}

bool CDorvyVM::LoadProgram(IMainSystem* mainSystem) {
  const char* codeName = m_ini->GetCodeName();
  const std::string path = GameFolder() + (codeName ? codeName : "");
  m_programPath = path;
  m_program.SetLibraryBinder(m_libraryBinder);
  if (!m_program.Load(path))
    return ErrorBox(platform::Sys("KVNファイル【 %s 】の解析に失敗しました"), path.c_str());
  // A debug file of another build would name the wrong functions.
  auto* debugFile = Lookup<IDebugFile>(mainSystem);
  if (!debugFile) return false;
  if (IsDebugMode() && debugFile->GetFunctionCount() != m_program.FunctionCount()) return false;
  if (IsDebugMode()) m_profiler.Prepare(m_program);
  auto* version = Lookup<IGameVersion>(mainSystem);
  if (!version) return false;
  version->SetVersion(m_program.GameVersion());

  const std::vector<uint8_t>& code = m_program.Code();
  m_codeStart = code.data();
  m_codeEnd = code.data() + code.size();
  m_ip = m_codeStart;
  DecodeProgram();
  m_running = 1;
  return true;
}

std::string CDorvyVM::GameFolder() const {
  std::string folder = m_path && m_path->GetGameFolder() ? m_path->GetGameFolder() : "";
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}

std::string CDorvyVM::SaveDataFolder() const {
  std::string folder = m_path && m_path->GetSaveFolder() ? m_path->GetSaveFolder() : "";
  if (m_ini && m_ini->GetSaveFolder()) folder += m_ini->GetSaveFolder();
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}

bool CDorvyVM::CreateGlobalObjects() {
  int32_t number = -1;
  if (!m_pages.NewGlobalPage(number)) {
    return ReportVMError(
        "%s", platform::Sys("グローバルページの作成に失敗：命令コード【 CreateGlobalObjects 】"));
  }
  if (!ApplyGlobalInitValues()) return false;
  m_kindStack.Push(int32_t(CallKind::Base));
  return true;
}

namespace {

// Whether an initial value of the type may be stored into a global of the declared type, and
// (for references) whether the global it names can be referred to that way. A value of another
// kind would be written over a page number or into the global page's own memory.
bool InitFitsGlobal(const GlobalInitValue& init, const std::vector<VariableRecord>& globals) {
  const int32_t declared = globals[size_t(init.globalIndex)].type;
  switch (init.type) {
    case VMT_INT:
    case VMT_FUNCTYPE:
    case VMT_BOOL:
    case VMT_FLOAT:
      return declared != VMT_VOID && IsPlainValueType(declared);
    case VMT_STRING:
      return declared == VMT_STRING;
    default:
      break;
  }
  if (!IsReferenceType(init.type) || declared != init.type ||
      uint32_t(init.intValue) >= uint32_t(globals.size()))
    return false;
  const int32_t target = globals[size_t(init.intValue)].type;
  if (init.type == VMT_REF_INT || init.type == VMT_REF_FLOAT || init.type == VMT_REF_BOOL)
    return target != VMT_VOID && IsPlainValueType(target);
  return IsPageCellType(target) && !IsReferenceType(target);
}

}  // namespace

bool CDorvyVM::ApplyGlobalInitValues() {
  const int32_t globalPage = m_pages.GlobalPage();
  const auto& globals = m_program.Globals();
  for (const GlobalInitValue& init : m_program.GlobalInitValues()) {
    CPage* page = m_pages.GetPage(globalPage);
    const int32_t slot = init.globalIndex;
    if (!page || !page->ValidSlot(slot) || uint32_t(slot) >= uint32_t(globals.size()) ||
        !InitFitsGlobal(init, globals) || !ApplyGlobalInitValue(init, *page)) {
      // The loader's message for a damaged file: the run must not end without a word.
      return ErrorBox(platform::Sys("KVNファイル【 %s 】の解析に失敗しました"),
                      m_programPath.c_str());
    }
  }
  return true;
}

bool CDorvyVM::ApplyGlobalInitValue(const GlobalInitValue& init, CPage& page) {
  const int32_t globalPage = m_pages.GlobalPage();
  const int32_t slot = init.globalIndex;
  switch (init.type) {
    case VMT_INT:
    case VMT_FUNCTYPE:
    case VMT_BOOL:
      page.Cells()[slot] = init.intValue;
      return true;
    case VMT_FLOAT:
      page.Cells()[slot] = std::bit_cast<int32_t>(init.floatValue);
      return true;
    case VMT_STRING: {
      CPage* text = m_pages.GetStringPage(page.Cells()[slot]);
      return text && text->SetString(init.stringValue);
    }
    case VMT_REF_INT:
    case VMT_REF_FLOAT:
    case VMT_REF_BOOL:
      // A reference to a global value: the global page and the referenced slot.
      if (!m_pages.SetCellPair(globalPage, slot, globalPage, init.intValue)) return false;
      return m_pages.AddRefPage(globalPage);
    default: {
      // A reference to a page-valued global: the page that global holds.
      int32_t target = -1;
      if (!page.GetSlot(init.intValue, target)) return false;
      page.Cells()[slot] = target;
      if (target != -1) m_pages.AddRefPage(target);
      return true;
    }
  }
}

bool CDorvyVM::RunGlobalConstructor() {
  const int32_t index = m_program.FindFunction("0");
  if (index < 0) return true;
  const CFunction* function = m_program.GetFunction(index);
  if (!function)
    return ReportVMError(platform::Sys("存在しない関数番号【 %d 】を取得しようとしました"), index);
  int32_t page = -1;
  if (!m_pages.NewLocalPage(*function, page))
    return ReportInstructionError("CreateGlobalConstructor", "%s",
                                  platform::Sys("関数ページの作成に失敗しました"));
  if (!PushLocalPage(page)) {
    m_pages.DeletePage(page);
    return false;
  }
  if (!PushFrame(CallKind::Entry, kReturnFromGlobalConstructor, function->m_address)) return false;
  // An error inside the constructor stops the script; the start itself goes on, and the VM then
  // idles in its debug loop like after any other script error.
  RunNested();
  return true;
}

bool CDorvyVM::CreateMainFunction() {
  const int32_t main = m_program.MainFunction();
  const CFunction* function = m_program.GetFunction(main);
  if (!function)
    return ReportVMError(platform::Sys("存在しない関数番号%d：命令コード【 CreateMainFunc 】"),
                         main);
  int32_t page = -1;
  if (!m_pages.NewLocalPage(*function, page))
    return ReportVMError("%s",
                         platform::Sys("関数ページの作成に失敗：命令コード【 CreateMainFunc 】"));
  if (!PushLocalPage(page)) {
    m_pages.DeletePage(page);
    return false;
  }
  return PushFrame(CallKind::Entry, kReturnFromMain, function->m_address);
}

/* ===== running ===== */

bool CDorvyVM::Run() {
  for (;;) {
    switch (m_runState) {
      case RunState::Plain:
        Execute<ExecMode::Plain>();
        break;
      case RunState::Debug:
        DebugLoop();
        break;
      case RunState::Stop:
        m_running = 0;
        return true;
    }
  }
}

bool CDorvyVM::RunFrame() {
  Execute<ExecMode::Frame>();
  return true;
}

bool CDorvyVM::RunNested() {
  Execute<ExecMode::Nested>();
  if (m_stopped) return false;  // the script stopped inside: nothing may run after it
  m_running = 1;
  return true;
}

void CDorvyVM::StopNestedForTermination() {
  m_runState = RunState::Stop;
  StopScript();
}

/*
 * The debug loop. Each pass runs one instruction; unless every pass must be traced (a step, or a
 * callback that has not narrowed its trace), a fast slice follows, which runs on up to the next
 * trace stop (IVMTraceFilter) or until the loop must look again. The trace then sees the pass when
 * it asked for every pass, when the instruction pointer is at a stop, or when the script has
 * stopped. Between fast slices pumping goes by time, so neither the pump nor the clock costs per
 * instruction.
 */
void CDorvyVM::DebugLoop() {
  using Clock = std::chrono::steady_clock;
  Clock::time_point lastPump = Clock::now();
  int passes = 0;
  for (;;) {
    while (!m_debugRun) {
      if (!m_winMsg || !m_winMsg->PumpMessagesIdle(kIdleWaitMs)) {
        m_runState = RunState::Stop;
        return;
      }
      lastPump = Clock::now();
    }
    if (!m_running) {
      // The script has stopped: only the window is left to serve, so wait for its messages.
      // A nested run a termination request stopped has ended the run already.
      if (m_runState == RunState::Stop || !m_winMsg || !m_winMsg->PumpMessagesIdle(kIdleWaitMs)) {
        m_runState = RunState::Stop;
        return;
      }
    } else {
      bool due = TracesEachPass() ? ++passes >= kDebugPumpPasses
                                  : Clock::now() - lastPump >= kDebugPumpInterval;
      // A pump that answered false inside the script is asked again at once.
      due = due || m_runState != RunState::Debug;
      if (due) {
        passes = 0;
        lastPump = Clock::now();
        if (!m_winMsg || !m_winMsg->PumpMessages()) {
          m_runState = RunState::Stop;
          return;
        }
      }
    }
    if (m_running) {
      Execute<ExecMode::Single>();
      if (!TracesEachPass()) Execute<ExecMode::Debug>();
    }
    const int32_t offset = CodeOffset();
    if (TracesEachPass() || !m_running || m_decoded.IsTraceStop(offset))
      m_traceCallback.Current()->Trace(offset);
    if (m_step) m_debugRun = 0;
  }
}

}  // namespace halm3vm
