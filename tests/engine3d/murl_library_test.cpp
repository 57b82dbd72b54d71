// The MurlEngine table (its size, the types of every present row, which declarations bind) and
// calls through it onto a library object over fakes: plug-in numbers and their checks, the
// constants, the draw mode, asynchronous loading, the slot counts and text to float.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "engine3d/core/instance.h"
#include "engine3d/core/murl_app.h"
#include "engine3d/core/resource_manager.h"
#include "engine3d/library/murl_table.h"
#include "iface/library_slots.h"
#include "platform/file_path.h"
#include "platform/path_resolver.h"
#include "platform/string_wrapper.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/fake_quarl_view.h"
#include "support/engine3d/instance_fakes.h"
#include "support/engine3d/plugin_rig.h"
#include "support/engine3d/resource_fakes.h"
#include "support/engine3d/vqr_writer.h"
#include "support/engine3d/worker_gate.h"
#include "support/message_capture.h"
#include "support/temp_home.h"

namespace {

using T = hll::Type;

struct Row {
  T result;
  std::vector<T> parameters;
};

// Written from the function tables, by number.
const std::map<int32_t, Row>& ExpectedRows() {
  static const std::map<int32_t, Row> rows = [] {
    std::map<int32_t, Row> r = {
        {0, {T::kInt, {}}},
        {1, {T::kBool, {T::kInt}}},
        {2, {T::kInt, {}}},
        {3, {T::kBool, {T::kInt}}},
        {4, {T::kBool, {T::kInt, T::kInt}}},
        {5, {T::kBool, {T::kInt}}},
        {7, {T::kVoid, {T::kInt}}},
        {80, {T::kFloat, {T::kInt, T::kInt}}},
        {81, {T::kBool, {T::kInt, T::kInt}}},
        {82, {T::kBool, {T::kInt, T::kInt}}},
        {228, {T::kBool, {T::kInt, T::kInt}}},
        {229, {T::kInt, {T::kInt}}},
        {299, {T::kBool, {T::kInt}}},
        {304, {T::kFloat, {T::kString}}},
        {308, {T::kBool, {T::kInt, T::kBool}}},
        {309, {T::kBool, {T::kInt}}},
        {310, {T::kBool, {T::kInt}}},
        {311, {T::kBool, {T::kInt}}},
        {312, {T::kBool, {T::kInt}}},
        {313, {T::kBool, {T::kInt}}},
        {316, {T::kInt, {T::kInt}}},
    };
    return r;
  }();
  return rows;
}

// The constant numbers and the bits each writes.
std::map<int32_t, uint32_t> Constants() {
  std::map<int32_t, uint32_t> c;
  for (int32_t n : {6,   30,  44,  45,  48,  83,  84,  85,  222, 223, 227,
                    240, 258, 259, 260, 261, 269, 270, 271, 300, 301})
    c[n] = 1;
  for (int32_t n = 91; n <= 98; ++n) c[n] = 1;
  for (int32_t n : {31, 53, 151, 152, 157, 226, 250, 266, 267, 268, 315}) c[n] = 0;
  for (int32_t n = 86; n <= 90; ++n) c[n] = 0;
  c[302] = c[303] = std::bit_cast<uint32_t>(1.0f);
  return c;
}

TEST(MurlTableTest, PresentRowsHaveTheTablesTypesAndConstantsBindAnyDeclaration) {
  const hll::LibraryTable& table = murlengine::MurlEngineLibrary();
  EXPECT_STREQ(table.name, "MurlEngine");
  ASSERT_EQ(table.functions.size(), 336u);
  const auto constants = Constants();
  for (int32_t n = 0; n < 336; ++n) {
    SCOPED_TRACE(n);
    const hll::Function* entry = table.At(n);
    auto row = ExpectedRows().find(n);
    if (row != ExpectedRows().end()) {
      ASSERT_NE(entry, nullptr);
      EXPECT_FALSE(entry->anyDeclaration);
      EXPECT_EQ(entry->result, row->second.result);
      ASSERT_EQ(entry->parameters.Count(), row->second.parameters.size());
      for (size_t i = 0; i < row->second.parameters.size(); ++i)
        EXPECT_EQ(entry->parameters[i], row->second.parameters[i]);
    } else if (constants.count(n)) {
      ASSERT_NE(entry, nullptr);
      EXPECT_TRUE(entry->anyDeclaration);
    } else if (n > 316) {
      EXPECT_NE(entry, nullptr);  // the emitter and object rows have their own tests
    }
  }
  EXPECT_EQ(table.At(336), nullptr);
  EXPECT_EQ(table.At(-1), nullptr);
  intptr_t cell = 7;
  EXPECT_FALSE(murlengine::MurlEngineDispatch(336, nullptr, &cell));
  EXPECT_FALSE(murlengine::MurlEngineDispatch(-1, nullptr, &cell));

  const int32_t intString[] = {10, 12};
  const int32_t intInt[] = {10, 10};
  EXPECT_FALSE(hll::MatchesDeclaration(*table.At(228), 47, intString));
  EXPECT_TRUE(hll::MatchesDeclaration(*table.At(228), 47, intInt));
  const int32_t anything[] = {12, 14, 18};
  EXPECT_TRUE(hll::MatchesDeclaration(*table.At(6), 10, anything));
  EXPECT_TRUE(hll::MatchesDeclaration(*table.At(6), 0, {}));
  // The constant is written into the cell whatever was declared: never as a string's object.
  EXPECT_FALSE(hll::MatchesDeclaration(*table.At(6), 12, {}));
}

// The whole table: every number 0-335 is served, either by a named function of its own or by a
// constant (nameless): those above, bound by any declaration, and 80-82, which check their plug-in
// and instance first and are bound by their types.
TEST(MurlTableTest, EveryNumberHasAHandlerOrIsADeclaredConstant) {
  const hll::LibraryTable& table = murlengine::MurlEngineLibrary();
  const auto constants = Constants();
  const std::set<int32_t> checkedConstants = {80, 81, 82};
  std::vector<int32_t> absent, wronglyBound, wronglyNamed;
  for (int32_t n = 0; n < murlengine::murllib::kFunctionCount; ++n) {
    const hll::Function* entry = table.At(n);
    if (!entry || !entry->handler) {
      absent.push_back(n);
      continue;
    }
    if (entry->anyDeclaration != (constants.count(n) > 0)) wronglyBound.push_back(n);
    const bool named = entry->name && *entry->name;
    if (named == (constants.count(n) > 0 || checkedConstants.count(n) > 0))
      wronglyNamed.push_back(n);
  }
  EXPECT_EQ(absent, std::vector<int32_t>{});
  EXPECT_EQ(wronglyBound, std::vector<int32_t>{});
  EXPECT_EQ(wronglyNamed, std::vector<int32_t>{});
}

class MurlCallTest : public omrtest::ErrorQueueTest {
 protected:
  void SetUp() override {
    ErrorQueueTest::SetUp();
    murlengine::InitLibrary(&m_rig.m_supplier);
  }
  void TearDown() override {
    murlengine::DeleteLibrary();
    ErrorQueueTest::TearDown();
  }
  // Runs a call that must succeed; the cell starts as a sentinel.
  intptr_t Call(int32_t number, std::vector<intptr_t> arguments = {}) {
    arguments.resize(4);
    intptr_t cell = kSentinel;
    EXPECT_TRUE(murlengine::MurlEngineDispatch(number, arguments.data(), &cell)) << number;
    return cell;
  }
  static intptr_t I(int32_t v) { return hll::FromInt(v); }
  murlengine::CQuarlEngine& Engine(int32_t n) {
    return murlengine::GetApp()->GetPlugin(n)->Engine();
  }
  float StringToFloat(const char* text) {
    common::CStringWrapper s(text);
    return std::bit_cast<float>(uint32_t(Call(304, {hll::FromPointer<IString>(&s)})));
  }

