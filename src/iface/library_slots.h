// Reading the argument slots of a built-in library call and writing its result slot.
#pragma once

#include <bit>
#include <cstdint>

#include "iface/vm_access.h"
#include "platform/string_wrapper.h"

/*
 * Slots are pointer-sized. An int, bool or function-type argument is the 32-bit value in the
 * slot's low half; a float is its bits there. Strings arrive as IString*, structs as IVMStruct*,
 * arrays as IVMArray*; reference arguments of int, float and bool are pointers to the 32-bit
 * cell of the page. Results are written the same way.
 */
namespace hll {

inline int32_t Int(const intptr_t* slots, int i) { return int32_t(uint32_t(uintptr_t(slots[i]))); }
inline float Float(const intptr_t* slots, int i) {
  return std::bit_cast<float>(uint32_t(uintptr_t(slots[i])));
}
inline bool Bool(const intptr_t* slots, int i) { return Int(slots, i) != 0; }
inline IString* String(const intptr_t* slots, int i) {
  return reinterpret_cast<IString*>(slots[i]);
}
// The text of a string argument; a missing object reads as the empty text.
inline const char* Text(const intptr_t* slots, int i) {
  IString* s = String(slots, i);
  const char* text = s ? s->Get() : nullptr;
  return text ? text : "";
}
inline IVMArray* Array(const intptr_t* slots, int i) {
  return reinterpret_cast<IVMArray*>(slots[i]);
}
inline IVMStruct* Struct(const intptr_t* slots, int i) {
  return reinterpret_cast<IVMStruct*>(slots[i]);
}
inline int32_t* IntRef(const intptr_t* slots, int i) {
  return reinterpret_cast<int32_t*>(slots[i]);
}
inline float* FloatRef(const intptr_t* slots, int i) { return reinterpret_cast<float*>(slots[i]); }

inline void SetInt(intptr_t* result, int32_t value) {
  if (result) *result = intptr_t(uintptr_t(uint32_t(value)));
}
inline void SetFloat(intptr_t* result, float value) {
  if (result) *result = intptr_t(uintptr_t(std::bit_cast<uint32_t>(value)));
}
inline void SetBool(intptr_t* result, bool value) { SetInt(result, value ? 1 : 0); }

// The slot builders tests and callers use to fill an argument array.
inline intptr_t FromInt(int32_t value) { return intptr_t(uintptr_t(uint32_t(value))); }
inline intptr_t FromFloat(float value) {
  return intptr_t(uintptr_t(std::bit_cast<uint32_t>(value)));
}
template <class T>
inline intptr_t FromPointer(T* pointer) {
  return reinterpret_cast<intptr_t>(pointer);
}

}  // namespace hll
