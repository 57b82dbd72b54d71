// EX numbers: parsing, casts and wrapping integer arithmetic.
#include "data/ex_numeral.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace exfile {

int32_t TruncateToInt(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

CNumeral CNumeral::FromInt(int32_t value) {
  CNumeral n;
  n.SetInt(value);
  return n;
}

CNumeral CNumeral::FromFloat(float value) {
  CNumeral n;
  n.SetFloat(value);
  return n;
}

void CNumeral::SetInt(int32_t value) {
  m_kind = kInt;
  m_int = value;
  m_float = static_cast<float>(value);
}

void CNumeral::SetFloat(float value) {
  m_kind = kFloat;
  m_float = value;
  m_int = TruncateToInt(value);
}

namespace {

// An optional sign, then digits, with exactly `dots` dots among them.
bool IsNumber(std::string_view text, int dots) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  int seenDots = 0, digits = 0;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9')
      ++digits;
    else if (text[i] == '.')
      ++seenDots;
    else
      return false;
  }
  return digits > 0 && seenDots == dots;
}

}  // namespace

void CNumeral::Parse(std::string_view text) {
  *this = CNumeral();
  if (IsNumber(text, 0)) {
    // An integer outside int32 is no integer: the value reader then reports it.
    std::string_view digits = text[0] == '+' ? text.substr(1) : text;
    int32_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc() && end == digits.data() + digits.size()) SetInt(value);
    return;
  }
  if (IsNumber(text, 1)) {
    std::string copy(text);  // strtof needs a terminator; the "C" locale is never changed
    SetFloat(std::strtof(copy.c_str(), nullptr));
  }
}

bool CNumeral::Cast(std::string_view typeName) {
  if (typeName == "int") return Cast(kInt);
  if (typeName == "float") return Cast(kFloat);
  return typeName.empty();
}

bool CNumeral::Cast(int32_t kind) {
  if (kind == kInt) {
    SetInt(m_int);  // the integer already holds the truncated float
    return true;
  }
  if (kind == kFloat) {
    SetFloat(m_float);
    return true;
  }
  return false;
}

/* ===== arithmetic ===== */

namespace {

// 32-bit two's complement: wraps instead of overflowing.
int32_t Wrap(uint32_t v) { return static_cast<int32_t>(v); }
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }
bool AnyFloat(const CNumeral& l, const CNumeral& r) {
  return l.GetKind() == CNumeral::kFloat || r.GetKind() == CNumeral::kFloat;
}

}  // namespace

CNumeral CNumeral::Add(const CNumeral& l, const CNumeral& r) {
  if (AnyFloat(l, r)) return FromFloat(l.Float() + r.Float());
  return FromInt(Wrap(U(l.Int()) + U(r.Int())));
}

CNumeral CNumeral::Subtract(const CNumeral& l, const CNumeral& r) {
  if (AnyFloat(l, r)) return FromFloat(l.Float() - r.Float());
  return FromInt(Wrap(U(l.Int()) - U(r.Int())));
}

CNumeral CNumeral::Multiply(const CNumeral& l, const CNumeral& r) {
  if (AnyFloat(l, r)) return FromFloat(l.Float() * r.Float());
  return FromInt(Wrap(U(l.Int()) * U(r.Int())));
}

// The smallest int32 divided by -1 wraps to itself (remainder 0), as the VM's division does,
// instead of trapping.
CNumeral CNumeral::Divide(const CNumeral& l, const CNumeral& r) {
  if (AnyFloat(l, r)) return FromFloat(l.Float() / r.Float());
  if (r.Int() == 0) return FromInt(0);
  if (r.Int() == -1) return FromInt(Wrap(0u - U(l.Int())));
  return FromInt(l.Int() / r.Int());
}

CNumeral CNumeral::Modulo(const CNumeral& l, const CNumeral& r) {
  if (r.Int() == 0 || r.Int() == -1) return FromInt(0);
  return FromInt(l.Int() % r.Int());
}

CNumeral CNumeral::And(const CNumeral& l, const CNumeral& r) { return FromInt(l.Int() & r.Int()); }
CNumeral CNumeral::Or(const CNumeral& l, const CNumeral& r) { return FromInt(l.Int() | r.Int()); }
CNumeral CNumeral::Xor(const CNumeral& l, const CNumeral& r) { return FromInt(l.Int() ^ r.Int()); }

CNumeral CNumeral::ShiftLeft(const CNumeral& l, const CNumeral& r) {
  return FromInt(Wrap(U(l.Int()) << (U(r.Int()) & 31u)));
}

CNumeral CNumeral::ShiftRight(const CNumeral& l, const CNumeral& r) {
  return FromInt(l.Int() >> (U(r.Int()) & 31u));  // arithmetic: keeps the sign
}

}  // namespace exfile
