// Writes debug-information files (".DebugA") from records, every section of versions 3 and 4 and
// of variable-source sub-versions 0 and 1, with knobs for broken variants: other tags, header
// sizes that lie, and the offsets of every count so that a test can change any of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace omrtest {

// A type descriptor: value type code, dimension count, type name.
struct DebugType {
  int32_t code = 10;
  int32_t dimensions = 0;
  std::string name;
};

struct DebugArgument {
  DebugType type;
  std::string name;
  // 1 writes the five default fields after it; any other marker writes nothing more.
  int32_t marker = 0;
  int32_t defaultInt = 0;
  float defaultFloat = 0.0f;
  std::string defaultString;
  std::string text4;
  std::string text5;
};

struct DebugFunction {
  int32_t unused = 0;
  std::string name;
  int32_t flag = 0;
  DebugType returnType{0, 0, ""};
  std::vector<DebugArgument> arguments;
  std::string fileName;
  int32_t line = 0;
};

struct DebugStruct {
  std::string name;
  std::string fileName;
  int32_t line = 0;
  std::vector<DebugFunction> methods;
};

struct DebugConst {
  std::string name;
  DebugType type;
  int32_t intValue = 0;
  float floatValue = 0.0f;
  std::string text;
  std::string text2;
  int32_t int2 = 0;
};

struct DebugVarSource {
  int32_t scope = 0;  // 0 global, 1 local, 2 const, 3 member
  std::string name;
  int32_t values[5] = {};  // first column, line, end column, unused, variable index
  DebugType type;
  int32_t function = 0;
  // Written from sub-version 1 only.
  int32_t extraInt1 = 0;
  int32_t extraInt2 = 0;
  float extraFloat = 0.0f;
  std::string extraString;
};

struct DebugSource {
  std::string name;
  std::string text;  // stored size L = its length; 0 stores no text
};

// The address of a line without code.
inline constexpr uint32_t kDebugNoCode = 0xFFFFFFFFu;

class DebugFileWriter {
 public:
  int32_t version = 4;     // the const section is written from 4 on
  int32_t subVersion = 1;  // the variable sources' extra fields are written from 1 on
  std::vector<std::vector<uint32_t>> lineTables;
  std::vector<DebugSource> sources;
  std::vector<DebugFunction> functions;
  std::vector<DebugStruct> structs;
  std::vector<DebugConst> consts;
  std::vector<std::vector<DebugVarSource>> varSourceGroups;

  // Broken variants.
  std::string tag = "QDBG";
  std::string keyTag = "KEYC";
  std::string varSourceTag = "QDG2";
  std::optional<int32_t> packedSize;    // the header's P instead of the stream's size
  std::optional<int32_t> unpackedSize;  // the header's U instead of the body's size

  // The uncompressed body. countOffsets, when given, receives the offset of every count and
  // size field in it (section counts, line counts, text sizes, argument, method and record
  // counts), in body order.
  std::vector<uint8_t> Body(std::vector<size_t>* countOffsets = nullptr) const;
  // The whole file around Body(), or around the given body.
  std::vector<uint8_t> File() const { return FileOf(Body()); }
  std::vector<uint8_t> FileOf(const std::vector<uint8_t>& body) const;
  // Writes File() to the host path.
  bool Save(const std::string& hostPath) const;
};

// Sets the little-endian int32 at the offset.
void PatchInt(std::vector<uint8_t>& bytes, size_t offset, int32_t value);

// "code.DebugA" in the game folder: main's code from `entry` to `end` (lines 0 and 1 of one
// source file, "main.src").
bool WriteMainOnlyDebugFile(const std::filesystem::path& game, uint32_t entry, uint32_t end);

}  // namespace omrtest
