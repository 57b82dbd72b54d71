// EX numbers and expressions: parsing, casts, wrapping integer arithmetic, and the
// reverse-Polish converter and evaluator.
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

/* ===== reverse Polish notation ===== */

namespace {

int Priority(const CToken& t) {
  switch (t.m_type) {
    case TOKEN_MONADIC:
      return 6;
    case TOKEN_ASTERISK:
    case TOKEN_SLASH:
    case TOKEN_PERCENT:
      return 5;
    case TOKEN_PLUS:
    case TOKEN_MINUS:
      return 4;
    case TOKEN_LSHIFT:
    case TOKEN_RSHIFT:
      return 3;
    case TOKEN_AND:
      return 2;
    case TOKEN_XOR:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

void CReversePolishNotation::Push(const CToken& op) {
  int priority = Priority(op);
  while (!m_stack.empty() && !m_stack.back().Is(TOKEN_BLOCK_DEFINE_S) &&
         Priority(m_stack.back()) >= priority) {
    m_output.push_back(std::move(m_stack.back()));
    m_stack.pop_back();
  }
  m_stack.push_back(op);
}

bool CReversePolishNotation::Convert(const std::vector<CToken>& tokens) {
  m_output.clear();
  m_stack.clear();
  m_previousType = 0;
  m_valid = false;
  for (const CToken& input : tokens) {
    int32_t previous = m_previousType;
    m_previousType = input.m_type;
    if (input.Is(TOKEN_NONE)) return false;
    CToken token = input;
    if (input.Is(TOKEN_LT) || input.Is(TOKEN_GT)) {
      if (previous != input.m_type) continue;  // a single < or > is dropped
      token = CToken(input.Is(TOKEN_LT) ? "<<" : ">>",
                     input.Is(TOKEN_LT) ? TOKEN_LSHIFT : TOKEN_RSHIFT, input.m_line);
    } else if ((input.Is(TOKEN_PLUS) || input.Is(TOKEN_MINUS) || input.Is(TOKEN_TILDE) ||
                input.Is(TOKEN_DATATYPE)) &&
               previous != TOKEN_NUMERAL && previous != TOKEN_BLOCK_DEFINE_E) {
      if (input.Is(TOKEN_PLUS)) continue;  // unary plus changes nothing
      m_stack.emplace_back(input.m_text, TOKEN_MONADIC, input.m_line);
      continue;
    }
    if (token.Is(TOKEN_NUMERAL)) {
      m_output.push_back(token);
    } else if (token.Is(TOKEN_BLOCK_DEFINE_S)) {
      m_stack.push_back(token);
    } else if (token.Is(TOKEN_BLOCK_DEFINE_E)) {
      while (!m_stack.empty() && !m_stack.back().Is(TOKEN_BLOCK_DEFINE_S)) {
        m_output.push_back(std::move(m_stack.back()));
        m_stack.pop_back();
      }
      if (!m_stack.empty()) m_stack.pop_back();
    } else {
      Push(token);
    }
  }
  while (!m_stack.empty()) {
    m_output.push_back(std::move(m_stack.back()));
    m_stack.pop_back();
  }
  m_valid = true;
  return true;
}

bool CReversePolishNotation::Evaluate(CNumeral& out) const {
  if (!m_valid) return false;
  std::vector<CNumeral> stack;
  for (const CToken& token : m_output) {
    if (token.Is(TOKEN_NUMERAL)) {
      stack.emplace_back().Parse(token.m_text);
      continue;
    }
    if (token.Is(TOKEN_MONADIC)) {
      if (stack.empty()) continue;
      CNumeral& top = stack.back();
      if (token.m_text == "-") {
        if (top.GetKind() == CNumeral::kFloat)
          top.SetFloat(-top.Float());
        else
          top.SetInt(Wrap(0u - U(top.Int())));
      } else if (token.m_text == "~") {
        top.SetInt(~top.Int());
      } else if (token.m_text == "int" || token.m_text == "float") {
        top.Cast(token.m_text);
      }
      continue;
    }
    if (stack.size() < 2) return false;
    CNumeral right = stack.back();
    stack.pop_back();
    CNumeral left = stack.back();
    stack.pop_back();
    bool divides = token.Is(TOKEN_SLASH) || token.Is(TOKEN_PERCENT);
    if (divides && right.Int() == 0 && right.Float() == 0.0f) return false;
    if (token.Is(TOKEN_PERCENT) && right.Int() == 0) return false;
    switch (token.m_type) {
      case TOKEN_ASTERISK:
        stack.push_back(CNumeral::Multiply(left, right));
        break;
      case TOKEN_SLASH:
        stack.push_back(CNumeral::Divide(left, right));
        break;
      case TOKEN_PLUS:
        stack.push_back(CNumeral::Add(left, right));
        break;
      case TOKEN_MINUS:
        stack.push_back(CNumeral::Subtract(left, right));
        break;
      case TOKEN_LSHIFT:
        stack.push_back(CNumeral::ShiftLeft(left, right));
        break;
      case TOKEN_RSHIFT:
        stack.push_back(CNumeral::ShiftRight(left, right));
        break;
      case TOKEN_PERCENT:
        stack.push_back(CNumeral::Modulo(left, right));
        break;
      case TOKEN_AND:
        stack.push_back(CNumeral::And(left, right));
        break;
      case TOKEN_OR:
        stack.push_back(CNumeral::Or(left, right));
        break;
      case TOKEN_XOR:
        stack.push_back(CNumeral::Xor(left, right));
        break;
      default:
        break;  // words and literals consume their operands and produce nothing
    }
  }
  if (stack.size() != 1) return false;
  out = stack.back();
  return true;
}

}  // namespace exfile
