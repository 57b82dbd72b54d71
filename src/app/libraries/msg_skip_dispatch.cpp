// The MsgSkip script library: marking and testing the read-message flags.
#include "app/libraries/dispatchers.h"
#include "data/msg_skip.h"
#include "iface/library_slots.h"

namespace msgskip {

bool MsgSkipDispatch(int32_t function, intptr_t* a, intptr_t* r) {
  switch (function) {
    case 0:
      ::MarkMessageRead(hll::Int(a, 0));
      return true;
    case 1:
      hll::SetInt(r, ::IsMessageRead(hll::Int(a, 0)) ? 1 : 0);
      return true;
    default:
      return false;
  }
}

}  // namespace msgskip