  static constexpr intptr_t kSentinel = 0x5a5a5a5a;
  omrtest::MessageCapture m_boxes;
  omrtest::ScopedFakeView m_view;
  omrtest::PluginRig m_rig;
};

TEST_F(MurlCallTest, PluginNumbersAreCheckedAndReused) {
  EXPECT_EQ(Call(2), 0);
  EXPECT_EQ(Call(0), 0);
  EXPECT_EQ(Call(0), 1);
  EXPECT_EQ(Call(0), 2);
  EXPECT_EQ(Call(1, {I(1)}), 1);
  EXPECT_EQ(Call(2), 3);
  struct Case {
    int32_t number;
    intptr_t exists;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 0}, Case{2, 1}, Case{-1, 0}, Case{3, 0}}) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(Call(3, {I(c.number)}), c.exists);
    // Every failure answer of the checked getters.
    if (!c.exists) {
      EXPECT_EQ(Call(229, {I(c.number)}), hll::FromInt(-1));
      EXPECT_EQ(Call(316, {I(c.number)}), 0);
      EXPECT_EQ(Call(312, {I(c.number)}), 0);
      EXPECT_EQ(Call(308, {I(c.number), I(0)}), 0);
    }
  }
  EXPECT_EQ(Call(1, {I(1)}), 1);  // a free number inside the list
  EXPECT_EQ(Call(1, {I(3)}), 0);
  EXPECT_EQ(Call(0), 1);
}

