// The component supplier handed to plug-in modules and to the 3-D library.
#pragma once

#include <span>

#include "iface/component.h"
#include "iface/main_system.h"

namespace halm0 {

// One per run, made by the component manager with one reference; a component that keeps it
// holds a reference of its own. Once the run's components are gone the manager closes it: from
// then on it answers nothing, however long a holder keeps it. The count is a plain integer: main
// thread only.
class CComponentSupplier : public IComponentSupplier {
 public:
  // The components whose supplier rows it answers; the list outlives the supplier.
  explicit CComponentSupplier(std::span<const ComponentDescriptor> components = {})
      : m_components(components) {}
  int AddRef() override { return ++m_count; }
  // Deletes the object at zero or below.
  int Release() override;
  // Null once closed.
  IMainSystem* GetMainSystem() override;
  void* GetInterface(const GUID& guid) override;

  // Every later lookup answers null.
  void Close() {
    m_components = {};
    m_closed = true;
  }

 protected:
  ~CComponentSupplier() override = default;

 private:
  std::span<const ComponentDescriptor> m_components;
  int m_count = 1;
  bool m_closed = false;
};

}  // namespace halm0
