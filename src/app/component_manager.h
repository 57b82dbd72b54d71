// The component manager: owns the run's component supplier, creates every component of a run in
// its fixed order, starts the engines in their start order, answers the components' lookup rows
// and libraries, and tears the run down in two phases.
#pragma once

#include <span>
#include <string_view>

#include "iface/component.h"
#include "iface/main_system.h"

namespace halm0 {

class CComponentSupplier;

class CComponentManager {
 public:
  // The standard list; tests may hand in their own.
  CComponentManager();
  explicit CComponentManager(std::span<const ComponentDescriptor> components);
  virtual ~CComponentManager() { DestroyAll(); }
  CComponentManager(const CComponentManager&) = delete;
  CComponentManager& operator=(const CComponentManager&) = delete;

  // Tears down what exists, makes the run's supplier and the GUID registry naming the main
  // system, then creates the components in order; the first failure ends it with false (what
  // exists stays for DestroyAll). False without memory for the supplier or the registry; a step
  // that runs out of memory fails with a box naming its component.
  bool CreateAll(void* instance, IMainSystem* mainSystem);

  /* The teardown, once per CreateAll (later calls do nothing):
   *   1. every component's let-go step, in reverse order, while every component, the supplier
   *      and the registry exist: each gives back what it holds of the others;
   *   2. every destroy step, in reverse order;
   *   3. the supplier closes (it answers nothing from then on) and drops the manager's
   *      reference; then the registry goes, so GetMainSystem answers null.
   * A destroy step therefore never finds a peer's object gone that it still held, and a holder
   * of the supplier that outlives the run gets no answer rather than a dead table. */
  void DestroyAll();
  // The run's supplier, no reference added; null outside a run.
  IComponentSupplier* GetSupplier() const;
  // The start steps by their start order (list order among equals); the first failure ends
  // it with false, a step out of memory with a box naming its component.
  bool StartAll(IMainSystem* mainSystem) const;

  // The components' rows of the main system's lookup and of the supplier's; null when no
  // component answers the GUID (or its object does not exist).
  void* AnswerMainSystemRow(const GUID& guid) const;
  void* AnswerSupplierRow(const GUID& guid) const;

  std::span<const ComponentDescriptor> Components() const { return m_components; }

 private:
  std::span<const ComponentDescriptor> m_components;
  CComponentSupplier* m_supplier = nullptr;  // one reference, from CreateAll to the teardown
  bool m_live = false;                       // CreateAll ran and no teardown since
};

// The first row of the components answering the GUID, in list order.
void* AnswerRow(std::span<const ComponentDescriptor> components, const GUID& guid,
                std::span<const GuidRow> ComponentDescriptor::*rows);
// The table of a library some component serves; null when none does.
const hll::LibraryTable* FindLibrary(std::span<const ComponentDescriptor> components,
                                     std::string_view name);

}  // namespace halm0
