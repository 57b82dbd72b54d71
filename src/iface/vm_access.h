// The VM's native access interfaces: how libraries and tools read and write script arrays,
// structs and globals in place.
#pragma once

#include "platform/string_wrapper.h"

/*
 * The objects behind these interfaces are wrappers cached in the heap page they serve and owned
 * by it: not reference counted, never deleted by native code, valid only during the call that
 * handed them out. Index arguments are signed; out of range means below 0 or at or above the
 * count. Failures return null, false or -1.
 */

class IVMStruct;

// A script array page (one level of a possibly many-level array).
class IVMArray {
 public:
  // The page's element type code; an inner level or a never allocated array answers its own
  // array code.
  virtual int GetElementType() = 0;
  // For struct arrays only: the element struct's name; otherwise null.
  virtual const char* GetStructName() = 0;
  // Element count, 0 when not allocated.
  virtual int GetNumof() = 0;
  // Number of dimensions, -1 until allocated.
  virtual int GetRank() = 0;
  // Address of an int (or bool) element of the innermost level; null otherwise.
  virtual int* GetIntPointer(int index) = 0;
  virtual float* GetFloatPointer(int index) = 0;
  virtual IString* GetString(int index) = 0;
  virtual IVMStruct* GetStruct(int index) = 0;
  // The element's sub-array of an inner level; null at the innermost level.
  virtual IVMArray* GetSubArray(int index) = 0;
  virtual bool SetInt(int index, int value) = 0;
  virtual bool SetFloat(int index, float value) = 0;
  virtual bool SetString(int index, const char* text) = 0;
  // Frees and allocates anew; sizes[0] is the outermost dimension, at most four sizes.
  virtual bool Alloc(const int* sizes, int count) = 0;
  // Resizes the outermost level to sizes[count - 1], keeping the elements that remain.
  virtual bool Realloc(const int* sizes, int count) = 0;
  virtual bool Free() = 0;
  virtual ~IVMArray() = default;
};

// A script struct page; members are numbered in declaration order.
class IVMStruct {
 public:
  virtual const char* GetName() = 0;
  // Number of cells of the page.
  virtual int GetNumof() = 0;
  // The member's type code, -1 out of range.
  virtual int GetType(int index) = 0;
  virtual int* GetIntPointer(int index) = 0;
  virtual float* GetFloatPointer(int index) = 0;
  virtual IString* GetString(int index) = 0;
  virtual IVMStruct* GetStruct(int index) = 0;
  virtual IVMArray* GetArray(int index) = 0;
  virtual bool SetInt(int index, int value) = 0;
  virtual bool SetFloat(int index, float value) = 0;
  virtual bool SetString(int index, const char* text) = 0;
  virtual ~IVMStruct() = default;
};

// The script's global variables over the global page; reached with IVM::GetInterface.
class IVMGlobal {
 public:
  virtual const char* GetName(int index) = 0;
  // Number of cells of the global page.
  virtual int GetNumof() = 0;
  // The global's type code, -1 out of range.
  virtual int GetType(int index) = 0;
  // A cell address for int, float, function and bool globals; the IString, IVMStruct or
  // IVMArray of the global's page for strings, structs and arrays; null otherwise.
  virtual void* Get(int index) = 0;
  // A NUL-terminated text for string globals; otherwise the 32-bit value that value points to.
  // Struct and array globals are refused.
  virtual bool Set(int index, const void* value) = 0;
  virtual ~IVMGlobal() = default;
};
