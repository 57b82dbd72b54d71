// Call arguments written as names: their kinds and values through the debug information's
// constants and the script's globals.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "adv/adv_syntax.h"
#include "iface/debug.h"
#include "platform/string_wrapper.h"
#include "vm/vm_global_lookup.h"

namespace advengine {

namespace {

// The VM's value type codes a name can stand for.
constexpr int kTypeInt = 10;
constexpr int kTypeFloat = 11;
constexpr int kTypeString = 12;
constexpr int kTypeBool = 47;

// A code outside these four ends as kNone, so GetNameKind reports a name of an unsupported type as
// having no kind.
ValueKind KindOfType(int type) {
  switch (type) {
    case kTypeInt:
      return ValueKind::kInt;
    case kTypeFloat:
      return ValueKind::kFloat;
    case kTypeString:
      return ValueKind::kString;
    case kTypeBool:
      return ValueKind::kBool;
    default:
      return ValueKind::kNone;
  }
}

// The checks come before the cast because casting a double outside the int32_t range is undefined.
// NaN goes first, since it fails both comparisons and would reach the cast. So 3e9 gives
// 2147483647 and -2.7 gives -2.
int32_t Saturate(double value) {
  if (std::isnan(value)) return 0;
  if (value >= double(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (value <= double(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);  // truncates toward zero
}

// Null also stands for missing debug information, so the callers go straight on to the globals.
IDebugFileConstVariable* FindConst(const NameScope& scope, const std::string& name) {
  return scope.debug ? scope.debug->FindConst(name.c_str()) : nullptr;
}

}  // namespace

// Expects a value whose GetKind is kName, which GetArgumentKind checks first; here only an empty
// token list is caught.
ValueKind CValueSyntax::GetNameKind(const NameScope& scope) const {
  if (m_tokens.empty()) return ValueKind::kNone;
  const std::string& name = m_tokens[0].m_text;
  // A constant hides a global of the same name, even when the constant's type maps to kNone.
  if (IDebugFileConstVariable* constant = FindConst(scope, name))
    return KindOfType(constant->GetType());
  return KindOfType(halm3vm::GetVMGlobalType(scope.mainSystem, name.c_str()));
}

// Values that are not names go to the overload without a scope. For a name, out is written only
// when the result is true.
bool CValueSyntax::GetInt(int32_t& out, const NameScope& scope) const {
  if (GetKind() != ValueKind::kName) return GetInt(out);
  if (m_tokens.size() != 1) return false;
  // The sign is a double so that negating the smallest int cannot overflow: -1.0 * -2147483648 is
  // 2147483648.0, which Saturate clamps to 2147483647.
  const double sign = m_negative ? -1.0 : 1.0;
  const std::string& name = m_tokens[0].m_text;
  if (IDebugFileConstVariable* constant = FindConst(scope, name)) {
    switch (constant->GetType()) {
      case kTypeInt:
        out = Saturate(sign * constant->GetInt());
        return true;
      case kTypeFloat:
        out = Saturate(sign * double(constant->GetFloat()));
        return true;
      case kTypeBool:
        out = Saturate(sign * (constant->GetBool() ? 1 : 0));
        return true;
      // A constant of another type ends the lookup; a global of the same name is not tried.
      default:
        return false;
    }
  }
  int number = 0;
  float real = 0;
  bool flag = false;
  // Globals are probed by type instead of switched on: int, then float, then bool, and the first
  // getter that succeeds decides.
  if (halm3vm::GetVMGlobalInt(scope.mainSystem, name.c_str(), number)) {
    out = Saturate(sign * number);
  } else if (halm3vm::GetVMGlobalFloat(scope.mainSystem, name.c_str(), real)) {
    out = Saturate(sign * double(real));
  } else if (halm3vm::GetVMGlobalBool(scope.mainSystem, name.c_str(), flag)) {
    out = Saturate(sign * (flag ? 1 : 0));
  } else {
    return false;
  }
  return true;
}

// Works like GetInt, but takes only int and float names: a bool constant gives false here, where
// GetInt gives 0 or 1.
bool CValueSyntax::GetFloat(float& out, const NameScope& scope) const {
  if (GetKind() != ValueKind::kName) return GetFloat(out);
  if (m_tokens.size() != 1) return false;
  const float sign = m_negative ? -1.0f : 1.0f;
  const std::string& name = m_tokens[0].m_text;
  if (IDebugFileConstVariable* constant = FindConst(scope, name)) {
    switch (constant->GetType()) {
      case kTypeInt:
        // A float holds whole numbers exactly only up to 2^24, so 16777217 becomes 16777216.
        out = sign * float(constant->GetInt());
        return true;
      case kTypeFloat:
        out = sign * constant->GetFloat();
        return true;
      default:
        return false;
    }
  }
  int number = 0;
  float real = 0;
  // The float getter is asked before the int one, the reverse of GetInt, so the wanted type has
  // precedence.
  if (halm3vm::GetVMGlobalFloat(scope.mainSystem, name.c_str(), real)) {
    out = sign * real;
  } else if (halm3vm::GetVMGlobalInt(scope.mainSystem, name.c_str(), number)) {
    out = sign * float(number);
  } else {
    return false;
  }
  return true;
}

// m_negative is not read, because negating a number never changes whether it is zero.
bool CValueSyntax::GetBool(bool& out, const NameScope& scope) const {
  if (GetKind() != ValueKind::kName) return GetBool(out);
  if (m_tokens.size() != 1) return false;
  const std::string& name = m_tokens[0].m_text;
  if (IDebugFileConstVariable* constant = FindConst(scope, name)) {
    switch (constant->GetType()) {
      case kTypeInt:
        out = constant->GetInt() != 0;
        return true;
      case kTypeFloat:
        // Compared without truncation, so 0.5 is true although GetInt would give 0 for it.
        out = constant->GetFloat() != 0;
        return true;
      case kTypeBool:
        out = constant->GetBool();
        return true;
      default:
        return false;
    }
  }
  int number = 0;
  float real = 0;
  bool flag = false;
  if (halm3vm::GetVMGlobalBool(scope.mainSystem, name.c_str(), flag)) {
    out = flag;
  } else if (halm3vm::GetVMGlobalInt(scope.mainSystem, name.c_str(), number)) {
    out = number != 0;
  } else if (halm3vm::GetVMGlobalFloat(scope.mainSystem, name.c_str(), real)) {
    out = real != 0;
  } else {
    return false;
  }
  return true;
}

// Nothing is converted to text: a constant of any other type gives false.
bool CValueSyntax::GetString(std::string& out, const NameScope& scope) const {
  if (GetKind() != ValueKind::kName) return GetString(out);
  if (m_tokens.size() != 1) return false;
  const std::string& name = m_tokens[0].m_text;
  if (IDebugFileConstVariable* constant = FindConst(scope, name)) {
    if (constant->GetType() != kTypeString) return false;
    const char* text = constant->GetString();
    // Assigning a null pointer to a std::string is undefined, so a null text becomes the empty
    // string.
    out = text ? text : "";
    return true;
  }
  common::CStringWrapper text;
  if (!halm3vm::GetVMGlobalString(scope.mainSystem, name.c_str(), &text)) return false;
  out = text.Text();
  return true;
}

// The answer is never kName: a name is resolved to the kind of what it stands for, or to kNone.
// Other kinds are returned without using the scope.
ValueKind CFunctionCallSyntax::GetArgumentKind(const NameScope& scope, int32_t index) const {
  if (index < 0 || size_t(index) >= m_arguments.size()) return ValueKind::kNone;
  const CValueSyntax& value = m_arguments[size_t(index)];
  const ValueKind kind = value.GetKind();
  return kind == ValueKind::kName ? value.GetNameKind(scope) : kind;
}

}  // namespace advengine
