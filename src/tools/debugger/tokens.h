// The nodes of a condition tree and what each computes. Each node owns its children; the parser
// fills the slots.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tools/debugger/token_result.h"

namespace dpanalysis {

class CDebugVM;

class IToken {
 public:
  // The node's value; vm (may be null) is passed down unchanged, except where a member name is
  // taken. Evaluation only reads the VM.
  virtual CTokenResult Evaluate(const CDebugVM* vm) const = 0;
  virtual ~IToken() = default;
};

using TokenPtr = std::unique_ptr<IToken>;
using BinaryOperation = CTokenResult (CTokenResult::*)(const CTokenResult&) const;
using UnaryOperation = CTokenResult (CTokenResult::*)() const;

// An int, float, text or bool literal.
class CValueLiteralToken : public IToken {
 public:
  explicit CValueLiteralToken(CTokenResult value) : m_value(std::move(value)) {}
  CTokenResult Evaluate(const CDebugVM* vm) const override;
  CTokenResult m_value;
};

class CNullToken : public IToken {
 public:
  CTokenResult Evaluate(const CDebugVM* vm) const override;
};

class CVariableToken : public IToken {
 public:
  explicit CVariableToken(std::string name) : m_name(std::move(name)) {}
  CTokenResult Evaluate(const CDebugVM* vm) const override;
  std::string m_name;
};

class CParenthesisToken : public IToken {
 public:
  explicit CParenthesisToken(TokenPtr inner = nullptr) : m_inner(std::move(inner)) {}
  CTokenResult Evaluate(const CDebugVM* vm) const override;
  TokenPtr m_inner;
};

class CUnaryOperatorToken : public IToken {
 public:
  CUnaryOperatorToken(UnaryOperation operation, int priority, TokenPtr child = nullptr)
      : m_operation(operation), m_priority(priority), m_child(std::move(child)) {}
  CTokenResult Evaluate(const CDebugVM* vm) const override;
  UnaryOperation m_operation;
  int m_priority;
  TokenPtr m_child;
};

// Over a target type: 10 int, 11 float, 12 string, 47 bool.
class CCastToken : public IToken {
 public:
  explicit CCastToken(int32_t target, TokenPtr child = nullptr)
      : m_target(target), m_child(std::move(child)) {}
  CTokenResult Evaluate(const CDebugVM* vm) const override;
  int32_t m_target;
  TokenPtr m_child;
};

// Both operands are always evaluated, left first: "&&" and "||" do not short-circuit.
class CBinaryOperatorToken : public IToken {
 public:
  CBinaryOperatorToken(BinaryOperation operation, int priority, TokenPtr left = nullptr,
                       TokenPtr right = nullptr)
      : m_operation(operation),
        m_priority(priority),
        m_left(std::move(left)),
        m_right(std::move(right)) {}
  CTokenResult Evaluate(const CDebugVM* vm) const override;
  BinaryOperation m_operation;
  int m_priority;
  TokenPtr m_left;
  TokenPtr m_right;
};

// "%": an int remainder, or a text formatted by the script's own text-format operation.
class CModulusToken : public IToken {
 public:
  explicit CModulusToken(TokenPtr left = nullptr, TokenPtr right = nullptr)
      : m_left(std::move(left)), m_right(std::move(right)) {}
  CTokenResult Evaluate(const CDebugVM* vm) const override;
  TokenPtr m_left;
  TokenPtr m_right;
};

// "===" (same) and "!==" (not same).
class CRefCompareToken : public IToken {
 public:
  explicit CRefCompareToken(bool same, TokenPtr left = nullptr, TokenPtr right = nullptr)
      : m_same(same), m_left(std::move(left)), m_right(std::move(right)) {}
  CTokenResult Evaluate(const CDebugVM* vm) const override;
  bool m_same;
  TokenPtr m_left;
  TokenPtr m_right;
};

// Member access: the right operand only names the member.
class CDotOperatorToken : public IToken {
 public:
  explicit CDotOperatorToken(TokenPtr left = nullptr, TokenPtr right = nullptr)
      : m_left(std::move(left)), m_right(std::move(right)) {}
  CTokenResult Evaluate(const CDebugVM* vm) const override;
  TokenPtr m_left;
  TokenPtr m_right;
};

class CArraySubscriptToken : public IToken {
 public:
  explicit CArraySubscriptToken(TokenPtr index, TokenPtr array = nullptr)
      : m_array(std::move(array)), m_index(std::move(index)) {}
  CTokenResult Evaluate(const CDebugVM* vm) const override;
  TokenPtr m_array;
  TokenPtr m_index;
};

// condition ? then : else; only the chosen part is evaluated.
class CConditionalToken : public IToken {
 public:
  explicit CConditionalToken(TokenPtr then, TokenPtr condition = nullptr,
                             TokenPtr otherwise = nullptr)
      : m_condition(std::move(condition)), m_then(std::move(then)), m_else(std::move(otherwise)) {}
  CTokenResult Evaluate(const CDebugVM* vm) const override;
  TokenPtr m_condition;
  TokenPtr m_then;
  TokenPtr m_else;
};

}  // namespace dpanalysis
