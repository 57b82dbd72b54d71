// Stand-ins for the parts core's neighbours.
#include "support/parts/fake_parts.h"

#include "iface/component_registry.h"

namespace omrtest {

using namespace partsengine;

// Implements the test doubles that parts code runs against: a reference-counted control view, a
// main system that hands out services by GUID, a slot table of plug-ins, and a world that ties
// them to a real factory and list. Constructing the host creates the global GUID registry and
// registers the host there as main system; destroying it tears the registry down. The world
// registers makers with its factory, so views and sprites made through it are fakes, which its
// lookups cast back for tests to inspect.
FakeControlView::FakeControlView(int32_t type, CGUIComponent* component) : m_type(type) {
  if (component) AddObserver(component);
}

// The count starts at 1 for the creator. The destructor is private, so a view lives on the heap
// and ends here; the literal 0 is returned because no member may be read after the delete.
int FakeControlView::Release() {
  if (--m_refCount > 0) return m_refCount;
  delete this;
  return 0;
}

bool FakeControlView::WriteBinary(fileimage::CFileImageMaker& out) {
  out.WriteInt(m_state);
  return true;
}

bool FakeControlView::ReadBinary(int32_t, fileimage::CFileImageAnalyser& in, bool) {
  return in.ReadInt(m_state);
}

FakePartsHost::FakePartsHost() {
  CreateGUIDRegistry();
  mainsystem::GetGUIDRegistry()->RegisterInterface(kGuidMainSystem,
                                                   static_cast<IMainSystem*>(this));
}

FakePartsHost::~FakePartsHost() { mainsystem::DestroyGUIDRegistry(); }

// The result is a void pointer, so each answer from this object is first cast to the exact
// interface. The bases sit at different addresses, and a caller casting back from the wrong one
// would call through the wrong table.
void* FakePartsHost::GetInterface(const GUID& guid) {
  if (guid == kGuidMainWindow2) return m_hasWindow ? static_cast<IMainWindow2*>(this) : nullptr;
  if (guid == kGuidVM) return static_cast<IVM*>(this);
  if (guid == kGuidErrorMsgBox) return static_cast<IErrorMsgBox*>(this);
  if (guid == kGuidSoundChannelSets) return m_soundSets;
  if (guid == kGuidZPKFactory) return m_archives;
  if (guid == kGuidHalm0Ini) return m_ini;
  if (guid == kGuidDebugMode) return m_debugMode;
  if (guid == kGuidSurfaceFactory) {  // answered with a reference, as the main system does
    if (m_surfaceFactory) m_surfaceFactory->AddRef();
    return m_surfaceFactory;
  }
  if (guid == kGuidDecodeCG) {  // likewise
    if (m_decoder) m_decoder->AddRef();
    return m_decoder;
  }
  if (guid == kGuidGraph) return m_graph;
  if (guid == kGuidHalmxPath) return m_paths;
  if (guid == kGuidTimer) return m_timer;
  if (guid == kGuidLayerPlugins) return m_layerPlugins;
  return nullptr;
}

/* ===== FakeLayerPlugins ===== */

int32_t FakeLayerPlugins::CreatePlugin() {
  // The lowest free slot is reused: with 0 and 1 taken and 0 released, the next plug-in is 0
  // again, not 2.
  if (!m_createWorks) return -1;
  size_t slot = 0;
  while (slot < m_plugins.size() && m_plugins[slot].used) ++slot;
  if (slot == m_plugins.size()) m_plugins.emplace_back();
  m_plugins[slot] = Plugin{true, -1, 0};
  return int32_t(slot);
}

// The pointer goes into the vector, so it must not be kept across CreatePlugin, which may grow it.
FakeLayerPlugins::Plugin* FakeLayerPlugins::Find(int32_t plugin) {
  if (plugin < 0 || size_t(plugin) >= m_plugins.size() || !m_plugins[size_t(plugin)].used)
    return nullptr;
  return &m_plugins[size_t(plugin)];
}

bool FakeLayerPlugins::AttachPluginToSprite(int32_t plugin, int32_t sprite) {
  Plugin* entry = Find(plugin);
  if (!entry || !m_attachWorks) return false;
  entry->sprite = sprite;
  return true;
}

bool FakeLayerPlugins::GetPluginSprite(int32_t plugin, int32_t& sprite) {
  Plugin* entry = Find(plugin);
  if (!entry) return false;
  sprite = entry->sprite;
  return true;
}

bool FakeLayerPlugins::ReleasePlugin(int32_t plugin) {
  if (plugin < 0 || size_t(plugin) >= m_plugins.size()) return false;
  Plugin& entry = m_plugins[size_t(plugin)];
  // A slot already free still succeeds but is not recorded again, while a number outside the table
  // fails.
  if (!entry.used) return true;
  entry = Plugin{};
  m_released.push_back(plugin);
  return true;
}

bool FakeLayerPlugins::SavePluginState(int32_t plugin, fileimage::CFileImageMaker& out) {
  Plugin* entry = Find(plugin);
  if (!entry) return false;
  out.WriteInt(0);
  out.WriteInt(entry->scene);
  return true;
}

bool FakeLayerPlugins::LoadPluginState(int32_t plugin, fileimage::CFileImageAnalyser& in) {
  Plugin* entry = Find(plugin);
  int32_t tag = 0, scene = 0;
  // Both values are read before the entry is touched, so a failed load leaves the scene as it was.
  if (!entry || !in.ReadInt(tag) || tag != 0 || !in.ReadInt(scene)) return false;
  entry->scene = scene;
  return true;
}

int32_t FakeLayerPlugins::Live() const {
  int32_t live = 0;
  for (const Plugin& entry : m_plugins) live += entry.used ? 1 : 0;
  return live;
}

PartsWorld::PartsWorld() {
  m_factory.RegisterViewMaker(
      [](int32_t type, CLLPartsFactory*, CGUIComponentList*, CGUIComponent* component) {
        return static_cast<CGUIView*>(new FakeControlView(type, component));
      });
  m_factory.RegisterSpriteMaker(
      [](int32_t type, CLLPartsFactory*) { return static_cast<CSprite*>(new FakeSprite(type)); });
  // The name set is consulted at each query, so names added to it later count too.
  m_factory.RegisterCGQuery([this](const std::string& name) { return m_cgs.count(name) != 0; });
  m_list = new CGUIComponentList(nullptr, &m_factory);
}

// The list goes first, while the factory it points to and the host's registry, both members, still
// exist.
PartsWorld::~PartsWorld() { delete m_list; }

bool PartsWorld::Link(int32_t parent, int32_t child) {
  CGUIComponent* p = m_list->Get(parent);
  // The tree decides first; a refused child never reaches the model, so the two stay in step.
  if (!p || !p->GetTreeUnit().AddChild(child)) return false;
  p->GetModel().AppendChild(child);
  return true;
}

FakeControlView* PartsWorld::Control(int32_t number) {
  CGUIComponent* component = m_list->Find(number);
  // Null also when the view is not a fake one.
  return component ? dynamic_cast<FakeControlView*>(component->GetView()) : nullptr;
}

FakeSprite* PartsWorld::Sprite(int32_t number, int32_t state) {
  CGUIComponent* component = m_list->Find(number);
  CLLParts* parts = component ? component->GetLLParts() : nullptr;
  return parts ? dynamic_cast<FakeSprite*>(parts->GetSprite(state)) : nullptr;
}

}  // namespace omrtest