TEST_F(MurlCallTest, ConstantsAnswerWithoutAnyPlugin) {
  for (const auto& [number, bits] : Constants()) {
    SCOPED_TRACE(number);
    EXPECT_EQ(Call(number, {I(99), I(99)}), intptr_t(bits));
  }
  ASSERT_EQ(Call(0), 0);
  for (int32_t instance : {0, -1}) {
    EXPECT_EQ(Call(80, {I(0), I(instance)}), hll::FromFloat(0.0f));
    EXPECT_EQ(Call(81, {I(0), I(instance)}), 0);
    EXPECT_EQ(Call(82, {I(0), I(instance)}), 0);
  }
}

TEST_F(MurlCallTest, SpeedFactorReachesEveryLivePluginOnly) {
  EXPECT_EQ(Call(7, {I(3)}), kSentinel);
  ASSERT_EQ(Call(0), 0);
  ASSERT_EQ(Call(0), 1);
  EXPECT_EQ(Call(7, {I(4)}), kSentinel);
  EXPECT_EQ(Engine(0).m_speedFactor, 4);
  EXPECT_EQ(Engine(1).m_speedFactor, 4);
  ASSERT_EQ(Call(0), 2);
  EXPECT_EQ(Engine(2).m_speedFactor, 1);
}

TEST_F(MurlCallTest, DrawModeAndAsyncLoad) {
  ASSERT_EQ(Call(0), 0);
  EXPECT_EQ(Call(229, {I(0)}), 0);
  EXPECT_EQ(Call(228, {I(0), I(1)}), 1);
  EXPECT_EQ(Call(229, {I(0)}), 1);
  murlengine::CQuarlEngine& engine = Engine(0);
  ASSERT_NE(engine.View(), nullptr);

  // The held value changes nothing below the engine.
  engine.Model().m_instances.m_asyncLoad = false;
  EXPECT_EQ(Call(309, {I(0)}), 1);
  EXPECT_EQ(Call(308, {I(0), I(1)}), 1);
  EXPECT_FALSE(engine.Model().m_instances.m_asyncLoad);
  // A new value reaches the scene and the engine.
  EXPECT_EQ(Call(308, {I(0), I(0)}), 1);
  EXPECT_EQ(Call(309, {I(0)}), 0);
  EXPECT_FALSE(engine.m_asyncLoad);
  EXPECT_EQ(Call(308, {I(0), I(5)}), 1);  // any non-zero cell is true
  EXPECT_TRUE(engine.Model().m_instances.m_asyncLoad);
}

TEST_F(MurlCallTest, SuspendResumeAndLoading) {
  ASSERT_EQ(Call(0), 0);
  EXPECT_EQ(Call(299, {I(0)}), 0);
  EXPECT_EQ(Call(312, {I(0)}), 0);
  EXPECT_EQ(Call(311, {I(0)}), 1);
  EXPECT_EQ(Call(312, {I(0)}), 1);
  EXPECT_EQ(Call(313, {I(0)}), 1);
  EXPECT_EQ(Call(312, {I(0)}), 0);
  EXPECT_EQ(Call(310, {I(0)}), 1);
  EXPECT_EQ(Call(310, {I(1)}), 0);
  EXPECT_EQ(Call(316, {I(0)}), 0);
}

TEST_F(MurlCallTest, DetachKeepsTheSpriteNumberForTheNextAttach) {
  m_rig.MakeSprite(5);
  ASSERT_EQ(Call(0), 0);
  EXPECT_EQ(Call(4, {I(0), I(5)}), 1);
  EXPECT_NE(m_rig.PluginOf(5), nullptr);
  EXPECT_EQ(Call(5, {I(0)}), 1);
  EXPECT_EQ(m_rig.PluginOf(5), nullptr);
  EXPECT_EQ(murlengine::GetApp()->GetPlugin(0)->m_sprite, 5);
  EXPECT_EQ(Call(5, {I(1)}), 0);
  EXPECT_EQ(Call(4, {I(1), I(5)}), 0);
}

