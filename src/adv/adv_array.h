// The script int arrays the log and the scene store are saved into.
#pragma once

#include <cstdint>

#include "iface/vm_access.h"

namespace vartisel {

// Type codes the arrays answer: an int element, and an int array not yet allocated (or of more
// than one dimension).
inline constexpr int kTypeInt = 10;
inline constexpr int kTypeString = 12;
inline constexpr int kTypeStruct = 13;
inline constexpr int kTypeArrayInt = 14;
inline constexpr int kTypeArrayStruct = 17;

// True for an array of int, allocated or not; other arrays have no int storage.
inline bool IsIntArray(IVMArray* array) {
  if (!array) return false;
  const int type = array->GetElementType();
  return type == kTypeInt || type == kTypeArrayInt;
}

// The int cells of an allocated int array, which lie contiguous; null when it has none.
inline int* IntCells(IVMArray* array, int count) {
  if (count < 1) return nullptr;
  int* first = array->GetIntPointer(0);
  int* last = array->GetIntPointer(count - 1);
  return first && last == first + (count - 1) ? first : nullptr;
}

}  // namespace vartisel
