// The script virtual machine: the program image, the heap, the stacks, the run loop, calls and
// frames, and the VM's error reporting.
//
// The code is decoded once into operations (decoded_code.h: fused idioms, light frames) that the
// decoded loop runs; anything else it hands to the byte loop, which also takes the debug loop's
// single steps and is the exact fallback. Both loops live in vm_dispatch.cpp and share every
// instruction body; OMR_VM_SWITCH_DISPATCH builds them as plain switches with the same results, and
// the VM tests run once more on the byte loop alone. The opcode list (opcodes.h) is the instruction
// reference.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The paths service lives with its implementation; the rest are the main system's interfaces.
#include "iface/debug.h"
#include "iface/halm0_ini.h"
#include "iface/halmx_path.h"
#include "iface/main_system.h"
#include "iface/services.h"
#include "vm/call_func_profiler.h"
#include "vm/decoded_code.h"
#include "vm/memory_file.h"
#include "vm/opcodes.h"
#include "vm/page_manager.h"
#include "vm/resume_manager.h"
#include "vm/vm_debug.h"
#include "vm/vm_interface.h"
#include "vm/vm_stack.h"
#include "vm/zub_file.h"

namespace halm3vm {

class ILibraryBinder;

// How a call frame was entered; one entry per frame on the call-kind stack.
enum class CallKind : int32_t {
  Entry = 0,           // the main function or the global constructor
  Function = 1,        // CALLFUNC, MSG, CALLJUMP, SJUMP, a delegate's plain function
  Method = 2,          // CALLMETHOD, a delegate's method
  Base = 4,            // bottom marker, pushed with the global page
  NestedMethod = 5,    // RunMethod: a constructor or destructor run for native code
  NestedFunction = 6,  // RunFunction: a comparison or search function run for native code
};

// Run states of IVM::Run.
enum class RunState : int32_t {
  Plain = 0,  // the plain fetch-and-dispatch loop
  Debug = 1,  // the debug loop (pumping, tracing, pausing)
  Stop = 2,   // IVM::Run returns
};

// Return address markers of the bottom frames.
inline constexpr int32_t kReturnFromMain = -1;
inline constexpr int32_t kReturnFromGlobalConstructor = -2;

class CDorvyVM;

/*
 * Running, stopping and the nested runs.
 *
 * m_running is 1 while instructions may run. A nested run (the global constructor, RunMethod,
 * RunFunction) loops while it is 1; the RETURN of the nested frame clears it and the nested run
 * sets it back. When the script stops (a VM error, an exit, a cancelled assertion) m_stopped is
 * set as well: a nested run then leaves m_running at 0 and reports failure, so no instruction runs
 * after the error, neither in the caller's loop nor in the debug loop.
 *
 * The plain loop runs while the run state is Plain; everything that changes it goes through an
 * out-of-line handler, after which the dispatcher re-reads the state.
 */
class CDorvyVM final : public IVM, public IMethodRunner {
 public:
  // The binder the program loader uses for script libraries (not owned; it outlives the VM).
  // Without one no library binds.
  explicit CDorvyVM(void* instance, ILibraryBinder* binder = nullptr);
  ~CDorvyVM() override;
  CDorvyVM(const CDorvyVM&) = delete;
  CDorvyVM& operator=(const CDorvyVM&) = delete;

  /* ===== IVM ===== */

  int AddRef() override { return ++m_refCount; }
  int Release() override;
  bool Init(IMainSystem* mainSystem, IInitMainSystem* init) override;
  bool Run() override;
  bool RunFrame() override;
  void* GetInterface(const GUID& id) override;

  /* ===== nested runs for native code ===== */

  // Runs a method (a constructor or destructor) on a struct page to its end.
  bool RunMethod(int32_t structPage, int32_t function) override;
  bool ReportPageChanged(int32_t page) override;
  // Runs a function with two one-cell arguments (the first given cell goes into the second
  // variable) to its end and takes its one-cell result.
  bool RunFunction(int32_t function, int32_t first, int32_t second, int32_t& result);

  /* ===== frames ===== */

  bool PushFrame(CallKind kind, int32_t returnAddress, int32_t codeAddress);
  bool PushLocalPage(int32_t page);
  bool PopLocalPage();
  bool PushThis(int32_t page);
  bool PopThis();
  // Arguments arrive in popped order (last argument first).
  bool CallFunction(const CFunction& function, const int32_t* arguments, int32_t count,
                    int32_t returnAddress);
  bool CallMethod(const CFunction& function, int32_t object, const int32_t* arguments,
                  int32_t returnAddress);
  // 0: returned into a caller; 1: reached the bottom, nothing done; 2: an error was reported.
  // AtBase::Stop also stops at a frame whose caller is the bottom marker (SJUMP's unwinding).
  enum class AtBase { Continue, Stop };
  int Return(AtBase atBase);

