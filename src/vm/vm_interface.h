// The VM as other components see it: IVM, the interfaces it hands out by GUID, and the one
// process-wide VM of the current run.
#pragma once

#include <cstdint>

#include "iface/lookup.h"
#include "platform/interface.h"

class IMainSystem;
class IInitMainSystem;
class IVMGlobal;

inline constexpr GUID kGuidVM = MakeGUID("{F40C5955-DB84-4024-8A98-DFC301D75C89}");
inline constexpr GUID kGuidVMSetTraceCallback = MakeGUID("{C9EB442C-0BBD-4431-BCAE-9C5423A66D61}");
inline constexpr GUID kGuidVMGameMsg = MakeGUID("{87BCFA9C-1BD0-4D1C-B07A-F0F2954CAB81}");
inline constexpr GUID kGuidVMGlobal = MakeGUID("{10829C73-33E3-423B-BFBB-1592D483D9F4}");
inline constexpr GUID kGuidVMDebugPage = MakeGUID("{4CD9EBA2-DE24-462C-AA48-8D73EA5E55ED}");
inline constexpr GUID kGuidVMDebugPage2 = MakeGUID("{C32436B0-82EA-481E-B434-E06B59D6432F}");
inline constexpr GUID kGuidVMDebugPage3 = MakeGUID("{C7890BD2-C402-42A9-8F97-A4EFEAD0477B}");
inline constexpr GUID kGuidVMDebug = MakeGUID("{C005D7FC-F815-4D2B-9B6A-575EFABE1C9F}");
inline constexpr GUID kGuidVMDebugZubFile = MakeGUID("{EF95E861-D06A-4BA5-88B2-B00E73A8131E}");
// The runtime's own addition to the debug views: which passes of the debug loop are traced.
inline constexpr GUID kGuidVMTraceFilter = MakeGUID("{D9AC3F98-7DFE-4C33-8E59-B823ECBC19FC}");
inline constexpr GUID kGuidErrorMsgBox = MakeGUID("{1B78EBFF-C05F-4298-BB76-8C3517E9C91B}");

// One VM per run, made by halm3vm::CreateVM and held by the main system, which hands it out
// by GUID.
class IVM : public IInterface {
 public:
  // Loads the program, lets the main system start its engines, builds the globals, runs the
  // global constructor and prepares the main function. False after a message.
  virtual bool Init(IMainSystem* mainSystem, IInitMainSystem* init) = 0;
  // Runs the script; returns (true) only once the message pump has answered false.
  virtual bool Run() = 0;
  // Runs up to the script's next frame pump (which is consumed, not run), or until the script
  // stops. True.
  virtual bool RunFrame() = 0;
  // The interface of that GUID, without a reference; null when the VM has none for it.
  virtual void* GetInterface(const GUID& id) = 0;
};

// Script-caused errors found by native code: shown in the VM error dialog, where the user may
// continue, stop the script, or silence this text at this code position for the rest of the run.
class IErrorMsgBox {
 public:
  // False without a dialog when the script is not running or the text was silenced here.
  virtual bool Show(const char* text) = 0;
  virtual ~IErrorMsgBox() = default;
};

// The number of message texts in the program.
class IVMGameMsg {
 public:
  virtual int GetNumofMsg() = 0;
  virtual ~IVMGameMsg() = default;
};

// Called by the debug loop after every pass with the code offset of the instruction pointer (a
// narrowed trace, IVMTraceFilter, only at its offsets); the answer is ignored.
class IVMTraceCallback {
 public:
  virtual bool Trace(int32_t codeOffset) = 0;
  virtual ~IVMTraceCallback() = default;
};

class IVMSetTraceCallback {
 public:
  // A callback (not owned) becomes the current one and, in debug mode, moves a plainly running
  // VM into its debug loop; null restores the built-in callback that does nothing.
  virtual void SetTraceCallback(IVMTraceCallback* callback) = 0;
  virtual ~IVMSetTraceCallback() = default;
};

namespace halm3vm {

class ILibraryBinder;

// A new VM with one reference, which the caller owns; null without memory. The instance handle
// is only kept; the binder (not owned, outliving the VM) binds the program's script libraries.
IVM* CreateVM(void* instance, ILibraryBinder* binder = nullptr);

}  // namespace halm3vm

// The VM goes at the end of its run, before the components; what it hands out goes with it.
template <>
struct LookupRow<IVM> : BorrowedRow<kGuidVM> {};
template <>
struct LookupRow<IErrorMsgBox> : BorrowedRow<kGuidErrorMsgBox> {};
template <>
struct LookupRow<IVMGameMsg> : BorrowedRow<kGuidVMGameMsg> {};
template <>
struct LookupRow<IVMSetTraceCallback> : BorrowedRow<kGuidVMSetTraceCallback> {};
template <>
struct LookupRow<IVMGlobal> : BorrowedRow<kGuidVMGlobal> {};
