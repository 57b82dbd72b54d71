// The ADVEngine library: loading sources in debug mode only, function and condition lists, the
// failure box with the editor started at the failing place, line queries (a negative line
// answers as one past the end), signatures, and arguments with declared defaults.
#include <limits>

#include "engine_rig.h"

namespace advtest {
namespace {

const char* const kScene =
    "void Intro()\n"
    "{\n"
    "  if (a) {'A'} else if (b) {Show(1, , g);} else {'C'}\n"
    "}\n"
    "int Intro(void) { 'second of the name' }\n"
    "void Broken()\n"
    "{\n"
    "    42;\n"
    "}\n";

TEST_F(EngineTest, LoadsTheQevBesideTheNameInDebugModeOnly) {
  ASSERT_EQ(Load(kScene), 1);
  EXPECT_EQ(Call(kGetFuncCount, {}), 3);  // a repeated name counts
  EXPECT_EQ(advengine::GetADVEngine()->File().m_path, GamePath("scene\\a01.qev"));
  // Outside debug mode the load fails and the earlier file is gone.
  m_debug.m_debugMode = false;
  EXPECT_EQ(Call(kLoadFuncFile, {Str(GamePath("scene\\a01.txt"))}), 0);
  EXPECT_EQ(Call(kGetFuncCount, {}), 0);
  EXPECT_EQ(advengine::GetADVEngine()->File().m_path, "");
  m_debug.m_debugMode = true;
  // A name without extension takes ".qev"; an empty source loads with no functions.
  WriteSource("empty.qev", "");
  EXPECT_EQ(Call(kLoadFuncFile, {Str(GamePath("empty"))}), 1);
  EXPECT_EQ(Call(kGetFuncCount, {}), 0);
  EXPECT_EQ(advengine::GetADVEngine()->File().m_path, GamePath("empty.qev"));
  // A missing file and a source that fails to parse leave nothing loaded.
  const struct {
    const char* name;
    std::string text;
  } failing[] = {{"missing", ""}, {"global", "int g;\nvoid f() { 'x' }\n"}};
  for (const auto& c : failing) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Load(kScene), 1);
    if (!c.text.empty()) WriteSource(std::string(c.name) + ".qev", c.text);
    EXPECT_EQ(Call(kLoadFuncFile, {Str(GamePath(std::string(c.name) + ".txt"))}), 0);
    EXPECT_EQ(Call(kGetFuncCount, {}), 0);
    EXPECT_EQ(advengine::GetADVEngine()->File().m_path, "");
  }
  EXPECT_EQ(m_boxes.Count(), 0u);  // a failed load shows nothing
}

TEST(ADVEngineLoad, NoDebugFileNoMainSystemNoLoad) {
  ASSERT_TRUE(advengine::CreateADVEngine());
  EXPECT_EQ(advengine::GetADVEngine()->LoadFuncFile("a.txt"), 0);  // no main system
  {
    omrtest::FakeSystem system;
    FakeDebugFile debug;
    system.Answer(kGuidDebugMode, static_cast<IDebugMode*>(&debug));
    EXPECT_EQ(advengine::GetADVEngine()->LoadFuncFile("a.txt"), 0);  // no debug file
  }
  advengine::ReleaseADVEngine();
  EXPECT_EQ(advengine::GetADVEngine(), nullptr);
}

