// Made values, type families, conversions and the operators of debugger values.
#include "tools/debugger/token_result.h"

#include <climits>
#include <cstdlib>

#include "platform/format_string.h"
#include "vm/instruction_bodies.h"

namespace dpanalysis {

using halm3vm::FloatToInt;

/* ===== made values ===== */

CTokenResult CTokenResult::Null() {
  // m_valid stays false, so code that looks for NULL must test m_type, as SameReference does.
  CTokenResult value;
  value.m_type = kTypeNull;
  return value;
}

CTokenResult CTokenResult::Int(int32_t number) {
  CTokenResult value;
  value.m_type = kTypeInt;
  value.m_intValue = number;
  value.m_valid = true;
  return value;
}

CTokenResult CTokenResult::Float(float number) {
  CTokenResult value;
  value.m_type = kTypeFloat;
  value.m_floatValue = number;
  value.m_valid = true;
  return value;
}

CTokenResult CTokenResult::String(std::string text) {
  CTokenResult value;
  value.m_type = kTypeString;
  value.m_stringValue = std::move(text);
  value.m_valid = true;
  return value;
}

CTokenResult CTokenResult::Bool(bool flag) {
  CTokenResult value;
  value.m_type = kTypeBool;
  // A bool is kept in m_intValue as 0 or 1 and belongs to the int family, so Bool(true) plus
  // Bool(true) takes the int layer and gives Int 2.
  value.m_intValue = flag ? 1 : 0;
  value.m_valid = true;
  return value;
}

/* ===== families ===== */

bool CTokenResult::IsInt() const { return m_type == 2 || m_type == 10 || m_type == 18 || IsBool(); }
bool CTokenResult::IsBool() const { return m_type == 47 || m_type == 48 || m_type == 51; }
bool CTokenResult::IsFloat() const { return m_type == 3 || m_type == 11 || m_type == 19; }
bool CTokenResult::IsNumber() const { return IsInt() || IsFloat(); }
bool CTokenResult::IsString() const { return m_type == 4 || m_type == 12 || m_type == 20; }
bool CTokenResult::IsStruct() const { return m_type == 13 || m_type == 21; }
bool CTokenResult::IsArray() const { return ValueType().IsArray(); }
bool CTokenResult::IsReference() const {
  return (m_type >= 18 && m_type <= 25) || m_type == 31 || m_type == 32 || m_type == 51 ||
         m_type == 52;
}
bool CTokenResult::IsScalarReference() const {
  return m_type == 18 || m_type == 19 || m_type == 51;
}

/* ===== views ===== */

int32_t CTokenResult::ToInt() const {
  if (IsInt()) return m_intValue;
  if (IsFloat()) return FloatToInt(m_floatValue);
  if (IsString()) {
    // What "%d" reads: blanks, a sign and decimal digits; a number out of range wraps as the C
    // library's conversion to long and then to int does.
    const char* text = m_stringValue.c_str();
    char* end = nullptr;
    const long long number = std::strtoll(text, &end, 10);
    // end == text means no digits were found. "12ab" gives 12, "4294967297" is 2^32 + 1 and wraps
    // to 1, and a number beyond 64 bits is clamped by strtoll first, so a huge positive one gives
    // -1.
    return end == text ? 0 : int32_t(uint32_t(uint64_t(number)));
  }
  return 0;
}

float CTokenResult::ToFloat() const {
  // Integers beyond 2^24 may lose their low bits: 16777217 becomes 16777216, which also makes it
  // equal to that float in a mixed comparison.
  if (IsInt()) return float(m_intValue);
  if (IsFloat()) return m_floatValue;
  float number = 0.0f;
  if (IsString() && ParseFloat(m_stringValue, number)) return number;
  return 0.0f;
}

std::string CTokenResult::ToString() const {
  // The codes are spelled out because IsInt() would also take the bools, which must print as words
  // further down.
  if (m_type == 2 || m_type == 10 || m_type == 18) return FormatString("%d", m_intValue);
  if (IsFloat()) return FormatString("%f", double(m_floatValue));
  if (IsString()) return m_stringValue;
  if (IsBool()) return m_intValue != 0 ? "true" : "false";
  return std::string();
}

/* ===== binary operators =====
 * Each operator tries its layers in this order and takes the first that fits: text (both
 * texts), number (a float and a number, in single precision), int (both of the int family, in
 * wrapping 32-bit arithmetic). */

namespace {

enum class Layer { kText, kNumber, kInt, kNone };

// Looks at types alone, so an int that could not be read still takes part with its stored number.
// Int 1 with Float 2.0 is kNumber, two bools are kInt, a text with an int is kNone. A result of
// Invalid() has type -1 and fits no layer, so one failed step makes the operators around it
// invalid too.
Layer LayerOf(const CTokenResult& l, const CTokenResult& r) {
  if (l.IsString() && r.IsString()) return Layer::kText;
  if ((l.IsFloat() && r.IsNumber()) || (r.IsFloat() && l.IsNumber())) return Layer::kNumber;
  if (l.IsInt() && r.IsInt()) return Layer::kInt;
  return Layer::kNone;
}

// An operator without a text layer; float(a, b) and integer(a, b) give the result.
template <typename FloatOp, typename IntOp>
CTokenResult Arithmetic(const CTokenResult& l, const CTokenResult& r, FloatOp floatOp,
                        IntOp intOp) {
  switch (LayerOf(l, r)) {
    case Layer::kNumber:
      return floatOp(l.ToFloat(), r.ToFloat());
    case Layer::kInt:
      return intOp(l.ToInt(), r.ToInt());
    default:
      return CTokenResult::Invalid();
  }
}

// An operator of the int layer only.
template <typename IntOp>
CTokenResult IntOnly(const CTokenResult& l, const CTokenResult& r, IntOp intOp) {
  // A float is refused, not truncated, so 5 % 2.0 is invalid while 5 / 2.0 is 2.5.
  if (!l.IsInt() || !r.IsInt()) return CTokenResult::Invalid();
  return intOp(l.ToInt(), r.ToInt());
}

// A comparison; compare(a, b) answers a bool for texts, floats and ints alike.
template <typename Compare>
CTokenResult Comparison(const CTokenResult& l, const CTokenResult& r, Compare compare) {
  switch (LayerOf(l, r)) {
    case Layer::kText:
      return CTokenResult::Bool(
          compare(std::string_view(l.m_stringValue), std::string_view(r.m_stringValue)));
    case Layer::kNumber:
      return CTokenResult::Bool(compare(l.ToFloat(), r.ToFloat()));
    case Layer::kInt:
      return CTokenResult::Bool(compare(l.ToInt(), r.ToInt()));
    default:
      return CTokenResult::Invalid();
  }
}

// An int quotient or remainder has no value for a zero divisor or INT_MIN by -1.
bool IntDivisionDefined(int32_t a, int32_t b) { return b != 0 && !(a == INT_MIN && b == -1); }

}  // namespace

CTokenResult CTokenResult::Add(const CTokenResult& r) const {
  // Two texts must be taken out first, since Arithmetic has no text layer; "ab" + "cd" gives
  // "abcd", while "ab" + 1 falls through and is invalid.
  if (LayerOf(*this, r) == Layer::kText) return String(m_stringValue + r.m_stringValue);
  return Arithmetic(
      *this, r, [](float a, float b) { return Float(a + b); },
      [](int32_t a, int32_t b) { return Int(halm3vm::WrapAdd(a, b)); });
}

// A bare int overflow is undefined in C++, so the int layers of Add, Subtract and Multiply go
// through the VM's wrapping helpers: INT_MIN - 1 gives INT_MAX.
CTokenResult CTokenResult::Subtract(const CTokenResult& r) const {
  return Arithmetic(
      *this, r, [](float a, float b) { return Float(a - b); },
      [](int32_t a, int32_t b) { return Int(halm3vm::WrapSub(a, b)); });
}

CTokenResult CTokenResult::Multiply(const CTokenResult& r) const {
  return Arithmetic(
      *this, r, [](float a, float b) { return Float(a * b); },
      [](int32_t a, int32_t b) { return Int(halm3vm::WrapMul(a, b)); });
}

// The int guard keeps the debugger from a division C++ leaves undefined, one that many processors
// trap. Ints truncate toward zero, so -7 / 2 is -3. The float layer has no such guard: with IEEE
// floats 1.0 / 0 is a valid Float holding infinity.
CTokenResult CTokenResult::Divide(const CTokenResult& r) const {
  return Arithmetic(
      *this, r, [](float a, float b) { return Float(a / b); },
      [](int32_t a, int32_t b) { return IntDivisionDefined(a, b) ? Int(a / b) : Invalid(); });
}

// The remainder takes the sign of the dividend: -7 % 3 is -1 and 7 % -3 is 1.
CTokenResult CTokenResult::Modulus(const CTokenResult& r) const {
  return IntOnly(*this, r, [](int32_t a, int32_t b) {
    return IntDivisionDefined(a, b) ? Int(a % b) : Invalid();
  });
}

CTokenResult CTokenResult::LeftShift(const CTokenResult& r) const {
  return IntOnly(*this, r, [](int32_t a, int32_t b) { return Int(halm3vm::ShiftLeft(a, b)); });
}

CTokenResult CTokenResult::RightShift(const CTokenResult& r) const {
  return IntOnly(*this, r, [](int32_t a, int32_t b) { return Int(halm3vm::ShiftRight(a, b)); });
}

CTokenResult CTokenResult::BitAnd(const CTokenResult& r) const {
  return IntOnly(*this, r, [](int32_t a, int32_t b) { return Int(a & b); });
}

CTokenResult CTokenResult::BitOr(const CTokenResult& r) const {
  return IntOnly(*this, r, [](int32_t a, int32_t b) { return Int(a | b); });
}

CTokenResult CTokenResult::BitNot(const CTokenResult& r) const {
  return IntOnly(*this, r, [](int32_t a, int32_t b) { return Int(a ^ b); });
}

// Structs, arrays, delegates and NULL fit no layer and give Invalid here; whether two references
// lead to the same place is answered by SameReference.
CTokenResult CTokenResult::Equal(const CTokenResult& r) const {
  return Comparison(*this, r, [](const auto& a, const auto& b) { return a == b; });
}

CTokenResult CTokenResult::NotEqual(const CTokenResult& r) const {
  return Comparison(*this, r, [](const auto& a, const auto& b) { return a != b; });
}

// string_view compares bytes as unsigned, a prefix being the smaller.
CTokenResult CTokenResult::Less(const CTokenResult& r) const {
  return Comparison(*this, r, [](const auto& a, const auto& b) { return a < b; });
}

CTokenResult CTokenResult::LessEqual(const CTokenResult& r) const {
  return Comparison(*this, r, [](const auto& a, const auto& b) { return a <= b; });
}

CTokenResult CTokenResult::Greater(const CTokenResult& r) const {
  return Comparison(*this, r, [](const auto& a, const auto& b) { return a > b; });
}

CTokenResult CTokenResult::GreaterEqual(const CTokenResult& r) const {
  return Comparison(*this, r, [](const auto& a, const auto& b) { return a >= b; });
}

// Both operands are already computed, so nothing is short-circuited here: Bool(false) with an
// Invalid() operand is Invalid, not false. The float layer tests against 0.0f without rounding to
// int, so 0.5 counts as true.
CTokenResult CTokenResult::LogicalAnd(const CTokenResult& r) const {
  return Arithmetic(
      *this, r, [](float a, float b) { return Bool(a != 0.0f && b != 0.0f); },
      [](int32_t a, int32_t b) { return Bool(a != 0 && b != 0); });
}

CTokenResult CTokenResult::LogicalOr(const CTokenResult& r) const {
  return Arithmetic(
      *this, r, [](float a, float b) { return Bool(a != 0.0f || b != 0.0f); },
      [](int32_t a, int32_t b) { return Bool(a != 0 || b != 0); });
}

/* ===== unary operators ===== */

CTokenResult CTokenResult::Plus() const {
  // Returns a fresh value, not *this, so name, scope, page and slot are dropped, and an int
  // reference or a bool becomes a plain computed number.
  if (IsFloat()) return Float(m_floatValue);
  if (IsInt()) return Int(ToInt());
  return Invalid();
}

CTokenResult CTokenResult::Negate() const {
  if (IsFloat()) return Float(-m_floatValue);
  // 0 - INT_MIN wraps back to INT_MIN, where a bare minus would overflow. Bool(true) becomes Int
  // -1.
  if (IsInt()) return Int(halm3vm::WrapSub(0, m_intValue));
  return Invalid();
}

CTokenResult CTokenResult::LogicalNot() const {
  if (IsFloat()) return Bool(m_floatValue == 0.0f);
  if (IsInt()) return Bool(m_intValue == 0);
  return Invalid();
}

// Inverts all 32 bits, also of a bool: Bool(true) gives Int -2, whereas LogicalNot gives false.
CTokenResult CTokenResult::Complement() const {
  if (IsInt()) return Int(~m_intValue);
  return Invalid();
}

/* ===== reference identity ===== */

bool CTokenResult::SameReference(const CTokenResult& l, const CTokenResult& r, bool& same) {
  // same is written only when the answer is true. The reference goes in l, since NULL itself is no
  // reference; r may be NULL.
  if (!l.IsReference()) return false;
  if (r.m_type == kTypeNull) {
    // A reference that leads nowhere equals NULL.
    same = !l.m_valid;
    return true;
  }
  const CValueType lt = l.ValueType().Dereferenced();
  const CValueType rt = r.ValueType().Dereferenced();
  if (lt.m_type != rt.m_type || lt.m_typeName != rt.m_typeName ||
      lt.m_dimensions != rt.m_dimensions)
    return false;
  if (!l.m_valid) {
    same = !r.m_valid;
    return true;
  }
  if (!r.m_valid) return false;
  // Page 7 slot 2 and page 7 slot 3 are different ints, so references to cells need both numbers
  // compared. A string, struct or array is known by its page alone, and ReadValue leaves its
  // m_slot at -1.
  if (l.IsScalarReference() || r.IsScalarReference())
    same = l.m_page == r.m_page && l.m_slot == r.m_slot;
  else
    same = l.m_page == r.m_page;
  return true;
}

}  // namespace dpanalysis
