// The debug-mode flag, the debug information and the frame of the built-in development tools.
#pragma once

#include <cstdint>

#include "platform/interface.h"

// True once the debug-information file was loaded; callers that cannot get this interface take
// debug mode as off. Owned by the main system, not reference counted.
class IDebugMode {
 public:
  virtual bool IsDebugMode() = 0;
  virtual ~IDebugMode() = default;
};

// A script function's declaration in the debug information. Type codes are the VM's value
// type codes (10 int, 11 float, 12 string, 47 bool, 0 void). For an argument index outside the
// declared ones the per-argument operations answer null, 0, false or 0.0. Owned by the debug
// file.
class IDebugFileFunction {
 public:
  // The compiled name; a method's holds "@" between struct and method name.
  virtual const char* GetName() = 0;
  virtual int GetFlag() = 0;
  virtual int GetReturnType() = 0;
  virtual int GetReturnDimensions() = 0;
  virtual const char* GetReturnTypeName() = 0;
  virtual int GetArgCount() = 0;
  virtual const char* GetArgName(int i) = 0;
  virtual int GetArgType(int i) = 0;
  virtual bool HasDefault(int i) = 0;
  virtual int GetDefaultInt(int i) = 0;
  // The int default is not 0.
  virtual bool GetDefaultBool(int i) = 0;
  virtual float GetDefaultFloat(int i) = 0;
  virtual const char* GetDefaultString(int i) = 0;
  virtual int GetArgDimensions(int i) = 0;
  virtual const char* GetArgTypeName(int i) = 0;
  // The source file and line of the definition.
  virtual const char* GetFileName() = 0;
  virtual int GetLine() = 0;
  virtual ~IDebugFileFunction() = default;
};

// A named constant in the debug information. Owned by the debug file.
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

// The loaded debug information. Owned by the main system, not reference counted.
class IDebugFile {
 public:
  // The number of function records; 0 when nothing is loaded.
  virtual int GetNumofFunction() = 0;
  // The record of that exact name (byte for byte), or null.
  virtual IDebugFileFunction* FindFunction(const char* name) = 0;
  virtual IDebugFileConstVariable* FindConst(const char* name) = 0;
  virtual ~IDebugFile() = default;
};

// A development tool registered in the main window's debug menu. The count starts at 1.
class IDorvyDebugPlugin : public IInterface {
 public:
  // Binds the tool to the main system and the VM.
  virtual bool Init() = 0;
  // Opens and closes the tool's window.
  virtual void Open() = 0;
  virtual void Close() = 0;
  // The tool's menu entry, system code page, owned by the tool.
  virtual const char* MenuName() = 0;
  ~IDorvyDebugPlugin() override = default;
};