TEST_F(EngineTest, FunctionNamesConditionsAndLines) {
  m_vm.m_globals.Int("g", 12);
  ASSERT_EQ(Load(kScene), 1);
  EXPECT_EQ(Text(kGetFuncName, {hll::FromInt(0)}), "Intro");
  EXPECT_EQ(Text(kGetFuncName, {hll::FromInt(2)}), "Broken");
  EXPECT_EQ(Text(kGetFuncName, {hll::FromInt(-1)}), "");
  EXPECT_EQ(Text(kGetFuncName, {hll::FromInt(3)}), "");

  EXPECT_EQ(Call(kListConditions, {Str("Intro")}), 1);
  EXPECT_EQ(Call(kListConditions, {Str("Nobody")}), 0);
  EXPECT_EQ(Call(kGetConditionCount, {Str("Intro")}), 2);
  EXPECT_EQ(Text(kGetCondition, {Str("Intro"), hll::FromInt(1)}), "b");
  EXPECT_EQ(Text(kGetCondition, {Str("Intro"), hll::FromInt(2)}), "");
  EXPECT_EQ(Text(kGetCondition, {Str("Nobody"), hll::FromInt(0)}), "");

  EXPECT_EQ(Call(kExpandFunc, {Str("Intro"), Str("XO")}), 1);
  EXPECT_EQ(Call(kGetLineCount, {Str("Intro")}), 1);
  EXPECT_EQ(OfLine(kGetLineKind, "Intro", 0), 1);
  EXPECT_EQ(TextOfLine(kGetLineText, "Intro", 0), "Show(1, , g);");
  EXPECT_EQ(TextOfLine(kGetCallName, "Intro", 0), "Show");
  EXPECT_EQ(TextOfLine(kGetMessageText, "Intro", 0), "");
  EXPECT_EQ(Call(kExpandFunc, {Str("Intro"), Str("XX")}), 1);
  EXPECT_EQ(OfLine(kGetLineKind, "Intro", 0), 2);
  EXPECT_EQ(TextOfLine(kGetMessageText, "Intro", 0), "C");
  EXPECT_EQ(TextOfLine(kGetCallName, "Intro", 0), "");

  // Below 0, at the count, or in a missing function every line query answers as for no line.
  for (int32_t line : {-1, 1, std::numeric_limits<int32_t>::min()}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(TextOfLine(kGetLineText, "Intro", line), "");
    EXPECT_EQ(OfLine(kGetLineKind, "Intro", line), 0);
    EXPECT_EQ(TextOfLine(kGetMessageText, "Intro", line), "");
    EXPECT_EQ(OfLine(kIsVoidCall, "Intro", line), 0);
    EXPECT_EQ(TextOfLine(kGetCallName, "Intro", line), "");
    EXPECT_EQ(OfLine(kGetArgSignature, "Intro", line), 0);
    int32_t value = 77;
    EXPECT_EQ(Call(kGetArgInt,
                   {hll::FromPointer(&value), Str("Intro"), hll::FromInt(line), hll::FromInt(0)}),
              0);
    EXPECT_EQ(value, 77);
  }
  EXPECT_EQ(Call(kGetLineCount, {Str("Nobody")}), 0);
  Call(kClearFuncFile, {});
  EXPECT_EQ(Call(kGetFuncCount, {}), 0);
}

TEST_F(EngineTest, AFailedExpansionShowsTheBoxThenOpensTheEditorThere) {
  const struct {
    const char* what;
    const char* folder;  // where the source lies, host-relative
    const char* function;
    const char* result;
    int line, column;
  } cases[] = {
      {"line that fails", "scene", "Broken", "", 8, 5},
      {"path with a quote", "q\"uote /l 1", "Broken", "", 8, 5},
      {"missing function", "scene", "Nobody", "", 1, 1},
      {"name holding format characters", "scene", "%s%n%d", "", 1, 1},  // shown as written
      {"else without branch", "scene", "Dangling", "O", 11, 14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_boxes.Clear();
    m_spawn.m_started.clear();
    const std::string source = std::string(kScene) + "void Dangling() {\nif (a) {'A'} else";
    const std::string path = WriteSource(std::string(c.folder) + "/a01.qev", source);
    ASSERT_EQ(Call(kLoadFuncFile, {Str(path)}), 1);
    EXPECT_EQ(Expand(c.function, c.result), 0);
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Last().kind, platform::MessageBoxKind::kInfo);
    EXPECT_EQ(m_boxes.LastText(), "【ＡＤＶエンジン】\n" + platform::ToUtf8(path) + "\n関数[" +
                                      c.function +
                                      "]の解析に失敗しました。ダイアログを閉じると解析失敗箇所を"
                                      "開きます。");
    ASSERT_EQ(m_spawn.m_started.size(), 1u);
    EXPECT_EQ(m_spawn.m_started[0], EditorAt(c.line, c.column, path));
  }
}

