// Stand-ins for what the ADV source reader looks names up in: debug records of functions and
// constants, and a VM whose globals are a small table. Type codes as the VM numbers them.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "iface/debug.h"
#include "iface/main_system.h"
#include "iface/vm_access.h"
#include "platform/string_wrapper.h"
#include "vm/vm_interface.h"

namespace advtest {

// One parameter of a fake function. The default fields stand side by side and nothing ties them to
// the type, so a test fills the one its type code is read through. A bool default has no field of
// its own: it comes from defaultInt.
struct FakeArgument {
  int type = 10;
  bool hasDefault = false;
  int defaultInt = 0;
  float defaultFloat = 0;
  std::string defaultText;
};

class FakeDebugFunction : public IDebugFileFunction {
 public:
  FakeDebugFunction(int returnType, std::vector<FakeArgument> arguments)
      : m_returnType(returnType), m_arguments(std::move(arguments)) {}
  const char* GetName() override { return ""; }
  int GetFlag() override { return 0; }
  int GetReturnType() override { return m_returnType; }
  int GetReturnDimensions() override { return 0; }
  const char* GetReturnTypeName() override { return ""; }
  int GetArgCount() override { return int(m_arguments.size()); }
  // In range the name is an empty string, out of range it is null, so a caller can tell an unnamed
  // argument from a missing one.
  const char* GetArgName(int i) override { return In(i) ? "" : nullptr; }
  int GetArgType(int i) override { return In(i) ? At(i).type : 0; }
  bool HasDefault(int i) override { return In(i) && At(i).hasDefault; }
  // The default getters don't look at hasDefault. An argument without a default still answers 0
  // here, so only HasDefault tells the two apart.
  int GetDefaultInt(int i) override { return In(i) ? At(i).defaultInt : 0; }
  bool GetDefaultBool(int i) override { return In(i) && At(i).defaultInt != 0; }
  float GetDefaultFloat(int i) override { return In(i) ? At(i).defaultFloat : 0; }
  // Points into the stored argument, so the text lives only as long as this function record.
  const char* GetDefaultString(int i) override {
    return In(i) ? At(i).defaultText.c_str() : nullptr;
  }
  int GetArgDimensions(int) override { return 0; }
  const char* GetArgTypeName(int i) override { return In(i) ? "" : nullptr; }
  const char* GetFileName() override { return ""; }
  int GetLine() override { return 0; }

 private:
  bool In(int i) const { return i >= 0 && size_t(i) < m_arguments.size(); }
  // Unchecked: each getter tests In(i) first, and the short-circuit or conditional keeps a bad
  // index from reaching the vector.
  const FakeArgument& At(int i) const { return m_arguments[size_t(i)]; }
  int m_returnType;
  std::vector<FakeArgument> m_arguments;
};

// Holds an int, a float and a text at once, and each getter returns its own whatever the type code
// says. GetBool is derived from the int.
class FakeDebugConst : public IDebugFileConstVariable {
 public:
  FakeDebugConst(int type, int i, float f, std::string s)
      : m_type(type), m_int(i), m_float(f), m_text(std::move(s)) {}
  const char* GetName() override { return ""; }
  int GetType() override { return m_type; }
  int GetDimensions() override { return 0; }
  const char* GetTypeName() override { return ""; }
  int GetInt() override { return m_int; }
  bool GetBool() override { return m_int != 0; }
  float GetFloat() override { return m_float; }
  const char* GetString() override { return m_text.c_str(); }
  const char* GetText2() override { return ""; }
  int GetInt2() override { return 0; }

 private:
  int m_type;
  int m_int;
  float m_float;
  std::string m_text;
};

class FakeDebugFile : public IDebugFile, public IDebugMode {
 public:
  // Functions and consts by name; every other lookup answers nothing.
  void FindLine(int* source, int* line, uint32_t) override { *source = *line = -1; }
  bool GetAddress(int, int, uint32_t*) override { return false; }
  int GetStructCount() override { return 0; }
  IDebugFileStruct* FindStruct(const char*) override { return nullptr; }
  IDebugFileStruct* GetStruct(int) override { return nullptr; }
  // Counts distinct names, since registering a name again replaces its record.
  int GetFunctionCount() override { return int(m_functions.size()); }
  IDebugFileFunction* GetFunction(int) override { return nullptr; }
  int GetSourceCount() override { return 0; }
  const char* GetSourceName(int) override { return nullptr; }
  IMemory* GetSourceText(int) override { return nullptr; }
  int GetVarSourceGroupCount() override { return 0; }
  int GetVarSourceCount(int) override { return 0; }
  IDebugFileVarSource* GetVarSource(int, int) override { return nullptr; }
  int GetConstCount() override { return int(m_consts.size()); }
  IDebugFileConstVariable* GetConst(int) override { return nullptr; }
  // The name must not be null, because a std::string key is built from it. The map keeps
  // ownership, and registering the same name again destroys the record this pointer refers to.
  IDebugFileFunction* FindFunction(const char* name) override {
    auto it = m_functions.find(name);
    return it == m_functions.end() ? nullptr : it->second.get();
  }
  IDebugFileConstVariable* FindConst(const char* name) override {
    auto it = m_consts.find(name);
    return it == m_consts.end() ? nullptr : it->second.get();
  }
  bool IsDebugMode() override { return m_debugMode; }

