// The debugger's typed value: what a condition computes and what a variable of the paused VM
// holds, with the operators and conversions of the condition language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/debugger/value_type.h"

class IDebugFileVarSource;

namespace dpanalysis {

class CDebugVM;
class CVMReadContext;

// Type codes of computed values; every other code is the VM's own (vm/vm_data_type.h).
enum ComputedType : int32_t {
  kTypeInvalid = -1,
  kTypeInt = 2,
  kTypeFloat = 3,
  kTypeString = 4,
  kTypeStructLike = 5,
  kTypeNull = 35,
  kTypeBool = 48,
};

// Where a variable came from.
enum VariableScope : int32_t {
  kScopeGlobal = 0,
  kScopeLocal = 1,
  kScopeConst = 2,
  kScopeMember = 3
};

/*
 * A plain copyable value; copies copy the children. A value that could not be computed or read
 * is not valid; it may still carry its name and the type of its declaration, and the operators
 * decide by type alone. A value read through a reference already holds the referenced value, so
 * references take part in arithmetic like their targets, while page and slot name the cell (or
 * the object) the reference leads to.
 */
class CTokenResult {
 public:
  // The invalid value.
  CTokenResult() = default;

  static CTokenResult Invalid() { return CTokenResult(); }
  static CTokenResult Null();
  static CTokenResult Int(int32_t value);
  static CTokenResult Float(float value);
  static CTokenResult String(std::string value);
  static CTokenResult Bool(bool value);

  /* ===== families ===== */

  bool IsInt() const;     // 2, 10, 18 and the bools
  bool IsBool() const;    // 47, 48, 51
  bool IsFloat() const;   // 3, 11, 19
  bool IsNumber() const;  // the int and the float family
  bool IsString() const;  // 4, 12, 20
  bool IsStruct() const;  // 13, 21
  bool IsArray() const;
  bool IsReference() const;        // 18 to 25, 31, 32, 51, 52
  bool IsScalarReference() const;  // 18, 19, 51
  CValueType ValueType() const { return CValueType(m_type, m_dimensions, m_structName); }

  /* ===== views ===== */

  // Floats truncate toward zero by the VM's rule; a text is scanned as "%d"; others give 0.
  int32_t ToInt() const;
  // A text is scanned as "%f"; others give 0.
  float ToFloat() const;
  // "%d", "%f", the text, "true"/"false"; empty for everything else.
  std::string ToString() const;

  /* ===== operators: each a new value, invalid where no layer fits ===== */

  CTokenResult Add(const CTokenResult& r) const;
  CTokenResult Subtract(const CTokenResult& r) const;
  CTokenResult Multiply(const CTokenResult& r) const;
  CTokenResult Divide(const CTokenResult& r) const;
  CTokenResult Modulus(const CTokenResult& r) const;
  CTokenResult LeftShift(const CTokenResult& r) const;
  CTokenResult RightShift(const CTokenResult& r) const;
  CTokenResult Equal(const CTokenResult& r) const;
  CTokenResult NotEqual(const CTokenResult& r) const;
  CTokenResult Less(const CTokenResult& r) const;
  CTokenResult LessEqual(const CTokenResult& r) const;
  CTokenResult Greater(const CTokenResult& r) const;
  CTokenResult GreaterEqual(const CTokenResult& r) const;
  CTokenResult BitAnd(const CTokenResult& r) const;
  CTokenResult BitOr(const CTokenResult& r) const;
  CTokenResult BitNot(const CTokenResult& r) const;  // exclusive or
  CTokenResult LogicalAnd(const CTokenResult& r) const;
  CTokenResult LogicalOr(const CTokenResult& r) const;
  CTokenResult Plus() const;
  CTokenResult Negate() const;
  CTokenResult LogicalNot() const;
  CTokenResult Complement() const;

  // Whether the references l and r lead to the same place; false when they cannot be compared.
  static bool SameReference(const CTokenResult& l, const CTokenResult& r, bool& same);

  /* ===== values from the paused VM (token_result_read.cpp) ===== */

  // The innermost frame's variable of that name, else a member of that frame's this object,
  // and so outward, else a global. Consts are never found.
  static CTokenResult Resolve(std::string_view name, const CDebugVM* vm);
  // The variable a variable-source record of the debug information describes; consts included.
  static CTokenResult FromVarSource(IDebugFileVarSource* record, const CDebugVM* vm);

  // Back to the invalid value; the name stays.
  void Reset();
  bool FindLocal(CVMReadContext& context, int32_t localPage);
  bool FindMember(CVMReadContext& context, int32_t localPage);
  bool FindGlobal(CVMReadContext& context);
  // Each reads by m_type, set beforehand, and answers whether the value is valid.
  bool ReadGlobal(CVMReadContext& context, int32_t global);
  bool ReadSlot(CVMReadContext& context, int32_t function, int32_t variable, bool throughThis);
  bool ReadValue(CVMReadContext& context, int32_t cell, int32_t page, int32_t slot);
  bool FromConst(IDebugFileVarSource* record);
  bool ReadStructPage(CVMReadContext& context, int32_t page);
  bool ReadArrayPage(CVMReadContext& context, int32_t page, const CValueType& type);

  /* ===== texts (token_result_text.cpp) ===== */

  // The value tip's line: scope word, type name, name, " = " and the value.
  std::string GetDescription() const;
  // Composite values deeper than limit show "{...}".
  std::string GetValueText(int limit, int depth) const;

  /* ===== fields ===== */

  int32_t m_scope = kScopeGlobal;
  int32_t m_type = kTypeInvalid;
  // An array's sub-dimension count, or a declaration's dimension count until a page replaces it.
  int32_t m_dimensions = 0;
  std::string m_structName;
  std::string m_name;
  int32_t m_page = -1;     // the page the value lives in or refers to
  int32_t m_slot = -1;     // the cell within that page
  int32_t m_intValue = 0;  // the int families; a delegate's entry count
  float m_floatValue = 0.0f;
  std::string m_stringValue;
  std::vector<CTokenResult> m_children;  // members in declaration order, or elements
  bool m_valid = false;
};

// Texts of a struct's members and of an array's elements at that depth.
std::string StructValueText(const std::vector<CTokenResult>& children, int limit, int depth);
std::string ArrayValueText(const std::vector<CTokenResult>& children, int limit, int depth);

}  // namespace dpanalysis
