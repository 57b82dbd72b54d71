// The 3-D library's component descriptor and its answer to the 3-D layer contract.
#include "engine3d/core/murl_components.h"

#include "engine3d/core/murl_app.h"
#include "engine3d/library/murl_table.h"
#include "iface/layer_plugins.h"

namespace murlengine {

namespace {

bool CreateStep(const ComponentContext& context) { return InitLibrary(context.supplier); }

// The contract over the library's entry points; it outlives any one library object.
class CLayerPlugins : public ILayerPlugins {
 public:
  int32_t CreatePlugin() override { return murlengine::CreatePlugin(); }
  bool AttachPluginToSprite(int32_t plugin, int32_t sprite) override {
    return murlengine::AttachPluginToSprite(plugin, sprite);
  }
  bool GetPluginSprite(int32_t plugin, int32_t& sprite) override {
    CApp* app = GetApp();
    CPlugin* entry = app ? app->GetPlugin(plugin) : nullptr;
    if (!entry) return false;
    sprite = entry->m_sprite;
    return true;
  }
  bool ReleasePlugin(int32_t plugin) override { return murlengine::ReleasePlugin(plugin); }
  bool SavePluginState(int32_t plugin, fileimage::CFileImageMaker& out) override {
    return murlengine::SavePluginState(plugin, out);
  }
  bool LoadPluginState(int32_t plugin, fileimage::CFileImageAnalyser& in) override {
    return murlengine::LoadPluginState(plugin, in);
  }
};

void* AnswerLayerPlugins() {
  static CLayerPlugins s_plugins;
  return GetApp() ? static_cast<ILayerPlugins*>(&s_plugins) : nullptr;
}

const GuidRow kSupplierRows[] = {{kGuidLayerPlugins, AnswerLayerPlugins}};

}  // namespace

const ComponentDescriptor& MurlLibraryComponent() {
  static const hll::LibraryTable* const s_libraries[] = {&MurlEngineLibrary()};
  // Its let-go step gives the plug-ins, the sprite engine's plug-in manager and the model
  // engine's registration back.
  static const ComponentDescriptor s_descriptor{"MurlLibrary", CreateStep,  DeleteLibrary, {}, {},
                                                kSupplierRows, s_libraries, LetGoLibrary};
  return s_descriptor;
}

}  // namespace murlengine
