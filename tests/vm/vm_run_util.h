// Helpers of the interpreter tests: a program written to a scratch game folder, run by a real VM
// against the stand-in main system, with every box captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/file_path.h"
#include "support/fake_main_system.h"
#include "support/message_capture.h"
#include "support/program_writer.h"
#include "support/temp_home.h"
#include "vm/dorvy_vm.h"
#include "vm/vm_data_type.h"

namespace vmtest {

// The scratch folder as runtime text: "/tmp/x" is "\tmp\x".
inline std::string RuntimePath(const std::filesystem::path& path) {
  std::string text = path.string();
  for (char& c : text)
    if (c == '/') c = '\\';
  return text;
}

class VMRun {
 public:
  VMRun() : m_oldBase(filesystem::GetProcessBaseFolder()) {
    filesystem::SetProcessBaseFolder(RuntimePath(m_dir.Path()));
    m_main.m_path.m_gameFolder = RuntimePath(m_dir.Path()) + "\\";
    m_main.m_path.m_saveFolder = m_main.m_path.m_gameFolder;
  }
  ~VMRun() {
    ReleaseVM();
    filesystem::SetProcessBaseFolder(m_oldBase);
  }

  // A main function with these locals; its code follows until EndMain.
  int BeginMain(std::vector<omrtest::ProgramVar> locals = {}) {
    m_mainIndex = w.AddFunction("main", halm3vm::VMT_INT, {}, std::move(locals));
    w.SetMain(m_mainIndex);
    w.BeginFunction(m_mainIndex);
    return m_mainIndex;
  }
  // Ends a frame (the results stay on the stack for RunFrame), then returns from main.
  void EndMain() {
    w.Emit("CALLSYS", {20});
    w.Emit("PUSH", {0});
    w.Emit("RETURN");
    w.EndFunction(m_mainIndex);
  }

  // Writes the program, makes the VM and starts it.
  bool Start() {
    EXPECT_TRUE(w.Write(m_dir.Path() / "code.zub"));
    ReleaseVM();
    m_vm = halm3vm::CreateVM(nullptr, binder);
    m_main.m_vm = m_vm;
    return m_vm && m_vm->Init(&m_main, &m_main);
  }
  // Start, then one RunFrame; the stack holds what the program left before its frame pump.
  std::vector<int32_t> RunToFrame() {
    EXPECT_TRUE(Start());
    vm().RunFrame();
    return Stack();
  }

  halm3vm::CDorvyVM& vm() { return *static_cast<halm3vm::CDorvyVM*>(m_vm); }
  void ReleaseVM() {
    m_main.m_vm = nullptr;
    if (m_vm) m_vm->Release();
    m_vm = nullptr;
  }
  std::vector<int32_t> Stack() { return vm().Stack().Save(); }
  std::string Text(int32_t page) {
    const halm3vm::CPage* p = vm().Pages().GetPage(page);
    return p ? p->Text() : "<no page>";
  }
  const std::filesystem::path& Dir() const { return m_dir.Path(); }

  omrtest::MessageCapture boxes;
  omrtest::ProgramWriter w;
  omrtest::FakeMainSystem m_main;
  halm3vm::ILibraryBinder* binder = nullptr;  // handed to the VM at Start

 private:
  omrtest::TempDir m_dir;
  std::string m_oldBase;
  int m_mainIndex = -1;
  IVM* m_vm = nullptr;
};

inline std::string Sys(const char* utf8) { return platform::Sys(utf8); }

// countdown(n): 0 when n is 0, else countdown(n - 1); recursion the call tests can count.
inline int AddCountdown(omrtest::ProgramWriter& w) {
  const int f = w.AddFunction("countdown", halm3vm::VMT_INT, {omrtest::Var("n", halm3vm::VMT_INT)});
  w.BeginFunction(f);
  w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {0}), w.Emit("REF");
  w.Emit("JUMPZ", {omrtest::Label("done")});
  w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {0}), w.Emit("REF"), w.Emit("PUSH", {1}), w.Emit("MINUS");
  w.Emit("CALLFUNC", {f});
  w.Emit("RETURN");
  w.PlaceLabel("done");
  w.Emit("PUSH", {0});
  w.Emit("RETURN");
  w.EndFunction(f);
  return f;
}

}  // namespace vmtest