  /* ===== errors ===== */

  // Shows the VM error dialog (16 KB text) with the call stack and stops the script. False.
  bool ReportVMError(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Reports "【 name 】命令\nmessage". False.
  bool ReportInstructionError(const char* name, const char* format, ...)
      __attribute__((format(printf, 3, 4)));
  // The undefined-opcode report.
  bool ReportUndefinedOpcode(int opcode);
  // An instruction or library call of the run that could not get its memory: the VM error, said
  // as a plain line when not even the dialog finds memory; the script stops either way.
  void ReportOutOfMemory() noexcept;
  // IErrorMsgBox::Show: the text as it stands; the user may continue or silence it here.
  bool ShowErrorBox(const char* text);
  // The same for a formatted warning; false when the user stopped the script.
  bool ShowScriptWarning(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void StopScript();
  bool IsErrorSuppressed(std::string_view text) const;
  // Function names of the frames from the top (debug mode only; empty otherwise).
  std::vector<std::string> CallStackNames() const;

  /* ===== state, for the system calls, native code and tests ===== */

  CZubFile& Program() { return m_program; }
  CPageManager& Pages() { return m_pages; }
  CVMStack& Stack() { return m_stack; }
  RunState GetRunState() const { return m_runState; }
  void SetRunState(RunState state) { m_runState = state; }
  bool IsRunning() const { return m_running != 0; }
  bool IsStopped() const { return m_stopped; }
  bool IsDebugMode() const;
  int32_t CodeOffset() const { return int32_t(m_ip - m_codeStart); }
  int32_t GlobalPage() const { return m_pages.GlobalPage(); }
  int32_t CurrentLocalPage() const { return m_localStack.Top(-1); }
  int32_t CurrentThisPage() const { return m_thisStack.Top(-1); }
  const CIntStack& LocalStack() const { return m_localStack; }
  const CIntStack& CallKindStack() const { return m_kindStack; }
  const CIntStack& ReturnStack() const { return m_returnStack; }
  const CIntStack& ThisStack() const { return m_thisStack; }
  bool DebugRunFlag() const { return m_debugRun != 0; }
  void SetDebugRunFlag(bool go) { m_debugRun = go; }
  void SetStepFlag(bool step) { m_step = step; }
  // Which passes of the debug loop call the trace callback (IVMTraceFilter).
  void SetTraceEveryInstruction(bool every) { m_traceEvery = every; }
  void SetTraceStops(const uint32_t* offsets, size_t count) {
    m_decoded.SetTraceStops(offsets, count);
  }

  // Loads a program image without a main system and places the instruction pointer at the code
  // start, so that tools (the snapshot reader's fuzzing and benchmark) have a program to read
  // snapshots against. No globals are made and nothing runs.
  bool UseProgramImage(const uint8_t* bytes, size_t size);

  // Runs everything in the byte loop (tests and benchmarks compare the two loops with it; scripts
  // cannot see it). The default for new VMs comes from SetByteLoopDefault.
  void SetByteLoopOnly(bool byteLoop) { m_byteLoopOnly = byteLoop; }
  bool ByteLoopOnly() const { return m_byteLoopOnly; }
  static void SetByteLoopDefault(bool byteLoop) { s_byteLoopDefault = byteLoop; }
  static bool ByteLoopDefault() { return s_byteLoopDefault; }
  const CDecodedCode& DecodedCode() const { return m_decoded; }

  // How system.Sleep waits: the real wait unless a fuzzer or test hands in one that does not
  // (a script asking for a long sleep must not stall them). Null restores the real wait.
  using SleepFunction = void (*)(int32_t ms);
  static void SetSleepFunction(SleepFunction sleep) { s_sleep = sleep; }
  static SleepFunction SleepFunctionInUse() { return s_sleep; }

  /* ===== the call profiler (vm_profiler.cpp) ===== */

  // mode 1: started by the debug keys (stopped when they are let go), 0: by the script. False
  // when already profiling. Outside debug mode the first start prepares the records.
  bool StartProfiler(int mode);
  // Prints the report; false when not profiling.
  bool StopProfiler();
  bool IsProfiling() const { return m_profiling != 0; }
  CCallFuncProfiler& Profiler() { return m_profiler; }
  // The VM whose library call is running (the VM's own library answers for it); null otherwise.
  static CDorvyVM* CallingVM();
  // The key-state table the debug keys are read from (0x80: down); the process start hands in
  // the host's input service. Null: the keys are never held.
  using KeyStateReader = uint8_t (*)(const void* source, int virtualKey);
  static void SetKeyStateSource(const void* source, KeyStateReader reader);

 private:
  enum class ExecMode {
    Plain,   // while the run state is Plain
    Nested,  // while the running flag is set
    Frame,   // as Plain, and stop before the frame pump system call
    Single,  // one instruction (the debug loop's step)
    // One instruction of a hand-over from the decoded loop: the running flag is not tested
    // (the plain run does not test it either); FrameStep also stops at the frame pump.
    Step,
    FrameStep,
    // A slice of the debug loop's fast run: up to a trace stop, the end of the slice, or until
    // the debug loop must look again (DebugSliceMustEnd).
    Debug,
  };

  class CErrorMsgBox : public IErrorMsgBox {
   public:
    explicit CErrorMsgBox(CDorvyVM* vm) : m_vm(vm) {}
    bool Show(const char* text) override { return m_vm->ShowErrorBox(text); }

   private:
    CDorvyVM* m_vm;
  };
  class CVMTraceCallbackDummy : public IVMTraceCallback {
   public:
    bool Trace(int32_t) override { return true; }
  };
  class CVMSetTraceCallBack : public IVMSetTraceCallback {
   public:
    explicit CVMSetTraceCallBack(CDorvyVM* vm) : m_vm(vm) {}
    void SetTraceCallback(IVMTraceCallback* callback) override;
    IVMTraceCallback* Current() { return m_callback ? m_callback : &m_dummy; }
    bool IsSet() const { return m_callback != nullptr; }

   private:
    CDorvyVM* m_vm;
    IVMTraceCallback* m_callback = nullptr;
    CVMTraceCallbackDummy m_dummy;
  };
  class CVMGameMsg : public IVMGameMsg {
   public:
    explicit CVMGameMsg(CDorvyVM* vm) : m_vm(vm) {}
    int GetNumofMsg() override { return m_vm->m_program.GetMessageCount(); }

   private:
    CDorvyVM* m_vm;
  };

  /* ===== start-up (dorvy_vm.cpp) ===== */

  bool TakeMainSystemInterfaces(IMainSystem* mainSystem);
  bool LoadProgram(IMainSystem* mainSystem);
  // The game folder of the paths service, ending in a backslash (empty without the service).
  std::string GameFolder() const;
  std::string SaveDataFolder() const;
  bool CreateGlobalObjects();
  bool ApplyGlobalInitValues();
  bool ApplyGlobalInitValue(const GlobalInitValue& init, CPage& page);
  bool RunGlobalConstructor();
  bool CreateMainFunction();
  void DebugLoop();
  // Whether the debug loop calls the trace after every instruction: a step, or a callback that
  // has not narrowed its trace (the built-in one needs no calls at all).
  bool TracesEachPass() const { return m_step || (m_traceEvery && m_traceCallback.IsSet()); }
  // A fast slice of the debug loop ends at once when the script stopped, the loop must pause, a
  // pump answered false, or each pass must be traced from now on.
  bool DebugSliceMustEnd() const {
    return !m_running || !m_debugRun || m_runState != RunState::Debug || TracesEachPass();
  }
  // Runs the nested loop and sets the running flag back unless the script stopped meanwhile.
  bool RunNested();
  // A termination request seen inside a nested run: the run is ending, so the script stops as
  // after an error that is no longer shown; the native code that started the nested run gets
  // its failure, and every run around it leaves.
  void StopNestedForTermination();

  /* ===== the dispatcher (vm_dispatch.cpp) ===== */

  // The decoded loop, or the byte loop alone when the VM is set so (and for Single).
  template <ExecMode kMode>
  void Execute();
  template <ExecMode kMode>
  void ExecuteDecoded();
  // True when it stopped at the frame pump.
  template <ExecMode kMode>
  bool ExecuteBytes();

  // Decodes the program's code again; page objects forget the slot types light calls left.
  void DecodeProgram() {
    m_decoded.Decode(m_program);
    m_pages.ForgetLightTypes();
  }

  /* ===== light frames (vm_light_frames.h, inlined into the decoded loop) ===== */

  /*
   * What a light call knew, per local-stack index of the frame it pushed. While m_frameEpoch
   * still equals the epoch recorded, nothing but inline operations has run since the call (every
   * re-entry of the decoded loop starts a new epoch), and those only push and pop light frames in
   * order: the frame at that index is still this call's, with its page as the call made it, and
   * the caller's page is as it was. Its return then needs no check and no lookup.
   */
  struct LightFrame {
    uint32_t epoch = 0;
    int32_t back = 0;  // the operation after the call
    CPage* page = nullptr;
    int32_t* callerCells = nullptr;  // null: the caller's page was missing or had no memory
    int32_t caller = -1;
    uint32_t callerCount = 0;
  };
  void NewFrameEpoch() {
    if (++m_frameEpoch != 0) [[likely]]
      return;
    for (LightFrame& frame : m_lightFrames) frame.epoch = 0;
    m_frameEpoch = 1;
  }
  // The decoded loop's hot state of the current frame goes in and out by reference.
  bool LightCall(const DecodedOp& op, int32_t*& sp, const int32_t* stackBase, int32_t& localNumber,
                 int32_t*& localCells, uint32_t& localCount);
  bool LightReturn(int32_t& localNumber, int32_t*& localCells, uint32_t& localCount, int32_t& back);

  // Cold reports of the instructions the dispatcher runs itself.
  bool ErrorCodeEnd();
  bool ErrorOperandsPastEnd(int opcode);
  bool ErrorStackUnderflow(int opcode, int needed);
  bool ErrorStackGrowth();
  [[gnu::cold]] bool ErrorJumpTarget(int opcode, int32_t address);  // kept out of JumpTo
  bool ErrorRef(int32_t page, int32_t slot);
  bool ErrorRefRef(int32_t page, int32_t slot);
  bool ErrorAssign(int32_t page, int32_t slot, int32_t value);
  bool ErrorRAssign(int32_t page, int32_t slot);
  bool ErrorOpAssign(int opcode, int32_t page);
  // Sets the instruction pointer to code start + address; a target outside the code is reported
  // under the instruction.
  bool JumpTo(int opcode, int32_t address);

  /* ===== instructions of their own (vm_instructions.cpp, vm_calls.cpp) ===== */

  bool OpSwitch(int32_t table);
  bool OpStrSwitch(int32_t table);
  bool OpReturn();
  bool OpCallFunc(int32_t function);
  bool OpCallMethod(int32_t function);
  bool OpMsg(int32_t message);
  bool OpCallJump();
  bool OpSJump();
  bool CallScenarioFunction(const std::string& name, int32_t returnAddress);
  bool OpFuncStart(int32_t function);
  bool OpFuncEnd(int32_t function);
  bool OpFileEnd(int32_t file);
  bool OpLocalCreate(int32_t slot, int32_t structNumber);
  bool OpLocalDelete(int32_t slot);
  // Pops count argument cells (checked against the stack) into the buffer.
  bool PopArguments(const char* name, int32_t count, int32_t* out);

  /* ===== strings (vm_string_instructions.cpp) ===== */

  // Pops a string page, copies its text into out and releases the page.
  bool PopString(std::string& out, const char* name);
  // Pushes a new string page with the text; false (nothing pushed) when it cannot be made.
  bool PushNewString(std::string_view text);
  bool OpSPush(int32_t index);
  bool OpSPop();
  bool OpSAdd();
  bool OpSAssign();
  bool OpSRef();
  bool OpSPlusA2();
  bool OpSEquality(int opcode);
  bool OpSOrder(int opcode);
  bool OpSLength(int opcode);
  bool OpSLength2(int opcode);
  bool OpSEmpty();
  bool OpSFind();
  bool OpSGetPart();
  bool OpSPushBack2();
  bool OpSPopBack2();
  bool OpSErase2();
  bool OpCRef();
  bool OpCAssign();
  bool OpStoi();
  bool OpIString();
  bool OpFtos();
  bool OpSMod();

  /* ===== assertions, system calls (vm_error_report.cpp, vm_system_call.cpp) ===== */

  bool OpAssert();
  // The system calls themselves live in CSystemCalls (vm_system_call.cpp).
  friend class CSystemCalls;
  friend class CResume;
  bool OpCallSys(int32_t number);
  // The debug keys of the profiler, checked at each frame pump in debug mode.
  void CheckProfilerKeys();
  bool SysError();
  // Shows the VM error dialog; true for continue. skip tells whether to silence the text here.
  bool ShowErrorDialog(const std::string& text, bool continueAllowed, bool& skip);
  void SuppressHere(const std::string& text);

  /* ===== instructions of the library, array, struct and delegate groups ===== */

  bool OpCallHLL(int32_t library, int32_t function);
  bool OpAAlloc();
  bool OpARealloc();
  bool OpAFree();
  bool OpANumof();
  bool OpACopy();
  bool OpAFill();
  bool OpAClone();
  bool OpAPushBack();
  bool OpAPopBack();
  bool OpAEmpty();
  bool OpAErase();
  bool OpAInsert();
  bool OpASort();
  bool OpAFind();
  bool OpAReverse();
  bool OpASortMem();
  bool OpSRPop();
  bool OpSRAssign();
  bool OpSRRef(int32_t structNumber);
  bool OpSRRef2(int32_t structNumber);
  bool OpNew();
  bool OpDelete();
  bool OpSPInit();
  bool OpSPInc();
  bool OpSPDec();
  bool OpObjSwap();
  bool OpDGSet();
  bool OpDGAdd();
  bool OpDGCall(int32_t delegateType, int32_t address);
  bool OpDGNumof();
  bool OpDGExist();
  bool OpDGErase();
  bool OpDGClear();
  bool OpDGCopy();
  bool OpDGAssign();
  bool OpDGPlusA();
  bool OpDGPop();
  bool OpDGNewFromMethod();
  bool OpDGMinusA();
  bool OpDGCallBegin(int32_t delegateType);
  bool OpDGNew();
  bool OpDGStrToMethod();

  /* ===== fields ===== */

  int m_refCount = 1;
  void* m_instance;
  ILibraryBinder* m_libraryBinder;

  IMainSystem* m_mainSystem = nullptr;
  IWinMsg* m_winMsg = nullptr;
  IShutdown* m_shutdown = nullptr;
  IReset* m_reset = nullptr;
  IHalmxPath* m_path = nullptr;
  IHalm0Ini* m_ini = nullptr;
  ITimer* m_timer = nullptr;
  IDebugMode* m_debugMode = nullptr;

  CErrorMsgBox m_errorBox{this};
  CVMSetTraceCallBack m_traceCallback{this};
  CVMGameMsg m_gameMsg{this};
  CDorvyVMDebug m_debugViews{this};
  CMemoryFileCompress m_compress;
  // Resume images by name: in memory or in the save folder (after m_compress, which it uses).
  CResumeManager m_resume{&m_compress};

  CZubFile m_program;
  std::string m_programPath;  // for the loader's messages
  CPageManager m_pages{&m_program, this};

  CDecodedCode m_decoded;
  LightFrame m_lightFrames[CIntStack::kCapacity];
  uint32_t m_frameEpoch = 0;
  bool m_byteLoopOnly = s_byteLoopDefault;
  static inline bool s_byteLoopDefault = false;
  static inline SleepFunction s_sleep = nullptr;
  const uint8_t* m_codeStart = nullptr;
  const uint8_t* m_codeEnd = nullptr;
  const uint8_t* m_ip = nullptr;

  uint8_t m_running = 0;
  bool m_stopped = false;
  RunState m_runState = RunState::Plain;
  uint8_t m_debugRun = 1;
  uint8_t m_step = 0;
  bool m_traceEvery = true;

  CCallFuncProfiler m_profiler;
  uint8_t m_profiling = 0;
  uint8_t m_profilerMode = 0;
  int64_t m_profileStart = 0;
  int64_t m_profileStop = 0;

  CVMStack m_stack;
  CIntStack m_returnStack;
  CIntStack m_localStack;
  CIntStack m_kindStack;
  CIntStack m_thisStack;

  // Texts the user chose not to see again, by the code offset they were reported at.
  std::map<int32_t, std::vector<std::string>> m_suppressed;

  // Reused text buffers of the string instructions, so that steady-state string work does not
  // allocate.
  std::string m_textA;
  std::string m_textB;
  std::string m_textC;
};

// Names the VM for the library calls made inside the scope (library calls nest through script
// code that native code runs).
class CallingVMScope {
 public:
  explicit CallingVMScope(CDorvyVM* vm);
  ~CallingVMScope();
  CallingVMScope(const CallingVMScope&) = delete;
  CallingVMScope& operator=(const CallingVMScope&) = delete;

 private:
  CDorvyVM* m_previous;
};

}  // namespace halm3vm
