// Writes debug-information files: the packed outer form around a body of line tables, source
// files, function records, structs (none), named constants and the variable-source block (no
// groups). Damage is made by the tests on the returned bytes or through the options.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace omrtest {

struct DebugArgument {
  int32_t type = 10;  // VM type code: 10 int, 11 float, 12 string, 47 bool
  std::string name;
  bool hasDefault = false;
  int32_t defaultInt = 0;
  float defaultFloat = 0;
  std::string defaultText;
};

struct DebugFunction {
  std::string name;
  int32_t returnType = 0;  // 0 void
  std::vector<DebugArgument> arguments;
};

struct DebugConst {
  std::string name;
  int32_t type = 10;
  int32_t intValue = 0;
  float floatValue = 0;
  std::string text;
};

struct DebugInfo {
  int32_t version = 4;  // constants are written from 4 on
  // Line tables: per table the code address of each line (-1: no code).
  std::vector<std::vector<uint32_t>> lineTables;
  // Source files: name and text.
  std::vector<std::pair<std::string, std::string>> sources;
  std::vector<DebugFunction> functions;
  std::vector<DebugConst> constants;
};

// The body as the file's stream inflates to.
std::vector<uint8_t> WriteDebugBody(const DebugInfo& info);
// The whole file around a body: "QDBG", version, "KEYC", 4 bytes, packed and unpacked sizes and
// the zlib stream. claimedUnpacked >= 0 replaces the true unpacked size.
std::vector<uint8_t> PackDebugFile(const std::vector<uint8_t>& body, int32_t version = 4,
                                   int32_t claimedUnpacked = -1);
inline std::vector<uint8_t> WriteDebugFile(const DebugInfo& info) {
  return PackDebugFile(WriteDebugBody(info), info.version);
}

}  // namespace omrtest
