// The process-wide GUID registry.
#include "app/component_registry.h"

#include <cstring>
#include <new>

namespace mainsystem {

namespace {
// Keeps one map from GUID to untyped pointer for the whole process, which GetMainSystem searches
// for the main system; until CreateGUIDRegistry has made the map, GetMainSystem answers null.
CApp* g_registry = nullptr;
}

bool CApp::Less::operator()(const GUID& a, const GUID& b) const {
  if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
  if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
  if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
  // Equal GUIDs compare as not less in both directions, the strict ordering std::map needs to
  // treat them as one key.
  return std::memcmp(a.Data4, b.Data4, sizeof(a.Data4)) < 0;
}

// Registering a GUID again replaces its pointer.
void CApp::RegisterInterface(const GUID& guid, void* pointer) { m_entries[guid] = pointer; }

void* CApp::QueryInterface(const GUID& guid) const {
  auto it = m_entries.find(guid);
  return it == m_entries.end() ? nullptr : it->second;
}

CApp* GetGUIDRegistry() { return g_registry; }

void DestroyGUIDRegistry() {
  delete g_registry;
  g_registry = nullptr;
}

}  // namespace mainsystem

bool CreateGUIDRegistry() {
  mainsystem::DestroyGUIDRegistry();
  // Without memory the registry stays absent; the component manager checks for that.
  mainsystem::g_registry = new (std::nothrow) mainsystem::CApp;
  return true;
}

IMainSystem* GetMainSystem() {
  mainsystem::CApp* registry = mainsystem::GetGUIDRegistry();
  if (!registry) return nullptr;
  // The map drops the type, so the entry must have been stored from an IMainSystem pointer.
  return static_cast<IMainSystem*>(registry->QueryInterface(kGuidMainSystem));
}
