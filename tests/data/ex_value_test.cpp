// Tests of EX values: expressions in reverse Polish order, casts, signs, decibels, column
// conversions and the messages of values that cannot be read.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "data/ex_reverse_polish.h"
#include "data/ex_test_util.h"

namespace {

using namespace exfile;
using namespace omrtest;

// Reads "v = <value>" and answers the definition (null on failure).
const CDefineData* Value(CDefineDataFactory& set, const std::string& value,
                         ExResult* out = nullptr) {
  ExResult r = AnalyzeExText("v = " + value, set);
  if (out) *out = r;
  return r.ok ? set.Find("v") : nullptr;
}

TEST(ExValues, IntegerExpressions) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // Several cases fix grouping. `(2 ^ 3 & 1)` takes 3 & 1 = 1 first and then 2 ^ 1 = 3, where left
  // to right would give 1. `(10 - 2 - 3)` must group from the left to reach 5. `(1 << 33)` equals
  // a shift by 1, since 33 mod 32 is 1.
  const Case cases[] = {
      {"(1 + 2 * 3)", 7},
      {"(-2 << 2)", -8},
      {"(-8 >> 1)", -4},
      {"(7 % -2)", 1},
      {"(-7 % 2)", -1},
      {"(1 | 6 & 3)", 3},
      {"(2 ^ 3 & 1)", 3},
      {"(1 / 2)", 0},
      {"(1 << 2)", 4},
      {"((1 + 2) * 3)", 9},
      {"(10 - 2 - 3)", 5},
      {"(~0)", -1},
      {"(1 << 33)", 2},
      {"(2147483647 + 1)", INT_MIN},
      {"(-2147483647 - 1)", INT_MIN},
      // The smallest int32 divided by -1 wraps as the VM's division does; its remainder is 0.
      {"((-2147483647 - 1) / -1)", INT_MIN},
      {"((-2147483647 - 1) % -1)", 0},
  };
  for (const Case& c : cases) {
    CDefineDataFactory set;
    ExResult r;
    const CDefineData* d = Value(set, c.text, &r);
    // The fatal assertion guards the dereferences below, so the first value that cannot be read
    // ends the whole test.
    ASSERT_NE(d, nullptr) << c.text << "\n" << r.errors;
    EXPECT_EQ(d->GetType(), kTypeInt) << c.text;
    EXPECT_EQ(d->GetInt(), c.value) << c.text;
  }
}

TEST(ExValues, FloatsCastsAndDecibels) {
  struct Case {
    const char* text;
    int32_t type;
    float value;
  };
  // A negative decibel value n becomes 10^(n/20): -6 gives 10^-0.3, about 0.501187. At 3 db the
  // result stays 1 instead of rising. One float operand makes `(1.0 / 2)` a float, unlike `(1 /
  // 2)` above, which gives 0.
  const Case cases[] = {
      {"(int 3.7 + 1)", kTypeInt, 4.0f}, {"float 3", kTypeFloat, 3.0f},
      {"int (3.7)", kTypeInt, 3.0f},     {"(1.0 / 2)", kTypeFloat, 0.5f},
      {"-1.5", kTypeFloat, -1.5f},       {"+2", kTypeInt, 2.0f},
      {"-6 db", kTypeFloat, 0.501187f},  {"-6db", kTypeFloat, 0.501187f},
      {"0 db", kTypeFloat, 1.0f},        {"-100 db", kTypeFloat, 0.0f},
      {"3 db", kTypeFloat, 1.0f},        {"-12 db", kTypeFloat, 0.251189f},
      {"2.5f", kTypeFloat, 2.5f},
  };
  for (const Case& c : cases) {
    CDefineDataFactory set;
    ExResult r;
    const CDefineData* d = Value(set, c.text, &r);
    ASSERT_NE(d, nullptr) << c.text << "\n" << r.errors;
    EXPECT_EQ(d->GetType(), c.type) << c.text;
    // The getter follows the type found, so one float column can hold both kinds; these small
    // integers convert exactly.
    float got = c.type == kTypeInt ? float(d->GetInt()) : d->GetFloat();
    EXPECT_NEAR(got, c.value, 1e-5) << c.text;
  }
}

