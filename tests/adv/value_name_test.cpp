// Call arguments written as names: a constant of the debug information decides alone, else a
// script global (in debug mode only) by the order each conversion tries the types; the sign
// applies to numbers; dotted names convert to nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "adv/adv_syntax.h"
#include "adv_debug_fakes.h"

namespace advtest {
namespace {

using namespace advengine;

// The first argument of `Call(<text>);`.
CValueSyntax Argument(const std::string& text) {
  // `text` goes in unchanged, so a sign or quotes reach the parser as written, and a comma outside
  // quotes would split it into several arguments, of which only the first is returned.
  const std::string source = "void f() { Call(" + text + "); }";
  CFuncFile file;
  EXPECT_TRUE(file.Parse(source.data(), source.data() + source.size()));
  CToken failing;
  CFunctionSyntax& f = *file.m_functions.at(0).second;
  EXPECT_TRUE(f.Expand("", failing));
  // `file` is destroyed when this function returns, so the argument is handed back by value. The
  // expectations above do not stop the function; at() turns a missing element into an exception
  // instead of an out-of-range read.
  return f.m_lines.at(0)->m_call->m_arguments.at(0);
}

struct Conversions {
  bool intOk = false, floatOk = false, boolOk = false, stringOk = false;
  int32_t i = 0;
  float f = 0;
  bool b = false;
  std::string s;
};

// Tries all four conversions on the same argument, so that a test sees which are refused as well
// as which succeed. The value of a refused one means nothing; its flag has to be looked at first.
Conversions Convert(const std::string& text, const NameScope& scope) {
  const CValueSyntax value = Argument(text);
  Conversions c;
  c.intOk = value.GetInt(c.i, scope);
  c.floatOk = value.GetFloat(c.f, scope);
  c.boolOk = value.GetBool(c.b, scope);
  c.stringOk = value.GetString(c.s, scope);
  return c;
}

class ValueNames : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeDebugFile& d = m_system.m_debug;
    d.Const("kInt", 10, 7);
    d.Const("kFloat", 11, 0, 2.75f);
    d.Const("kBool", 47, 1);
    d.Const("kText", 12, 0, 0, "txt");
    d.Const("kStruct", 13, 3);
    // The lowest int32 has no positive counterpart, so negating this constant exercises the
    // clamping.
    d.Const("kHuge", 10, std::numeric_limits<int32_t>::min());
    // A global of the same name is set to 2 below; the different values show which source
    // answered.
    d.Const("shadow", 10, 1);
    FakeGlobals& g = m_system.m_vm.m_globals;
    g.Int("gInt", 4);
    g.Float("gFloat", -1.5f);
    g.Bool("gBool", true);
    g.String("gText", "global");
    g.Int("shadow", 2);
  }
  NamesSystem m_system;
  // The scope points into m_system, so it may not outlive the fixture. gtest builds a new fixture
  // for each test, which keeps a changed debug mode from reaching the others.
  NameScope Scope() { return {&m_system.m_debug, &m_system}; }
};

TEST_F(ValueNames, KindsFollowTheConstantElseTheGlobal) {
  const struct {
    const char* text;
    ValueKind kind;
  } cases[] =
      {
          {"kInt", ValueKind::kInt},     {"kFloat", ValueKind::kFloat},
          {"kBool", ValueKind::kBool},   {"kText", ValueKind::kString},
          {"kStruct", ValueKind::kNone}, {"gInt", ValueKind::kInt},
          {"gFloat", ValueKind::kFloat}, {"gBool", ValueKind::kBool},
          {"gText", ValueKind::kString}, {"missing", ValueKind::kNone},
          {"kInt.x", ValueKind::kInt},  // a dotted name is looked up by its first word
      };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A kind other than kNone does not promise a conversion: `kInt.x` is kInt here, while
    // ConversionsOfConstantsAndGlobals expects `gInt.x` to be refused by all four.
    EXPECT_EQ(Argument(c.text).GetNameKind(Scope()), c.kind);
  }
}

