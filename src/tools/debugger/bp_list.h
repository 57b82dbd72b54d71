// The breakpoint list as the trace and the window's commands see it.
#pragma once

#include <cstdint>
#include <vector>

namespace dpanalysis {

// The breakpoint list as the trace and the commands see it (the list window answers it).
class IBreakPointList {
 public:
  // True when an enabled breakpoint at the address decides, with its condition, to stop.
  virtual bool CheckHit(uint32_t address) = 0;
  // Appends every address CheckHit may stop at; false when the list cannot name them (the VM
  // then traces every instruction).
  virtual bool StopAddresses(std::vector<uint32_t>& addresses) {
    (void)addresses;
    return false;
  }
  virtual bool HasSelectedRow() = 0;
  virtual void EditSelectedCondition() = 0;
  virtual void FlipSelectedEnabled() = 0;
  virtual void DeleteSelected() = 0;
  virtual void DeleteAll() = 0;
  // At a source line: adds or removes its breakpoint; makes sure one exists.
  virtual void ToggleAt(int file, int line) = 0;
  virtual void EnsureAt(int file, int line) = 0;
  virtual ~IBreakPointList() = default;
};

}  // namespace dpanalysis