  void Function(const std::string& name, int returnType, std::vector<FakeArgument> arguments) {
    m_functions[name] = std::make_unique<FakeDebugFunction>(returnType, std::move(arguments));
  }
  void Const(const std::string& name, int type, int i, float f = 0, std::string s = "") {
    m_consts[name] = std::make_unique<FakeDebugConst>(type, i, f, std::move(s));
  }

  // Affects only IsDebugMode; the name lookups answer the same either way.
  bool m_debugMode = true;

 private:
  std::map<std::string, std::unique_ptr<FakeDebugFunction>> m_functions;
  std::map<std::string, std::unique_ptr<FakeDebugConst>> m_consts;
};

// Script globals: one 32-bit cell each for int, float and bool, an IString for strings.
class FakeGlobals : public IVMGlobal {
 public:
  void Int(const std::string& name, int v) { Add(name, 10).cell = v; }
  void Float(const std::string& name, float v) {
    // The cell keeps the float's bit pattern, not its converted value: 1.0f is stored as
    // 0x3F800000, so the reader must copy the four bytes back into a float.
    Entry& e = Add(name, 11);
    std::memcpy(&e.cell, &v, 4);
  }
  void Bool(const std::string& name, bool v) { Add(name, 47).cell = v ? 1 : 0; }
  void String(const std::string& name, const std::string& v) { Add(name, 12).text.Set(v.c_str()); }

  const char* GetName(int i) override {
    return In(i) ? m_entries[size_t(i)]->name.c_str() : nullptr;
  }
  int GetNumof() override { return int(m_entries.size()); }
  int GetType(int i) override { return In(i) ? m_entries[size_t(i)]->type : -1; }
  // The pointer's meaning depends on GetType(i): for 12 it is the string object, for the other
  // types the 32-bit cell. It addresses the live entry, so writing through it changes the global
  // even though Set refuses.
  void* Get(int i) override {
    if (!In(i)) return nullptr;
    Entry& e = *m_entries[size_t(i)];
    return e.type == 12 ? static_cast<void*>(&e.text) : static_cast<void*>(&e.cell);
  }
  bool Set(int, const void*) override { return false; }

 private:
  struct Entry {
    std::string name;
    int type = 0;
    int cell = 0;
    common::CStringWrapper text;
  };
  // Appends without looking for the name, so adding one twice gives two entries, each with its own
  // index.
  Entry& Add(const std::string& name, int type) {
    m_entries.push_back(std::make_unique<Entry>());
    m_entries.back()->name = name;
    m_entries.back()->type = type;
    return *m_entries.back();
  }
  bool In(int i) const { return i >= 0 && size_t(i) < m_entries.size(); }
  // Entries are allocated one by one so that pointers handed out by Get, and the reference Add
  // returns, stay valid when the vector grows.
  std::vector<std::unique_ptr<Entry>> m_entries;
};

class FakeGlobalsVM : public IVM {
 public:
  // The count is constant and Release frees nothing: the object lives as long as whatever holds
  // it.
  int AddRef() override { return 1; }
  int Release() override { return 1; }
  bool Init(IMainSystem*, IInitMainSystem*) override { return false; }
  bool Run() override { return false; }
  bool RunFrame() override { return false; }
  void* GetInterface(const GUID& id) override {
    return id == kGuidVMGlobal ? static_cast<IVMGlobal*>(&m_globals) : nullptr;
  }
  FakeGlobals m_globals;
};

// A main system answering only debug mode, the debug file and the VM, for the name lookups.
class NamesSystem : public IMainSystem {
 public:
  void* GetInterface(const GUID& id) override {
    // The result is a bare void pointer, so the cast must pick the exact interface first.
    // FakeDebugFile has two interface bases at different addresses, and passing the plain object
    // address would give one of the two callers the wrong base.
    if (id == kGuidDebugMode) return static_cast<IDebugMode*>(&m_debug);
    if (id == kGuidDebugFile) return static_cast<IDebugFile*>(&m_debug);
    if (id == kGuidVM) return static_cast<IVM*>(&m_vm);
    return nullptr;
  }
  FakeDebugFile m_debug;
  FakeGlobalsVM m_vm;
};

}  // namespace advtest
