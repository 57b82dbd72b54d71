// The reverse-Polish converter and evaluator of parenthesised EX expressions.
#include "data/ex_reverse_polish.h"

#include <string>

namespace exfile {

/* ===== reverse Polish notation ===== */

namespace {

// Turns an infix token list into postfix order with an operator stack, then computes its value.
// Convert must succeed before Evaluate can answer; it fills m_output, using m_stack for operators
// still waiting for their right operand, and Push orders those by the ranks given here. A higher
// rank binds tighter, and what is not listed, TOKEN_OR included, ranks 0. Evaluate leaves m_output
// unchanged, so it can run repeatedly on one conversion.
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

// Moves waiting operators of equal or higher rank to the output before stacking the new one; an
// open bracket stops this. Equal ranks therefore group from the left: 8-3-2 becomes 8 3 - 2 -,
// while 1+2*3 becomes 1 2 3 * +.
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
  // Stays false until the whole list is converted, so Evaluate refuses a conversion that was
  // broken off.
  m_valid = false;
  for (const CToken& input : tokens) {
    int32_t previous = m_previousType;
    // Records the raw input type even for tokens that are dropped below, which lets the second <
    // or > of a pair recognise the first.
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
      // A sign, tilde or type name that does not follow a number or a closing bracket is unary. It
      // bypasses Push because its operand is still to come, so nothing waiting may be output yet;
      // in 2*-3 the * stays below it and the output is 2 3 - *.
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
      // Discards the matching open bracket; without one the stack is already empty and the stray
      // closing bracket is ignored.
      if (!m_stack.empty()) m_stack.pop_back();
    } else {
      Push(token);
    }
  }
  // An unclosed open bracket also ends up in the output: (1+2 gives 1 2 + ( and Evaluate then
  // fails, finding one operand where it wants two.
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
      // A unary operator with no value before it is skipped and is not an error.
      if (stack.empty()) continue;
      CNumeral& top = stack.back();
      if (token.m_text == "-") {
        if (top.GetKind() == CNumeral::kFloat)
          top.SetFloat(-top.Float());
        else
          // Negation wraps in 32-bit two's complement instead of overflowing.
          top.SetInt(static_cast<int32_t>(0u - static_cast<uint32_t>(top.Int())));
      } else if (token.m_text == "~") {
        top.SetInt(~top.Int());
      } else if (token.m_text == "int" || token.m_text == "float") {
        top.Cast(token.m_text);
      }
      continue;
    }
    if (stack.size() < 2) return false;
    // The right operand was pushed last, so it comes off first: 8 3 - computes 8-3.
    CNumeral right = stack.back();
    stack.pop_back();
    CNumeral left = stack.back();
    stack.pop_back();
    bool divides = token.Is(TOKEN_SLASH) || token.Is(TOKEN_PERCENT);
    // Division is refused only when both the integer and the float reading of the divisor are
    // zero; the remainder below needs a nonzero integer reading.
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
  // Exactly one value must remain: an empty expression leaves none and two adjacent numbers leave
  // two. On any failure out is not written.
  if (stack.size() != 1) return false;
  out = stack.back();
  return true;
}

}  // namespace exfile
