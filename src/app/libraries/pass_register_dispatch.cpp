// The PassRegister script library: numbered persistent sets of ints and texts.
#include "app/libraries/dispatchers.h"
#include "data/pass_register.h"
#include "iface/library_slots.h"

namespace passregister {

// Slot 0 is the register number in all eight functions, so each function's own argument starts at
// slot 1.
bool PassRegisterDispatch(int32_t function, intptr_t* a, intptr_t* r) {
  CManager* manager = GetPassRegisterManager();
  if (!manager || function < 0 || function > 7) return false;
  // Looked up only after the range check, so an unknown function number does not reach the
  // manager. It is held by reference, so changes act on the register GetRegister returned.
  CPassRegister& reg = manager->GetRegister(hll::Int(a, 0));
  switch (function) {
    case 0:
      reg.SetFileName(hll::Text(a, 1));
      // SetFileName's outcome is not consulted; this answers true whenever a manager exists.
      hll::SetBool(r, true);
      return true;
    case 1:
      hll::SetBool(r, reg.AddInt(hll::Int(a, 1)));
      return true;
    case 2:
      hll::SetBool(r, reg.AddString(hll::Text(a, 1)));
      return true;
    case 3:
      hll::SetBool(r, reg.RemoveInt(hll::Int(a, 1)));
      return true;
    case 4:
      hll::SetBool(r, reg.RemoveString(hll::Text(a, 1)));
      return true;
    case 5:
      hll::SetBool(r, reg.Clear());
      return true;
    case 6:
      hll::SetBool(r, reg.HasInt(hll::Int(a, 1)));
      return true;
    case 7:
      hll::SetBool(r, reg.HasString(hll::Text(a, 1)));
      return true;
    default:
      return false;
  }
}

}  // namespace passregister
