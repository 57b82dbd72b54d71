// Builds compiled program files ("KV2") for tests and benchmarks: declarations, instructions by
// name with labels, a well-formed file, and raw chunks for malformed ones.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vm/opcodes.h"
#include "vm/vm_data_type.h"

namespace omrtest {

// Texts handed to the writer (names, strings, messages) are bytes of the system code page; use
// platform::Sys or platform::FromUtf8 for anything beyond ASCII.

// A variable, member, parameter or global.
struct ProgramVar {
  std::string name;
  int32_t type = halm3vm::VMT_INT;
  int32_t structIndex = -1;
  int32_t dimensions = 0;
  int32_t group = -1;  // globals only
};

inline ProgramVar Var(std::string name, int32_t type, int32_t structIndex = -1,
                      int32_t dimensions = 0) {
  return ProgramVar{std::move(name), type, structIndex, dimensions, -1};
}

// A code label used as an instruction operand, switch target or function entry.
struct LabelRef {
  std::string name;
};
inline LabelRef Label(std::string name) { return LabelRef{std::move(name)}; }

// One operand word: an integer, a float (stored as its bits) or a label (its code address).
class Operand {
 public:
  Operand(int32_t value) : m_value(value) {}
  Operand(float value);
  Operand(LabelRef label) : m_label(std::move(label.name)), m_isLabel(true) {}

  bool IsLabel() const { return m_isLabel; }
  int32_t Value() const { return m_value; }
  const std::string& LabelName() const { return m_label; }

 private:
  int32_t m_value = 0;
  std::string m_label;
  bool m_isLabel = false;
};

// Options of the container around a body, for malformed files.
struct ContainerOptions {
  std::string signature = "KV2";
  uint8_t byte3 = 0;
  int32_t field4 = 0;
  std::optional<int32_t> unpackedSize;  // default: the body's size
  std::optional<int32_t> packedSize;    // default: the stream's size
  size_t dropTail = 0;                  // bytes cut from the end of the file
};

class ProgramWriter {
 public:
  struct Function {
    std::string name;
    int32_t returnType = 0;
    int32_t returnStruct = -1;
    std::vector<ProgramVar> variables;  // arguments first
    int32_t argumentCount = 0;
    int32_t scenario = 0;
    uint32_t crc = 0;
    std::optional<int32_t> address;  // default: where BeginFunction put it, else 0
  };
  struct Struct {
    std::string name;
    int32_t constructor = -1;
    int32_t destructor = -1;
    std::vector<ProgramVar> members;
  };
  struct LibraryFunction {
    std::string name;
    int32_t returnType = 0;
    std::vector<std::pair<std::string, int32_t>> parameters;  // name, type
  };
  struct Library {
    std::string name;
    std::vector<LibraryFunction> functions;
  };
  struct GlobalInit {
    int32_t global = 0;
    int32_t type = halm3vm::VMT_INT;
    int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
  };
  struct Switch {
    int32_t kind = 2;  // 2 int cases, 4 string cases (keys index the string table)
    std::optional<std::string> defaultLabel;
    std::vector<std::pair<int32_t, std::string>> cases;  // key, label
  };

  /* ===== declarations ===== */

  int AddFunction(std::string name, int32_t returnType = 0, std::vector<ProgramVar> arguments = {},
                  std::vector<ProgramVar> locals = {}, int32_t returnStruct = -1);
  Function& GetFunction(int index) { return m_functions.at(size_t(index)); }
  int FunctionCount() const { return int(m_functions.size()); }
  int AddFunctionType(std::string name, int32_t returnType, std::vector<ProgramVar> parameters);
  int AddDelegateType(std::string name, int32_t returnType, std::vector<ProgramVar> parameters);
  int AddStruct(std::string name, std::vector<ProgramVar> members, int32_t constructor = -1,
                int32_t destructor = -1);
  Struct& GetStruct(int index) { return m_structs.at(size_t(index)); }
  int AddGlobal(ProgramVar global);
  void AddGlobalInit(int global, int32_t value, int32_t type = halm3vm::VMT_INT);
  void AddGlobalInit(int global, float value);
  void AddGlobalInit(int global, std::string value);
  int AddGroup(std::string name);
  int AddLibrary(std::string name);
  int AddLibraryFunction(int library, std::string name, int32_t returnType,
                         std::vector<int32_t> parameterTypes);
  int AddSwitch(int32_t kind, std::vector<std::pair<int32_t, std::string>> cases,
                std::optional<std::string> defaultLabel = std::nullopt);
  int AddString(std::string text);
  int AddMessage(std::string text);
  int AddFileName(std::string name);