TEST_F(MurlCallTest, StringToFloatReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    float value;
  };
  for (const Case& c : {Case{"12.5abc", 12.5f}, Case{"abc", 0.0f}, Case{"", 0.0f}, Case{" 3", 3.0f},
                        Case{"-2.5e1", -25.0f}, Case{"2.5x", 2.5f}, Case{"1e-999", 0.0f}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StringToFloat(c.text), c.value);
  }
  EXPECT_EQ(StringToFloat("1e999"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(StringToFloat("-1e999"), -std::numeric_limits<float>::infinity());
  intptr_t none = 0;
  intptr_t cell = 0;
  EXPECT_TRUE(murlengine::MurlEngineDispatch(304, &none, &cell));  // no string object
  EXPECT_EQ(cell, hll::FromFloat(0.0f));
}

// The library's resource manager reads a game folder whose 3-D archive holds a model and an
// effect; models and effects load as fakes that count their loads.
class MurlResourceCallTest : public MurlCallTest {
 protected:
  void SetUp() override {
    m_oldBase = filesystem::GetProcessBaseFolder();
    omrtest::VqrArchive archive;
    archive.version = 2;
    archive.entries = {omrtest::VqrEntry::Stored("a\\a.pol", {'p', 'o', 'l'}),
                       omrtest::VqrEntry::Stored("fx\\fx.3de", {'f', 'x'})};
    std::filesystem::create_directories(m_dir.Path() / "Data");
    ASSERT_TRUE(omrtest::SaveVqr(m_dir.Path() / "Data" / "3DData.qzr", omrtest::MakeVqr(archive)));
    filesystem::SetProcessBaseFolder(platform::HostToGamePath(m_dir.Path().string()));
    MurlCallTest::SetUp();
  }
  void TearDown() override {
    MurlCallTest::TearDown();
    filesystem::SetProcessBaseFolder(m_oldBase);
  }
  // One model load through the shared manager, its reference dropped again.
  void LoadModel() {
    murlengine::CPolyData* model =
        murlengine::GetApp()->GetResourceManager()->GetPolyData("a", false);
    ASSERT_NE(model, nullptr);
    model->Release();
  }

  omrtest::TempDir m_dir;
  std::string m_oldBase;
  omrtest::ScopedFakeMakers m_fakes;
  omrtest::ScopedInstanceMakers m_instanceMakers;
};

TEST_F(MurlResourceCallTest, SuspendIsRefusedWhileALoadWaitsForTheWorker) {
  ASSERT_EQ(Call(0), 0);
  murlengine::CQuarlModel& model = Engine(0).Model();
  {
    omrtest::WorkerGate gate(murlengine::GetApp()->Worker());
    murlengine::CInstance* effect =
        model.m_instances.GetInstance(model.m_instances.CreateInstance(model.GetDetection()));
    effect->m_type = 8;
    ASSERT_TRUE(effect->Load("fx"));
    EXPECT_EQ(Call(299, {I(0)}), 1);
    EXPECT_EQ(Call(311, {I(0)}), 0);
    EXPECT_EQ(Call(312, {I(0)}), 0);
    // The engine's refusal goes through the error queue, shown at once on the main thread.
    EXPECT_EQ(m_boxes.LastText(), "スレッドローディング中はサスペンドできません");
  }
  murlengine::GetApp()->Worker().WaitIdle();
  EXPECT_EQ(Call(299, {I(0)}), 0);
  EXPECT_EQ(Call(311, {I(0)}), 1);
  EXPECT_EQ(Call(312, {I(0)}), 1);
}

TEST_F(MurlResourceCallTest, ClearingTheCacheMakesTheNextModelLoadReadAgain) {
  ASSERT_EQ(Call(0), 0);
  ASSERT_EQ(Call(0), 1);
  ASSERT_NO_FATAL_FAILURE(LoadModel());
  ASSERT_NO_FATAL_FAILURE(LoadModel());
  EXPECT_EQ(m_fakes.models.loads, 1);  // the second came from the cache
  // Any plug-in clears the one shared manager.
  EXPECT_EQ(Call(310, {I(1)}), 1);
  ASSERT_NO_FATAL_FAILURE(LoadModel());
  EXPECT_EQ(m_fakes.models.loads, 2);
  EXPECT_EQ(Call(310, {I(2)}), 0);
  ASSERT_NO_FATAL_FAILURE(LoadModel());
  EXPECT_EQ(m_fakes.models.loads, 2);
}

}  // namespace
