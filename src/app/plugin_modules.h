// The run's loaded plug-in modules behind the lookup interface components use.
#pragma once

#include "app/load_dll.h"
#include "iface/plugin_modules.h"

namespace halm0 {

class CPluginModules : public IPluginModules {
 public:
  explicit CPluginModules(CLoadDLL& modules) : m_modules(modules) {}
  void* FindModule(const char* name) override { return m_modules.FindModule(name ? name : ""); }
  void* FindProcedure(void* module, const char* name) override {
    return m_modules.FindProcedure(module, name ? name : "");
  }

 private:
  CLoadDLL& m_modules;
};

}  // namespace halm0
