// ADV source syntax: parsing a file of functions, listing if conditions, expanding for chosen
// outcomes into message and call lines, call arguments and their kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adv/adv_syntax.h"

namespace advtest {
namespace {

using namespace advengine;

// Parses `source`, lists the conditions of its first function and expands it for `result`;
// answers the lines as "M:text" or "C:text", or "fail@line:column:text".
std::string ExpandFirst(const std::string& source, const std::string& result,
                        bool listConditions = true) {
  CFuncFile file;
  if (!file.Parse(source.data(), source.data() + source.size())) return "parse failed";
  if (file.m_functions.empty()) return "no functions";
  CFunctionSyntax& f = *file.m_functions[0].second;
  // Numbers the conditions so that the letters of `result` can be matched to them; without this
  // step an if takes its false branch, as UnlistedConditionsAreFalse shows.
  if (listConditions) f.ListConditions();
  CToken failing;
  if (!f.Expand(result, failing)) {
    // A failure also discards what was expanded before it: in `'A' g(-"s");` the message A is well
    // formed, yet no line may remain.
    EXPECT_TRUE(f.m_lines.empty());
    return "fail@" + std::to_string(failing.m_line) + ":" + std::to_string(failing.m_column) + ":" +
           failing.m_text;
  }
  std::string out;
  for (const auto& line : f.m_lines) {
    out += (line->Kind() == LineKind::kMessage ? "M:" : "C:") + line->GetText() + "|";
  }
  return out;
}

TEST(ADVSyntax, ExpansionFollowsOutcomes) {
  const std::string ifElse = "void f() { if (a) {'A'} else {'B'} }";
  const std::string chain = "void f() {\n if (a) {'A'} else if (b) {'B'} else {'C'}\n}";
  // In `result`, O makes a condition true and X false, and a condition past the end of the string
  // is false, so "" and X give the same lines for the if/else. In the chain the first true
  // condition wins: OO gives A, and XO gives B. Loop bodies are expanded once and need no letter.
  const struct {
    std::string source, result;
    std::string lines;
  } cases[] = {
      {"void f() { 'hi' Show(1); }", "", "M:hi|C:Show(1);|"},
      {ifElse, "O", "M:A|"},
      {ifElse, "X", "M:B|"},
      {ifElse, "", "M:B|"},
      {chain, "OX", "M:A|"},
      {chain, "XO", "M:B|"},
      {chain, "XX", "M:C|"},
      {chain, "OO", "M:A|"},
      {"void f() { while (n < 3) { 'm' } for (;;) 'x' }", "", "M:m|M:x|"},
      {"void f() { 'a' if (c) 'b' }", "X", "M:a|"},  // a false one-token branch adds nothing
      {"void f() { if (c) }", "O", ""},              // an if with nothing after its condition
      {"void f() { return; }", "", "fail@1:18:;"},
      {"void f() { g(1) }", "", "fail@1:12:g"},
      {"void f() { Wait; f(1, , 3); g(x.y, -2.5, \"s\",); }", "",
       "C:Wait();|C:f(1, , 3);|C:g(x.y, -2.5, s, );|"},
      // A true if whose else has no branch reports the else.
      {"void f() { if (a) 'A' else }", "O", "fail@1:23:else"},
      {"void f() { 'A' g(-\"s\"); }", "", "fail@1:16:g"},
      {"void f() {}", "", ""},
      {"void f() 'single'", "", "M:single|"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExpandFirst(c.source, c.result), c.lines) << c.source << " / " << c.result;
  }
}

TEST(ADVSyntax, UnlistedConditionsAreFalse) {
  // The same source and outcome give A in ExpansionFollowsOutcomes; only the skipped listing turns
  // the answer into B.
  EXPECT_EQ(ExpandFirst("void f() { if (a) {'A'} else {'B'} }", "O", false), "M:B|");
}

TEST(ADVSyntax, ConditionsAreNumberedInOrderWithTheirText) {
  const std::string source =
      "int f(int a, string b) {\n if (flag == 1) { if (\"x\") 'n' } else if (b) 'c'\n}";
  CFuncFile file;
  ASSERT_TRUE(file.Parse(source.data(), source.data() + source.size()));
  CFunctionSyntax& f = *file.Find("f");
  EXPECT_EQ(f.m_parameters.size(), 4u);
  f.ListConditions();
  // The order is that of the source text: the outer if, the one nested in its branch, then the
  // else-if. A nested condition therefore takes its number ahead of a later branch of the outer
  // if.
  ASSERT_EQ(f.m_conditions.size(), 3u);
  EXPECT_EQ(f.m_conditions[0].second, "flag==1");
  EXPECT_EQ(f.m_conditions[1].second, "x");
  EXPECT_EQ(f.m_conditions[2].second, "b");
  EXPECT_EQ(f.m_conditions[2].first.m_line, 2);
}

TEST(ADVSyntax, FileParsesFunctionsOrFailsWhole) {
  // One bad definition fails the whole file, even when a good function follows it, as after `int
  // g;`. Functions of the same name are both kept, so the two named a bring the count to 4, and a
  // body without its closing brace is ended by the end of the text.
  const struct {
    std::string source;
    bool ok;
    size_t functions;
  } cases[] = {
      {"", true, 0},
      {"void a() {'x'} int b(void) {} void c(int n, string s) 'y' void a() {}", true, 4},
      {"void a(int n", false, 0},  // the end closes the parameter list, then a body is missing
      {"int g; void a() {}", false, 0},
      {"void a(int) {}", false, 0},
      {"void a() { 'unclosed'", true, 1},
      {"void a()", false, 0},
  };
  for (const auto& c : cases) {
    CFuncFile file;
    const bool ok = file.Parse(c.source.data(), c.source.data() + c.source.size());
    EXPECT_EQ(ok, c.ok) << c.source;
    if (ok) {
      EXPECT_EQ(file.m_functions.size(), c.functions) << c.source;
    }
  }
  CFuncFile file;
  const std::string source = "void a() 'first' void a() 'second'";
  ASSERT_TRUE(file.Parse(source.data(), source.data() + source.size()));
  CToken failing;
  ASSERT_TRUE(file.Find("a")->Expand("", failing));
  // Find answers the first of two functions with the same name. Its lookup also respects case and
  // gives null for an unknown name, so a caller has to check before dereferencing.
  EXPECT_EQ(file.Find("a")->m_lines[0]->GetText(), "first");
  EXPECT_EQ(file.Find("A"), nullptr);
}

TEST(ADVSyntax, ArgumentsKeepKindsAndTexts) {
  const std::string source = "void f() { g(1, , -2.7, -true, \"s\", a.b, name, 3,); }";
  CFuncFile file;
  ASSERT_TRUE(file.Parse(source.data(), source.data() + source.size()));
  CToken failing;
  ASSERT_TRUE(file.m_functions[0].second->Expand("", failing));
  const CFunctionCallSyntax& call = *file.m_functions[0].second->m_lines[0]->m_call;
  // An empty place between two commas, or after the last one, still counts as an argument of kind
  // kNone, so the eight commas here make nine arguments. A string's text loses its quotes, but a
  // number or bool keeps its sign in the text.
  const struct {
    ValueKind kind;
    std::string text;
  } want[] = {{ValueKind::kInt, "1"},      {ValueKind::kNone, ""},    {ValueKind::kFloat, "-2.7"},
              {ValueKind::kBool, "-true"}, {ValueKind::kString, "s"}, {ValueKind::kName, "a.b"},
              {ValueKind::kName, "name"},  {ValueKind::kInt, "3"},    {ValueKind::kNone, ""}};
  ASSERT_EQ(call.m_arguments.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(call.m_arguments[i].GetKind(), want[i].kind) << i;
    EXPECT_EQ(call.m_arguments[i].GetText(), want[i].text) << i;
  }
  EXPECT_TRUE(call.m_arguments[2].m_negative);
}

std::string NestedIfs(int depth) {
  std::string body;
  for (int i = 0; i < depth; ++i) body += "if (c) {";
  body += "'deep'";
  for (int i = 0; i < depth; ++i) body += "}";
  return "void f() {" + body + "}";
}

TEST(ADVSyntax, NestedBranchesAreBounded) {
  const std::string ok = NestedIfs(200);
  // One O for each level is needed, since a single false outer condition would hide the innermost
  // message.
  EXPECT_EQ(ExpandFirst(ok, std::string(200, 'O')), "M:deep|");
  // Too deep: the expansion fails cleanly at the first if past the bound.
  const std::string deep = NestedIfs(300);
  // `void f() {` takes ten characters and each `if (c) {` eight, so an if with k others around it
  // starts at column 11 + 8k: 11, 19, 27 and on. The one reported has kMaxBranchDepth ifs around
  // it. The two depths tested need that bound to be at least 200 and below 300.
  EXPECT_EQ(ExpandFirst(deep, std::string(300, 'O')),
            "fail@1:" + std::to_string(11 + 8 * CFunctionSyntax::kMaxBranchDepth) + ":if");
}

TEST(ADVSyntax, LiteralConversions) {
  // An int drops the fraction towards zero (-2.7 gives -2), a bool counts as 1 or 0 with its sign
  // (-true gives -1) but has no float, and a nonzero number is true. For -2147483648 the sign has
  // to count before the range check, since 2147483648 alone is over the int32 maximum.
  const struct {
    std::string arg;
    bool intOk;
    int32_t i;
    bool floatOk;
    float f;
    bool boolOk;
    bool b;
  } cases[] = {
      {"-2.7", true, -2, true, -2.7f, true, true},
      {"-true", true, -1, false, 0, true, true},
      {"false", true, 0, false, 0, true, false},
      {"0.0", true, 0, true, 0, true, false},
      {"-15", true, -15, true, -15, true, true},
      // Out of the int32 range: saturated, never wrapped.
      {"99999999999", true, 2147483647, true, 99999999999.0f, true, true},
      {"-99999999999.5", true, -2147483647 - 1, true, -99999999999.5f, true, true},
      {"-2147483648", true, -2147483647 - 1, true, -2147483648.0f, true, true},
      {"\"s\"", false, 0, false, 0, false, false},
      {"name", false, 0, false, 0, false, false},
      {"a.b", false, 0, false, 0, false, false},
  };
  for (const auto& c : cases) {
    const std::string source = "void f() { g(" + c.arg + "); }";
    CFuncFile file;
    ASSERT_TRUE(file.Parse(source.data(), source.data() + source.size())) << c.arg;
    CToken failing;
    ASSERT_TRUE(file.m_functions[0].second->Expand("", failing)) << c.arg;
    const CValueSyntax& v = file.m_functions[0].second->m_lines[0]->m_call->m_arguments[0];
    int32_t i = 0;
    float f = 0;
    bool b = false;
    EXPECT_EQ(v.GetInt(i), c.intOk) << c.arg;
    if (c.intOk) {
      EXPECT_EQ(i, c.i) << c.arg;
    }
    EXPECT_EQ(v.GetFloat(f), c.floatOk) << c.arg;
    if (c.floatOk) {
      EXPECT_FLOAT_EQ(f, c.f) << c.arg;
    }
    EXPECT_EQ(v.GetBool(b), c.boolOk) << c.arg;
    if (c.boolOk) {
      EXPECT_EQ(b, c.b) << c.arg;
    }
    std::string s;
    EXPECT_EQ(v.GetString(s), c.arg == "\"s\"") << c.arg;
  }
}

}  // namespace
}  // namespace advtest