TEST_F(ValueNames, ConversionsOfConstantsAndGlobals) {
  const int32_t kMax = std::numeric_limits<int32_t>::max();
  // Fractions are dropped towards zero, so -kFloat gives -2 from -2.75. Bools give an int but no
  // float. -kHuge is 2147483648, one above kMax, so the int stops at 2147483647 while the float
  // holds the full value.
  const struct {
    const char* text;
    bool intOk, floatOk, boolOk, stringOk;
    int32_t i;
    float f;
    bool b;
    const char* s;
  } cases[] = {
      {"kInt", true, true, true, false, 7, 7.0f, true, ""},
      {"-kInt", true, true, true, false, -7, -7.0f, true, ""},
      {"-kFloat", true, true, true, false, -2, -2.75f, true, ""},
      {"-kBool", true, false, true, false, -1, 0, true, ""},
      {"kText", false, false, false, true, 0, 0, false, "txt"},
      {"kStruct", false, false, false, false, 0, 0, false, ""},
      {"-kHuge", true, true, true, false, kMax, 2147483648.0f, true, ""},  // saturates
      {"shadow", true, true, true, false, 1, 1.0f, true, ""},              // the constant wins
      {"-gInt", true, true, true, false, -4, -4.0f, true, ""},
      {"gFloat", true, true, true, false, -1, -1.5f, true, ""},
      {"-gBool", true, false, true, false, -1, 0, true, ""},
      {"gText", false, false, false, true, 0, 0, false, "global"},
      {"missing", false, false, false, false, 0, 0, false, ""},
      {"gInt.x", false, false, false, false, 0, 0, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Conversions got = Convert(c.text, Scope());
    EXPECT_EQ(got.intOk, c.intOk);
    EXPECT_EQ(got.floatOk, c.floatOk);
    EXPECT_EQ(got.boolOk, c.boolOk);
    EXPECT_EQ(got.stringOk, c.stringOk);
    if (c.intOk) {
      EXPECT_EQ(got.i, c.i);
    }
    if (c.floatOk) {
      EXPECT_FLOAT_EQ(got.f, c.f);
    }
    if (c.boolOk) {
      EXPECT_EQ(got.b, c.b);
    }
    if (c.stringOk) {
      EXPECT_EQ(got.s, c.s);
    }
  }
}

TEST_F(ValueNames, GlobalsNeedDebugModeAndConstantsADebugFile) {
  // Without a debug file the global of the shadowed name answers.
  EXPECT_EQ(Convert("shadow", {nullptr, &m_system}).i, 2);
  // kInt exists only as a constant, so without a debug file there is no global to fall back on.
  EXPECT_FALSE(Convert("kInt", {nullptr, &m_system}).intOk);
  // From here the globals no longer answer, although the scope still points to the system;
  // constants do not depend on the mode.
  m_system.m_debug.m_debugMode = false;
  EXPECT_FALSE(Convert("gInt", Scope()).intOk);
  EXPECT_EQ(Argument("gInt").GetNameKind(Scope()), ValueKind::kNone);
  EXPECT_TRUE(Convert("kInt", Scope()).intOk);
  // Literals convert without any scope.
  EXPECT_EQ(Convert("-2.7", {}).i, -2);
}

TEST_F(ValueNames, ArgumentKindsReplaceNames) {
  const std::string source = "void f() { Call(1, , gText, \"s\", kFloat, nothing); }";
  CFuncFile file;
  ASSERT_TRUE(file.Parse(source.data(), source.data() + source.size()));
  CToken failing;
  CFunctionSyntax& f = *file.m_functions.at(0).second;
  ASSERT_TRUE(f.Expand("", failing));
  const CFunctionCallSyntax& call = *f.m_lines.at(0)->m_call;
  // The first entry belongs to index -1, hence the i + 1 in the loop. Indexes -1 and 6 lie outside
  // the six arguments and give kNone, as do the empty argument and the unknown name, while gText
  // and kFloat take the kind of their value.
  const ValueKind expected[] = {ValueKind::kNone,   ValueKind::kInt,    ValueKind::kNone,
                                ValueKind::kString, ValueKind::kString, ValueKind::kFloat,
                                ValueKind::kNone,   ValueKind::kNone};
  for (int i = -1; i <= 6; ++i) EXPECT_EQ(call.GetArgumentKind(Scope(), i), expected[i + 1]) << i;
}

}  // namespace
}  // namespace advtest
