// Numbers of EX text: int or float held side by side.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace exfile {

// Truncates toward zero; NaN gives 0 and values outside int32 saturate (no undefined cast).
int32_t TruncateToInt(float value);

class CNumeral {
 public:
  enum Kind : int32_t { kInvalid = 0, kInt = 1, kFloat = 2 };

  CNumeral() = default;
  static CNumeral FromInt(int32_t value);
  static CNumeral FromFloat(float value);
  virtual ~CNumeral() = default;

  Kind GetKind() const { return m_kind; }
  int32_t Int() const { return m_int; }
  float Float() const { return m_float; }
  void SetInt(int32_t value);  // kind int, float derived
  void SetFloat(float value);  // kind float, integer truncated

  // An integer ("%d" range) gives kind int, a decimal kind float, anything else kind invalid.
  void Parse(std::string_view text);
  // "int" / "float" change the kind and re-derive the other value; "" succeeds doing nothing;
  // any other name fails doing nothing.
  bool Cast(std::string_view typeName);
  bool Cast(int32_t kind);

  static CNumeral Add(const CNumeral& l, const CNumeral& r);
  static CNumeral Subtract(const CNumeral& l, const CNumeral& r);
  static CNumeral Multiply(const CNumeral& l, const CNumeral& r);
  static CNumeral Divide(const CNumeral& l, const CNumeral& r);  // caller rules out zero
  static CNumeral Modulo(const CNumeral& l, const CNumeral& r);  // caller rules out zero
  static CNumeral And(const CNumeral& l, const CNumeral& r);
  static CNumeral Or(const CNumeral& l, const CNumeral& r);
  static CNumeral Xor(const CNumeral& l, const CNumeral& r);
  static CNumeral ShiftLeft(const CNumeral& l, const CNumeral& r);
  static CNumeral ShiftRight(const CNumeral& l, const CNumeral& r);

 private:
  enum Kind m_kind = kInvalid;
  int32_t m_int = 0;
  float m_float = 0.0f;
};

}  // namespace exfile