TEST(ExValues, FailuresReportTheirMessages) {
  struct Case {
    const char* text;
    std::string errors;
  };
  const std::string failed = "定義の解析に失敗しました" + At(1, "v", "TOKEN_DATANAME") + "\n";
  // The inner message comes first, then the shared one naming `v`. A calculation that fails is
  // reported at the closing parenthesis, a missing closing one at the opening parenthesis. A lone
  // "-" has no position in its first message.
  const Case cases[] = {
      {"(5 / 0)", "式の計算に失敗しました" + At(1, ")", "TOKEN_BLOCK_DEFINE_E") + "\n" + failed},
      {"(5 % 0.5)", "式の計算に失敗しました" + At(1, ")", "TOKEN_BLOCK_DEFINE_E") + "\n" + failed},
      {"(1 < 2)", "式の計算に失敗しました" + At(1, ")", "TOKEN_BLOCK_DEFINE_E") + "\n" + failed},
      {"(1 abc 2)", "式の計算に失敗しました" + At(1, ")", "TOKEN_BLOCK_DEFINE_E") + "\n" + failed},
      {"(1 + 2", "式の構文が正しくありません" + At(1, "(", "TOKEN_BLOCK_DEFINE_S") + "\n" + failed},
      {"-", "符号のみは定義できません\n" + failed},
      {"string 5", "【string】【key】への明示的型変換は行えません" +
                       At(1, "string", "TOKEN_DATATYPE") + "\n" + failed},
      {"int", "型のみは定義できません" + At(1, "int", "TOKEN_DATATYPE") + "\n" + failed},
      {"99999999999", "【int】【float】への型変換が行えませんでした" +
                          At(1, "99999999999", "TOKEN_NUMERAL") + "\n" + failed},
      {"abc", "定義の右辺が不正です" + At(1, "abc", "TOKEN_DATANAME") + "\n" + failed},
  };
  for (const Case& c : cases) {
    CDefineDataFactory set;
    ExResult r;
    EXPECT_EQ(Value(set, c.text, &r), nullptr) << c.text;
    EXPECT_EQ(r.errors, c.errors) << c.text;
  }
}

TEST(ExValues, OneValueWithoutParenthesesLeavesTheRestForTheNextDefinition) {
  CDefineDataFactory set;
  // `Value` would answer null here because the analysis fails as a whole, yet `v` is already
  // stored with 1. The "+" then stands where a definition name is required.
  ExResult r = AnalyzeExText("v = 1 + 2", set);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(set.Find("v")->GetInt(), 1);
  EXPECT_EQ(r.errors,
            "定義データは 必ず定義名から記述してください" + At(1, "+", "TOKEN_PLUS") + "\n");
}

TEST(ExNumeral, ParseCastAndTruncate) {
  CNumeral n;
  n.Parse("+12");
  EXPECT_EQ(n.GetKind(), CNumeral::kInt);
  EXPECT_EQ(n.Int(), 12);
  n.Parse("-2.75");
  EXPECT_EQ(n.GetKind(), CNumeral::kFloat);
  EXPECT_EQ(n.Int(), -2);  // truncated toward zero
  // `Int()` only reads a truncated copy, while `Cast` changes the stored number: `Float()`
  // afterwards gives -2.0, not -2.75.
  EXPECT_TRUE(n.Cast("int"));
  EXPECT_EQ(n.Float(), -2.0f);
  EXPECT_TRUE(n.Cast(""));
  EXPECT_FALSE(n.Cast("string"));
  n.Parse("1.2.3");
  EXPECT_EQ(n.GetKind(), CNumeral::kInvalid);
  // Values beyond int32 saturate and NaN becomes 0; a plain C++ conversion of these would be
  // undefined.
  EXPECT_EQ(TruncateToInt(1e30f), INT_MAX);
  EXPECT_EQ(TruncateToInt(-1e30f), INT_MIN);
  EXPECT_EQ(TruncateToInt(std::nanf("")), 0);
}

}  // namespace
