// The main system's lookup table, component lifetime and engine start-up.
#include "app/main_system_core.h"

#include "app/neighbour_components.h"
#include "data/main_ex_file.h"
#include "data/msg_skip.h"
#include "iface/debug.h"
#include "iface/ini.h"
#include "platform/codepage.h"
#include "platform/file_path.h"
#include "platform/message_box.h"
#include "platform/random.h"

namespace halm0 {

void CVM::Hold(IVM* vm) {
  if (vm) vm->AddRef();
  Release();
  m_vm = vm;
}

void CVM::Release() {
  if (m_vm) m_vm->Release();
  m_vm = nullptr;
}

CMainSystemCore::CMainSystemCore() { m_mainWindow.Attach(this, &m_resetPending, &m_setCallback); }

CMainSystemCore::~CMainSystemCore() {
  if (m_supplier) m_supplier->Release();
  m_supplier = nullptr;
  m_debugPlugin.ReleaseAll();
  m_vm.Release();
  m_componentManager.DestroyAll();
}

void* CMainSystemCore::GetInterface(const GUID& guid) {
  CMainWindowProxy* proxy = &m_mainWindow.Proxy();
  if (guid == kGuidMainWindow3) return static_cast<IMainWindow3*>(proxy);
  if (guid == kGuidMainWindow2) return static_cast<IMainWindow2*>(proxy);
  if (guid == kGuidMainWindow) return static_cast<IMainWindow*>(proxy);
  if (guid == kGuidWindow) return static_cast<IWindow*>(proxy);
  if (guid == kGuidWinMsg) return static_cast<IWinMsg*>(&m_mainWindow.WinMsg());
  if (guid == kGuidInputDevice) return static_cast<IInputDevice*>(&m_mainWindow.InputDevice());
  if (guid == kGuidMouseWheel) return nullptr;  // the input engine's wheel object comes later
  if (guid == kGuidTimer) return static_cast<ITimer*>(&m_timer);
  if (guid == kGuidHalm0Ini2) return static_cast<IHalm0Ini2*>(&m_ini);
  if (guid == kGuidHalm0Ini) return static_cast<IHalm0Ini*>(&m_ini);
  if (guid == kGuidSetCallback) return static_cast<ISetCallback*>(&m_setCallback);
  if (guid == kGuidVolumeValancer) return nullptr;  // no sound engine yet
  if (guid == kGuidGameVersion) return static_cast<IGameVersion*>(&m_gameVersion);
  if (guid == kGuidShutdown) return static_cast<IShutdown*>(&m_mainWindow);
  if (guid == kGuidReset) return static_cast<IReset*>(&m_mainWindow.Reset());
  if (guid == kGuidReset2) return static_cast<IReset2*>(&m_mainWindow.Reset());
  if (guid == kGuidOpenWeb) return static_cast<IOpenWeb*>(&m_openWeb);
  if (guid == kGuidHalmxPath) return static_cast<IHalmxPath*>(&m_path);
  if (guid == kGuidVM) return m_vm.Get();
  if (guid == kGuidIDEWnd) return static_cast<IIDEWnd*>(&m_ideWnd);
  if (guid == kGuidFullScreen) return nullptr;  // full screen comes later
  if (guid == kGuidDXOption) return static_cast<IDXOption*>(&m_mainWindow.DXOption());
  if (guid == kGuidDebugMode) return static_cast<IDebugMode*>(&m_debugFile);
  if (guid == kGuidJoystick) return nullptr;        // no joystick object yet
  if (guid == kGuidMouseCursorPos) return nullptr;  // the cursor objects come with
  if (guid == kGuidWindowSetting)                   // the input engine
    return static_cast<IWindowSetting*>(&m_mainWindow.SettingProxy());
  if (guid == kGuidMouseCursorConfig) return nullptr;
  if (guid == kGuidHideMouseCursorByGame)
    return static_cast<IHideMouseCursorByGame*>(&m_mainWindow.HideCursor());
  if (guid == kGuidDisableScreensaver)
    return static_cast<IDisableScreensaver*>(&m_mainWindow.Screensaver());
  if (guid == kGuidInputString) return nullptr;  // the text-input object comes later
  if (guid == mainex::kGuidMainEXFile) {
    mainex::CMainEXFile* mainEx = mainex::GetMainEXFile();
    if (!mainEx) return nullptr;
    mainEx->AddRef();
    return static_cast<IEXReader*>(mainEx);
  }
  if (guid == kGuidWindowActiveState)
    return static_cast<IWindowActiveState*>(&m_mainWindow.ActiveState());
  if (guid == kGuidGraphEngine) return nullptr;  // no graph engine yet
  if (guid == kGuidDebugFile) return static_cast<IDebugFile*>(&m_debugFile);
  return nullptr;
}

bool CMainSystemCore::CreateComponents() {
  DestroyComponents();
  m_supplier = new CComponentSupplier;
  if (!m_componentManager.CreateAll(m_instance, this, m_supplier)) return false;
  return LoadPlugins(m_supplier);
}

void CMainSystemCore::DestroyComponents() {
  FreePlugins();
  if (m_supplier) m_supplier->Release();
  m_supplier = nullptr;
  m_componentManager.DestroyAll();
}

bool CMainSystemCore::LoadPlugins(IComponentSupplier*) { return true; }

void CMainSystemCore::FreePlugins() {}

void CMainSystemCore::EndRun() {
  m_setCallback.ReleaseAll();
  m_debugPlugin.ReleaseAll();
}

std::string MakeMsgSkipPath(std::string_view saveFolder, std::string_view saveFolderName,
                            std::string_view prefix) {
  std::string path(saveFolder);
  if (!path.empty() && path.back() != '\\') path += '\\';
  path += saveFolderName;
  if (!path.empty() && path.back() != '\\') path += '\\';
  path += prefix;
  path += "MsgSkip.msk";
  return path;
}

bool CMainSystemCore::InitEngines() {
  mainex::MainEXFileSettings settings;
  settings.debugMode = IsDebugMode();
  settings.baseFolder = filesystem::GetProcessBaseFolder();
  settings.codeName = m_ini.GetCodeName();
  if (!mainex::LoadMainEXFile(settings)) {
    return ErrorBox("%s", platform::Sys("外部定義ファイルの解析に失敗しました。\n詳細はIDEに出力"
                                        "します。\nIDEから起動してください。"));
  }
  if (!InitNembSoundEngine())
    return ErrorBox("%s", platform::Sys("サウンドエンジンの初期化に失敗しました。"));
  if (!InitCGManager())
    return ErrorBox("%s", platform::Sys("ＣＧマネージャの初期化に失敗しました。"));
  if (!InitTeskEngine())
    return ErrorBox("%s", platform::Sys("スプライトエンジンの初期化に失敗しました。"));

  IVM* vm = m_vm.Get();
  auto* gameMsg = vm ? static_cast<IVMGameMsg*>(vm->GetInterface(kGuidVMGameMsg)) : nullptr;
  if (!gameMsg) return false;
  std::string prefix = GetMainEXString(platform::Sys("Ｅ＿セーブファイル名＿接頭語"), "");
  std::string path = MakeMsgSkipPath(m_path.GetSaveFolder(), m_ini.GetSaveFolder(), prefix);
  if (!SetMsgSkipFile(gameMsg->GetNumofMsg(), path))
    return ErrorBox("%s", platform::Sys("已读跳过の初期化に失敗しました。"));

  math::ReseedRandFromClock();
  math::ReseedMTRandFromClock();
  if (!InitPartsEngine())
    return ErrorBox("%s", platform::Sys("PartsEngineの初期化に失敗しました。"));
  return true;
}

}  // namespace halm0
