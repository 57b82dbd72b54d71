// The built-in development tools registered as debug plug-ins (debug mode only).
#pragma once

#include <string>
#include <vector>

#include "iface/debug.h"

namespace halm0 {

class CDebugPlugin {
 public:
  static constexpr int kSlotCount = 10;

  CDebugPlugin() = default;
  virtual ~CDebugPlugin();
  CDebugPlugin(const CDebugPlugin&) = delete;
  CDebugPlugin& operator=(const CDebugPlugin&) = delete;

  // Ten empty slots, then the five tools in order; stops at the first failure. True when all
  // five were registered.
  bool CreateAll();
  // Registers one tool by name in the next slot (the slot is used up even when the tool then
  // fails, and a tool whose Init failed stays in it until released). Failures are shown in
  // error boxes.
  bool Create(const char* name);
  // Closes and releases every registered tool; the used count stays until the next CreateAll.
  void ReleaseAll();
  // The tool's menu name; empty for an index outside the slots or an empty slot.
  std::string GetMenuName(int index) const;
  // The menu names of the used slots, in slot order; empty for a slot without a working tool
  // (its Init failed), which gets no menu entry: choosing it could do nothing.
  std::vector<std::string> GetMenuNames() const;
  // The working tool in a slot (no reference added); null outside the used slots and for a
  // tool whose Init failed.
  IDorvyDebugPlugin* GetPlugin(int index) const;
  int GetUsedCount() const { return m_used; }

 private:
  std::vector<IDorvyDebugPlugin*> m_slots;
  std::vector<bool> m_initFailed;  // per slot
  int m_used = 0;
};

}  // namespace halm0
