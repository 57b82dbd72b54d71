// The component manager and the fixed list of a run's components.
#include "app/component_manager.h"

#include <string>

#include "app/component_registry.h"
#include "app/halmx_path.h"
#include "app/neighbour_components.h"
#include "data/common_system_data.h"
#include "data/main_ex_file.h"
#include "data/msg_skip.h"
#include "data/pass_register.h"
#include "data/vs_file.h"
#include "data/zpk_factory.h"
#include "iface/ini.h"
#include "platform/random.h"

namespace halm0 {

namespace {

using neighbour::Component;
using neighbour::DebugTool;

// The pass registers keep their files in the settings folder, known from the main system.
bool CreatePassRegisterStep(const ComponentContext& context) {
  std::string folder;
  if (context.mainSystem) {
    auto* path = static_cast<IHalmxPath*>(context.mainSystem->GetInterface(kGuidHalmxPath));
    auto* ini = static_cast<IHalm0Ini*>(context.mainSystem->GetInterface(kGuidHalm0Ini));
    if (path && ini)
      folder = passregister::MakeRegisterFolder(path->GetSaveFolder(), ini->GetSaveFolder());
  }
  return CreatePassRegister(folder);
}

template <Component C>
bool CreatePlaceholder(const ComponentContext&) {
  return neighbour::Create(C);
}
template <Component C>
void DestroyPlaceholder() {
  neighbour::Destroy(C);
}
template <DebugTool T>
void DestroyTool() {
  neighbour::DestroyTool(T);
}

const ComponentStep kSteps[] = {
    {"MainEXFile", [](const ComponentContext&) { return mainex::CreateMainEXFile(); },
     mainex::ReleaseMainEXFile},
    {"SurfaceFactory", [](const ComponentContext&) { return CreateSurfaceFactory(); },
     DestroyPlaceholder<Component::kSurfaceFactory>},
    {"Graph", [](const ComponentContext&) { return CreateGraph(); },
     DestroyPlaceholder<Component::kGraph>},
    {"ZPKFactory", [](const ComponentContext&) { return CreateZPKFactory(); },
     zpkfactory::DestroyZPKFactory},
    {"DecodeCG", [](const ComponentContext&) { return CreateDecodeCG(); },
     DestroyPlaceholder<Component::kDecodeCG>},
    {"Math", [](const ComponentContext&) { return math::CreateMathComponent(); },
     math::DestroyMathComponent},
    {"SystemService", CreatePlaceholder<Component::kSystemService>,
     DestroyPlaceholder<Component::kSystemService>},
    {"MsgSkip", [](const ComponentContext&) { return CreateMsgSkip(); }, msgskip::DestroyMsgSkip},
    {"QuinthModelEngine", [](const ComponentContext&) { return CreateQuinthModelEngine(); },
     DestroyPlaceholder<Component::kQuinthModelEngine>},
    {"DrawPluginManager", CreatePlaceholder<Component::kDrawPluginManager>,
     DestroyPlaceholder<Component::kDrawPluginManager>},
    {"InputString", CreatePlaceholder<Component::kInputString>,
     DestroyPlaceholder<Component::kInputString>},
    {"PassRegister", CreatePassRegisterStep, passregister::DestroyPassRegister},
    {"VSFile", [](const ComponentContext&) { return CreateVSFile(); }, vsfile::DestroyVSFile},
    {"TuvoInputEngine", CreatePlaceholder<Component::kTuvoInputEngine>,
     DestroyPlaceholder<Component::kTuvoInputEngine>},
    {"CGManager", [](const ComponentContext&) { return CreateCGManager(); },
     DestroyPlaceholder<Component::kCGManager>},
    {"TeskEngine", [](const ComponentContext&) { return CreateTeskEngine(); },
     DestroyPlaceholder<Component::kTeskEngine>},
    {"NembSoundEngine", [](const ComponentContext&) { return CreateNembSoundEngine(); },
     DestroyPlaceholder<Component::kNembSoundEngine>},
    {"MurlLibrary", [](const ComponentContext& c) { return InitLibrary(c.supplier); },
     DestroyPlaceholder<Component::kMurlLibrary>},
    {"PartsEngine", [](const ComponentContext&) { return CreatePartsEngine(); },
     DestroyPlaceholder<Component::kPartsEngine>},
    {"VartiselADVEngine", [](const ComponentContext&) { return CreateVartiselADVEngine(); },
     DestroyPlaceholder<Component::kVartiselADVEngine>},
    {"CommonSystemData", [](const ComponentContext&) { return CreateCommonSystemData(); },
     commonsystemdata::DestroyCommonSystemData},
    {"LornevatLogViewer",
     [](const ComponentContext& c) { return CreateLornevatLogViewer(c.instance); },
     DestroyPlaceholder<Component::kLornevatLogViewer>},
    {"HTTPDownloader", CreatePlaceholder<Component::kHTTPDownloader>,
     DestroyPlaceholder<Component::kHTTPDownloader>},
    {"Clipboard", CreatePlaceholder<Component::kClipboard>,
     DestroyPlaceholder<Component::kClipboard>},
    // The TextFile library keeps no writer open yet: nothing to delete.
    {"TextFileWriter", nullptr, nullptr},
    {"ADVEngine", [](const ComponentContext&) { return CreateADVEngine(); },
     DestroyPlaceholder<Component::kADVEngine>},
    {"DPAnalysis", [](const ComponentContext& c) { return CreateDPAnalysis(c.instance); },
     DestroyTool<DebugTool::kAnalysis>},
    {"DPVariable", [](const ComponentContext& c) { return CreateDPVariable(c.instance); },
     DestroyTool<DebugTool::kVariable>},
    {"DPLogViewer", [](const ComponentContext& c) { return CreateDPLogViewer(c.instance); },
     DestroyTool<DebugTool::kLogViewer>},
    {"DPParts", [](const ComponentContext& c) { return CreateDPParts(c.instance); },
     DestroyTool<DebugTool::kParts>},
    {"DPSound", [](const ComponentContext& c) { return CreateDPSound(c.instance); },
     DestroyTool<DebugTool::kSound>},
};
static_assert(std::size(kSteps) == 31);

}  // namespace

std::span<const ComponentStep> StandardComponentSteps() { return kSteps; }

CComponentManager::CComponentManager() : m_steps(kSteps) {}

bool CComponentManager::CreateAll(void* instance, IMainSystem* mainSystem,
                                  IComponentSupplier* supplier) {
  DestroyAll();
  if (!CreateGUIDRegistry()) return false;
  mainsystem::CApp* registry = mainsystem::GetGUIDRegistry();
  if (!registry) return false;
  registry->RegisterInterface(kGuidMainSystem, mainSystem);

  ComponentContext context{instance, mainSystem, supplier};
  for (const ComponentStep& step : m_steps) {
    if (step.create && !step.create(context)) return false;
  }
  return true;
}

void CComponentManager::DestroyAll() {
  for (size_t i = m_steps.size(); i-- > 0;) {
    if (m_steps[i].destroy) m_steps[i].destroy();
  }
  mainsystem::DestroyGUIDRegistry();
}

}  // namespace halm0
