// The VM-run harness: programs that execute. Structured inputs become programs through the
// test-support program writer and run on the decoded loop and on the byte loop alone, which must
// leave the same state after every frame; raw inputs become the code of a program and run in the
// debug loop's single steps under a budget of message pumps.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "harness/harness.h"
#include "harness/scratch.h"
#include "harness/vm_run_program.h"
#include "platform/file_path.h"
#include "support/fake_main_system.h"
#include "support/message_capture.h"
#include "support/vm_loop_state.h"
#include "vm/dorvy_vm.h"
#include "vm/library_binder.h"

namespace omrfuzz {

namespace {

using halm3vm::CDorvyVM;

// Library calls stay in the process and touch nothing outside their arguments.
bool FakeAdd(intptr_t* arguments, intptr_t* result) {
  auto* cell = reinterpret_cast<int32_t*>(arguments[1]);
  const uint32_t a = uint32_t(arguments[0]);
  if (cell) *cell = int32_t(a ^ 0x5a5a);
  *result = intptr_t(int32_t(a + 1));
  return true;
}
bool FakeFail(intptr_t*, intptr_t*) { return false; }

const hll::Function kFakeFunctions[] = {
    {"Add", hll::Type::kInt, {hll::Type::kInt, hll::Type::kRefInt}, FakeAdd},
    {"Fail", hll::Type::kInt, {hll::Type::kInt}, FakeFail},
};
const hll::LibraryTable kFake{kVmRunLibrary, kFakeFunctions};

// Serves the one built-in library; no plug-in module is ever found.
class FakeBinder : public halm3vm::ILibraryBinder {
 public:
  bool IsBuiltInLibrary(const std::string& name) override { return name == kVmRunLibrary; }
  const hll::LibraryTable* GetLibrary(const std::string& name) override {
    return name == kVmRunLibrary ? &kFake : nullptr;
  }
  void* FindModule(const std::string&) override { return nullptr; }
  void* FindProcedure(void*, const std::string&) override { return nullptr; }
};

void NoSleep(int32_t) {}

// The trace callback whose setting moves a debug-mode VM into its single-stepping loop.
class NoTrace : public IVMTraceCallback {
 public:
  bool Trace(int32_t) override { return true; }
};

// The scratch folder as runtime text ("/tmp/x" is "\tmp\x").
std::string RuntimeScratch() {
  std::string text = ScratchFolder();
  for (char& c : text)
    if (c == '/') c = '\\';
  return text;
}

// Saves of an earlier run would be seen by the next one: each run starts without them.
void ClearSaveFolder() {
  std::error_code ec;
  std::filesystem::remove_all(ScratchPath(omrtest::FakeMainSystem().m_ini.m_saveFolderName), ec);
}

// One VM over the program file in the scratch folder, with every service a stand-in.
class FuzzRun {
 public:
  explicit FuzzRun(int32_t pumpBudget) {
    ClearSaveFolder();
    m_previousBase = filesystem::GetProcessBaseFolder();
    filesystem::SetProcessBaseFolder(RuntimeScratch());
    m_main.m_path.m_gameFolder = RuntimeScratch() + "\\";
    m_main.m_path.m_saveFolder = m_main.m_path.m_gameFolder;
    m_main.m_pump = [pumpBudget](int call) { return call <= pumpBudget; };
    m_previousSleep = CDorvyVM::SleepFunctionInUse();
    CDorvyVM::SetSleepFunction(NoSleep);
  }
  ~FuzzRun() {
    m_main.m_vm = nullptr;
    if (m_vm) m_vm->Release();
    m_main.RunFinalizers();
    CDorvyVM::SetSleepFunction(m_previousSleep);
    filesystem::SetProcessBaseFolder(m_previousBase);
  }
  FuzzRun(const FuzzRun&) = delete;
  FuzzRun& operator=(const FuzzRun&) = delete;

