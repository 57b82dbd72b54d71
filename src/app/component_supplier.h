// The component supplier handed to plug-in modules and to the 3-D library.
#pragma once

#include <span>

#include "iface/component.h"
#include "iface/main_system.h"

namespace halm0 {

// One per run, made by the main system with one reference. The count is a plain integer: main
// thread only.
class CComponentSupplier : public IComponentSupplier {
 public:
  // The components whose supplier rows it answers; the list outlives the supplier.
  explicit CComponentSupplier(std::span<const ComponentDescriptor> components = {})
      : m_components(components) {}
  int AddRef() override { return ++m_count; }
  // Deletes the object at zero or below.
  int Release() override;
  IMainSystem* GetMainSystem() override;
  void* GetInterface(const GUID& guid) override;

 protected:
  ~CComponentSupplier() override = default;

 private:
  std::span<const ComponentDescriptor> m_components;
  int m_count = 1;
};

}  // namespace halm0
