// Condition values: operators by layer, casts, text formatting, member and element access,
// conditionals and reference identity, over hand-built trees.
#include "tools/debugger/token_result.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tools/debugger/tokens.h"

namespace {

using namespace dpanalysis;
using R = CTokenResult;

// These builders let a case row spell its tree inline. Each takes its children by value and moves
// them into the node it makes, so a subtree belongs to one parent and cannot be reused in a second
// row.
TokenPtr Lit(R value) { return std::make_unique<CValueLiteralToken>(std::move(value)); }
TokenPtr I(int32_t v) { return Lit(R::Int(v)); }
TokenPtr F(float v) { return Lit(R::Float(v)); }
TokenPtr S(std::string v) { return Lit(R::String(std::move(v))); }
TokenPtr B(bool v) { return Lit(R::Bool(v)); }
TokenPtr Var(std::string name) { return std::make_unique<CVariableToken>(std::move(name)); }
TokenPtr Paren(TokenPtr inner) { return std::make_unique<CParenthesisToken>(std::move(inner)); }
// All operators get the same priority, 50: the nesting of the arguments already fixes the tree's
// shape, and nothing here is parsed.
TokenPtr Bin(BinaryOperation op, TokenPtr l, TokenPtr r) {
  return std::make_unique<CBinaryOperatorToken>(op, 50, std::move(l), std::move(r));
}
TokenPtr Un(UnaryOperation op, TokenPtr child) {
  return std::make_unique<CUnaryOperatorToken>(op, 30, std::move(child));
}
// The target is a type number. The cases below use 10 for int, 11 for float, 12 for string and 47
// for bool.
TokenPtr Cast(int32_t target, TokenPtr child) {
  return std::make_unique<CCastToken>(target, std::move(child));
}
// Modulus is a node class of its own and not an operation handed to Bin. The same node gives the
// integer remainder or formats a text, depending on its left operand.
TokenPtr Mod(TokenPtr l, TokenPtr r) {
  return std::make_unique<CModulusToken>(std::move(l), std::move(r));
}

// A literal that counts how often it is evaluated.
class Probe : public IToken {
 public:
  // The counter is borrowed, so it must outlive the token; the tests keep it in a local declared
  // before the tree.
  Probe(R value, int* count) : m_value(std::move(value)), m_count(count) {}
  TokenPtr Attach(TokenPtr, TokenPtr) override { return nullptr; }
  int GetPriority() const override { return 0; }
  R Evaluate(const CDebugVM*) const override {
    // Evaluate is const, but the counter sits behind a pointer, so it can still be raised here.
    ++*m_count;
    return m_value;
  }
  R m_value;
  int* m_count;
};

// The made value expected: type, valid, and the field of its family.
void ExpectSame(const R& got, const R& want, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(got.m_valid, want.m_valid);
  EXPECT_EQ(got.m_type, want.m_type);
  // The int, float and text fields are all compared whatever the type is, so an invalid result
  // must also match R::Invalid() field by field.
  EXPECT_EQ(got.m_intValue, want.m_intValue);
  // NaN compares unequal even to itself, so EXPECT_EQ would fail on a correct NaN, as in the 0.0 /
  // 0 row.
  if (std::isnan(want.m_floatValue))
    EXPECT_TRUE(std::isnan(got.m_floatValue));
  else
    EXPECT_EQ(got.m_floatValue, want.m_floatValue);
  EXPECT_EQ(got.m_stringValue, want.m_stringValue);
}

// The tree pointer makes a case move-only. That is why the tests fill their vectors through an add
// lambda with push_back: an initializer list would have to copy.
struct Case {
  const char* what;
  TokenPtr tree;
  R want;
};

void RunCases(std::vector<Case>& cases) {
  // The trees in these rows hold only literals and operators on them, so they are evaluated
  // without a VM.
  for (Case& c : cases) ExpectSame(c.tree->Evaluate(nullptr), c.want, c.what);
}

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(TokenResultTest, BinaryOperatorsTakeTheFirstLayerThatFits) {
  std::vector<Case> cases;
  auto add = [&](const char* what, TokenPtr tree, R want) {
    cases.push_back({what, std::move(tree), std::move(want)});
  };
  add("1 + 2", Bin(&R::Add, I(1), I(2)), R::Int(3));
  add("1 + 2.5", Bin(&R::Add, I(1), F(2.5f)), R::Float(3.5f));
  add("\"a\" + \"b\"", Bin(&R::Add, S("a"), S("b")), R::String("ab"));
  // Text does not mix with numbers: neither side is converted, and the result is invalid.
  add("\"a\" + 1", Bin(&R::Add, S("a"), I(1)), R::Invalid());
  // A bool joins integer arithmetic as 0 or 1, and the result is an int.
  add("true + 1", Bin(&R::Add, B(true), I(1)), R::Int(2));
  add("\"a\" - \"b\"", Bin(&R::Subtract, S("a"), S("b")), R::Invalid());
  // Integer overflow must wrap in two's complement: INT_MAX + 1 gives INT_MIN. Plain signed
  // arithmetic in C++ would leave this undefined.
  add("INT_MAX + 1 wraps", Bin(&R::Add, I(INT_MAX), I(1)), R::Int(INT_MIN));
  add("INT_MIN * -1 wraps", Bin(&R::Multiply, I(INT_MIN), I(-1)), R::Int(INT_MIN));
  add("0 - INT_MIN wraps", Bin(&R::Subtract, I(0), I(INT_MIN)), R::Int(INT_MIN));
  add("7 / 2", Bin(&R::Divide, I(7), I(2)), R::Int(3));
  add("-7 / 2", Bin(&R::Divide, I(-7), I(2)), R::Int(-3));
  add("-7 % 2", Mod(I(-7), I(2)), R::Int(-1));
  add("7.0 / 2", Bin(&R::Divide, F(7.0f), I(2)), R::Float(3.5f));
  // One float operand moves the division to floats, where a zero divisor follows IEEE rules and
  // gives infinity or NaN, both valid values. Only the integer division by zero below is invalid.
  add("1 / 0.0", Bin(&R::Divide, I(1), F(0.0f)), R::Float(kInf));
  add("0.0 / 0", Bin(&R::Divide, F(0.0f), I(0)), R::Float(kNaN));
  add("1 / 0", Bin(&R::Divide, I(1), I(0)), R::Invalid());
  // The quotient, 2147483648, does not fit an int. Unlike the product INT_MIN * -1, which wraps,
  // this is invalid, and so is the matching remainder.
  add("INT_MIN / -1", Bin(&R::Divide, I(INT_MIN), I(-1)), R::Invalid());
  add("1 % 0", Mod(I(1), I(0)), R::Invalid());
  add("INT_MIN % -1", Mod(I(INT_MIN), I(-1)), R::Invalid());
  add("1.5 % 2", Mod(F(1.5f), I(2)), R::Invalid());
  add("5 % 2.0", Mod(I(5), F(2.0f)), R::Invalid());
  // Only the low five bits of the shift count matter: 33 & 31 is 1, so 1 << 33 gives 2, and -1 &
  // 31 is 31, which moves the bit into the sign and gives INT_MIN.
  add("1 << 33", Bin(&R::LeftShift, I(1), I(33)), R::Int(2));
  add("1 << -1", Bin(&R::LeftShift, I(1), I(-1)), R::Int(INT_MIN));
  add("-8 >> 1", Bin(&R::RightShift, I(-8), I(1)), R::Int(-4));
  add("1.0 << 1", Bin(&R::LeftShift, F(1.0f), I(1)), R::Invalid());
  add("6 & 3", Bin(&R::BitAnd, I(6), I(3)), R::Int(2));
  add("6 | 3", Bin(&R::BitOr, I(6), I(3)), R::Int(7));
  // BitNot is the exclusive or, whatever its name says: 110 ^ 011 is 101, or 5. The one-operand ~
  // is Complement.
  add("6 ^ 3", Bin(&R::BitNot, I(6), I(3)), R::Int(5));
  add("\"abc\" < \"abd\"", Bin(&R::Less, S("abc"), S("abd")), R::Bool(true));
  add("\"ab\" < \"abc\"", Bin(&R::Less, S("ab"), S("abc")), R::Bool(true));
  // The byte 0xB0 is 176 unsigned but -80 as a signed char. Compared signed, it would sort below
  // 'a', which is 97.
  add("bytes compare unsigned", Bin(&R::Greater, S("\xB0"), S("a")), R::Bool(true));
  add("\"a\" == 1", Bin(&R::Equal, S("a"), I(1)), R::Invalid());
  add("\"a\" != \"a\"", Bin(&R::NotEqual, S("a"), S("a")), R::Bool(false));
  add("1 == 1.0", Bin(&R::Equal, I(1), F(1.0f)), R::Bool(true));
  add("-1 < 1 signed", Bin(&R::Less, I(-1), I(1)), R::Bool(true));
  add("2 >= 2", Bin(&R::GreaterEqual, I(2), I(2)), R::Bool(true));
  add("0.5 <= 0", Bin(&R::LessEqual, F(0.5f), I(0)), R::Bool(false));
  // A float counts as true in logic when it is not zero, although the cast of 0.5 to bool is
  // invalid.
  add("1 && 0.5", Bin(&R::LogicalAnd, I(1), F(0.5f)), R::Bool(true));
  add("0 || false", Bin(&R::LogicalOr, I(0), B(false)), R::Bool(false));
  add("\"a\" && 1", Bin(&R::LogicalAnd, S("a"), I(1)), R::Invalid());
  // Ordinary equality has no result for NULL; comparing with NULL is the work of CRefCompareToken.
  add("NULL == NULL", Bin(&R::Equal, Lit(R::Null()), Lit(R::Null())), R::Invalid());
  RunCases(cases);
}

TEST(TokenResultTest, UnaryOperatorsAndCasts) {
  std::vector<Case> cases;
  auto add = [&](const char* what, TokenPtr tree, R want) {
    cases.push_back({what, std::move(tree), std::move(want)});
  };
  add("!0.0", Un(&R::LogicalNot, F(0.0f)), R::Bool(true));
  add("!3", Un(&R::LogicalNot, I(3)), R::Bool(false));
  add("~0", Un(&R::Complement, I(0)), R::Int(-1));
  add("~1.0", Un(&R::Complement, F(1.0f)), R::Invalid());
  add("-true", Un(&R::Negate, B(true)), R::Int(-1));
  add("-INT_MIN wraps", Un(&R::Negate, I(INT_MIN)), R::Int(INT_MIN));
  add("-1.5", Un(&R::Negate, F(1.5f)), R::Float(-1.5f));
  add("+true", Un(&R::Plus, B(true)), R::Int(1));
  add("-\"a\"", Un(&R::Negate, S("a")), R::Invalid());
  // The child slot stays empty here, and evaluation must answer with an invalid value instead of
  // following the null pointer.
  add("no child", std::make_unique<CUnaryOperatorToken>(&R::Negate, 30), R::Invalid());
  add("int 2.9", Cast(10, F(2.9f)), R::Int(2));
  add("int -2.9", Cast(10, F(-2.9f)), R::Int(-2));
  // NaN and 3e9 have no int value, and a bare C++ cast would be undefined. Both must give INT_MIN,
  // the result of the x86 conversion instruction.
  add("int NaN", Cast(10, F(kNaN)), R::Int(INT_MIN));
  add("int 3e9", Cast(10, F(3e9f)), R::Int(INT_MIN));
  add("int true", Cast(10, B(true)), R::Int(1));
  add("int \"3\"", Cast(10, S("3")), R::Invalid());
  add("float 2", Cast(11, I(2)), R::Float(2.0f));
  // The casts are stricter than the operators: a bool does not become a float, though it does
  // become an int or a text.
  add("float true", Cast(11, B(true)), R::Invalid());
  add("string 1.5", Cast(12, F(1.5f)), R::String("1.500000"));
  add("string true", Cast(12, B(true)), R::String("true"));
  add("string -7", Cast(12, I(-7)), R::String("-7"));
  add("string NULL", Cast(12, Lit(R::Null())), R::Invalid());
  add("bool 2", Cast(47, I(2)), R::Bool(true));
  add("bool 0", Cast(47, I(0)), R::Bool(false));
  add("bool 0.5", Cast(47, F(0.5f)), R::Invalid());
  add("bool \"x\"", Cast(47, S("x")), R::Invalid());
  add("NULL alone", Lit(R::Null()), R::Null());
  add("NULL token", std::make_unique<CNullToken>(), R::Null());
  RunCases(cases);
  EXPECT_FALSE(CNullToken().Evaluate(nullptr).m_valid);
}

TEST(TokenResultTest, TextViewsScanLikeTheCLibrary) {
  // Leading blanks are skipped and the scan stops at the first character that does not fit; with
  // no digits at all the result is 0. The int cast of a text, by contrast, is invalid.
  EXPECT_EQ(R::String(" 42abc").ToInt(), 42);
  EXPECT_EQ(R::String("-5").ToInt(), -5);
  EXPECT_EQ(R::String("abc").ToInt(), 0);
  EXPECT_EQ(R::String("2.5x").ToFloat(), 2.5f);
  EXPECT_EQ(R::String("x").ToFloat(), 0.0f);
  EXPECT_EQ(R::Bool(false).ToString(), "false");
  EXPECT_EQ(R::Null().ToString(), "");
}

TEST(TokenResultTest, TextModulusFormatsLikeTheScript) {
  std::vector<Case> cases;
  auto add = [&](const char* what, TokenPtr tree, R want) {
    cases.push_back({what, std::move(tree), std::move(want)});
  };
  add("\"%d\" % 3", Mod(S("%d"), I(3)), R::String("3"));
  // The brackets show the exact width of the padded text: true formats as 1, filled with zeros to
  // five places.
  add("\"%05d\" % true", Mod(S("[%05d]"), B(true)), R::String("[00001]"));
  add("\"%.1f\" % 2.5", Mod(S("%.1f"), F(2.5f)), R::String("2.5"));
  add("\"%s!\" % \"x\"", Mod(S("%s!"), S("x")), R::String("x!"));
  // When the formatted text is too long, the result is the left operand as it stood, "<%s>", and
  // it is still valid.
  add("an overlong text keeps L", Mod(S("<%s>"), S(std::string(17000, 'a'))), R::String("<%s>"));
  add("\"%d\" % NULL", Mod(S("%d"), Lit(R::Null())), R::Invalid());
  add("missing operand", std::make_unique<CModulusToken>(S("%d")), R::Invalid());
  RunCases(cases);
}

TEST(TokenResultTest, ConditionalEvaluatesOnlyTheChosenPartAndLogicBothSides) {
  struct Row {
    const char* what;
    R condition;
    int want;  // 1 then, 2 else, 0 invalid
  };
  // The text "1" is no condition, even though it would scan as 1, and neither part may run for it.
  const std::vector<Row> rows = {{"0.0", R::Float(0.0f), 2},  {"0.5", R::Float(0.5f), 1},
                                 {"true", R::Bool(true), 1},  {"0", R::Int(0), 2},
                                 {"text", R::String("1"), 0}, {"invalid", R::Invalid(), 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    int thenCount = 0, elseCount = 0;
    // The constructor takes the then part first and the condition second. The probes return 1 and
    // 2, so the value itself tells which part was chosen.
    CConditionalToken token(std::make_unique<Probe>(R::Int(1), &thenCount), Lit(row.condition),
                            std::make_unique<Probe>(R::Int(2), &elseCount));
    const R value = token.Evaluate(nullptr);
    EXPECT_EQ(value.m_valid, row.want != 0);
    if (row.want != 0) {
      EXPECT_EQ(value.m_intValue, row.want);
    }
    EXPECT_EQ(thenCount, row.want == 1 ? 1 : 0);
    EXPECT_EQ(elseCount, row.want == 2 ? 1 : 0);
  }
  // The left 0 already settles the and, yet both probes must have run: logic here does not
  // short-circuit.
  int left = 0, right = 0;
  CBinaryOperatorToken both(&R::LogicalAnd, 130, std::make_unique<Probe>(R::Int(0), &left),
                            std::make_unique<Probe>(R::Int(1), &right));
  EXPECT_EQ(both.Evaluate(nullptr).m_intValue, 0);
  EXPECT_EQ(left + right, 2);
  EXPECT_FALSE(CBinaryOperatorToken(&R::Add, 60, I(1)).Evaluate(nullptr).m_valid);
}

// A struct {int a = 1; int b = 2} and an int array {10, 20, 30}, as values read from the VM.
R StructValue() {
  R value;
  // The struct has type 13 and the array below 14; access goes by this number, as both keep their
  // contents in m_children.
  value.m_type = 13;
  value.m_valid = true;
  for (auto [name, number] : {std::pair{"a", 1}, std::pair{"b", 2}}) {
    R member = R::Int(number);
    member.m_type = 10;
    member.m_name = name;
    value.m_children.push_back(member);
  }
  return value;
}

R ArrayValue() {
  R value;
  value.m_type = 14;
  value.m_valid = true;
  for (int number : {10, 20, 30}) value.m_children.push_back(R::Int(number));
  return value;
}

TEST(TokenResultTest, MemberAndElementAccess) {
  auto dot = [](R left, TokenPtr right) {
    return CDotOperatorToken(Lit(std::move(left)), std::move(right)).Evaluate(nullptr);
  };
  EXPECT_EQ(dot(StructValue(), Var("b")).m_intValue, 2);
  EXPECT_EQ(dot(StructValue(), Paren(Var("b"))).m_intValue, 2);
  EXPECT_EQ(dot(StructValue(), Var("b")).m_name, "b");
  EXPECT_FALSE(dot(StructValue(), I(1)).m_valid);
  EXPECT_FALSE(dot(StructValue(), Var("B")).m_valid);
  EXPECT_FALSE(dot(R::Int(1), Var("a")).m_valid);

  auto element = [](R array, TokenPtr index) {
    // The index is the first constructor argument and the array the second, the reverse of the
    // written order.
    return CArraySubscriptToken(std::move(index), Lit(std::move(array))).Evaluate(nullptr);
  };
  EXPECT_EQ(element(ArrayValue(), I(1)).m_intValue, 20);
  R refIndex = R::Int(2);
  // Type 18 is a reference to an int, which must serve as an index just like a plain int.
  refIndex.m_type = 18;
  EXPECT_EQ(element(ArrayValue(), Lit(refIndex)).m_intValue, 30);
  // Token pointers cannot be copied out of an initializer list, so each row holds a function that
  // makes its index afresh. The array has three elements, so 3 is the first index past its end.
  const std::vector<std::pair<const char*, TokenPtr (*)()>> bad = {{"1.0", [] { return F(1.0f); }},
                                                                   {"true", [] { return B(true); }},
                                                                   {"-1", [] { return I(-1); }},
                                                                   {"count", [] { return I(3); }},
                                                                   {"text", [] { return S("1"); }}};
  for (const auto& [what, index] : bad)
    EXPECT_FALSE(element(ArrayValue(), index()).m_valid) << what;
  EXPECT_FALSE(element(StructValue(), I(0)).m_valid);
}

TEST(TokenResultTest, ReferenceIdentity) {
  auto ref = [](int32_t type, bool valid, int32_t page, int32_t slot) {
    R value;
    value.m_type = type;
    value.m_valid = valid;
    value.m_page = page;
    value.m_slot = slot;
    return value;
  };
  struct Row {
    const char* what;
    R left, right;
    int want;  // 1 same, 0 not same, -1 invalid
  };
  // References to plain values match by page and slot, while the struct row matches on page 4
  // although the slots are 0 and 9. Types must agree, and one unreadable side makes the result
  // invalid; two unreadable sides are the same even on different pages.
  const std::vector<Row> rows = {
      {"readable ref === NULL", ref(21, true, 4, -1), R::Null(), 0},
      {"unreadable ref === NULL", ref(21, false, -1, -1), R::Null(), 1},
      {"int === NULL", ref(10, true, 2, 0), R::Null(), -1},
      {"ref int to the int's cell", ref(18, true, 3, 7), ref(10, true, 3, 7), 1},
      {"ref int to another cell", ref(18, true, 3, 7), ref(10, true, 3, 8), 0},
      {"ref struct to the object", ref(21, true, 4, 0), ref(13, true, 4, 9), 1},
      {"ref int to a float", ref(18, true, 3, 7), ref(11, true, 3, 7), -1},
      {"readable to unreadable", ref(21, true, 4, 0), ref(13, false, 4, 0), -1},
      {"both unreadable", ref(21, false, 4, 0), ref(13, false, 5, 0), 1},
  };
  for (const Row& row : rows) {
    for (bool same : {true, false}) {
      SCOPED_TRACE(std::string(row.what) + (same ? " ===" : " !=="));
      const R value = CRefCompareToken(same, Lit(row.left), Lit(row.right)).Evaluate(nullptr);
      EXPECT_EQ(value.m_valid, row.want >= 0);
      if (row.want >= 0) {
        // Negation flips only a valid answer; an invalid one stays invalid for !== too.
        EXPECT_EQ(value.m_intValue, same ? row.want : 1 - row.want);
      }
    }
  }
  // A left side that is no reference does not evaluate the right side.
  int count = 0;
  CRefCompareToken token(true, I(1), std::make_unique<Probe>(R::Null(), &count));
  EXPECT_FALSE(token.Evaluate(nullptr).m_valid);
  EXPECT_EQ(count, 0);
}

}  // namespace
