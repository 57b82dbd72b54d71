// The main-system services of the low-level sprites.
#include "parts/sprites/sprite_services.h"

#include "graphics/picture_limits.h"
#include "iface/component_registry.h"
#include "iface/graph.h"
#include "iface/halm0_ini.h"
#include "iface/halmx_path.h"
#include "iface/surface.h"
#include "parts/core/parts_services.h"

namespace partsengine {

namespace {}  // namespace

// The factory and the pixel operations are the component supplier's rows, not the main
// system's.
CSurfaceFactory::CSurfaceFactory() : m_factory(FindSupplied<ISurfaceFactory>().Detach()) {}

CSurfaceFactory::~CSurfaceFactory() {
  if (m_factory) m_factory->Release();
}

ISurface* CSurfaceFactory::CreateLike(ISurface* model, int32_t width, int32_t height) const {
  if (!m_factory || !model || !decodecg::IsPictureSizeAllowed(width, height)) return nullptr;
  if (model->HasPixel() && model->HasAlpha()) return m_factory->CreateSurface(width, height, 32);
  if (model->HasPixel()) return m_factory->CreatePixelSurface(width, height, 32);
  if (model->HasAlpha()) return m_factory->CreateAlphaSurface(width, height);
  return nullptr;
}

// The graph object's component is made before the parts engine and destroyed after it.
CGraph::CGraph() : m_graph(FindSupplied<IGraph>().get()) {}

CGraph::~CGraph() = default;

std::string CHalmxPath::GetSaveFolder() const {
  IHalmxPath* paths = Lookup<IHalmxPath>(GetMainSystem());
  const char* folder = paths ? paths->GetSaveFolder() : nullptr;
  return folder ? folder : "";
}

std::string CHalm0Ini::GetSaveFolderName() const {
  IHalm0Ini* ini = Lookup<IHalm0Ini>(GetMainSystem());
  const char* name = ini ? ini->GetSaveFolder() : nullptr;
  return name ? name : "";
}

}  // namespace partsengine
