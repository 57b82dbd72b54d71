// The component manager: creates every component of a run in its fixed order, starts the
// engines in their start order, answers the components' lookup rows and libraries, and destroys
// the components in the reverse order.
#pragma once

#include <span>
#include <string_view>

#include "iface/component.h"
#include "iface/main_system.h"

namespace halm0 {

class CComponentManager {
 public:
  // The standard list; tests may hand in their own.
  CComponentManager();
  explicit CComponentManager(std::span<const ComponentDescriptor> components)
      : m_components(components) {}
  virtual ~CComponentManager() { DestroyAll(); }
  CComponentManager(const CComponentManager&) = delete;
  CComponentManager& operator=(const CComponentManager&) = delete;

  // Destroys what exists, makes the GUID registry naming the main system, then creates the
  // components in order; the first failure ends it with false (what exists stays for
  // DestroyAll).
  bool CreateAll(void* instance, IMainSystem* mainSystem, IComponentSupplier* supplier);
  // Every component's teardown in reverse order, then the registry.
  void DestroyAll();
  // The start steps by their start order (list order among equals); the first failure ends
  // it with false.
  bool StartAll(IMainSystem* mainSystem) const;

  // The components' rows of the main system's lookup and of the supplier's; null when no
  // component answers the GUID (or its object does not exist).
  void* AnswerMainSystemRow(const GUID& guid) const;
  void* AnswerSupplierRow(const GUID& guid) const;

  std::span<const ComponentDescriptor> Components() const { return m_components; }

 private:
  std::span<const ComponentDescriptor> m_components;
};

// The first row of the components answering the GUID, in list order.
void* AnswerRow(std::span<const ComponentDescriptor> components, const GUID& guid,
                std::span<const GuidRow> ComponentDescriptor::*rows);
// The table of a library some component serves; null when none does.
const hll::LibraryTable* FindLibrary(std::span<const ComponentDescriptor> components,
                                     std::string_view name);

}  // namespace halm0
