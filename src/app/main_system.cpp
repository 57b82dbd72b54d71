// Start-up, the run loop with resets, shutdown, and the process entry with the patch-module
// hand-off.
#include "app/main_system.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "app/command_line.h"
#include "data/zpk_factory.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/file_path.h"
#include "platform/file_util.h"
#include "platform/ide_channel.h"
#include "platform/message_box.h"
#include "platform/path_resolver.h"
#include "platform/process_wait.h"
#include "platform/shared_module.h"
#include "platform/startup_constant.h"
#include "platform/termination_request.h"
#include "platform/text_util.h"
#include "platform/within_memory.h"
#include "vm/dorvy_vm.h"
#include "vm/vm_interface.h"

namespace halm0 {

namespace {

// The reason a refused debug-information file names, in the system code page.
const char* DebugFileFaultText(debugfile::CDebugFile::Fault fault) {
  using Fault = debugfile::CDebugFile::Fault;
  switch (fault) {
    case Fault::kUnreadable:
      return platform::Sys("ファイルを読み込めません");
    case Fault::kNotDebugFile:
      return platform::Sys("デバッグ情報ファイルの形式ではありません");
    case Fault::kTooManyRecords:
      return platform::Sys("ファイルの大きさに見合わない数の記録があります");
    case Fault::kDamaged:
    case Fault::kNone:
      break;
  }
  return platform::Sys("ファイルが壊れているか、途中で切れています");
}

}  // namespace

CMainSystem::CMainSystem() = default;

CMainSystem::~CMainSystem() {
  VM().Release();
  // Plug-in modules go before the components they were handed, as in every reset.
  DestroyComponents();
  m_loadDLL.Free();
  if (platform::IsIDEChannelAttached()) platform::DetachIDEChannel();
}

/* ===== start-up ===== */

void CMainSystem::ParseCommandLine(std::string_view commandLine) {
  CommandLineOptions options;
  ApplyCommandLine(commandLine, options);
  if (!options.pluginFolder.empty()) PluginFolder() = options.pluginFolder;
  if (options.hasIDEWindow) IDEWnd().SetWindow(options.ideWindow);
  // The window does not exist yet: there is nothing to pump while waiting.
  if (options.hasWaitProcess) WaitForProcessExit(options.waitProcessId);
}

bool CMainSystem::ReadStartIni() {
  const std::string path = startup::StartIniPath(filesystem::GetProcessBaseFolder());
  if (Ini().Load(path.c_str())) return true;
  // A folder without the ini holds no game: that ends as quietly as it always has, while an ini
  // that is there but cannot be read or parsed fails the start.
  m_quietStartEnd = !filesystem::FileExists(path) && !filesystem::FolderExists(path);
  return false;
}

bool CMainSystem::OpenDebugFile() {
  std::string path =
      debugfile::DebugFilePath(filesystem::GetProcessBaseFolder(), Ini().GetCodeName());
  if (!DebugFile().Load(path)) {
    return ErrorBox(platform::Sys("デバッグ情報ファイル【 %s 】\nの読み込みに失敗しました\n%s"),
                    platform::HostPathText(path).c_str(),
                    DebugFileFaultText(DebugFile().GetLastFault()));
  }
  if (IsDebugMode())
    platform::AttachIDEChannel(IDEWnd().GetWindow(), platform::IDEChannelMode::kDebug);
  return true;
}

std::string CMainSystem::SettingsFolder() {
  return MakeSettingsFolder(Path().GetSaveFolder(), Ini().GetSaveFolder());
}

bool CMainSystem::Init(void* instance, std::string_view commandLine) {
  SetInstance(instance);
  ParseCommandLine(commandLine);
  // A termination request during the wait for another process ends the start quietly: the game
  // never starts, and nothing of it has been made.
  if (platform::TerminationRequested()) {
    m_quietStartEnd = true;
    return false;
  }
  if (!ReadStartIni()) return false;
  if (!OpenDebugFile()) return false;
  const std::string gameName = Ini().GetGameName();
  Path().SetUp(gameName, Ini().GetSaveFolder());
  platform::SetMessageBoxCaption(gameName);
  // The settings files are written there at the first orderly exit: without the folder, a
  // game's first run would lose its window settings with an error box.
  filesystem::CreateFolderTree(PathRemoveSeparator(SettingsFolder()));

  m_dualBoot.SetSaveFolder(Path().GetSaveFolder());
  m_dualBoot.SetFallbackFolder(SettingsFolder());
  if (!m_dualBoot.Create(Ini().GetBootName())) {
    // A lock folder that cannot be used has shown its own box.
    if (m_dualBoot.LastFailure() != CDualBoot::Failure::kHeldElsewhere) return false;
    m_quietStartEnd = true;
    return ErrorBox(platform::Sys("『%s』は、\n既に起動しています"), gameName.c_str());
  }
  SetTimerResolution();
  if (tuvo::CJoystick* joystick = MainWindow().Input().Joystick())
    joystick->SetEnabled(Ini().GetUseJoypad());

  int32_t viewWidth = 0, viewHeight = 0;
  GetViewSize(&viewWidth, &viewHeight);
  MainWindow().UseDebugPlugins(&DebugPlugin());
  MainWindow().SetVersionText([this] { return GetVersionString(); });
  if (!MainWindow().Create(instance, viewWidth, viewHeight, gameName, SettingsFolder())) {
    DebugPrintLine("%s", "main window: the host cannot open a window");
    // Nothing can run without the window: the person is told why, and the run fails.
    return ErrorBox(
        platform::Sys("メインウィンドウの作成に失敗しました\nViewWidth = %d, ViewHeight = %d"),
        int(viewWidth), int(viewHeight));
  }
  m_windowCreated = true;
  if (!StartSession()) return false;
  m_initialized = true;
  return true;
}

void CMainSystem::GetViewSize(int32_t* width, int32_t* height) {
  *width = kDefaultViewWidth;
  *height = kDefaultViewHeight;
  // A view without pixels could be neither drawn nor scaled: such keys count as unset.
  if (Ini().HasViewSize() && Ini().GetViewWidth() > 0 && Ini().GetViewHeight() > 0) {
    *width = Ini().GetViewWidth();
    *height = Ini().GetViewHeight();
  }
}

bool CMainSystem::CreateVM() {
  VM().Release();
  IVM* vm = halm3vm::CreateVM(GetInstance(), &m_binder);
  if (!vm) return ErrorBox("%s", platform::Sys("VMの作成に失敗しました"));
  VM().Hold(vm);
  vm->Release();  // the holder's reference is the only one
  return true;
}

bool CMainSystem::BeginRun() {
  Timer().ResetBase();
  MainWindow().SetUpCursor(&Timer());
  if (!CreateVM()) return false;
  if (!VM().Get()->Init(this, this)) {
    Shutdown();
    return false;
  }
  return true;
}

bool CMainSystem::StartSession() {
  if (!CreateComponents())
    return ErrorBox("%s", platform::Sys("コンポーネントの初期化に失敗しました"));
  if (MainWindow().Settings().m_lastFullScreen) MainWindow().EnterFullScreen();
  if (!BeginRun()) return false;
  if (!IsDebugMode() && !AreAllZPKFilesRebuilt()) {
    InfoBox("%s", platform::Sys("ZPKファイルがリビルドされていません\nこのZPKファイルはマスター"
                                "データに含めないでください"));
  }
  if (IsDebugMode()) {
    MainWindow().SetTitle(std::string(Ini().GetGameName()) + " [ " + GetVersionString() + " ]");
    DebugPlugin().CreateAll();
    // Their entries are made once; later registrations after resets keep them.
    MainWindow().BuildDebugPluginMenu(DebugPlugin().GetMenuNames());
  }
  return true;
}

/* ===== plug-in modules ===== */

bool CMainSystem::LoadPlugins(IComponentSupplier* supplier) {
  std::string dllFolder = PathAddSeparator(Path().GetGameFolder()) + Ini().GetDLLFolder();
  return m_loadDLL.Load(Ini().GetLoadDLLList(), PluginFolder(), dllFolder, supplier);
}

void CMainSystem::FreePlugins() { m_loadDLL.Free(); }

void* CMainSystem::GetInterface(const GUID& guid) {
  if (guid == kGuidPluginModules) return static_cast<IPluginModules*>(&m_pluginModules);
  return CMainSystemCore::GetInterface(guid);
}

/* ===== run and shutdown ===== */

int CMainSystem::Run() {
  if (!VM().Get()) {
    Shutdown();
    return 0;
  }
  for (;;) {
    // A termination request during the start (a large program takes seconds to load) ends the
    // run before main starts; a global constructor has stopped at its first jump already.
    if (!platform::TerminationRequested()) VM().Get()->Run();
    EndRun();
    VM().Release();
    // A termination request wins over a reset asked for before the run stopped: the reset is
    // dropped, so that the window closes as the close command closes it, and no new run starts.
    if (platform::TerminationRequested()) ClearResetPending();
    if (!IsResetPending()) {
      int exitCode = MainWindow().GetExitCode();
      Shutdown();
      return exitCode;
    }
    // A reset: everything of the run is made anew; the window, the ini, the paths and the
    // lock stay.
    MainWindow().PrepareReset();
    ClearResetPending();
    MainWindow().SetScriptStopped(false);
    DestroyComponents();
    if (!CreateComponents()) {
      ErrorBox("%s", platform::Sys("コンポーネントの初期化に失敗しました"));
      return kStartFailedStatus;
    }
    if (!BeginRun()) return kStartFailedStatus;
    if (IsDebugMode()) DebugPlugin().CreateAll();
  }
}

void CMainSystem::Shutdown() {
  MainWindow().ReleasePresentation();
  if (m_windowCreated) {
    // Headless, nobody closes the window: a stopped script lets it close by itself.
    MainWindow().SetScriptStopped(true);
    while (MainWindow().PumpMessages(kIdlePumpWaitMs)) {
    }
  }
  // No lookup makes the engine again: the components go without one being made.
  DestroyComponents();
}

/* ===== version text ===== */

std::string CMainSystem::ReadVersionText() {
  std::string path = PathAddSeparator(Path().GetGameFolder()) + "Version.txt";
  int64_t size = filesystem::GetFileSizeOf(path);
  if (size < 1 || size > 255) return {};
  std::vector<uint8_t> bytes;
  if (!filesystem::LoadFileToVector(path, bytes) || bytes.empty() || bytes.size() > 255) return {};
  return std::string(bytes.begin(), bytes.end());
}

std::string CMainSystem::GetVersionString() {
  std::string text = ReadVersionText();
  if (!text.empty()) return text;
  int32_t v = GameVersion().GetVersion();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d.%02d", v / 100, v % 100);
  return buffer;
}

/* ===== process entry ===== */

namespace {

// The default show command: the window shows as the host decides.
constexpr int kShowDefault = 10;

std::string CurrentFolderAsGamePath() {
  std::error_code ec;
  std::filesystem::path current = std::filesystem::current_path(ec);
  if (ec) return {};
  return PathRemoveSeparator(platform::HostToGamePath(current.string()));
}

// The base folder: the current folder when it holds the start-up ini; else the program's own
// folder when that holds it (which then becomes the current folder); else the current folder.
std::string FindBaseFolder(std::string_view programPath) {
  std::string base = CurrentFolderAsGamePath();
  if (filesystem::FileExists(startup::StartIniPath(base))) return base;
  if (programPath.empty()) return base;
  std::filesystem::path programFolder = std::filesystem::path(programPath).parent_path();
  if (programFolder.empty()) return base;
  std::string folder = PathRemoveSeparator(platform::HostToGamePath(programFolder.string()));
  if (!filesystem::FileExists(startup::StartIniPath(folder))) return base;
  if (chdir(programFolder.c_str()) != 0) return base;
  return folder;
}

constexpr char kStartNoMemoryText[] = "メモリが足りないため起動できません。";

// Says that the start-up ran out of memory where no step of it handled that: in a box whose text
// was converted beforehand (null when even that found no memory), or as a plain line when the box
// finds no memory either. Answers the failed start's status.
int StartFailedForWantOfMemory(const char* box) {
  if (box)
    platform::SayEvenWithoutMemory(kStartNoMemoryText, {}, [&] { ErrorBox("%s", box); });
  else
    platform::WritePlainLine(kStartNoMemoryText);
  return CMainSystem::kStartFailedStatus;
}

// Makes the main system and starts it; false after any failed start, and after one that ran out
// of memory (said, with `outOfMemory` set) instead of the process ending by the failure.
bool StartMainSystem(std::unique_ptr<CMainSystem>& mainSystem, void* instance,
                     std::string_view commandLine, platform::HostServices& host,
                     const char* noMemoryBox, bool* outOfMemory) {
  try {
    mainSystem = std::make_unique<CMainSystem>();
    mainSystem->MainWindow().UseHost(&host);
    return mainSystem->Init(instance, commandLine);
  } catch (const std::bad_alloc&) {
    *outOfMemory = true;
  }
  StartFailedForWantOfMemory(noMemoryBox);
  return false;
}

}  // namespace

int RunRuntime(void* instance, std::string_view commandLine, std::string_view programPath,
               platform::HostServices& host) {
  // The start-up's out-of-memory box, converted while there is memory for it.
  const char* noMemoryBox = nullptr;
  std::optional<win32only::COmrelRunPatch> patch;
  std::string patchCommandLine;
  try {
    noMemoryBox = platform::Sys(kStartNoMemoryText);
    const std::string base = FindBaseFolder(programPath);
    filesystem::SetProcessBaseFolder(base);
    patch.emplace(base);
    if (patch->Exists())
      patchCommandLine = commandLine;
    else
      patch.reset();
  } catch (const std::bad_alloc&) {
    return StartFailedForWantOfMemory(noMemoryBox);
  }
  if (patch) return patch->Run(instance, patchCommandLine.c_str(), kShowDefault);

  int exitCode = 0;
  platform::ScopedProcessHostServices processHost(host);
  // The profiler's debug keys are read from the host's key-state table.
  halm3vm::CDorvyVM::SetKeyStateSource(
      &host.input, [](const void* source, int virtualKey) -> uint8_t {
        return static_cast<const platform::InputService*>(source)->GetKeyState(virtualKey);
      });
  std::unique_ptr<CMainSystem> mainSystem;
  bool outOfMemory = false;
  if (StartMainSystem(mainSystem, instance, commandLine, host, noMemoryBox, &outOfMemory)) {
    exitCode = mainSystem->Run();
  } else {
    try {
      if (mainSystem) mainSystem->Shutdown();
    } catch (const std::bad_alloc&) {
      // What could not be shut down for want of memory goes with the process.
    }
    exitCode = outOfMemory || !mainSystem ? CMainSystem::kStartFailedStatus
                                          : mainSystem->StartFailureStatus();
  }
  mainSystem.reset();
  halm3vm::CDorvyVM::SetKeyStateSource(nullptr, nullptr);
  return exitCode;
}

}  // namespace halm0

namespace win32only {

COmrelRunPatch::COmrelRunPatch(std::string baseFolder) : m_baseFolder(std::move(baseFolder)) {
  m_path =
      PathAddSeparator(PathRemoveSeparator(m_baseFolder)) + platform::HostModuleName(kFileName);
}

bool COmrelRunPatch::Exists() const { return filesystem::FileExists(m_path); }

int COmrelRunPatch::Run(void* instance, const char* commandLine, int showCommand) const {
  void* module = platform::OpenModule(PathRemoveSeparator(m_baseFolder), kFileName);
  if (!module) return 0;
  auto runPatch =
      reinterpret_cast<halm0::RunPatchProc>(platform::GetModuleExport(module, "RunPatch"));
  int exitCode = 0;
  if (runPatch)
    exitCode = runPatch(instance, nullptr, commandLine, showCommand, halm0::StartupConstant());
  platform::CloseModule(module);
  return exitCode;
}

}  // namespace win32only
