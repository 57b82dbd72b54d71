// The process-wide GUID registry that names the main system while the components of a run
// exist.
#pragma once

#include <map>

#include "iface/main_system.h"
#include "platform/interface.h"

namespace mainsystem {

// A map from GUID to interface pointer; it holds no references.
class CApp {
 public:
  void RegisterInterface(const GUID& guid, void* pointer);
  // Null for a GUID without an entry.
  void* QueryInterface(const GUID& guid) const;

 private:
  struct Less {
    bool operator()(const GUID& a, const GUID& b) const;
  };
  std::map<GUID, void*, Less> m_entries;
};

// The registry, null between runs.
CApp* GetGUIDRegistry();
// Deletes the registry (after every component is gone).
void DestroyGUIDRegistry();

}  // namespace mainsystem

// Deletes an existing registry and makes a new, empty one; always true.
bool CreateGUIDRegistry();
// The main system while a registry names it; null before the components exist and after they
// are destroyed. No reference is added.
IMainSystem* GetMainSystem();
