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

// The loaded debug information. Owned by the main system, not reference counted.
class IDebugFile {
 public:
  // The number of function records; 0 when nothing is loaded.
  virtual int GetNumofFunction() = 0;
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