TEST_F(EngineTest, EditorNeedsASourceAndTheKey) {
  // Nothing loaded: a failure shows nothing and starts nothing.
  EXPECT_EQ(Call(kExpandFunc, {Str("Broken"), Str("")}), 0);
  Call(kOpenLineInEditor, {Str("Broken"), hll::FromInt(0)});
  EXPECT_EQ(m_boxes.Count(), 0u);
  EXPECT_TRUE(m_spawn.m_started.empty());
  // Lines open at their first token; a line that is not there opens the top of the file.
  ASSERT_EQ(Load(kScene), 1);
  ASSERT_EQ(Expand("Intro", "O"), 1);
  Call(kOpenLineInEditor, {Str("Intro"), hll::FromInt(0)});
  Call(kOpenLineInEditor, {Str("Intro"), hll::FromInt(-1)});
  ASSERT_EQ(m_spawn.m_started.size(), 2u);
  EXPECT_EQ(m_spawn.m_started[0], EditorAt(3, 11, m_path));
  EXPECT_EQ(m_spawn.m_started[1], EditorAt(1, 1, m_path));
  // Without the key no program is assumed; the box is still shown.
  SetEditorKey(nullptr);
  omrtest::DebugCapture debug;
  EXPECT_EQ(Expand("Nobody", ""), 0);
  EXPECT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_spawn.m_started.size(), 2u);
  EXPECT_TRUE(debug.Contains("Ｅ＿EmEditorPath"));
  // A program that cannot start is a debug line, not a failure of the script.
  SetEditorKey(kEditor);
  m_spawn.m_answer = false;
  Call(kOpenLineInEditor, {Str("Intro"), hll::FromInt(0)});
  EXPECT_TRUE(debug.Contains("could not be started"));
}

TEST_F(EngineTest, SignaturesPackThreeBitsAnArgument) {
  const auto args = [](std::vector<int> types) {
    std::vector<FakeArgument> out;
    for (int t : types) out.push_back({t});
    return out;
  };
  m_debug.Function("IntText", 0, args({10, 12}));
  m_debug.Function("Three", 0, args({10, 10, 10}));
  m_debug.Function("None", 0, {});
  m_debug.Function("Mixed", 0, args({11, 47, 13}));
  m_debug.Function("Eleven", 0, args(std::vector<int>(11, 12)));
  ASSERT_EQ(Load("void f() { 'm' IntText; Three; None; Mixed; Eleven; Unknown; }"), 1);
  ASSERT_EQ(Expand("f", ""), 1);
  const int32_t expected[] = {0, 12, 73, 0, 2 * 64 + 3 * 8, int32_t(4908534052u & 0xFFFFFFFFu), 0};
  for (int32_t line = 0; line < 7; ++line)
    EXPECT_EQ(OfLine(kGetArgSignature, "f", line), expected[line]) << line;
}

class ArgumentTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    m_debug.Function(
        "Pick", 0,
        {{10, true, 9}, {10, true, 5}, {11, true, 0, 0.5f}, {12, true, 0, 0, "dd"}, {47, true, 1}});
    m_debug.Function("Value", 10, {});
    m_debug.Const("kFive", 10, 5);
    m_vm.m_globals.Int("kFive", 8);
    m_vm.m_globals.Int("g", 11);
    ASSERT_EQ(Load("void f()\n{\n 'msg'\n Pick(1, , 3);\n Pick(\"s\");\n Pick(kFive, g);\n"
                   " Pick(nothing, g.x);\n Value;\n}\n"),
              1);
    ASSERT_EQ(Expand("f", ""), 1);
  }
  // Function 16-19 on line and argument of f: the result and the value as text.
  std::pair<int32_t, std::string> Arg(int function, int32_t line, int32_t argument) {
    int32_t cell = -77;
    common::CStringWrapper text("untouched");
    const intptr_t out =
        function == kGetArgString ? hll::FromPointer<IString>(&text) : hll::FromPointer(&cell);
    const int32_t ok = Call(function, {out, Str("f"), hll::FromInt(line), hll::FromInt(argument)});
    if (function == kGetArgString) return {ok, text.Text()};
    if (function == kGetArgFloat) {
      float f = 0;
      std::memcpy(&f, &cell, 4);
      return {ok, cell == -77 ? "-77" : std::to_string(f)};
    }
    return {ok, std::to_string(cell)};
  }
};

