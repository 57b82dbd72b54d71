// The scene-state harness: the input is a plug-in's scene state image, loaded into a new plug-in
// of a 3-D library over fakes (all four levels: engine, scene, instance list, instances; a view
// that records instead of drawing). Loaded or not, the plug-in must save, and release cleanly.
#include <cstdio>
#include <cstdlib>

#include "engine3d/core/error_queue.h"
#include "engine3d/core/murl_app.h"
#include "harness/harness.h"
#include "support/engine3d/fake_quarl_view.h"
#include "support/engine3d/plugin_rig.h"
#include "support/message_capture.h"

namespace omrfuzz {

namespace {

[[noreturn]] void Failed(const char* why) {
  std::fprintf(stderr, "scene_state: %s\n", why);
  std::abort();
}

}  // namespace

int RunSceneState(const uint8_t* data, size_t size) {
  omrtest::MessageCapture boxes;
  {
    omrtest::ScopedFakeView view;
    omrtest::PluginRig rig;
    murlengine::InitLibrary(&rig.m_supplier);
    const int32_t plugin = murlengine::CreatePlugin();
    if (plugin < 0) Failed("no plug-in over the fakes");
    fileimage::CFileImageAnalyser in(data, size);
    (void)murlengine::LoadPluginState(plugin, in);
    fileimage::CFileImageMaker out;
    if (!murlengine::SavePluginState(plugin, out)) Failed("a plug-in that exists did not save");
    if (!murlengine::ReleasePlugin(plugin)) Failed("the plug-in did not release");
    murlengine::DeleteLibrary();
    if (view.log.alive != 0) Failed("a view outlived its plug-in");
  }
  // Reports of the worker wait for a flush; nothing is left for the next input.
  murlengine::FlushErrors();
  murlengine::SetErrorMainThread(std::thread::id{});
  return 0;
}

}  // namespace omrfuzz
