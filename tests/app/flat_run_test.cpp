// FLAT animation seen running in-process on the headless GL window, every component made by its
// descriptor: the parts engine's start opens the game's FLAT archive without a box, the FLAT
// engine finds and loads a FLAT with its sound-effect entry, and an image view shows each
// picture of a stop motion in turn on the captured screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_system.h"
#include "parts/core/gui_engine.h"
#include "parts/core/parts_component.h"
#include "parts/core/projection.h"
#include "parts/sprites/flat/flat_data.h"
#include "parts/sprites/flat/flat_key_matrix.h"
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

constexpr int32_t kCaptureSprite = 900;
constexpr int32_t kW = 1024, kH = 768;

std::vector<uint8_t> Plain(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> rgba;
  for (int32_t i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
  return omrtest::Qnt(width, height, rgba);
}

class FlatRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_game.WriteIni(omrtest::StartIniBody("FlatGame", "RunGameFlat")));
    using namespace omrtest;
    FlatLayer still("still", "pic.qnt");
    still.keys.resize(4);
    FlatFile anim;
    anim.root = std::vector<FlatLayer>{still};
    const int32_t v = anim.header.version;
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
    ProgramWriter w;
    EndMainWithExit(w, BeginMainFunction(w));
    ASSERT_TRUE(m_game.WriteProgram(w));

    m_oldBase = filesystem::GetProcessBaseFolder();
    filesystem::SetProcessBaseFolder(platform::HostToGamePath(m_game.Path().string()));
    m_host = platform::CreateSDLHostServices();
    m_scope = std::make_unique<platform::ScopedProcessHostServices>(*m_host);
    m_system = std::make_unique<halm0::CMainSystem>();
    m_system->MainWindow().UseHost(m_host.get());
    ASSERT_TRUE(m_system->Init(nullptr, "")) << testing::PrintToString(m_boxes.Texts());
    m_engine = partsengine::GetPartsEngine();
    ASSERT_NE(m_engine, nullptr);
    ASSERT_TRUE(tarvolin::GetTeskEngine()->SetRenderMode(1));
    ASSERT_TRUE(tarvolin::CreateSpriteFilled(kCaptureSprite, kW, kH, 0, 0, 0, 255));
    tarvolin::GetTeskEngine()->Model().Current().Find(kCaptureSprite)->m_show = false;
  }
  void TearDown() override {
    m_system.reset();
    m_scope.reset();
    m_host.reset();
    filesystem::SetProcessBaseFolder(m_oldBase);
  }
  // The colour of one screen pixel as the sprite engine captures it.
  std::vector<int> Pixel(int32_t x, int32_t y) {
    EXPECT_TRUE(tarvolin::CaptureScreenToSprite(kCaptureSprite));
    ISurface* surface =
        tarvolin::GetTeskEngine()->Model().Current().Find(kCaptureSprite)->GetSurface();
    const uint8_t* p = surface->GetPixelAddress(x, y);
    return {p[0], p[1], p[2]};
  }

  apptest::GameFolder m_game;
  omrtest::MessageCapture m_boxes;
  std::string m_oldBase;
  std::unique_ptr<platform::HostServices> m_host;
  std::unique_ptr<platform::ScopedProcessHostServices> m_scope;
  std::unique_ptr<halm0::CMainSystem> m_system;
  partsengine::CGUIEngine* m_engine = nullptr;
};

TEST_F(FlatRunTest, TheArchiveOpensAndAStopMotionShowsEachPictureInTurn) {
  EXPECT_EQ(m_boxes.Count(), 0u);
  partsengine::CFlatEngine& flat = m_engine->GetFlatEngine();
  EXPECT_TRUE(flat.ExistsFlat("ANIM.flat"));
  EXPECT_FALSE(flat.ExistsFlat("other.flat"));
  auto data = RefPtr<partsengine::CFlatData>::Adopt(flat.Load("ANIM.flat"));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->FindSound("")->GetSize(), 4);  // the sound-effect entry
  EXPECT_NE(data->GetInfoText().find(platform::Sys("終了フレーム\n > 3\n\n")), std::string::npos);
  EXPECT_NE(data->GetInfoText().find(platform::Sys(" >> b_01.qnt [40 x 30]")), std::string::npos);

  partsengine::CProjection projection(kW, kH);
  partsengine::CFlatProxyData proxy(partsengine::GetPartsSpriteEngine());
  auto* view =
      new partsengine::CFlatSpriteView(partsengine::GetPartsSpriteEngine(), &projection, &proxy);
  const partsengine::CFlatStopMotionData* walk = data->FindStopMotion("walk");
  ASSERT_TRUE(walk);
  view->SetImage(data.get(), walk->m_firstName, walk->m_framesPerPicture, walk->m_playMode);
  ASSERT_EQ(view->GetImageCount(), 3u);
  const partsengine::CFlatKeyDataGraphicMatrix state(&projection);
  const std::vector<std::vector<int>> colours = {
      {200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {200, 0, 0}};
  for (int32_t frame = 0; frame < 4; ++frame) {
    view->Show(frame, true, -1, state);
    EXPECT_EQ(Pixel(20, 15), colours[size_t(frame)]) << frame;
    EXPECT_EQ(Pixel(60, 15), (std::vector<int>{0, 0, 0})) << frame;  // beside the picture
  }
  view->Release();
}

}  // namespace