TEST_F(ArgumentTest, WrittenArgumentsDecideElseTheDeclaredDefault) {
  const struct {
    int function;
    int32_t line, argument;
    int32_t ok;
    std::string value;
  } cases[] = {
      {kGetArgInt, 1, 0, 1, "1"},
      {kGetArgInt, 1, 1, 1, "5"},      // omitted: the int default
      {kGetArgFloat, 1, 1, 0, "-77"},  // the default is no float
      {kGetArgFloat, 1, 2, 1, std::to_string(3.0f)},
      {kGetArgString, 1, 3, 1, "dd"},  // past the written ones
      {kGetArgBool, 1, 4, 1, "1"},
      {kGetArgInt, 1, 4, 0, "-77"},   // a bool default is no int
      {kGetArgInt, 1, -1, 0, "-77"},  // no such argument, no default
      {kGetArgInt, 2, 0, 0, "-77"},   // written as a string: no default tried
      {kGetArgString, 2, 0, 1, "s"},
      {kGetArgInt, 3, 0, 1, "5"},    // the constant wins over the global of its name
      {kGetArgInt, 3, 1, 1, "11"},   // the global
      {kGetArgInt, 4, 0, 1, "9"},    // neither constant nor global: the default
      {kGetArgInt, 4, 1, 0, "-77"},  // a dotted name of a known first word converts to nothing
      {kGetArgInt, 0, 0, 0, "-77"},  // a message line
      {kGetArgInt, 5, 0, 0, "-77"},  // no arguments declared
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "function " << c.function << " line " << c.line << " argument " << c.argument);
    const auto [ok, value] = Arg(c.function, c.line, c.argument);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(value, c.ok || c.function != kGetArgString ? c.value : "untouched");
  }
}

TEST_F(ArgumentTest, VoidCallsAndDefaultsNeedTheDeclaration) {
  EXPECT_EQ(OfLine(kIsVoidCall, "f", 0), 0);  // a message line
  EXPECT_EQ(OfLine(kIsVoidCall, "f", 1), 1);
  EXPECT_EQ(OfLine(kIsVoidCall, "f", 5), 0);  // returns an int
  m_debug.Function("Value", 0, {});
  EXPECT_EQ(OfLine(kIsVoidCall, "f", 5), 1);
}

TEST(ADVEngineComponent, CreationTeardownAndNeutralAnswers) {
  const ComponentDescriptor& component = advengine::ADVEngineComponent();
  EXPECT_STREQ(component.name, "ADVEngine");
  ASSERT_EQ(component.libraries.size(), 1u);
  EXPECT_EQ(component.libraries[0], &advengine::ADVEngineLibrary());
  EXPECT_EQ(advengine::ADVEngineLibrary().functions.size(), 20u);
  ASSERT_TRUE(component.create(ComponentContext{}));
  advengine::CADVEngine* first = advengine::GetADVEngine();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(component.create(ComponentContext{}));  // a reset makes a fresh engine
  EXPECT_NE(advengine::GetADVEngine(), nullptr);
  component.destroy();
  EXPECT_EQ(advengine::GetADVEngine(), nullptr);
  intptr_t result = 5;
  std::vector<intptr_t> slots(4, 0);
  EXPECT_TRUE(advengine::ADVEngineDispatch(kGetFuncCount, slots.data(), &result));
  EXPECT_EQ(hll::Int(&result, 0), 0);
  EXPECT_FALSE(advengine::ADVEngineDispatch(20, slots.data(), &result));
  EXPECT_FALSE(advengine::ADVEngineDispatch(-1, slots.data(), &result));
}

}  // namespace
}  // namespace advtest
