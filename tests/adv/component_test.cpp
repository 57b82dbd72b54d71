// The VartiselADVEngine component and its library table: creation and reset give fresh stores,
// the teardown leaves every function its neutral answer, positions past the table fail, and a
// declaration that fills the slots differently is refused at binding.
#include <string>
#include <vector>

#include "adv_rig.h"
#include "scene_structs.h"

namespace advtest {
namespace {

const ComponentDescriptor& Component() { return vartisel::VartiselADVEngineComponent(); }

void ExpectFresh() {
  vartisel::CVartiselADVEngine* engine = vartisel::GetVartiselADVEngine();
  ASSERT_NE(engine, nullptr);
  ASSERT_EQ(engine->Log().Entries().size(), 1u);
  EXPECT_EQ(engine->Log().Entries()[0].m_lines, std::vector<std::string>{""});
  EXPECT_TRUE(engine->Log().IsEnabled());
  EXPECT_EQ(engine->Log().GetCurrentId(), -99);
  EXPECT_EQ(engine->Scenes().GetCount(), 0);
}

TEST(ADVComponent, CreationAndResetGiveFreshStores) {
  ASSERT_TRUE(Component().create(ComponentContext{}));
  ExpectFresh();
  AdvTest::Add("A", 5);
  AdvTest::Call(kSetLogEnabled, {hll::FromInt(0)});
  auto scene = SceneStruct(SmallScene());
  ASSERT_EQ(AdvTest::WithStruct(kAddScene, scene.get()), 1);
  // A reset: the teardown, then the creation step again.
  Component().destroy();
  EXPECT_EQ(vartisel::GetVartiselADVEngine(), nullptr);
  ASSERT_TRUE(Component().create(ComponentContext{}));
  ExpectFresh();
  // Creating over a live engine replaces it too.
  AdvTest::Add("B", 6);
  ASSERT_TRUE(Component().create(ComponentContext{}));
  ExpectFresh();
  Component().destroy();
}

TEST(ADVComponent, WithoutAnEngineEveryFunctionAnswersItsNeutralValue) {
  vartisel::DeleteVartiselADVEngine();
  common::CStringWrapper text("untouched");
  omrtest::FakeVMArray array(10);
  auto scene = omrtest::MakeSceneStruct();
  const intptr_t s = hll::FromPointer<IString>(&text);
  const intptr_t a = hll::FromPointer<IVMArray>(&array);
  const intptr_t st = hll::FromPointer<IVMStruct>(scene.get());
  const std::vector<std::vector<intptr_t>> arguments = {
      {},  {s, 1},    {},  {},  {s},  {1}, {},      {}, {0}, {0, 0, s},
      {0}, {0, 0, s}, {a}, {a}, {st}, {},  {0, st}, {}, {a}, {a}};
  for (int f = 0; f < 20; ++f) {
    std::vector<intptr_t> slots = arguments[size_t(f)];
    slots.resize(3);
    intptr_t result = kUntouched;
    EXPECT_TRUE(vartisel::VartiselADVEngineDispatch(f, slots.data(), &result)) << f;
    const hll::Function* entry = vartisel::VartiselADVEngineLibrary().At(f);
    EXPECT_EQ(result, entry->result == hll::Type::kVoid ? kUntouched : 0) << f;
  }
  EXPECT_EQ(text.Text(), "");  // the out texts read as empty
  EXPECT_EQ(array.m_allocCount, 0);
}

TEST(ADVComponent, TheTableServesPositions0To19InDeclarationOrder) {
  const hll::LibraryTable& table = vartisel::VartiselADVEngineLibrary();
  EXPECT_STREQ(table.name, "VartiselADVEngine");
  const std::vector<std::string> names = {"ClearLog",
                                          "AddLogText",
                                          "NewLogLine",
                                          "NewLogEntry",
                                          "AddLogSideText",
                                          "SetLogEnabled",
                                          "IsLogEnabled",
                                          "GetLogCount",
                                          "GetLogLineCount",
                                          "GetLogLine",
                                          "GetLogSideTextCount",
                                          "GetLogSideText",
                                          "SaveLog",
                                          "LoadLog",
                                          "AddScene",
                                          "GetSceneCount",
                                          "GetScene",
                                          "ClearScenes",
                                          "SaveScenes",
                                          "LoadScenes"};
  ASSERT_EQ(table.functions.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(table.functions[i].name, names[i]);
  ASSERT_EQ(Component().libraries.size(), 1u);
  EXPECT_EQ(Component().libraries[0], &table);

  ASSERT_TRUE(vartisel::CreateVartiselADVEngine());
  intptr_t slots[3] = {};
  intptr_t result = kUntouched;
  EXPECT_FALSE(vartisel::VartiselADVEngineDispatch(20, slots, &result));
  EXPECT_FALSE(vartisel::VartiselADVEngineDispatch(-1, slots, &result));
  EXPECT_EQ(result, kUntouched);
  vartisel::DeleteVartiselADVEngine();
}

TEST(ADVComponent, DeclarationsAreCheckedBySlotKind) {
  const hll::LibraryTable& table = vartisel::VartiselADVEngineLibrary();
  const struct {
    int position;
    int32_t result;
    std::vector<int32_t> parameters;
    bool matches;
  } cases[] = {
      {kGetLogLine, 0, {10, 10, 12}, true},   // a string for the out text
      {kGetLogLine, 0, {10, 10, 20}, true},   // or a string reference
      {kGetLogLine, 0, {10, 10, 10}, false},  // an int where the text goes
      {kGetLogLine, 0, {10, 10}, false},      // one short
      {kAddLogText, 0, {12, 47}, true},       // a bool id fills the slot as an int does
      {kIsLogEnabled, 10, {}, true},
      {kGetSceneCount, 12, {}, false},  // a string result
      {kSaveLog, 47, {14}, true},
      {kSaveLog, 47, {18}, false},  // a reference to an int
      {kAddScene, 47, {13}, true},
      {kAddScene, 47, {17}, false},  // an array of scenes
      {kGetScene, 47, {10, 21}, true},
      {kLoadScenes, 10, {14}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hll::MatchesDeclaration(*table.At(c.position), c.result, c.parameters), c.matches)
        << table.At(c.position)->name << " " << testing::PrintToString(c.parameters);
  }
}

}  // namespace
}  // namespace advtest
