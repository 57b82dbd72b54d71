// The VM's debug views for the development tools, handed out by IVM::GetInterface in debug mode
// only: run control, the program image's names and types, and the heap and its stacks.
#pragma once

#include <cstdint>

#include "vm/vm_interface.h"

class IMemory;

class IVMDebug {
 public:
  // The instruction pointer's distance from the code start.
  virtual int32_t GetIP() = 0;
  // Pauses before the next instruction; a plain run moves into the debug loop.
  virtual void Break() = 0;
  virtual void Continue() = 0;
  // Runs one instruction, then pauses again.
  virtual void Step() = 0;
  virtual ~IVMDebug() = default;
};

/*
 * Which passes of the debug loop call the trace callback. By default every instruction is traced.
 * A debugger that only looks at some code offsets (its breakpoints while no step is active) names
 * them and turns the every-instruction trace off: the loop then runs the script at full speed and
 * calls the trace only when the instruction pointer reaches one of those offsets (before the
 * instruction there runs), after a single step, and while the script is stopped. Installing a
 * trace callback turns the every-instruction trace back on.
 */
class IVMTraceFilter {
 public:
  virtual void SetTraceEveryInstruction(bool every) = 0;
  // Replaces the offsets; they stay until replaced.
  virtual void SetTraceOffsets(const uint32_t* offsets, int32_t count) = 0;
  virtual ~IVMTraceFilter() = default;
};

// Indices as in the program file; names are null and numbers -1 for an index out of range.
class IVMDebugZubFile {
 public:
  virtual const char* GetFunctionName(int32_t function) = 0;
  virtual const char* GetStructName(int32_t structIndex) = 0;
  // Arguments and locals.
  virtual int32_t GetNumofLocal(int32_t function) = 0;
  virtual int32_t GetLocalType(int32_t function, int32_t variable) = 0;
  virtual const char* GetLocalName(int32_t function, int32_t variable) = 0;
  virtual int32_t GetNumofGlobal() = 0;
  virtual int32_t GetGlobalType(int32_t global) = 0;
  virtual const char* GetGlobalName(int32_t global) = 0;
  // 0 for a struct index out of range.
  virtual int32_t GetNumofMember(int32_t structIndex) = 0;
  virtual int32_t GetMemberType(int32_t structIndex, int32_t member) = 0;
  virtual const char* GetMemberName(int32_t structIndex, int32_t member) = 0;
  virtual ~IVMDebugZubFile() = default;
};

/*
 * The heap and the frame stacks. A per-page query answers -1 (or null) for a number without a
 * live page. The stack queries read a copy of the stack. The three page-view GUIDs answer this
 * one object: the later versions of the view only added operations at its end.
 */
class IVMDebugPage {
 public:
  // The page table's size, free numbers included.
  virtual int32_t GetNumofPage() = 0;
  virtual IMemory* GetPageMemory(int32_t page) = 0;
  // The current frame's local page, -1 at the bottom.
  virtual int32_t GetLocalPage() = 0;
  virtual int32_t GetCurrentLocalPage() = 0;  // the same as GetLocalPage
  virtual int32_t GetThisPage() = 0;
  virtual int32_t GetPageKind(int32_t page) = 0;
  virtual int32_t GetPageOwner(int32_t page) = 0;
  // A struct page's struct index.
  virtual int32_t GetPageStruct(int32_t page) = 0;
  virtual int32_t GetGlobalPage() = 0;
  // Dimensions below the array page.
  virtual int32_t GetArrayDimension(int32_t page) = 0;
  virtual int32_t GetArrayType(int32_t page) = 0;
  // Entries of the local-page stack, its -1 bottom included.
  virtual int32_t GetCallDepth() = 0;
  // 0 is the top; -1 beyond the bottom.
  virtual int32_t GetCallPage(int32_t depth) = 0;
  virtual int32_t GetArrayStruct(int32_t page) = 0;
  virtual int32_t GetReferenceCount(int32_t page) = 0;
  // For a method's local page, the struct page it runs on.
  virtual int32_t GetMethodThis(int32_t page) = 0;
  virtual int32_t GetNumofThisPage() = 0;
  virtual int32_t GetThisStackPage(int32_t depth) = 0;
  virtual ~IVMDebugPage() = default;
};
using IVMDebugPage2 = IVMDebugPage;
using IVMDebugPage3 = IVMDebugPage;

// The debug views are the VM's: they go with it.
template <>
struct LookupRow<IVMDebug> : BorrowedRow<kGuidVMDebug> {};
template <>
struct LookupRow<IVMTraceFilter> : BorrowedRow<kGuidVMTraceFilter> {};
template <>
struct LookupRow<IVMDebugZubFile> : BorrowedRow<kGuidVMDebugZubFile> {};
template <>
struct LookupRow<IVMDebugPage> : BorrowedRow<kGuidVMDebugPage3> {};
