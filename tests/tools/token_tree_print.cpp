// Prints a condition tree for the parser tests.
#include "token_tree_print.h"

#include <utility>

#include "platform/format_string.h"

namespace omrtest {

namespace {

using namespace dpanalysis;
using R = CTokenResult;

// A null child goes through PrintTokenTree as well and comes back as "_", so a sum without its
// right side prints as Add(1, _).
std::string Call(const char* name, std::initializer_list<const IToken*> children) {
  std::string text = std::string(name) + "(";
  const char* separator = "";
  for (const IToken* child : children) {
    text += separator + PrintTokenTree(child);
    separator = ", ";
  }
  return text + ")";
}

// Pointers to member functions can be tested for equality but not ordered, hence a linear search
// through pairs and not a sorted map.
const char* BinaryName(BinaryOperation operation) {
  static const std::pair<BinaryOperation, const char*> kNames[] = {
      {&R::Add, "Add"},         {&R::Subtract, "Sub"},  {&R::Multiply, "Mul"},
      {&R::Divide, "Div"},      {&R::LeftShift, "Shl"}, {&R::RightShift, "Shr"},
      {&R::Less, "Lt"},         {&R::LessEqual, "Le"},  {&R::Greater, "Gt"},
      {&R::GreaterEqual, "Ge"}, {&R::Equal, "Eq"},      {&R::NotEqual, "Ne"},
      {&R::BitAnd, "BitAnd"},   {&R::BitNot, "Xor"},    {&R::BitOr, "BitOr"},
      {&R::LogicalAnd, "And"},  {&R::LogicalOr, "Or"},
  };
  for (const auto& [op, name] : kNames)
    if (op == operation) return name;
  // An operation absent from the table still prints, so a parser test fails on a readable text.
  return "Binary?";
}

const char* UnaryName(UnaryOperation operation) {
  if (operation == &R::Negate) return "Neg";
  if (operation == &R::Plus) return "Plus";
  if (operation == &R::LogicalNot) return "Not";
  if (operation == &R::Complement) return "Compl";
  return "Unary?";
}

std::string Literal(const R& value) {
  // A bool keeps its value in m_intValue as an int does, so it is picked out first to print as
  // true and not as 1.
  if (value.IsBool()) return value.m_intValue ? "true" : "false";
  if (value.IsInt()) return std::to_string(value.m_intValue);
  // %g drops trailing zeros and keeps six significant digits: 2.0 prints as 2f, and floats that
  // differ only beyond the sixth digit print alike.
  if (value.IsFloat()) return FormatString("%gf", double(value.m_floatValue));
  if (value.IsString()) return "\"" + value.m_stringValue + "\"";
  return "Literal?";
}

}  // namespace

// Recursion runs through Call, one level for each node. A new token class needs a branch here, or
// it prints as "Token?" and its children are lost.
std::string PrintTokenTree(const IToken* node) {
  if (!node) return "_";
  if (auto* t = dynamic_cast<const CValueLiteralToken*>(node)) return Literal(t->m_value);
  if (dynamic_cast<const CNullToken*>(node)) return "NULL";
  if (auto* t = dynamic_cast<const CVariableToken*>(node)) return t->m_name;
  if (auto* t = dynamic_cast<const CParenthesisToken*>(node))
    return Call("Paren", {t->m_inner.get()});
  if (auto* t = dynamic_cast<const CUnaryOperatorToken*>(node))
    return Call(UnaryName(t->m_operation), {t->m_child.get()});
  if (auto* t = dynamic_cast<const CCastToken*>(node)) {
    // The numbers are the cast's target types, the same ones the evaluation tests pass.
    const char* name = t->m_target == 10   ? "CastInt"
                       : t->m_target == 11 ? "CastFloat"
                       : t->m_target == 12 ? "CastString"
                       : t->m_target == 47 ? "CastBool"
                                           : "Cast?";
    return Call(name, {t->m_child.get()});
  }
  if (auto* t = dynamic_cast<const CBinaryOperatorToken*>(node))
    return Call(BinaryName(t->m_operation), {t->m_left.get(), t->m_right.get()});
  if (auto* t = dynamic_cast<const CModulusToken*>(node))
    return Call("Mod", {t->m_left.get(), t->m_right.get()});
  if (auto* t = dynamic_cast<const CRefCompareToken*>(node))
    return Call(t->m_same ? "Same" : "NotSame", {t->m_left.get(), t->m_right.get()});
  if (auto* t = dynamic_cast<const CDotOperatorToken*>(node))
    return Call("Dot", {t->m_left.get(), t->m_right.get()});
  // The array is printed before the index, as in the source text, though the constructor takes the
  // index first.
  if (auto* t = dynamic_cast<const CArraySubscriptToken*>(node))
    return Call("Subscript", {t->m_array.get(), t->m_index.get()});
  // The condition comes first here, while the constructor takes the then part first.
  if (auto* t = dynamic_cast<const CConditionalToken*>(node))
    return Call("Cond", {t->m_condition.get(), t->m_then.get(), t->m_else.get()});
  return "Token?";
}

}  // namespace omrtest
