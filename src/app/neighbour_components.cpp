// Placeholder components for engines built later, and the development tools' plug-in slots.
#include "app/neighbour_components.h"

#include <new>

namespace neighbour {

namespace {

// Stands for a component object: reference counted like the real ones.
class CPlaceholder : public IInterface {
 public:
  int AddRef() override { return ++m_count; }
  int Release() override {
    int n = --m_count;
    if (n <= 0) delete this;
    return n;
  }

 private:
  int m_count = 1;
};

CPlaceholder* g_components[size_t(Component::kCount)] = {};
IDorvyDebugPlugin* g_tools[size_t(DebugTool::kCount)] = {};

}  // namespace

bool Create(Component component) {
  Destroy(component);
  // Like the real steps: without memory the global stays empty and the step still succeeds.
  g_components[size_t(component)] = new (std::nothrow) CPlaceholder;
  return true;
}

bool Exists(Component component) { return g_components[size_t(component)] != nullptr; }

void Destroy(Component component) {
  CPlaceholder*& slot = g_components[size_t(component)];
  if (slot) slot->Release();
  slot = nullptr;
}

void ReplaceTool(DebugTool tool, IDorvyDebugPlugin* plugin) {
  DestroyTool(tool);
  g_tools[size_t(tool)] = plugin;
}

IDorvyDebugPlugin* GetTool(DebugTool tool) { return g_tools[size_t(tool)]; }

void DestroyTool(DebugTool tool) {
  IDorvyDebugPlugin*& slot = g_tools[size_t(tool)];
  if (slot) slot->Release();
  slot = nullptr;
}

}  // namespace neighbour
