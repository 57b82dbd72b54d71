// A parts scene seen running in-process on the headless GL window in development mode: start-up
// opens the activity archive named after the program file, activities load from it and from the
// development folder, the scene's shake moves the captured screen sideways while its motion runs
// and stops at its end, and a state saved mid-motion and loaded again runs on to the same
// captures with the activity names back as empty activities.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/main_system.h"
#include "in_process_game.h"
#include "parts/core/activity.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_component_list.h"
#include "parts/core/gui_engine.h"
#include "parts/core/ll_parts.h"
#include "parts/core/parts_component.h"
#include "parts/sprites/sprite.h"
#include "platform/file_path.h"
#include "platform/host/host_services.h"
#include "platform/path_resolver.h"
#include "run_game_util.h"
#include "sprite/tesk_engine.h"
#include "support/cg_fixtures.h"
#include "support/debug_file_writer.h"
#include "support/message_capture.h"
#include "support/parts/activity_text.h"
#include "support/parts/activity_writer.h"
#include "support/parts/int_array.h"
#include "support/zpk_writer.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kW = apptest::kViewWidth, kH = apptest::kViewHeight;
constexpr int32_t kMarkX = 200, kMarkY = 100;

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The define-data text of an activity of one plain part, made by the running engine: the part's
// state is written and read back as an activity of the scene, whose text is then taken.
std::string OnePartActivityText(partsengine::CGUIScene& scene) {
  partsengine::CGUIComponentList& list = scene.GetStack().GetList();
  omrtest::ActivityImage image;
  image.parts.push_back({"title", {}, {}, omrtest::TakePartState(list, 50), {}});
  return omrtest::ActivityTextOf(image, list);
}

class PartsSceneRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_game.WriteIni(omrtest::StartIniBody("SceneGame", "RunGameScene")));
    std::vector<uint8_t> white;
    for (int32_t i = 0; i < 16 * 16; ++i) white.insert(white.end(), {255, 255, 255, 255});
    omrtest::ZpkWriter cgs;
    cgs.Add("mark.qnt", omrtest::Qnt(16, 16, white));
    ASSERT_TRUE(cgs.Save(m_game.Path() / "codeCG.zpk"));
    omrtest::ActivityImage menu;  // no parts, one end key
    menu.endKeys = {27};
    omrtest::ZpkWriter activities;
    activities.Add("menu", omrtest::WritePackedActivity(7, menu));
    ASSERT_TRUE(activities.Save(m_game.Path() / "codePact.zpk"));
    // Development mode: a debug-information file beside the program.
    omrtest::DebugFileWriter debug;
    debug.functions.push_back({});
    debug.functions.back().name = "f0";
    WriteFile(m_game.Path() / "code.DebugA", debug.File());
    omrtest::ProgramWriter w;
    omrtest::EndMainWithExit(w, omrtest::BeginMainFunction(w));
    ASSERT_TRUE(m_game.WriteProgram(w));

    ASSERT_NO_FATAL_FAILURE(m_run.Start(m_game, m_boxes));
    m_engine = partsengine::GetPartsEngine();
    ASSERT_NE(m_engine, nullptr);
  }
  void TearDown() override { m_run.Stop(); }

  // The mark's left edge on its row as the sprite engine captures the screen; -1 when absent.
  int32_t MarkX() {
    ISurface* screen = m_run.CaptureScreen();
    for (int32_t x = kMarkX - 40; x < kMarkX + 40; ++x)
      if (screen->GetPixelAddress(x, kMarkY + 8)[0] > 128) return x;
    return -1;
  }
  // The mark's place after each of n frames of 100 ms of motion.
  std::vector<int32_t> Run(int n) {
    std::vector<int32_t> places;
    for (int i = 0; i < n; ++i) {
      m_engine->Frame(16, false, false);
      places.push_back(MarkX());
    }
    return places;
  }

  apptest::GameFolder m_game;
  omrtest::MessageCapture m_boxes;
  apptest::StartedGame m_run;
  partsengine::CGUIEngine* m_engine = nullptr;
};

TEST_F(PartsSceneRunTest, ActivitiesLoadAndTheShakeRunsAndComesBackFromASave) {
  partsengine::CGUIScene& scene = m_engine->GetMainScene();
  const std::string sub = OnePartActivityText(scene);
  WriteFile(m_game.Path() / "DebugData" / "01_First" / "Activity" / "sub.pact",
            std::vector<uint8_t>(sub.begin(), sub.end()));
  partsengine::CActivityEngine& files = m_engine->GetActivityEngine();
  ASSERT_TRUE(files.IsDevelopment());
  EXPECT_TRUE(files.FileExists("menu"));  // from the archive opened at start-up
  EXPECT_TRUE(files.FileExists("sub"));   // from the development folder
  partsengine::CActivityDataList& activities = scene.GetActivities();
  ASSERT_TRUE(activities.LoadFile("menu", "menu", scene));
  ASSERT_TRUE(activities.LoadFile("sub", "sub", scene));
  EXPECT_EQ(activities.Find("menu")->GetEndKeys().count(27), 1u);
  EXPECT_EQ(activities.Find("sub")->GetCount(), 1);

  partsengine::CGUIComponent* mark = scene.GetComponent(1);
  mark->GetModel().m_x = kMarkX, mark->GetModel().m_y = kMarkY;
  auto* cg = dynamic_cast<partsengine::ISpriteCG*>(mark->GetLLParts()->GetSprite(1));
  ASSERT_TRUE(cg && cg->LoadCG("mark", 0));
  m_engine->Frame(1000, false, false);  // past the fade-in
  ASSERT_EQ(MarkX(), kMarkX);

  scene.AddShake(10, 0, 0, 1000);
  scene.AddMotionSound("se", 100);
  m_engine->BeginMotion();
  scene.SetMotionStep(100, false);
  const std::vector<int32_t> first = Run(5);  // 100 .. 500
  omrtest::IntArray saved;
  ASSERT_TRUE(m_engine->SaveState(&saved));
  const std::vector<int32_t> rest = Run(7);  // 600 .. 1200
  bool moved = false;
  for (size_t i = 0; i < 9; ++i) {
    const int32_t x = i < first.size() ? first[i] : rest[i - first.size()];
    EXPECT_LE(std::abs(x - kMarkX), 5) << "frame " << i;
    moved |= x != kMarkX;
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(rest[4], kMarkX);  // 1000: still from the end of the shake on
  EXPECT_EQ(rest[6], kMarkX);

  m_engine->EndMotion();
  std::vector<int32_t> tags;
  ASSERT_TRUE(activities.Remove("sub", scene, tags));
  ASSERT_TRUE(m_engine->LoadState(&saved));
  scene.SetMotionStep(100, false);
  EXPECT_EQ(Run(7), rest);
  ASSERT_TRUE(activities.Exists("menu") && activities.Exists("sub"));
  EXPECT_TRUE(activities.Find("menu")->GetEndKeys().empty());
  EXPECT_EQ(activities.Find("sub")->GetCount(), 0);
}

// The thumbnail's pixel operations come from the running game's component supplier.
TEST_F(PartsSceneRunTest, AThumbnailOfTheScreenIsWritten) {
  partsengine::CGUIScene& scene = m_engine->GetMainScene();
  m_engine->Frame(16, false, false);
  const std::filesystem::path thumb = m_game.Path() / "thumb.png";
  ASSERT_TRUE(scene.SaveScreenThumbnail(thumb.string(), 64));
  const bool written = std::filesystem::exists(thumb) && std::filesystem::file_size(thumb) > 0;
  EXPECT_TRUE(written);
}

}  // namespace
