// FLAT animation seen running in-process on the headless GL window, every component made by its
// descriptor: the parts engine's start opens the game's FLAT archive without a box, the FLAT
// engine finds and loads a FLAT with its sound-effect entry, and an image view shows each
// picture of a stop motion in turn on the captured screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_system.h"
#include "in_process_game.h"
#include "parts/core/gui_engine.h"
#include "parts/core/parts_component.h"
#include "parts/core/projection.h"
#include "parts/sprites/flat/flat_data.h"
#include "parts/sprites/flat/flat_key_data_graphic_matrix.h"
#include "parts/sprites/flat/flat_proxy_data.h"
#include "parts/sprites/flat/flat_sprite_view.h"
#include "parts/sprites/sprite_engine_port.h"
#include "platform/codepage.h"
#include "platform/file_path.h"
#include "platform/host/host_services.h"
#include "platform/path_resolver.h"
#include "run_game_util.h"
#include "sprite/tesk_engine.h"
#include "support/cg_fixtures.h"
#include "support/flat_writer.h"
#include "support/message_capture.h"
#include "support/zpk_writer.h"

namespace {

// The projection gets the size of the whole game view, so that the picture's own coordinates can
// be read off the captured screen as they are.
constexpr int32_t kW = apptest::kViewWidth, kH = apptest::kViewHeight;

// Fills the picture with one colour, so that a single pixel inside it tells which picture is
// showing.
std::vector<uint8_t> Plain(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b) {
  return omrtest::Qnt(width, height, omrtest::SolidRgba(width, height, r, g, b));
}

class FlatRunTest : public ::testing::Test {
 protected:
  // The ini, the archive and the program must all lie in the game folder before Start runs, since
  // the engine opens the archive while it starts.
  void SetUp() override {
    ASSERT_TRUE(m_game.WriteIni(omrtest::StartIniBody("FlatGame", "RunGameFlat")));
    using namespace omrtest;
    FlatLayer still("still", "pic.qnt");
    // Four keys make frames 0 to 3, which is why the info text names 3 as the end frame.
    still.keys.resize(4);
    FlatFile anim;
    anim.root = std::vector<FlatLayer>{still};
    const int32_t v = anim.header.version;
    // "walk" names only "b.qnt"; "b_01.qnt" and "b_02.qnt" are there to be found as the pictures
    // that follow it. Each has its own colour, so the order of showing can be checked.
    anim.library = {{"pic.qnt", kFlatImage, FlatImageData(Plain(8, 8, 255, 255, 255), 0, v)},
                    {"b.qnt", kFlatImage, FlatImageData(Plain(40, 30, 200, 0, 0), 0, v)},
                    {"b_01.qnt", kFlatImage, FlatImageData(Plain(40, 30, 0, 200, 0), 0, v)},
                    {"b_02.qnt", kFlatImage, FlatImageData(Plain(40, 30, 0, 0, 200), 0, v)},
                    {"walk", kFlatStopMotion, FlatStopMotionRecord({"b.qnt", 1, 1})},
                    {"nest", kFlatTimeLine, FlatStoredTimeLine({still}, v)}};
    ZpkWriter archive;
    archive.Add("anim.flat", anim.Build());
    archive.Add(platform::Sys("anim／効果音.wav"), FlatBytes{'R', 'I', 'F', 'F'});
    ASSERT_TRUE(archive.Save(m_game.Path() / "codeFlat.zpk"));
    // The script's main does nothing but exit, because the test drives the engines itself.
    ProgramWriter w;
    EndMainWithExit(w, BeginMainFunction(w));
    ASSERT_TRUE(m_game.WriteProgram(w));

    // A failed ASSERT inside Start would only leave Start; the wrapper makes it end SetUp too.
    ASSERT_NO_FATAL_FAILURE(m_run.Start(m_game, m_boxes));
    m_engine = partsengine::GetPartsEngine();
    ASSERT_NE(m_engine, nullptr);
  }
  // gtest calls this even after a failed ASSERT in SetUp, so Stop can be reached without a started
  // game.
  void TearDown() override { m_run.Stop(); }
  // The colour of one screen pixel as the sprite engine captures it.
  std::vector<int> Pixel(int32_t x, int32_t y) {
    // The screen is captured anew on each call, so the answer follows the latest Show. Red comes
    // first in the pixel.
    ISurface* surface = m_run.CaptureScreen();
    const uint8_t* p = surface->GetPixelAddress(x, y);
    return {p[0], p[1], p[2]};
  }

  // Members go in reverse order, so the run is destroyed before the message capture and the folder
  // it uses.
  apptest::GameFolder m_game;
  omrtest::MessageCapture m_boxes;
  apptest::StartedGame m_run;
  partsengine::CGUIEngine* m_engine = nullptr;
};

TEST_F(FlatRunTest, TheArchiveOpensAndAStopMotionShowsEachPictureInTurn) {
  EXPECT_EQ(m_boxes.Count(), 0u);
  partsengine::CFlatEngine& flat = m_engine->GetFlatEngine();
  // The archive's entry is "anim.flat", so this also checks that the search ignores case.
  EXPECT_TRUE(flat.ExistsFlat("ANIM.flat"));
  EXPECT_FALSE(flat.ExistsFlat("other.flat"));
  auto data = RefPtr<partsengine::CFlatData>::Adopt(flat.Load("ANIM.flat"));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->FindSound("")->GetSize(), 4);  // the sound-effect entry
  EXPECT_NE(data->GetInfoText().find(platform::Sys("終了フレーム\n > 3\n\n")), std::string::npos);
  EXPECT_NE(data->GetInfoText().find(platform::Sys(" >> b_01.qnt [40 x 30]")), std::string::npos);

  partsengine::CProjection projection(kW, kH);
  partsengine::CFlatProxyData proxy(partsengine::GetPartsSpriteEngine());
  // The view is handed the addresses of two stack objects, so it is released at the end of the
  // test while both still exist.
  auto* view =
      new partsengine::CFlatSpriteView(partsengine::GetPartsSpriteEngine(), &projection, &proxy);
  const partsengine::CFlatStopMotionData* walk = data->FindStopMotion("walk");
  ASSERT_TRUE(walk);
  view->SetImage(data.get(), walk->m_firstName, walk->m_framesPerPicture, walk->m_playMode);
  ASSERT_EQ(view->GetImageCount(), 3u);
  const partsengine::CFlatKeyDataGraphicMatrix state(&projection);
  // One frame per picture and three pictures: frames 0, 1 and 2 show red, green and blue, and
  // frame 3 wraps round to red.
  const std::vector<std::vector<int>> colours = {
      {200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {200, 0, 0}};
  for (int32_t frame = 0; frame < 4; ++frame) {
    view->Show(frame, true, -1, state);
    // (20, 15) is the middle of a 40 x 30 picture at the origin; x = 60 lies 20 px past its right
    // edge.
    EXPECT_EQ(Pixel(20, 15), colours[size_t(frame)]) << frame;
    EXPECT_EQ(Pixel(60, 15), (std::vector<int>{0, 0, 0})) << frame;  // beside the picture
  }
  view->Release();
}

}  // namespace
