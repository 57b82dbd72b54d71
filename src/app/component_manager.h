// The component manager: creates every component of a run in its fixed order and destroys them
// in the reverse order.
#pragma once

#include <span>

#include "iface/main_system.h"

namespace halm0 {

// What the creation steps receive.
struct ComponentContext {
  void* instance = nullptr;
  IMainSystem* mainSystem = nullptr;
  IComponentSupplier* supplier = nullptr;
};

// One component: its creation step (false ends the creation) and its teardown (releases or
// deletes the component's global when it exists). Either may be null: nothing to do.
struct ComponentStep {
  const char* name;
  bool (*create)(const ComponentContext& context);
  void (*destroy)();
};

// The 31 steps of a run, in creation order.
std::span<const ComponentStep> StandardComponentSteps();

class CComponentManager {
 public:
  // The standard steps; tests may hand in their own list.
  CComponentManager();
  explicit CComponentManager(std::span<const ComponentStep> steps) : m_steps(steps) {}
  virtual ~CComponentManager() { DestroyAll(); }
  CComponentManager(const CComponentManager&) = delete;
  CComponentManager& operator=(const CComponentManager&) = delete;

  // Destroys what exists, makes the GUID registry naming the main system, then runs the steps
  // in order; the first failing step ends it with false (what exists stays for DestroyAll).
  bool CreateAll(void* instance, IMainSystem* mainSystem, IComponentSupplier* supplier);
  // Every step's teardown in reverse order, then the registry.
  void DestroyAll();

 private:
  std::span<const ComponentStep> m_steps;
};

}  // namespace halm0
