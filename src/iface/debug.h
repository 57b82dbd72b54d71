// The debug-mode flag, the debug information and the frame of the built-in development tools.
#pragma once

#include <cstdint>

#include "iface/lookup.h"
#include "iface/main_system.h"
#include "platform/interface.h"
#include "platform/memory.h"

// True once the debug-information file was loaded; callers that cannot get this interface take
// debug mode as off. Owned by the main system, not reference counted.
class IDebugMode {
 public:
  virtual bool IsDebugMode() = 0;
  virtual ~IDebugMode() = default;
};

/* ===== Records of the debug information =====
 * Every record is owned by the debug-information holder and lives as long as it; no pointer
 * handed out is counted or released. Texts are in the system code page. Per-argument and
 * per-index calls outside the valid range answer null, 0, false or 0.0, never fail. */

// A function, or a method of a struct (then its name as declared inside the struct).
class IDebugFileFunction {
 public:
  // The compiled name; a method holds "@" between the struct and the method name.
  virtual const char* GetName() = 0;
  virtual int GetFlag() = 0;
  virtual int GetReturnType() = 0;  // a value type code
  virtual int GetReturnDimensions() = 0;
  virtual const char* GetReturnTypeName() = 0;
  virtual int GetArgCount() = 0;
  virtual const char* GetArgName(int arg) = 0;
  virtual int GetArgType(int arg) = 0;
  virtual bool HasDefault(int arg) = 0;
  virtual int GetDefaultInt(int arg) = 0;
  // The int default is not 0.
  virtual bool GetDefaultBool(int arg) = 0;
  virtual float GetDefaultFloat(int arg) = 0;
  virtual const char* GetDefaultString(int arg) = 0;
  virtual int GetArgDimensions(int arg) = 0;
  virtual const char* GetArgTypeName(int arg) = 0;
  // Where the function is defined: the source file as the compiler saw it, a 0-based line.
  virtual const char* GetFileName() = 0;
  virtual int GetLine() = 0;
  virtual ~IDebugFileFunction() = default;
};

class IDebugFileStruct {
 public:
  virtual const char* GetName() = 0;
  virtual const char* GetFileName() = 0;
  virtual int GetLine() = 0;
  virtual int GetMethodCount() = 0;
  // The first method, in list order, whose name is exactly the text; null when none.
  virtual IDebugFileFunction* FindMethod(const char* name) = 0;
  virtual IDebugFileFunction* GetMethod(int index) = 0;
  virtual ~IDebugFileStruct() = default;
};

class IDebugFileConstVariable {
 public:
  virtual const char* GetName() = 0;
  virtual int GetType() = 0;
  virtual int GetDimensions() = 0;
  virtual const char* GetTypeName() = 0;
  virtual int GetInt() = 0;
  // The int value is not 0.
  virtual bool GetBool() = 0;
  virtual float GetFloat() = 0;
  virtual const char* GetString() = 0;
  virtual const char* GetText2() = 0;
  virtual int GetInt2() = 0;
  virtual ~IDebugFileConstVariable() = default;
};

// One place in a source text where a variable's name stands.
class IDebugFileVarSource {
 public:
  // Scope: 0 global, 1 local, 2 const, 3 member.
  virtual int GetNumber() = 0;
  virtual int GetType() = 0;
  virtual const char* GetName() = 0;
  virtual int GetValue1() = 0;  // first column of the name, in character cells
  virtual int GetValue2() = 0;  // 0-based line of the name
  virtual int GetValue3() = 0;  // the column just after the name
  virtual int GetValue4() = 0;  // unused
  virtual int GetValue5() = 0;  // global, frame or member index
  virtual int GetValue6() = 0;  // the function whose frame or this page holds the variable
  virtual int GetDimensions() = 0;
  virtual const char* GetTypeName() = 0;
  // Present from the block's sub-version 1; -1, 0, 0.0 and "" under sub-version 0.
  virtual int GetExtraInt1() = 0;
  virtual int GetExtraInt2() = 0;  // value of an int or bool const
  virtual float GetExtraFloat() = 0;
  virtual const char* GetExtraString() = 0;
  virtual ~IDebugFileVarSource() = default;
};

// The loaded debug information. Owned by the main system, not reference counted; empty until a
// load succeeds (ask IDebugMode first).
class IDebugFile {
 public:
  // The source and 0-based line whose code range holds the address; both -1 when none.
  virtual void FindLine(int* source, int* line, uint32_t address) = 0;
  // The address of the line, or of the nearest line above it that has code.
  virtual bool GetAddress(int source, int line, uint32_t* address) = 0;
  virtual int GetStructCount() = 0;
  // Lookups by exact name answer the record read last under that name.
  virtual IDebugFileStruct* FindStruct(const char* name) = 0;
  virtual IDebugFileStruct* GetStruct(int index) = 0;
  virtual int GetFunctionCount() = 0;
  virtual IDebugFileFunction* FindFunction(const char* name) = 0;
  virtual IDebugFileFunction* GetFunction(int index) = 0;
  virtual int GetSourceCount() = 0;
  virtual const char* GetSourceName(int index) = 0;
  // The text followed by one zero byte; null when the file stored none. No reference is added.
  virtual IMemory* GetSourceText(int index) = 0;
  virtual int GetVarSourceGroupCount() = 0;
  virtual int GetVarSourceCount(int group) = 0;
  virtual IDebugFileVarSource* GetVarSource(int group, int index) = 0;
  virtual int GetConstCount() = 0;
  virtual IDebugFileConstVariable* FindConst(const char* name) = 0;
  virtual IDebugFileConstVariable* GetConst(int index) = 0;
  virtual ~IDebugFile() = default;
};

// A development tool registered in the main window's debug menu. The count starts at 1.
class IDorvyDebugPlugin : public IInterface {
 public:
  // Binds the tool to the main system and the VM.
  virtual bool Init() = 0;
  // Opens the tool's window (or brings it to the front) and closes it; false when that failed.
  // The main window does not use the answer.
  virtual bool Open() = 0;
  virtual bool Close() = 0;
  // The tool's menu entry, system code page, owned by the tool.
  virtual const char* MenuName() = 0;
  ~IDorvyDebugPlugin() override = default;
};

// The debug mode and the debug-information file are the main system's own.
template <>
struct LookupRow<IDebugMode> : KeptRow<kGuidDebugMode> {};
template <>
struct LookupRow<IDebugFile> : KeptRow<kGuidDebugFile> {};
