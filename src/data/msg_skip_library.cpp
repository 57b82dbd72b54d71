// The MsgSkip library's table: marking and testing the read-message flags.
#include "data/libraries.h"
#include "data/msg_skip.h"
#include "iface/library_slots.h"

namespace msgskip {

namespace {

using T = hll::Type;

constexpr hll::Function kFunctions[] = {
    {"MarkMessageRead",
     T::kVoid,
     {T::kInt},
     [](intptr_t* a, intptr_t*) {
       ::MarkMessageRead(hll::Int(a, 0));
       // The call counts as done even when there is no store or the number is out of range; the
       // mark is then dropped.
       return true;
     }},
    {"IsMessageRead",
     T::kInt,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       // Declared kInt, so the flag goes out as 1 or 0; without a store it is 0, unread.
       hll::SetInt(r, ::IsMessageRead(hll::Int(a, 0)) ? 1 : 0);
       return true;
     }},
};
static_assert(hll::ValidTable(kFunctions));

constexpr hll::LibraryTable kLibrary{"MsgSkip", kFunctions};

}  // namespace

const hll::LibraryTable& MsgSkipLibrary() { return kLibrary; }

}  // namespace msgskip
