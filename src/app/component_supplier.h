// The component supplier handed to plug-in modules and to the 3-D library.
#pragma once

#include "iface/main_system.h"

namespace halm0 {

// One per run, made by the main system with one reference. The count is a plain integer: main
// thread only.
class CComponentSupplier : public IComponentSupplier {
 public:
  int AddRef() override { return ++m_count; }
  // Deletes the object at zero or below.
  int Release() override;
  IMainSystem* GetMainSystem() override;
  void* GetInterface(const GUID& guid) override;

 protected:
  ~CComponentSupplier() override = default;

 private:
  int m_count = 1;
};

}  // namespace halm0
