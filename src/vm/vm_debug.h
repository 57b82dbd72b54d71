// The debug views of one VM (vm_debug_interface.h), made with it and destroyed with it.
#pragma once

#include "platform/interface.h"
#include "vm/vm_debug_interface.h"

namespace halm3vm {

// The declaration is enough here because the views only store pointers; the calls into the VM are
// in the source file.
class CDorvyVM;

// Bundles four small views of one VM, each behind its own interface. A debugger gets them through
// GetInterface() by GUID, and each call is passed on to the VM, so nothing is cached here that
// could become stale.
class CDorvyVMDebug {
 public:
  // Only stores the pointer in each view and calls nothing on the VM, so the VM need not be fully
  // built at this point.
  explicit CDorvyVMDebug(CDorvyVM* vm)
      : m_page(vm), m_debug(vm), m_zubFile(vm), m_traceFilter(vm) {}

  // The view of that GUID; null for any other.
  void* GetInterface(const GUID& id);

 private:
  class CVMDebugPage : public IVMDebugPage {
   public:
    explicit CVMDebugPage(CDorvyVM* vm) : m_vm(vm) {}
    int32_t GetNumofPage() override;
    IMemory* GetPageMemory(int32_t page) override;
    int32_t GetLocalPage() override;
    // Two names of the interface for one answer, so they cannot drift apart.
    int32_t GetCurrentLocalPage() override { return GetLocalPage(); }
    int32_t GetThisPage() override;
    int32_t GetPageKind(int32_t page) override;
    int32_t GetPageOwner(int32_t page) override;
    int32_t GetPageStruct(int32_t page) override;
    int32_t GetGlobalPage() override;
    int32_t GetArrayDimension(int32_t page) override;
    int32_t GetArrayType(int32_t page) override;
    int32_t GetCallDepth() override;
    int32_t GetCallPage(int32_t depth) override;
    int32_t GetArrayStruct(int32_t page) override;
    int32_t GetReferenceCount(int32_t page) override;
    int32_t GetMethodThis(int32_t page) override;
    int32_t GetNumofThisPage() override;
    int32_t GetThisStackPage(int32_t depth) override;

   private:
    // Not owned. The VM has to outlive every call made through the view.
    CDorvyVM* m_vm;
  };
  class CVMDebug : public IVMDebug {
   public:
    explicit CVMDebug(CDorvyVM* vm) : m_vm(vm) {}
    int32_t GetIP() override;
    void Break() override;
    void Continue() override;
    void Step() override;

   private:
    CDorvyVM* m_vm;
  };
  class CVMDebugZubFile : public IVMDebugZubFile {
   public:
    explicit CVMDebugZubFile(CDorvyVM* vm) : m_vm(vm) {}
    const char* GetFunctionName(int32_t function) override;
    const char* GetStructName(int32_t structIndex) override;
    int32_t GetNumofLocal(int32_t function) override;
    int32_t GetLocalType(int32_t function, int32_t variable) override;
    const char* GetLocalName(int32_t function, int32_t variable) override;
    int32_t GetNumofGlobal() override;
    int32_t GetGlobalType(int32_t global) override;
    const char* GetGlobalName(int32_t global) override;
    int32_t GetNumofMember(int32_t structIndex) override;
    int32_t GetMemberType(int32_t structIndex, int32_t member) override;
    const char* GetMemberName(int32_t structIndex, int32_t member) override;

   private:
    CDorvyVM* m_vm;
  };

  // Passes trace settings to the VM and has no way to read them back.
  class CVMTraceFilter : public IVMTraceFilter {
   public:
    explicit CVMTraceFilter(CDorvyVM* vm) : m_vm(vm) {}
    void SetTraceEveryInstruction(bool every) override;
    void SetTraceOffsets(const uint32_t* offsets, int32_t count) override;

   private:
    CDorvyVM* m_vm;
  };

  // The views are members, so the pointers from GetInterface() are valid only as long as this
  // object and must not be deleted by the caller.
  CVMDebugPage m_page;
  CVMDebug m_debug;
  CVMDebugZubFile m_zubFile;
  CVMTraceFilter m_traceFilter;
};

}  // namespace halm3vm
