// The debug-information file beside the program: its presence switches on debug mode. Only the
// outer form and the function count are read here; the debugger reads the rest.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "iface/debug.h"

namespace debugfile {

// File layout (little-endian):
//   0   4  "QDBG"
//   4   4  int32 version, 3 or greater
//   8   4  "KEYC"
//  12   4  not interpreted
//  16   4  int32 packed size P > 0
//  20   4  int32 unpacked size U > 0
//  24   P  zlib stream inflating to exactly the U-byte body
// Body: line tables (int32 count; per table int32 N, then N uint32 when N > 0), source files
// (int32 count; per file a NUL-ended name, uint32 size L, L bytes), then the int32 function
// count that opens the function records.
class CDebugFile : public IDebugFile, public IDebugMode {
 public:
  // True when the file does not exist (debug mode stays off) or was read (debug mode on);
  // false, without a message, when it exists and cannot be read.
  bool Load(std::string_view path);

  // IDebugMode
  bool IsDebugMode() override { return m_loaded; }
  // IDebugFile
  int GetNumofFunction() override { return m_functionCount; }
  // The records are not read here yet: no name is found.
  IDebugFileFunction* FindFunction(const char*) override { return nullptr; }
  IDebugFileConstVariable* FindConst(const char*) override { return nullptr; }

  // Reads a file image; false for anything malformed. Exposed for tests.
  bool Parse(const std::vector<uint8_t>& image);

 private:
  bool m_loaded = false;
  int32_t m_functionCount = 0;
};

// The path of the debug-information file: base folder, backslash, the program file name
// without its extension, ".DebugA".
std::string DebugFilePath(std::string_view baseFolder, std::string_view codeName);

}  // namespace debugfile