  void SetMain(int32_t function) { m_main = function; }
  void SetMessageFunction(int32_t function) { m_msgFunction = function; }
  void SetOnJump(int32_t function) { m_onJump = function; }
  void SetGameVersion(int32_t version) { m_gameVersion = version; }
  void SetKeyCode(int32_t key) { m_keyCode = key; }
  // The VERS value; nullopt writes no VERS chunk.
  void SetVersion(std::optional<int32_t> version) { m_version = version; }

  /* ===== code ===== */

  // FUNC_START marker, then the function's entry address is here.
  void BeginFunction(int function);
  // FUNC_END marker.
  void EndFunction(int function);
  void PlaceLabel(const std::string& name);
  // An instruction by name; the operands must match its layout. Throws std::invalid_argument
  // for an unknown name or a wrong operand count.
  void Emit(std::string_view name, std::initializer_list<Operand> operands = {});
  void Emit(halm3vm::Opcode opcode, std::initializer_list<Operand> operands = {});
  // Raw bytes into the code (for malformed instruction streams).
  void EmitBytes(const std::vector<uint8_t>& bytes);
  int32_t CodeSize() const { return int32_t(m_code.size()); }
  // The code with every label resolved. Throws std::invalid_argument for an unplaced label.
  std::vector<uint8_t> Code() const;
  int32_t LabelAddress(const std::string& name) const;

  /* ===== output ===== */

  // One chunk as this writer writes it: the tag and its payload. Tags: CODE, MSG1, FUNC, FNCT,
  // DELG, STRT, MAIN, MSGF, OJMP, GVER, GLOB, GSET, HLL0, SWI0, STR0, FNAM, VERS, KEYC, OBJG.
  // withGroups decides the global record form (defaults to VERS >= 5).
  std::vector<uint8_t> Chunk(std::string_view tag, std::optional<bool> withGroups = {}) const;
  // Every chunk, VERS first.
  std::vector<uint8_t> Body() const;
  std::vector<uint8_t> File() const { return Pack(Body()); }
  // Writes File() to a host path; false when it cannot be written.
  bool Write(const std::filesystem::path& path) const;

  // Wraps a body in the container (zlib level 1), with the options for malformed files.
  static std::vector<uint8_t> Pack(const std::vector<uint8_t>& body,
                                   const ContainerOptions& options = {});
  static bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

 private:
  std::vector<Function> m_functions;
  std::vector<Function> m_functionTypes;
  std::vector<Function> m_delegateTypes;
  std::vector<Struct> m_structs;
  std::vector<ProgramVar> m_globals;
  std::vector<GlobalInit> m_globalInits;
  std::vector<std::string> m_groups;
  std::vector<Library> m_libraries;
  std::vector<Switch> m_switches;
  std::vector<std::string> m_strings;
  std::vector<std::string> m_messages;
  std::vector<std::string> m_fileNames;
  int32_t m_main = -1;
  int32_t m_msgFunction = -1;
  int32_t m_onJump = 0;
  int32_t m_gameVersion = 100;
  int32_t m_keyCode = 0;
  std::optional<int32_t> m_version = 6;

  std::vector<uint8_t> m_code;
  std::map<std::string, int32_t> m_labels;
  std::vector<std::pair<size_t, std::string>> m_fixups;  // code offset, label
};

}  // namespace omrtest
