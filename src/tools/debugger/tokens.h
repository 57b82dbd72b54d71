// The nodes of a condition tree: what each computes and how it takes the next token read. Each
// node owns its children.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tools/debugger/token_result.h"

namespace dpanalysis {

class CDebugVM;
class IToken;

using TokenPtr = std::unique_ptr<IToken>;

/*
 * Priority climbing is spread over the nodes: the parser attaches each token it reads to the
 * root, and the root either takes it into a free slot, hands it down its last slot, or becomes
 * its first operand, by the two priorities (a smaller number binds tighter; equal ones group from
 * the left). m_height follows every change of a slot, so the parser can bound how deep a tree
 * grows: attaching, evaluating and deleting all recurse over that depth.
 */
class IToken {
 public:
  // Attaches next to the tree whose root is this node, owned by self. Returns the new root, or
  // null when the tree cannot take the token (both trees are then deleted).
  virtual TokenPtr Attach(TokenPtr self, TokenPtr next) = 0;
  virtual int GetPriority() const = 0;
  virtual ~IToken() = default;
  // The node's value; vm (may be null) is passed down unchanged, except where a member name is
  // taken. Evaluation only reads the VM.
  virtual CTokenResult Evaluate(const CDebugVM* vm) const = 0;

  // Nodes on the longest path from this one down to a leaf, itself included.
  int m_height = 1;

 protected:
  // Called after a slot changed.
  void Measure(const IToken* a, const IToken* b = nullptr, const IToken* c = nullptr);
};

// root's Attach of next; the call every attach goes through.
TokenPtr AttachToken(TokenPtr root, TokenPtr next);
using BinaryOperation = CTokenResult (CTokenResult::*)(const CTokenResult&) const;
using UnaryOperation = CTokenResult (CTokenResult::*)() const;

// An int, float, text or bool literal.
class CValueLiteralToken : public IToken {
 public:
  explicit CValueLiteralToken(CTokenResult value) : m_value(std::move(value)) {}
  TokenPtr Attach(TokenPtr self, TokenPtr next) override;
  int GetPriority() const override { return 0; }
  CTokenResult Evaluate(const CDebugVM* vm) const override;
  CTokenResult m_value;
};

class CNullToken : public IToken {
 public:
  TokenPtr Attach(TokenPtr self, TokenPtr next) override;
  int GetPriority() const override { return 0; }
  CTokenResult Evaluate(const CDebugVM* vm) const override;
};

class CVariableToken : public IToken {
 public:
  explicit CVariableToken(std::string name) : m_name(std::move(name)) {}
  TokenPtr Attach(TokenPtr self, TokenPtr next) override;
  int GetPriority() const override { return 0; }
  CTokenResult Evaluate(const CDebugVM* vm) const override;
  std::string m_name;
};

class CParenthesisToken : public IToken {
 public:
  explicit CParenthesisToken(TokenPtr inner = nullptr) : m_inner(std::move(inner)) {
    Measure(m_inner.get());
  }
  TokenPtr Attach(TokenPtr self, TokenPtr next) override;
  int GetPriority() const override { return 0; }
  CTokenResult Evaluate(const CDebugVM* vm) const override;
  TokenPtr m_inner;
};

class CUnaryOperatorToken : public IToken {
 public:
  CUnaryOperatorToken(UnaryOperation operation, int priority, TokenPtr child = nullptr)
      : m_operation(operation), m_priority(priority), m_child(std::move(child)) {
    Measure(m_child.get());
  }
  TokenPtr Attach(TokenPtr self, TokenPtr next) override;
  int GetPriority() const override { return m_priority; }
  CTokenResult Evaluate(const CDebugVM* vm) const override;
  UnaryOperation m_operation;
  int m_priority;
  TokenPtr m_child;
};

// Over a target type: 10 int, 11 float, 12 string, 47 bool.
class CCastToken : public IToken {
 public:
  explicit CCastToken(int32_t target, TokenPtr child = nullptr)
      : m_target(target), m_child(std::move(child)) {
    Measure(m_child.get());
  }
  TokenPtr Attach(TokenPtr self, TokenPtr next) override;
  int GetPriority() const override { return 30; }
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
        m_right(std::move(right)) {
    Measure(m_left.get(), m_right.get());
  }
  TokenPtr Attach(TokenPtr self, TokenPtr next) override;
  int GetPriority() const override { return m_priority; }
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
      : m_left(std::move(left)), m_right(std::move(right)) {
    Measure(m_left.get(), m_right.get());
  }
  TokenPtr Attach(TokenPtr self, TokenPtr next) override;
  int GetPriority() const override { return 50; }
  CTokenResult Evaluate(const CDebugVM* vm) const override;
  TokenPtr m_left;
  TokenPtr m_right;
};

// "===" (same) and "!==" (not same).
class CRefCompareToken : public IToken {
 public:
  explicit CRefCompareToken(bool same, TokenPtr left = nullptr, TokenPtr right = nullptr)
      : m_same(same), m_left(std::move(left)), m_right(std::move(right)) {
    Measure(m_left.get(), m_right.get());
  }
  TokenPtr Attach(TokenPtr self, TokenPtr next) override;
  int GetPriority() const override { return 90; }
  CTokenResult Evaluate(const CDebugVM* vm) const override;
  bool m_same;
  TokenPtr m_left;
  TokenPtr m_right;
};

// Member access: the right operand only names the member.
class CDotOperatorToken : public IToken {
 public:
  explicit CDotOperatorToken(TokenPtr left = nullptr, TokenPtr right = nullptr)
      : m_left(std::move(left)), m_right(std::move(right)) {
    Measure(m_left.get(), m_right.get());
  }
  TokenPtr Attach(TokenPtr self, TokenPtr next) override;
  int GetPriority() const override { return 20; }
  CTokenResult Evaluate(const CDebugVM* vm) const override;
  TokenPtr m_left;
  TokenPtr m_right;
};

class CArraySubscriptToken : public IToken {
 public:
  explicit CArraySubscriptToken(TokenPtr index, TokenPtr array = nullptr)
      : m_array(std::move(array)), m_index(std::move(index)) {
    Measure(m_array.get(), m_index.get());
  }
  TokenPtr Attach(TokenPtr self, TokenPtr next) override;
  int GetPriority() const override { return 20; }
  CTokenResult Evaluate(const CDebugVM* vm) const override;
  TokenPtr m_array;
  TokenPtr m_index;
};

// condition ? then : else; only the chosen part is evaluated.
class CConditionalToken : public IToken {
 public:
  explicit CConditionalToken(TokenPtr then, TokenPtr condition = nullptr,
                             TokenPtr otherwise = nullptr)
      : m_condition(std::move(condition)), m_then(std::move(then)), m_else(std::move(otherwise)) {
    Measure(m_condition.get(), m_then.get(), m_else.get());
  }
  TokenPtr Attach(TokenPtr self, TokenPtr next) override;
  int GetPriority() const override { return 150; }
  CTokenResult Evaluate(const CDebugVM* vm) const override;
  TokenPtr m_condition;
  TokenPtr m_then;
  TokenPtr m_else;
};

}  // namespace dpanalysis
