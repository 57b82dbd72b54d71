// The type of a debugger value and the type-name texts the debugger shows for VM values.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace dpanalysis {

// Type codes are the VM's value type codes, plus the debugger's own for computed values: 2 int,
// 3 float, 4 string, 5 struct-like, 48 bool.
class CValueType {
 public:
  CValueType() = default;
  CValueType(int type, int dimensions, std::string typeName)
      : m_type(type), m_dimensions(dimensions), m_typeName(std::move(typeName)) {}

  // A copy with a reference code replaced by the code it refers to.
  CValueType Dereferenced() const;
  bool IsArray() const;
  // TypeName of this type, with "struct" for an empty type name.
  std::string GetName() const;

  int m_type = 0;
  int m_dimensions = 0;
  std::string m_typeName;  // the struct, function-type or delegate name where the code needs one
};

// "int", "ref array@S", "array@int@3", ...; "???" for a code it does not know.
std::string TypeName(int type, std::string_view typeName, int dimensions);
// "@n" for n of 2 or more; empty otherwise.
std::string DimensionSuffix(int dimensions);

}  // namespace dpanalysis
