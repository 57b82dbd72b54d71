// The condition parser: trees of texts (grouping, priorities, prefix nesting, the conditional),
// literal forms, what fails and what is accepted unclosed, and the nesting bound.
#include "tools/debugger/condition_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "token_tree_print.h"

namespace {

using namespace dpanalysis;
using omrtest::PrintTokenTree;

// The printed tree of a whole condition, or "fail".
std::string Tree(std::string_view text) {
  const ConditionParse parse = ParseCondition(text, '\0');
  return parse.root ? PrintTokenTree(parse.root.get()) : "fail";
}

std::string Repeat(std::string_view part, size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text += part;
  return text;
}

struct TreeCase {
  std::string text;
  std::string tree;
};

TEST(ConditionParserTest, TreesOfTexts) {
  const std::vector<TreeCase> cases = {
      // Priorities and grouping from the left.
      {"a+b*c", "Add(a, Mul(b, c))"},
      {"a-b-c", "Sub(Sub(a, b), c)"},
      {"(a+b)*c", "Mul(Paren(Add(a, b)), c)"},
      {"x.y[2].z", "Dot(Subscript(Dot(x, y), 2), z)"},
      {"-a.b", "Neg(Dot(a, b))"},
      {"!a[1]", "Not(Subscript(a, 1))"},
      {"-a * b", "Mul(Neg(a), b)"},
      {"- -a", "Neg(Neg(a))"},
      {"~+a", "Compl(Plus(a))"},
      {"int float x", "CastInt(CastFloat(x))"},
      {"a ? b : c ? d : e", "Cond(Cond(a, b, c), d, e)"},
      {"a ? b ? c : d : e", "Cond(a, Cond(b, c, d), e)"},
      {"a ? b : c", "Cond(a, b, c)"},
      // Every priority level once, loosest first, then tightest first.
      {"a || b && c | d ^ e & f == g < h << i + j * k",
       "Or(a, And(b, BitOr(c, Xor(d, BitAnd(e, Eq(f, Lt(g, Shl(h, Add(i, Mul(j, k))))))))))"},
      {"a * b + c << d < e == f & g ^ h | i && j || k",
       "Or(And(BitOr(Xor(BitAnd(Eq(Lt(Shl(Add(Mul(a, b), c), d), e), f), g), h), i), j), k)"},
      // The other operators of each level, longest match first.
      {"a / b % c", "Mod(Div(a, b), c)"},
      {"a >> b > c >= d <= e", "Le(Ge(Gt(Shr(a, b), c), d), e)"},
      {"a === b !== c != d", "Ne(NotSame(Same(a, b), c), d)"},
      // Blanks only between tokens; a word takes "!", "?", ":", quotes and the like.
      {"a != b", "Ne(a, b)"},
      {"a?b:c", "a?b:c"},
      {" a\t+\r\nb ", "Add(a, b)"},
      {"#$@`\\'\" == a", "Eq(#$@`\\'\", a)"},
      {"\"x\"==a", "Eq(\"x\", a)"},
      {"1.2.3", "Dot(1.2f, 3)"},
      // A stray delimiter where an operand belongs starts a name.
      {"a + )", "Add(a, ))"},
      {"a * ,b", "Mul(a, ,b)"},
      // Unclosed sub-expressions take the rest of the text.
      {"(a + b", "Paren(Add(a, b))"},
      {"a[1", "Subscript(a, 1)"},
      {"a ? b", "Cond(a, b, _)"},
      // Words that are literals or casts.
      {"true && false || NULL", "Or(And(true, false), NULL)"},
      {"int x", "CastInt(x)"},
      {"int(x)", "CastInt(Paren(x))"},
      {"int (x)", "CastInt(Paren(x))"},
      {"string bool x", "CastString(CastBool(x))"},
      {"int", "CastInt(_)"},
      {"integer", "integer"},
      // A two-byte character is never split, whatever its second byte.
      {"\x81[x + 1", "Add(\x81[x, 1)"},
      {"\xfe", "\xfe"},
  };
  for (const TreeCase& c : cases) EXPECT_EQ(Tree(c.text), c.tree) << c.text;
}

TEST(ConditionParserTest, Literals) {
  const std::vector<TreeCase> cases = {
      {"0b101", "5"},
      {"0b + 1", "Add(0, 1)"},
      {"007", "7"},
      {"0x1F", "31"},
      {"0XfF", "255"},
      {"0xFFFFFFFF", "-1"},
      {"4294967297", "1"},
      {"1.", "1f"},
      {"2.25", "2.25f"},
      {"3.05", "3.05f"},
      {"'A'", "65"},
      {"'\\n'", "10"},
      {"'\\''", "39"},
      {"'\\'", "92"},
      {"'\x82\xa0'", "33440"},
      {"'\x82'", "130"},
      {"\"a\\\"b\"", "\"a\"b\""},
      {"\"\\q\"", "\"\\q\""},
      {"\"\\t\\r\\\\\"", "\"\t\r\\\""},
      {"\"\"", "\"\""},
  };
  for (const TreeCase& c : cases) EXPECT_EQ(Tree(c.text), c.tree) << c.text;
}

TEST(ConditionParserTest, TextsThatFail) {
  const std::vector<std::string> texts = {
      "",       "  ",   "a!=b", "a = b",   "a ! b", "a b",  "(a) )", "a )",  "0b",
      "0B1",    "0b12", "0x",   "0xg",     "0x ",   "12ab", "1?",    "1.5x", "\"abc",
      "\"ab\\", "()",   "a[]",  "a ? : b", "'ab'",  "''",   "x.",    "a +",
  };
  for (const std::string& text : texts) {
    const ConditionParse parse = ParseCondition(text, '\0');
    // An operand missing at the end still parses; only the evaluation then fails.
    if (text == "x." || text == "a +") {
      ASSERT_TRUE(parse.root) << text;
      EXPECT_FALSE(parse.root->Evaluate(nullptr).m_valid) << text;
      continue;
    }
    EXPECT_FALSE(parse.root) << text;
  }
}

TEST(ConditionParserTest, ConsumedCountsAndTerminators) {
  struct Case {
    std::string text;
    char terminator;
    size_t consumed;
  };
  const std::vector<Case> cases = {
      {"a + b", '\0', 5}, {"a + b) c", ')', 5},
      {"b : c", ':', 2},  {"(a + b", '\0', 7},  // the missing ")" is counted
      {"((a", '\0', 5},                         // one missing closer per level
      {"a[(1", '\0', 6},
  };
  for (const Case& c : cases) {
    const ConditionParse parse = ParseCondition(c.text, c.terminator);
    ASSERT_TRUE(parse.root) << c.text;
    EXPECT_EQ(parse.consumed, c.consumed) << c.text;
  }
}

// Nesting beyond 256 levels fails before it can exhaust the stack in parsing, evaluating or
// deleting; every kind of nesting counts, and so does a long chain grouped from the left.
TEST(ConditionParserTest, NestingIsBounded) {
  struct Case {
    std::string text;
    bool parses;
  };
  const std::vector<Case> cases = {
      {Repeat("(", 200) + "a" + Repeat(")", 200), true},
      {Repeat("(", 256) + "a" + Repeat(")", 256), true},
      {Repeat("(", 257) + "a" + Repeat(")", 257), false},
      {Repeat("(", 300) + "a" + Repeat(")", 300), false},
      {Repeat("(", 100000), false},
      {Repeat("-", 256) + "a", true},
      {Repeat("-", 257) + "a", false},
      {Repeat("-", 100000) + "a", false},
      {Repeat("int ", 100000) + "a", false},
      {"a" + Repeat("[a", 300), false},
      {Repeat("a ? ", 300) + "a", false},
      {"a" + Repeat("+a", 256), true},
      {"a" + Repeat("+a", 100000), false},
      {"a" + Repeat(".a", 100000), false},
  };
  for (const Case& c : cases) {
    ConditionParse parse = ParseCondition(c.text, '\0');
    EXPECT_EQ(parse.root != nullptr, c.parses)
        << c.text.substr(0, 24) << " (" << c.text.size() << ")";
    if (parse.root) {
      EXPECT_FALSE(parse.root->Evaluate(nullptr).m_valid);
    }
  }
}

}  // namespace
