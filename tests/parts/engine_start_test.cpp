// The parts engine's start: the FLAT and activity engines bind the archive factory, the
// development flag and the game folder, give the factory back at the end, and a missing service
// fails the start with the engine's own box.
#include <gtest/gtest.h>

#include "parts/core/gui_engine.h"
#include "parts/core/parts_component.h"
#include "platform/file_path.h"
#include "support/fake_main_system.h"
#include "support/message_capture.h"
#include "support/parts/fake_parts.h"

namespace {

// Answers the archive factory only as many times as m_archiveAnswers allows.
class RationedHost : public omrtest::FakePartsHost {
 public:
  void* GetInterface(const GUID& guid) override {
    if (guid == kGuidZPKFactory && m_archiveAnswers-- <= 0) return nullptr;
    return FakePartsHost::GetInterface(guid);
  }
  int m_archiveAnswers = 1000;
};

struct StartWorld {
  RationedHost m_host;
  omrtest::CountingArchiveFactory m_archives;
  omrtest::FakeMainSystem::Ini m_ini;
  omrtest::FakeMainSystem m_debug;  // its debug-mode answer only
  omrtest::MessageCapture m_boxes;

  StartWorld() {
    m_host.m_archives = &m_archives, m_host.m_ini = &m_ini;
    m_host.m_debugMode = &m_debug;
    partsengine::CreatePartsEngine();
  }
  ~StartWorld() { partsengine::DeletePartsEngine(); }
  partsengine::CGUIEngine& Engine() { return *partsengine::GetPartsEngine(); }
};

TEST(PartsEngineStart, BindsTheServicesAndGivesTheFactoryBackAtTheEnd) {
  StartWorld world;
  world.m_debug.m_debugMode = true;
  ASSERT_TRUE(partsengine::InitPartsEngine());
  EXPECT_EQ(world.m_boxes.Count(), 0u);
  partsengine::CFlatEngine& flat = world.Engine().GetFlatEngine();
  partsengine::CActivityEngine& activities = world.Engine().GetActivityEngine();
  EXPECT_TRUE(flat.IsBound() && activities.IsBound());
  EXPECT_TRUE(flat.IsDevelopment() && activities.IsDevelopment());
  EXPECT_EQ(flat.GetGameFolder(), filesystem::GetProcessBaseFolder());
  EXPECT_EQ(activities.GetGameFolder(), filesystem::GetProcessBaseFolder());
  EXPECT_EQ(world.m_archives.m_refCount, 3);  // one reference each

  // A second start binds again without keeping the first references.
  world.m_debug.m_debugMode = false;
  ASSERT_TRUE(partsengine::InitPartsEngine());
  EXPECT_EQ(world.m_archives.m_refCount, 3);
  EXPECT_FALSE(flat.IsDevelopment() || activities.IsDevelopment());

  flat.Release();
  EXPECT_FALSE(flat.IsBound());
  EXPECT_EQ(world.m_archives.m_refCount, 2);
  partsengine::DeletePartsEngine();
  EXPECT_EQ(world.m_archives.m_refCount, 1);
}

TEST(PartsEngineStart, DevelopmentIsOffWithoutTheDebugModeService) {
  StartWorld world;
  world.m_host.m_debugMode = nullptr;
  ASSERT_TRUE(partsengine::InitPartsEngine());
  EXPECT_FALSE(world.Engine().GetFlatEngine().IsDevelopment());
  EXPECT_FALSE(world.Engine().GetActivityEngine().IsDevelopment());
}

TEST(PartsEngineStart, AMissingServiceFailsWithTheEnginesBox) {
  const std::string flatBox = "フラットエンジンの初期化に失敗しました";
  const std::string activityBox = "アクティビティエンジンの初期化に失敗しました";
  struct Case {
    const char* name;
    bool archives, ini;
    int archiveAnswers;
    const std::string& box;
  };
  const Case cases[] = {
      {"no archive factory", false, true, 1000, flatBox},
      {"no start-up ini", true, false, 1000, flatBox},
      {"factory gone before the activity engine", true, true, 1, activityBox},
  };
  for (const Case& c : cases) {
    StartWorld world;
    if (!c.archives) world.m_host.m_archives = nullptr;
    if (!c.ini) world.m_host.m_ini = nullptr;
    world.m_host.m_archiveAnswers = c.archiveAnswers;
    EXPECT_FALSE(partsengine::InitPartsEngine()) << c.name;
    EXPECT_EQ(world.m_boxes.Texts(), std::vector<std::string>{c.box}) << c.name;
    EXPECT_FALSE(world.Engine().GetActivityEngine().IsBound()) << c.name;
    // Nothing is held by a failed bind.
    partsengine::DeletePartsEngine();
    EXPECT_EQ(world.m_archives.m_refCount, 1) << c.name;
  }
}

}  // namespace
