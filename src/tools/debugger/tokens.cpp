// What each node of a condition tree computes, and the four ways a node takes the next token.
#include "tools/debugger/tokens.h"

#include <algorithm>

#include "vm/smod_format.h"

namespace dpanalysis {

/* ===== attaching ===== */

void IToken::Measure(const IToken* a, const IToken* b, const IToken* c) {
  // An empty slot counts 0, so a leaf measures 1. Only the direct children are looked at, so their
  // own heights must already be up to date; attaching ensures this by measuring from the bottom up
  // as the calls return.
  const auto height = [](const IToken* t) { return t ? t->m_height : 0; };
  m_height = 1 + std::max({height(a), height(b), height(c)});
}

// The raw pointer is taken first because moving root into the argument empties it. From then on
// the node is owned by its own Attach call, through self, and may be deleted before that call
// returns.
TokenPtr AttachToken(TokenPtr root, TokenPtr next) {
  IToken* node = root.get();
  return node->Attach(std::move(root), std::move(next));
}

namespace {

// An operand only ever becomes the first operand of the token after it.
TokenPtr AttachToOperand(TokenPtr self, TokenPtr next) {
  // The roles swap here: the looser token becomes the root and this operand fills its first slot.
  // Two operands in a row both have priority 0, so the strict comparison refuses them and the
  // result is null.
  if (self->GetPriority() < next->GetPriority())
    return AttachToken(std::move(next), std::move(self));
  return nullptr;
}

enum class Descend { kIntoLastSlot, kNever };

/*
 * The slot forms: two slots (binary operators, the conditional's condition and else part), one
 * (prefix operators and casts: first only), or one that never takes a deeper token (an element
 * access, whose index is already set). The caller measures the node when self comes back.
 */
TokenPtr AttachToSlots(TokenPtr self, TokenPtr& first, TokenPtr* second, TokenPtr next,
                       Descend descend) {
  // Both priorities are read before anything is moved, since self and next are empty afterwards.
  const int mine = self->GetPriority();
  const int theirs = next->GetPriority();
  // A looser token takes this whole tree as its first operand: in a % b === c, "===" (90) arrives
  // at "%" (50) and ends up above it.
  if (mine < theirs) return AttachToken(std::move(next), std::move(self));
  // A free slot is filled before equal priorities are compared, so a cast directly after a cast
  // becomes its operand instead of its parent.
  if (!first) {
    first = std::move(next);
  } else if (second && !*second) {
    *second = std::move(next);
  } else if (mine == theirs) {
    // With the slots full, equal priorities group from the left: a % b % c becomes (a % b) % c.
    return AttachToken(std::move(next), std::move(self));
  } else if (descend == Descend::kNever) {
    return nullptr;
  } else {
    // The tighter token goes down the last slot, and whatever root comes back replaces the slot's
    // content. In a === b % c, "%" reaches b, takes it as its left operand and becomes the right
    // operand of "===". If the subtree refuses the token, the slot stays empty and the null result
    // deletes the rest of the tree with self.
    TokenPtr& last = second ? *second : first;
    last = AttachToken(std::move(last), std::move(next));
    if (!last) return nullptr;
  }
  return self;
}

}  // namespace

TokenPtr CValueLiteralToken::Attach(TokenPtr self, TokenPtr next) {
  return AttachToOperand(std::move(self), std::move(next));
}

TokenPtr CNullToken::Attach(TokenPtr self, TokenPtr next) {
  return AttachToOperand(std::move(self), std::move(next));
}

TokenPtr CVariableToken::Attach(TokenPtr self, TokenPtr next) {
  return AttachToOperand(std::move(self), std::move(next));
}

// Priority 0 makes the bracketed part an operand like any other, so later tokens never reach into
// m_inner: (a === b) % c keeps "===" below "%".
TokenPtr CParenthesisToken::Attach(TokenPtr self, TokenPtr next) {
  return AttachToOperand(std::move(self), std::move(next));
}

TokenPtr CUnaryOperatorToken::Attach(TokenPtr self, TokenPtr next) {
  TokenPtr root =
      AttachToSlots(std::move(self), m_child, nullptr, std::move(next), Descend::kIntoLastSlot);
  // The members may be touched only when this node is still the root. Otherwise it now sits below
  // next with its slots unchanged, or the attach failed and the node is already deleted. The other
  // slot nodes rely on the same test.
  if (root.get() == this) Measure(m_child.get());
  return root;
}

TokenPtr CCastToken::Attach(TokenPtr self, TokenPtr next) {
  TokenPtr root =
      AttachToSlots(std::move(self), m_child, nullptr, std::move(next), Descend::kIntoLastSlot);
  if (root.get() == this) Measure(m_child.get());
  return root;
}

TokenPtr CBinaryOperatorToken::Attach(TokenPtr self, TokenPtr next) {
  TokenPtr root =
      AttachToSlots(std::move(self), m_left, &m_right, std::move(next), Descend::kIntoLastSlot);
  if (root.get() == this) Measure(m_left.get(), m_right.get());
  return root;
}

TokenPtr CModulusToken::Attach(TokenPtr self, TokenPtr next) {
  TokenPtr root =
      AttachToSlots(std::move(self), m_left, &m_right, std::move(next), Descend::kIntoLastSlot);
  if (root.get() == this) Measure(m_left.get(), m_right.get());
  return root;
}

TokenPtr CRefCompareToken::Attach(TokenPtr self, TokenPtr next) {
  TokenPtr root =
      AttachToSlots(std::move(self), m_left, &m_right, std::move(next), Descend::kIntoLastSlot);
  if (root.get() == this) Measure(m_left.get(), m_right.get());
  return root;
}

TokenPtr CDotOperatorToken::Attach(TokenPtr self, TokenPtr next) {
  TokenPtr root =
      AttachToSlots(std::move(self), m_left, &m_right, std::move(next), Descend::kIntoLastSlot);
  if (root.get() == this) Measure(m_left.get(), m_right.get());
  return root;
}

// The index is set by the constructor and only the array slot is open, so once that is filled a
// tighter token is refused. The index still counts towards the height.
TokenPtr CArraySubscriptToken::Attach(TokenPtr self, TokenPtr next) {
  TokenPtr root =
      AttachToSlots(std::move(self), m_array, nullptr, std::move(next), Descend::kNever);
  if (root.get() == this) Measure(m_array.get(), m_index.get());
  return root;
}

// The middle part comes from the constructor; attaching fills only the condition and the else
// part. By the equal-priority rule, a ? b : c ? d : e uses the whole first conditional as the
// condition of the second.
TokenPtr CConditionalToken::Attach(TokenPtr self, TokenPtr next) {
  TokenPtr root =
      AttachToSlots(std::move(self), m_condition, &m_else, std::move(next), Descend::kIntoLastSlot);
  if (root.get() == this) Measure(m_condition.get(), m_then.get(), m_else.get());
  return root;
}

/* ===== evaluating ===== */

CTokenResult CValueLiteralToken::Evaluate(const CDebugVM*) const { return m_value; }

CTokenResult CNullToken::Evaluate(const CDebugVM*) const { return CTokenResult::Null(); }

// The node keeps only the name, so each evaluation looks the variable up again in the VM it is
// given.
CTokenResult CVariableToken::Evaluate(const CDebugVM* vm) const {
  return CTokenResult::Resolve(m_name, vm);
}

CTokenResult CParenthesisToken::Evaluate(const CDebugVM* vm) const {
  return m_inner ? m_inner->Evaluate(vm) : CTokenResult::Invalid();
}

CTokenResult CUnaryOperatorToken::Evaluate(const CDebugVM* vm) const {
  if (!m_child) return CTokenResult::Invalid();
  return (m_child->Evaluate(vm).*m_operation)();
}

CTokenResult CCastToken::Evaluate(const CDebugVM* vm) const {
  if (!m_child) return CTokenResult::Invalid();
  const CTokenResult value = m_child->Evaluate(vm);
  // Each target accepts its own source types, and a refused one ends in the Invalid below. Bools
  // count as ints here, which is why the float cast has to exclude them by name.
  switch (m_target) {
    case 10:
      if (value.IsNumber()) return CTokenResult::Int(value.ToInt());
      break;
    case 11:
      if ((value.IsInt() && !value.IsBool()) || value.IsFloat())
        return CTokenResult::Float(value.ToFloat());
      break;
    case 12:
      if (value.IsNumber() || value.IsString()) return CTokenResult::String(value.ToString());
      break;
    case 47:
      if (value.IsInt()) return CTokenResult::Bool(value.ToInt() != 0);
      break;
    default:
      break;
  }
  return CTokenResult::Invalid();
}

// The operands' validity is not looked at: the layers decide by type alone.
CTokenResult CBinaryOperatorToken::Evaluate(const CDebugVM* vm) const {
  if (!m_left || !m_right) return CTokenResult::Invalid();
  const CTokenResult left = m_left->Evaluate(vm);
  const CTokenResult right = m_right->Evaluate(vm);
  return (left.*m_operation)(right);
}

CTokenResult CModulusToken::Evaluate(const CDebugVM* vm) const {
  if (!m_left || !m_right) return CTokenResult::Invalid();
  const CTokenResult left = m_left->Evaluate(vm);
  const CTokenResult right = m_right->Evaluate(vm);
  // The left operand chooses the meaning: an int gives a remainder, a text is a format whose
  // formatter is picked by the right operand's type.
  if (left.IsInt()) return left.Modulus(right);
  if (!left.IsString()) return CTokenResult::Invalid();
  // A formatter that fails leaves the text as it was.
  std::string text = left.m_stringValue;
  if (right.IsInt())
    halm3vm::SModFormatInt(right.ToInt(), left.m_stringValue, text);
  else if (right.IsFloat())
    halm3vm::SModFormatFloat(right.ToFloat(), left.m_stringValue, text);
  else if (right.IsString())
    halm3vm::SModFormatString(right.m_stringValue, left.m_stringValue, text);
  else
    return CTokenResult::Invalid();
  return CTokenResult::String(std::move(text));
}

CTokenResult CRefCompareToken::Evaluate(const CDebugVM* vm) const {
  if (!m_left || !m_right) return CTokenResult::Invalid();
  const CTokenResult left = m_left->Evaluate(vm);
  if (!left.IsReference()) return CTokenResult::Invalid();
  bool same = false;
  // References that cannot be compared are invalid for both operators, so "!==" does not turn a
  // failed comparison into true.
  if (!CTokenResult::SameReference(left, m_right->Evaluate(vm), same))
    return CTokenResult::Invalid();
  return CTokenResult::Bool(m_same ? same : !same);
}

CTokenResult CDotOperatorToken::Evaluate(const CDebugVM* vm) const {
  if (!m_left || !m_right) return CTokenResult::Invalid();
  const CTokenResult left = m_left->Evaluate(vm);
  if (!left.IsStruct()) return CTokenResult::Invalid();
  // The right operand is evaluated without the VM: a name operand yields just its name.
  const std::string name = m_right->Evaluate(nullptr).m_name;
  // Without this test an operand that yields no name would match a member whose name is empty.
  if (name.empty()) return CTokenResult::Invalid();
  for (const CTokenResult& member : left.m_children)
    if (member.m_name == name) return member;
  return CTokenResult::Invalid();
}

CTokenResult CArraySubscriptToken::Evaluate(const CDebugVM* vm) const {
  if (!m_array || !m_index) return CTokenResult::Invalid();
  const CTokenResult array = m_array->Evaluate(vm);
  if (!array.IsArray()) return CTokenResult::Invalid();
  // Evaluated only once the left side is known to be an array.
  const CTokenResult index = m_index->Evaluate(vm);
  // Ints only: neither bools nor floats index an array.
  if (index.m_type != 2 && index.m_type != 10 && index.m_type != 18) return CTokenResult::Invalid();
  const int32_t i = index.ToInt();
  // Valid indexes run from 0 to the number of children read minus 1: with 3 children, 2 is
  // accepted and 3 is not.
  if (i < 0 || size_t(i) >= array.m_children.size()) return CTokenResult::Invalid();
  return array.m_children[size_t(i)];
}

CTokenResult CConditionalToken::Evaluate(const CDebugVM* vm) const {
  if (!m_condition || !m_then || !m_else) return CTokenResult::Invalid();
  const CTokenResult condition = m_condition->Evaluate(vm);
  // Unlike the binary operators, an invalid condition stops here, so its leftover number cannot
  // choose a part.
  if (!condition.m_valid) return CTokenResult::Invalid();
  bool chosen = false;
  // Floats are compared as floats: 0.5 chooses the then part, where a conversion to int would give
  // 0.
  if (condition.IsInt())
    chosen = condition.ToInt() != 0;
  else if (condition.IsFloat())
    chosen = condition.ToFloat() != 0.0f;
  else
    return CTokenResult::Invalid();
  return (chosen ? m_then : m_else)->Evaluate(vm);
}

}  // namespace dpanalysis
