// The descriptors of the define-data and store components.
#include "app/data_components.h"

#include "app/small_services.h"
#include "data/common_system_data.h"
#include "data/libraries.h"
#include "data/main_ex_file.h"
#include "data/msg_skip.h"
#include "data/pass_register.h"
#include "data/vs_file.h"
#include "data/zpk_factory.h"
#include "iface/debug.h"
#include "iface/halm0_ini.h"
#include "iface/halmx_path.h"
#include "platform/codepage.h"
#include "platform/file_path.h"
#include "platform/message_box.h"
#include "vm/vm_interface.h"

namespace halm0 {

namespace {

/* ===== the main EX file ===== */

bool StartMainEXFile(IMainSystem* mainSystem) {
  mainex::MainEXFileSettings settings;
  auto* debugMode = Lookup<IDebugMode>(mainSystem);
  auto* ini = Lookup<IHalm0Ini>(mainSystem);
  // Without the debug service the file is loaded as in a normal run.
  settings.debugMode = debugMode && debugMode->IsDebugMode();
  settings.baseFolder = filesystem::GetProcessBaseFolder();
  const char* codeName = ini ? ini->GetCodeName() : nullptr;
  // A std::string must not be built from a null pointer, so a missing ini or code name becomes an
  // empty name.
  settings.codeName = codeName ? codeName : "";
  if (!mainex::LoadMainEXFile(settings)) {
    return ErrorBox("%s", platform::Sys("外部定義ファイルの解析に失敗しました。\n詳細はIDEに出力"
                                        "します。\nIDEから起動してください。"));
  }
  return true;
}

// Adds a reference for the caller, who has to release it. The ZPK factory's row hands out its
// pointer without one, so the two answers must not be treated alike.
void* AnswerMainEXFile() {
  mainex::CMainEXFile* mainEx = mainex::GetMainEXFile();
  if (!mainEx) return nullptr;
  mainEx->AddRef();
  // The cast picks the IEXReader base before the type is lost in void*; whoever asks for this GUID
  // has to cast back to exactly that interface.
  return static_cast<IEXReader*>(mainEx);
}

const GuidRow kMainEXFileRows[] = {{mainex::kGuidMainEXFile, AnswerMainEXFile}};

/* ===== the read-message flags ===== */

// Needs the VM's message count: without a VM the start fails quietly.
bool StartMsgSkip(IMainSystem* mainSystem) {
  // The VM stays held in this local until the function ends, because gameMsg is obtained from it
  // and is still used in the last step.
  auto vm = Lookup<IVM>(mainSystem);
  auto gameMsg = Lookup<IVMGameMsg>(vm.get());
  auto* path = Lookup<IHalmxPath>(mainSystem);
  auto* ini = Lookup<IHalm0Ini>(mainSystem);
  // A missing path or ini service ends the start just as quietly as a missing VM; only a failure
  // of SetMsgSkipFile shows a box.
  if (!gameMsg || !path || !ini) return false;
  // The prefix is read from the main EX file, so StartMainEXFile has to have run before this step.
  std::string prefix = GetMainEXString(platform::Sys("Ｅ＿セーブファイル名＿接頭語"), "");
  const char* saveFolderName = ini->GetSaveFolder();
  std::string file =
      MakeMsgSkipPath(path->GetSaveFolder(), saveFolderName ? saveFolderName : "", prefix);
  if (!SetMsgSkipFile(gameMsg->GetNumofMsg(), file))
    return ErrorBox("%s", platform::Sys("已读跳过の初期化に失敗しました。"));
  return true;
}

/* ===== the pass registers ===== */

// The registers keep their files in the settings folder, known from the main system.
bool CreatePassRegisterStep(const ComponentContext& context) {
  // The folder stays empty when either service is missing, and the registers are created all the
  // same; unlike StartMsgSkip, this step does not fail for a missing service.
  std::string folder;
  auto* path = Lookup<IHalmxPath>(context.mainSystem);
  auto* ini = Lookup<IHalm0Ini>(context.mainSystem);
  if (path && ini)
    folder = passregister::MakeRegisterFolder(path->GetSaveFolder(), ini->GetSaveFolder());
  return CreatePassRegister(folder);
}

}  // namespace

// The initialiser is positional: name, create, destroy, start step, the rows the main system
// answers, a second row list left empty here, and libraries. A field inserted into
// ComponentDescriptor shifts the ones after it in each descriptor below.
const ComponentDescriptor& MainEXFileComponent() {
  static const hll::LibraryTable* const s_libraries[] = {&mainex::MainEXFileLibrary()};
  static const ComponentDescriptor s_descriptor{
      "MainEXFile",
      [](const ComponentContext&) { return mainex::CreateMainEXFile(); },
      mainex::ReleaseMainEXFile,
      {StartOrder::kMainEXFile, StartMainEXFile},
      kMainEXFileRows,
      {},
      s_libraries};
  return s_descriptor;
}

// The row's lambda calls GetZPKFactory at each lookup instead of keeping a pointer, so the answer
// follows the factory as it is created and destroyed. The inner cast selects IZPKFactory before
// the type is lost in void*.
const ComponentDescriptor& ZPKFactoryComponent() {
  static const hll::LibraryTable* const s_libraries[] = {&zpkfactory::ZPKFactoryLibrary()};
  // The main system answers the archive factory without adding a reference.
  static const GuidRow s_rows[] = {
      {kGuidZPKFactory,
       [] { return static_cast<void*>(static_cast<IZPKFactory*>(zpkfactory::GetZPKFactory())); }}};
  static const ComponentDescriptor s_descriptor{
      "ZPKFactory",
      [](const ComponentContext&) { return CreateZPKFactory(); },
      zpkfactory::DestroyZPKFactory,
      {},
      s_rows,
      {},
      s_libraries};
  return s_descriptor;
}

// Creation and start are separate steps: the object is made without a file, and StartMsgSkip later
// supplies the message count and path, which need the VM and the main EX data.
const ComponentDescriptor& MsgSkipComponent() {
  static const hll::LibraryTable* const s_libraries[] = {&msgskip::MsgSkipLibrary()};
  static const ComponentDescriptor s_descriptor{
      "MsgSkip",
      [](const ComponentContext&) { return CreateMsgSkip(); },
      msgskip::DestroyMsgSkip,
      {StartOrder::kReadMessageFlags, StartMsgSkip},
      {},
      {},
      s_libraries};
  return s_descriptor;
}

// There is no start step, because the folder is already worked out during creation from the main
// system in the context.
const ComponentDescriptor& PassRegisterComponent() {
  static const hll::LibraryTable* const s_libraries[] = {&passregister::PassRegisterLibrary()};
  static const ComponentDescriptor s_descriptor{
      "PassRegister", CreatePassRegisterStep, passregister::DestroyPassRegister, {}, {}, {},
      s_libraries};
  return s_descriptor;
}

const ComponentDescriptor& VSFileComponent() {
  static const hll::LibraryTable* const s_libraries[] = {&vsfile::VSFileLibrary()};
  static const ComponentDescriptor s_descriptor{
      "VSFile",
      [](const ComponentContext&) { return CreateVSFile(); },
      vsfile::DestroyVSFile,
      {},
      {},
      {},
      s_libraries};
  return s_descriptor;
}

const ComponentDescriptor& CommonSystemDataComponent() {
  static const hll::LibraryTable* const s_libraries[] = {
      &commonsystemdata::CommonSystemDataLibrary()};
  static const ComponentDescriptor s_descriptor{
      "CommonSystemData",
      [](const ComponentContext&) { return CreateCommonSystemData(); },
      commonsystemdata::DestroyCommonSystemData,
      {},
      {},
      {},
      s_libraries};
  return s_descriptor;
}

// Forwards to the msgskip function of the same name, so that StartMsgSkip and users of this header
// build the path by one rule.
std::string MakeMsgSkipPath(std::string_view saveFolder, std::string_view saveFolderName,
                            std::string_view prefix) {
  return msgskip::MakeMsgSkipPath(saveFolder, saveFolderName, prefix);
}

}  // namespace halm0
