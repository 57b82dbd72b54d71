// A development-tool plug-in that binds to nothing: it fills a tool's slot where a test needs
// registered tools without a VM to bind them to.
#pragma once

#include "iface/debug.h"

namespace omrtest {

class StandInTool : public IDorvyDebugPlugin {
 public:
  explicit StandInTool(const char* menuName = "StandIn") : m_menuName(menuName) {}
  int AddRef() override { return ++m_count; }
  int Release() override {
    const int n = --m_count;
    if (n <= 0) delete this;
    return n;
  }
  bool Init() override { return true; }
  bool Open() override { return true; }
  bool Close() override { return true; }
  const char* MenuName() override { return m_menuName; }

 private:
  int m_count = 1;
  const char* m_menuName;
};

}  // namespace omrtest
