// The reverse-Polish converter and evaluator of parenthesised EX expressions.
#pragma once

#include <cstdint>
#include <vector>

#include "data/ex_numeral.h"
#include "data/ex_token.h"

namespace exfile {

class CReversePolishNotation {
 public:
  virtual ~CReversePolishNotation() = default;
  // Converts an infix token sequence (with its parentheses) into reverse Polish order.
  bool Convert(const std::vector<CToken>& tokens);
  // Evaluates a converted sequence; false for too few operands, division by zero, or not
  // exactly one value left.
  bool Evaluate(CNumeral& out) const;

  const std::vector<CToken>& Output() const { return m_output; }

 private:
  void Push(const CToken& op);

  std::vector<CToken> m_output;
  std::vector<CToken> m_stack;
  int32_t m_previousType = 0;
  bool m_valid = false;
};

}  // namespace exfile
