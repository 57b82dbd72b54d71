// Script value type codes and the small classifications of them that pages, calls and the save
// formats share.
#pragma once

#include <cstdint>

namespace halm3vm {

// The type code of a script value, as it appears in variable records, library signatures and save
// files. Names follow the debugger's: REF_ codes refer to a variable or page held elsewhere.
enum VMDataType : int32_t {
  VMT_VOID = 0,
  VMT_INT = 10,
  VMT_FLOAT = 11,
  VMT_STRING = 12,
  VMT_STRUCT = 13,
  VMT_ARRAY_INT = 14,
  VMT_ARRAY_FLOAT = 15,
  VMT_ARRAY_STRING = 16,
  VMT_ARRAY_STRUCT = 17,
  VMT_REF_INT = 18,
  VMT_REF_FLOAT = 19,
  VMT_REF_STRING = 20,
  VMT_REF_STRUCT = 21,
  VMT_REF_ARRAY_INT = 22,
  VMT_REF_ARRAY_FLOAT = 23,
  VMT_REF_ARRAY_STRING = 24,
  VMT_REF_ARRAY_STRUCT = 25,
  VMT_IMAINSYSTEM = 26,  // library parameter only
  VMT_FUNCTYPE = 27,
  VMT_ARRAY_FUNCTYPE = 30,
  VMT_REF_FUNCTYPE = 31,
  VMT_REF_ARRAY_FUNCTYPE = 32,
  VMT_THIS = 34,  // library parameter only
  VMT_BOOL = 47,
  VMT_ARRAY_BOOL = 50,
  VMT_REF_BOOL = 51,
  VMT_REF_ARRAY_BOOL = 52,
  VMT_DELEGATE = 63,
  VMT_ARRAY_DELEGATE = 66,
  VMT_REF_DELEGATE = 67,
  VMT_REF_ARRAY_DELEGATE = 68,
};

// Kinds of heap page.
enum VMPageKind : int32_t {
  VMPAGE_GLOBAL = 0,
  VMPAGE_LOCAL = 1,
  VMPAGE_STRING = 2,
  VMPAGE_ARRAY = 3,
  VMPAGE_STRUCT = 4,
  VMPAGE_DELEGATE = 5,
};

// The element type of an array type code (plain or reference), -1 for any other code.
constexpr int32_t ArrayElementType(int32_t code) {
  switch (code) {
    case VMT_ARRAY_INT:
    case VMT_REF_ARRAY_INT:
      return VMT_INT;
    case VMT_ARRAY_FLOAT:
    case VMT_REF_ARRAY_FLOAT:
      return VMT_FLOAT;
    case VMT_ARRAY_STRING:
    case VMT_REF_ARRAY_STRING:
      return VMT_STRING;
    case VMT_ARRAY_STRUCT:
    case VMT_REF_ARRAY_STRUCT:
      return VMT_STRUCT;
    case VMT_ARRAY_FUNCTYPE:
    case VMT_REF_ARRAY_FUNCTYPE:
      return VMT_FUNCTYPE;
    case VMT_ARRAY_BOOL:
    case VMT_REF_ARRAY_BOOL:
      return VMT_BOOL;
    case VMT_ARRAY_DELEGATE:
    case VMT_REF_ARRAY_DELEGATE:
      return VMT_DELEGATE;
    default:
      return -1;
  }
}

// Codes whose cell is a plain value (preset 0).
constexpr bool IsPlainValueType(int32_t code) {
  return code == VMT_VOID || code == VMT_INT || code == VMT_FLOAT || code == VMT_FUNCTYPE ||
         code == VMT_BOOL;
}

// Codes of an array variable (the slot owns an array page).
constexpr bool IsArrayVariableType(int32_t code) {
  return (code >= VMT_ARRAY_INT && code <= VMT_ARRAY_STRUCT) || code == VMT_ARRAY_FUNCTYPE ||
         code == VMT_ARRAY_BOOL || code == VMT_ARRAY_DELEGATE;
}

// Reference codes: the first cell names a page on which the reference holds one count.
constexpr bool IsReferenceType(int32_t code) {
  return (code >= VMT_REF_INT && code <= VMT_REF_ARRAY_STRUCT) || code == VMT_REF_FUNCTYPE ||
         code == VMT_REF_ARRAY_FUNCTYPE || code == VMT_REF_BOOL || code == VMT_REF_ARRAY_BOOL ||
         code == VMT_REF_DELEGATE || code == VMT_REF_ARRAY_DELEGATE;
}

// Codes whose cell holds a page number (owned or referenced), preset -1.
constexpr bool IsPageCellType(int32_t code) {
  return (code >= VMT_STRING && code <= VMT_REF_ARRAY_STRUCT) ||
         (code >= VMT_ARRAY_FUNCTYPE && code <= VMT_REF_ARRAY_FUNCTYPE) ||
         (code >= VMT_ARRAY_BOOL && code <= VMT_REF_ARRAY_BOOL) || code == VMT_DELEGATE ||
         code == VMT_ARRAY_DELEGATE || code == VMT_REF_DELEGATE || code == VMT_REF_ARRAY_DELEGATE;
}

}  // namespace halm3vm
