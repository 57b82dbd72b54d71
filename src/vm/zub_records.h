// The records of a loaded program image: variables, functions, structs, globals, libraries,
// switch tables and the owner table that heap pages name.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "vm/library_binder.h"

namespace halm3vm {

// A function variable, struct member or global.
struct VariableRecord {
  std::string name;
  int32_t type = 0;          // VMDataType
  int32_t structIndex = -1;  // the struct of a struct value, struct array or struct reference
  int32_t dimensions = 0;    // dimension count of an array type
  int32_t groupIndex = -1;   // globals only: index into the group names, -1 for none
};

// A function, function type or delegate type. Arguments come first in the variable list.
class CFunction {
 public:
  // Same return type and struct, same argument count, and each argument of the same type,
  // struct and dimension count; names are not compared.
  bool IsSameSignature(const CFunction& other) const;
  // A method's name is struct name, '@', method name; '@' inside a two-byte character does not
  // count.
  bool IsMethod() const;

  int32_t m_address = 0;
  std::string m_name;
  int32_t m_returnType = 0;
  int32_t m_returnStruct = -1;
  int32_t m_argumentCount = 0;
  int32_t m_variableCount = 0;
  int32_t m_index = -1;
  int32_t m_scenario = 0;  // 1: a scenario function the jump-by-name instruction may enter
  uint32_t m_crc = 0;
  std::vector<VariableRecord> m_variables;
};

struct StructRecord {
  std::string name;
  int32_t constructor = -1;  // function number, -1 for none
  int32_t destructor = -1;
  std::vector<VariableRecord> members;
};

struct GlobalInitValue {
  int32_t globalIndex = 0;
  int32_t type = 0;
  int32_t intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

struct LibraryFunctionRecord {
  int32_t index = 0;
  std::string name;
  int32_t returnType = 0;
  std::vector<int32_t> parameterTypes;
  void* procedure = nullptr;  // bound export of a plug-in module, null otherwise
};

struct LibraryRecord {
  std::string name;
  std::vector<LibraryFunctionRecord> functions;
  HLLDispatcher dispatcher = nullptr;  // bound built-in dispatcher, null otherwise
};

enum SwitchCaseKind : int32_t {
  SWITCH_INT = 2,
  SWITCH_STRING = 4,
};

struct SwitchTable {
  int32_t caseKind = 0;
  int32_t defaultAddress = -1;          // -1: continue after the switch instruction
  std::map<int32_t, int32_t> intCases;  // key -> code address
  std::map<std::string, int32_t, std::less<>> stringCases;  // text -> address (string tables)
};

enum OwnerKind : int32_t {
  OWNER_FUNCTION = 0,
  OWNER_STRUCT = 1,
  OWNER_GLOBALS = 2,
};

// What a page's owner index names: functions first, then structs, then the globals entry.
struct OwnerRecord {
  int32_t kind = OWNER_FUNCTION;
  const CFunction* function = nullptr;
  const StructRecord* structRecord = nullptr;
  const std::vector<VariableRecord>* globals = nullptr;

  // The variable list of the owner.
  const VariableRecord* Variables() const;
  int32_t VariableCount() const;
};

}  // namespace halm3vm
