// The process-wide GUID registry that names the main system while the components of a run
// exist, and GetMainSystem over it. Header-only: every layer may ask for the main system.
#pragma once

#include <cstring>
#include <map>
#include <new>

#include "iface/main_system.h"
#include "platform/interface.h"

namespace mainsystem {

// A map from GUID to interface pointer; it holds no references.
class CApp {
 public:
  void RegisterInterface(const GUID& guid, void* pointer) { m_entries[guid] = pointer; }
  // Null for a GUID without an entry.
  void* QueryInterface(const GUID& guid) const {
    auto it = m_entries.find(guid);
    return it == m_entries.end() ? nullptr : it->second;
  }

 private:
  std::map<GUID, void*, GuidLess> m_entries;
};

// The one registry of the process (one object across every library that includes this).
inline CApp*& RegistrySlot() {
  static CApp* s_registry = nullptr;
  return s_registry;
}

// The registry, null between runs.
inline CApp* GetGUIDRegistry() { return RegistrySlot(); }

// Deletes the registry (after every component is gone).
inline void DestroyGUIDRegistry() {
  delete RegistrySlot();
  RegistrySlot() = nullptr;
}

}  // namespace mainsystem

// Deletes an existing registry and makes a new, empty one; always true. Without memory the
// registry stays absent; the component manager checks for that.
inline bool CreateGUIDRegistry() {
  mainsystem::DestroyGUIDRegistry();
  mainsystem::RegistrySlot() = new (std::nothrow) mainsystem::CApp;
  return true;
}

// The main system while a registry names it; null before the components exist and after they
// are destroyed. No reference is added.
inline IMainSystem* GetMainSystem() {
  mainsystem::CApp* registry = mainsystem::GetGUIDRegistry();
  if (!registry) return nullptr;
  return static_cast<IMainSystem*>(registry->QueryInterface(kGuidMainSystem));
}
