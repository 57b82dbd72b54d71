// The descriptors of the system library components.
#include "app/libraries/system_components.h"

#include "app/libraries/libraries.h"
#include "services/draw_plugins/draw_plugin_manager.h"
#include "services/http/http_downloader.h"
#include "services/system_service/system_service.h"

namespace inputstring {

// Builds the descriptors of four components, each a name, a create step, a destroy step and the
// script libraries that go with it. The create steps are lambdas that capture nothing: what they
// need of the run arrives in the ComponentContext, and only SystemService takes something from it.
// Each library array is a function-local static, filled on the first call, so it outlives the
// descriptor that refers to it. DrawPluginManager alone adds supplier rows, through which its
// object is also answered by GUID.
ComponentDescriptor InputStringComponent() {
  static const hll::LibraryTable* const s_libraries[] = {&InputStringLibrary()};
  ComponentDescriptor descriptor;
  descriptor.name = "InputString";
  descriptor.create = [](const ComponentContext&) { return CreateInputString(); };
  descriptor.destroy = DestroyInputString;
  descriptor.libraries = s_libraries;
  return descriptor;
}

}  // namespace inputstring

namespace httpdownloader {

ComponentDescriptor HTTPDownloaderComponent() {
  static const hll::LibraryTable* const s_libraries[] = {&HTTPDownloaderLibrary()};
  ComponentDescriptor descriptor;
  descriptor.name = "HTTPDownloader";
  descriptor.create = [](const ComponentContext&) { return CreateHTTPDownloader(); };
  descriptor.destroy = DestroyHTTPDownloader;
  descriptor.libraries = s_libraries;
  return descriptor;
}

}  // namespace httpdownloader

namespace drawpluginmanager {

namespace {

// The cast to the interface comes before the loss of type: a void pointer can't be adjusted later,
// so it must already hold the IDrawPluginManager address. The added reference belongs to whoever
// asked.
void* AnswerManager() {
  CApp* app = GetDrawPluginManager();
  if (!app) return nullptr;
  app->AddRef();
  return static_cast<IDrawPluginManager*>(app);
}
// The row holds a function, not the object, so the manager is looked up at each request.
const GuidRow kRows[] = {{kGuidDrawPluginManager, AnswerManager}};

}  // namespace

ComponentDescriptor DrawPluginManagerComponent() {
  static const hll::LibraryTable* const s_libraries[] = {&DrawPluginManagerLibrary()};
  ComponentDescriptor descriptor;
  descriptor.name = "DrawPluginManager";
  descriptor.create = [](const ComponentContext&) { return CreateDrawPluginManager(); };
  descriptor.destroy = DestroyDrawPluginManager;
  descriptor.supplierRows = kRows;
  descriptor.libraries = s_libraries;
  return descriptor;
}

}  // namespace drawpluginmanager

namespace systemservice {

ComponentDescriptor SystemServiceComponent() {
  // Both tables hang on one component, so a single create and destroy step covers the two
  // libraries.
  static const hll::LibraryTable* const s_libraries[] = {&SystemServiceLibrary(),
                                                         &installinfo::InstallInfoLibrary()};
  ComponentDescriptor descriptor;
  descriptor.name = "SystemService";
  descriptor.create = [](const ComponentContext& context) {
    return CreateSystemService(context.supplier);
  };
  descriptor.destroy = DestroySystemService;
  descriptor.libraries = s_libraries;
  return descriptor;
}

}  // namespace systemservice
