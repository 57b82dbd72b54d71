// The start-up view size for the projection of every parts model.
#include "parts/core/projection.h"

#include "iface/component_registry.h"
#include "iface/main_window.h"

namespace partsengine {

CProjection MakeStartupProjection() {
  IMainSystem* mainSystem = GetMainSystem();
  auto* window =
      mainSystem ? static_cast<IMainWindow2*>(mainSystem->GetInterface(kGuidMainWindow2)) : nullptr;
  if (!window) return CProjection(0, 0);
  return CProjection(window->GetInitialViewWidth(), window->GetInitialViewHeight());
}

}  // namespace partsengine