  bool Start(bool byteLoop) {
    const bool previous = CDorvyVM::ByteLoopDefault();
    CDorvyVM::SetByteLoopDefault(byteLoop);
    m_vm = halm3vm::CreateVM(nullptr, &m_binder);
    CDorvyVM::SetByteLoopDefault(previous);
    m_main.m_vm = m_vm;
    return m_vm && m_vm->Init(&m_main, &m_main);
  }
  bool HasVM() const { return m_vm != nullptr; }
  CDorvyVM& vm() { return *static_cast<CDorvyVM*>(m_vm); }
  omrtest::LoopState Capture() { return omrtest::CaptureLoopState(vm(), m_boxes.Texts()); }

  omrtest::FakeMainSystem m_main;

 private:
  omrtest::MessageCapture m_boxes;
  FakeBinder m_binder;
  IVM* m_vm = nullptr;
  std::string m_previousBase;
  CDorvyVM::SleepFunction m_previousSleep = nullptr;
};

// The state after every frame of a structured program on one loop. A start that fails leaves
// one state, the boxes of the failure included.
std::vector<omrtest::LoopState> RunFrames(bool byteLoop, VmRunMode mode) {
  FuzzRun run(kVmRunFrames);
  std::vector<omrtest::LoopState> states;
  if (!run.Start(byteLoop)) {
    if (run.HasVM()) states.push_back(run.Capture());
    return states;
  }
  if (mode == VmRunMode::kWholeRun) {
    // The run loop pumps at each frame end and, once main has returned, while it idles; the
    // budget's false answer stops it.
    run.vm().Run();
    states.push_back(run.Capture());
    return states;
  }
  for (int i = 0; i < kVmRunFrames; ++i) {
    run.vm().RunFrame();
    states.push_back(run.Capture());
  }
  return states;
}

}  // namespace

std::string VmRunLoopDifference(const uint8_t* data, size_t size, VmRunMode mode) {
  const std::vector<uint8_t> file = StructuredVmProgram(data, size);
  if (!WriteScratchFile(kVmRunProgramName, file.data(), file.size()))
    return "the program file could not be written";
  const std::vector<omrtest::LoopState> decoded = RunFrames(false, mode);
  const std::vector<omrtest::LoopState> bytes = RunFrames(true, mode);
  return omrtest::FirstLoopDifference(decoded, bytes);
}

namespace {

// The debug loop pumps once per 32 steps and once per step after the script stopped; the budget
// ends the run after some 64,000 steps whatever the code does.
constexpr int32_t kRawPumpBudget = 2000;

void RunRaw(const uint8_t* data, size_t size) {
  const VmRawProgram program = RawVmProgram(data, size);
  if (!WriteScratchFile(kVmRunProgramName, program.file.data(), program.file.size())) return;
  FuzzRun run(kRawPumpBudget);
  run.m_main.m_debugMode = true;
  run.m_main.m_debugFunctionCount = program.functionCount;
  if (!run.Start(true)) return;
  NoTrace trace;
  auto setter = Lookup<IVMSetTraceCallback>(&run.vm());
  if (!setter) return;
  setter->SetTraceCallback(&trace);
  run.vm().Run();
  setter->SetTraceCallback(nullptr);
}

}  // namespace

int RunVmRun(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1)
    RunRaw(data + 1, size - 1);
  else if (const std::string difference = VmRunLoopDifference(
               data + 1, size - 1, (data[0] & 2) ? VmRunMode::kWholeRun : VmRunMode::kFrames);
           !difference.empty()) {
    std::fprintf(stderr, "vm_run: the loops differ, %s", difference.c_str());
    std::abort();
  }
  return 0;
}

std::vector<uint8_t> VmRunStructuredInput(const std::vector<uint8_t>& choices, VmRunMode mode) {
  std::vector<uint8_t> input = {uint8_t(mode == VmRunMode::kWholeRun ? 2 : 0)};
  input.insert(input.end(), choices.begin(), choices.end());
  return input;
}

std::vector<uint8_t> VmRunRawInput(const std::vector<uint8_t>& code) {
  std::vector<uint8_t> input = {1};
  input.insert(input.end(), code.begin(), code.end());
  return input;
}

}  // namespace omrfuzz
