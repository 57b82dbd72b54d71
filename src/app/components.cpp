// The component list. An engine joins the runtime as its own folder plus one line here: its
// descriptor brings its creation, start, lookup rows and libraries.
#include "app/components.h"

#include <vector>

#include "adv/adv_components.h"
#include "app/data_components.h"
#include "app/development_tools.h"
#include "app/libraries/libraries.h"
#include "app/libraries/system_components.h"
#include "app/parts_sprite_adapter.h"
#include "app/tool_slots.h"
#include "engine3d/core/murl_components.h"
#include "graphics/cg_manager.h"
#include "graphics/graphics_components.h"
#include "input/tuvo_input_engine.h"
#include "platform/win32only/clipboard.h"
#include "services/math/math_library.h"
#include "services/model_update/quinth_model_engine.h"
#include "services/text_file/text_file.h"
#include "sound/sound_components.h"
#include "sprite/tesk_engine.h"
#include "tools/debugger/dpanalysis_app.h"
#include "tools/logviewer/lornevat_library.h"
#include "tools/logviewer/output_log.h"
#include "tools/partsviewer/dpparts_plugin.h"
#include "tools/soundviewer/dpsound_plugin.h"
#include "tools/variables/dpvariable_app.h"
#include "vm/halm3vm_library.h"

namespace halm0 {

namespace {

// The process-wide clipboard wrapper.
ComponentDescriptor ClipboardComponent() {
  ComponentDescriptor descriptor;
  descriptor.name = "Clipboard";
  descriptor.create = [](const ComponentContext&) { return win32only::CreateClipboard(); };
  descriptor.destroy = win32only::DestroyClipboard;
  static const hll::LibraryTable* const s_libraries[] = {&clipboard::ClipboardLibrary()};
  descriptor.libraries = s_libraries;
  return descriptor;
}

// The variable viewer opened on the page and cell; false when it is missing or cannot open.
bool ShowVariable(int32_t page, int32_t cell) {
  auto* viewer = dynamic_cast<dpvariable::CApp*>(toolslots::GetTool(DebugTool::kVariable));
  if (!viewer || !viewer->Open()) return false;
  viewer->ShowVariable(page, cell);
  return true;
}

template <DebugTool T>
bool CreateTool(const ComponentContext& context) {
  if constexpr (T == DebugTool::kAnalysis) {
    // The old object goes first; the slot stays empty without memory and the step succeeds.
    toolslots::DestroyTool(T);
    IDorvyDebugPlugin* plugin = dpanalysis::CreatePlugin(context.instance);
    // A variable picked in the source view goes to whichever variable viewer holds the slot then.
    if (plugin)
      static_cast<dpanalysis::CApp*>(plugin)->Window().m_source.m_showVariable = ShowVariable;
    toolslots::ReplaceTool(T, plugin);
    return true;
  } else if constexpr (T == DebugTool::kVariable) {
    toolslots::DestroyTool(T);
    toolslots::ReplaceTool(T, dpvariable::CreatePlugin(context.instance));
    return true;
  } else if constexpr (T == DebugTool::kLogViewer) {
    // In every mode: the debug output and the OutputLog library write into its tabs.
    toolslots::DestroyTool(T);
    toolslots::ReplaceTool(T, dplogviewer::CreatePlugin(context.instance));
    return true;
  } else if constexpr (T == DebugTool::kParts) {
    toolslots::DestroyTool(T);
    toolslots::ReplaceTool(T, dpparts::CreatePlugin(context.instance));
    return true;
  } else {
    static_assert(T == DebugTool::kSound);
    toolslots::DestroyTool(T);
    toolslots::ReplaceTool(T, dpsound::CreatePlugin(context.instance));
    return true;
  }
}
template <DebugTool T>
void DestroyTool() {
  toolslots::DestroyTool(T);
}
template <DebugTool T>
ComponentDescriptor Tool() {
  ComponentDescriptor descriptor;
  descriptor.name = DevelopmentTools()[size_t(T)].name;
  descriptor.create = CreateTool<T>;
  descriptor.destroy = DestroyTool<T>;
  return descriptor;
}

std::vector<ComponentDescriptor> MakeList() {
  // OutputLog writes into the log viewer's tabs; it answers "no viewer" while there is none.
  static const hll::LibraryTable* const s_logLibraries[] = {&outputlog::OutputLogLibrary(),
                                                            &lornevat::LornevatLogViewerLibrary()};
  ComponentDescriptor logViewer = lornevat::LornevatLogViewerComponent();
  logViewer.libraries = s_logLibraries;
  // The text writer left open by a run is deleted whenever the components are made or go.
  static const hll::LibraryTable* const s_fileLibraries[] = {&filedialog::FileDialogLibrary(),
                                                             &fileoperation::FileOperationLibrary(),
                                                             &textfile::TextFileLibrary()};
  ComponentDescriptor textFileWriter;
  textFileWriter.name = "TextFileWriter";
  textFileWriter.create = [](const ComponentContext&) {
    textfile::DeleteWriter();
    return true;
  };
  textFileWriter.destroy = textfile::DeleteWriter;
  textFileWriter.libraries = s_fileLibraries;
  // The VM's own library; the VM itself is made by the main system, not as a component.
  static const hll::LibraryTable* const s_vmLibraries[] = {&halm3vm::Halm3VMLibrary()};
  ComponentDescriptor vmLibrary;
  vmLibrary.name = "Halm3VM";
  vmLibrary.libraries = s_vmLibraries;
  return {
      MainEXFileComponent(),
      graphics::SurfaceFactoryComponent(),
      graphics::GraphComponent(),
      ZPKFactoryComponent(),
      graphics::DecodeCGComponent(),
      math::MathComponent(),
      systemservice::SystemServiceComponent(),
      MsgSkipComponent(),
      quinth::QuinthModelEngineComponent(),
      drawpluginmanager::DrawPluginManagerComponent(),
      inputstring::InputStringComponent(),
      PassRegisterComponent(),
      VSFileComponent(),
      tuvo::TuvoInputEngineComponent(),
      cgmanager::CGManagerComponent(),
      tarvolin::TeskEngineComponent(),
      nemb::NembSoundEngineComponent(),
      murlengine::MurlLibraryComponent(),
      partsengine::PartsEngineWithSpritesComponent(),
      vartisel::VartiselADVEngineComponent(),
      CommonSystemDataComponent(),
      logViewer,
      httpdownloader::HTTPDownloaderComponent(),
      ClipboardComponent(),
      textFileWriter,
      advengine::ADVEngineComponent(),
      Tool<DebugTool::kAnalysis>(),
      Tool<DebugTool::kVariable>(),
      Tool<DebugTool::kLogViewer>(),
      Tool<DebugTool::kParts>(),
      Tool<DebugTool::kSound>(),
      vmLibrary,
  };
}

}  // namespace

std::span<const ComponentDescriptor> StandardComponents() {
  static const std::vector<ComponentDescriptor> s_list = MakeList();
  return s_list;
}

}  // namespace halm0
