// Library calls: turning script values into native argument slots and back, and calling the
// exports of plug-in modules with the C convention, typed by the library signature.
#pragma once

#include <cstdint>

namespace halm3vm {

struct LibraryFunctionRecord;

// The most argument slots a library function takes.
inline constexpr int32_t kLibraryArgumentSlots = 26;

/*
 * Slots are pointer-sized. An int, bool or function-type argument travels as its 32-bit value, a
 * float as its bits, strings, structs and arrays as their wrapper pointers, and references to
 * int, float, bool and function values as pointers to the page's 32-bit cell. The plug-in is
 * called with each slot in the C type its parameter code stands for (int32_t, float or a
 * pointer), so a plug-in written as plain C with those types receives them as declared.
 */
class CCallDLL {
 public:
  // Calls the procedure with count slots; the result slot's value: 0 for void, the int32, bool
  // or pointer result, or a float's bits. A return type or count it cannot call shows an error
  // box and gives 0.
  static intptr_t DynaCall(void* procedure, int32_t count, const intptr_t* slots,
                           const LibraryFunctionRecord& function);
};

}  // namespace halm3vm
