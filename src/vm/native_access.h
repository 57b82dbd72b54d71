// The VM's native access objects: IString, IVMArray, IVMStruct, IVMGlobal and IMemory over one
// heap page, cached in the page object they serve.
#pragma once

#include "iface/vm_access.h"
#include "platform/memory.h"
#include "platform/string_wrapper.h"

namespace halm3vm {

class CPage;

/*
 * Each wrapper holds only its page object. The page makes them on first request and deletes
 * them with itself; pooling keeps them attached, so a page number reused by the same object hands
 * out the same pointers. They are not reference counted, and native code keeps none beyond the
 * call that gave them: the page behind them may be dropped by the script afterwards.
 */

// A string page's text.
class CStringWrapper final : public IString {
 public:
  explicit CStringWrapper(CPage* page) : m_page(page) {}
  // The text; null when the page has no memory.
  const char* Get() override;
  // A null text is the empty text; a failed allocation leaves the page unchanged after a box.
  void Set(const char* text) override;

 private:
  CPage* m_page;
};

class CVMArrayWrapper final : public IVMArray {
 public:
  explicit CVMArrayWrapper(CPage* page) : m_page(page) {}
  int GetElementType() override;
  const char* GetStructName() override;
  int GetNumof() override;
  int GetRank() override;
  int* GetIntPointer(int index) override;
  float* GetFloatPointer(int index) override;
  IString* GetString(int index) override;
  IVMStruct* GetStruct(int index) override;
  IVMArray* GetSubArray(int index) override;
  bool SetInt(int index, int value) override;
  bool SetFloat(int index, float value) override;
  bool SetString(int index, const char* text) override;
  bool Alloc(const int* sizes, int count) override;
  bool Realloc(const int* sizes, int count) override;
  bool Free() override;

 private:
  // Shows the range message when the index is outside the elements.
  bool InRange(int index) const;
  bool Innermost() const;
  // The page of an innermost element cell, null when it names none.
  CPage* ElementPage(int index) const;

  CPage* m_page;
};

class CVMStructWrapper final : public IVMStruct {
 public:
  explicit CVMStructWrapper(CPage* page) : m_page(page) {}
  const char* GetName() override;
  int GetNumof() override;
  int GetType(int index) override;
  int* GetIntPointer(int index) override;
  float* GetFloatPointer(int index) override;
  IString* GetString(int index) override;
  IVMStruct* GetStruct(int index) override;
  IVMArray* GetArray(int index) override;
  bool SetInt(int index, int value) override;
  bool SetFloat(int index, float value) override;
  bool SetString(int index, const char* text) override;

 private:
  // The member's type code; -1 after the range message.
  int MemberType(int index) const;
  // The page a page-valued member names; the cell range message when the cell is missing.
  CPage* MemberPage(int index) const;

  CPage* m_page;
};

class CVMGlobalWrapper final : public IVMGlobal {
 public:
  explicit CVMGlobalWrapper(CPage* page) : m_page(page) {}
  const char* GetName(int index) override;
  int GetNumof() override;
  int GetType(int index) override;
  void* Get(int index) override;
  bool Set(int index, const void* value) override;

 private:
  CPage* m_page;
};

// The page memory as a buffer, for the debugger's page view. Its count never frees it.
class CRecycleMemoryWrapper final : public IMemory {
 public:
  explicit CRecycleMemoryWrapper(CPage* page) : m_page(page) {}
  int AddRef() override { return ++m_refCount; }
  int Release() override { return m_refCount > 0 ? --m_refCount : 0; }
  bool Alloc(int size) override;
  bool Realloc(int size) override;
  void Free() override;
  int GetSize() override;
  void* GetPtr() override;

 private:
  CPage* m_page;
  int m_refCount = 1;
};

// Every wrapper of one page object.
class CPageWrappers {
 public:
  explicit CPageWrappers(CPage* page)
      : m_string(page), m_array(page), m_struct(page), m_global(page), m_memory(page) {}

  CStringWrapper m_string;
  CVMArrayWrapper m_array;
  CVMStructWrapper m_struct;
  CVMGlobalWrapper m_global;
  CRecycleMemoryWrapper m_memory;
};

}  // namespace halm3vm
