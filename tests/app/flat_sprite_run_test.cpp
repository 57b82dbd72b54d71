// A FLAT sprite seen running in-process on the headless GL window, every component made by its
// descriptor and driven through the PartsEngine library: a FLAT from the game's archive (an
// image moving 10 px a frame, a sound layer, a label and a stop) plays at 30 fps on a part's
// state, answers its counters, jumps to its label, and comes back from a saved state at its stop,
// silently; the sound layer plays on the FLAT channel set once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/main_system.h"
#include "in_process_game.h"
#include "parts/core/gui_engine.h"
#include "parts/core/parts_component.h"
#include "parts/library/parts_engine_library.h"
#include "platform/host/host_services.h"
#include "platform/string_wrapper.h"
#include "run_game_util.h"
#include "sound/nemb_sound_engine.h"
#include "support/cg_fixtures.h"
#include "support/flat_writer.h"
#include "support/message_capture.h"
#include "support/parts/int_array.h"
#include "support/recording_audio_device.h"
#include "support/sound_writer.h"
#include "support/zpk_writer.h"

namespace {

using common::CStringWrapper;

constexpr int32_t kPart = 1, kState = 1;

intptr_t I(int32_t value) { return hll::FromInt(value); }
intptr_t S(CStringWrapper& text) { return hll::FromPointer(static_cast<IString*>(&text)); }

class FlatSpriteRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_game.WriteIni(omrtest::StartIniBody("FlatGame", "RunGameFlatSprite")));
    using namespace omrtest;
    // "anim": 30 fps, 20 frames of a 16 x 16 white picture moving 10 px a frame; a sound at
    // frame 2; the label "loop" at 5 and a stop at 10.
    FlatLayer image("img", "white.qnt");
    image.keys.resize(20);
    for (int32_t f = 0; f < 20; ++f) image.keys[size_t(f)].x = float(10 * f);
    FlatLayer sound("snd", "se", 4);
    sound.soundFrames = {2};
    FlatLayer script("script", "", 5);
    script.scriptKeys = {{5, {FlatScriptTag(3, 0, "loop")}}, {10, {FlatScriptTag(2)}}};
    FlatFile anim;
    anim.root = std::vector<FlatLayer>{image, sound, script};
    const int32_t v = anim.header.version;
    anim.library = {
        {"white.qnt", kFlatImage,
         FlatImageData(Qnt(16, 16, SolidRgba(16, 16, 255, 255, 255)), 0, v)},
        {"se", kFlatSound, MakeWav(WavSpec().Pcm(PcmBytes(SinePcm(2, 44100, 44100, 440.0))))}};
    ZpkWriter archive;
    archive.Add("anim.flat", anim.Build());
    ASSERT_TRUE(archive.Save(m_game.Path() / "codeFlat.zpk"));
    ProgramWriter w;
    EndMainWithExit(w, BeginMainFunction(w));
    ASSERT_TRUE(m_game.WriteProgram(w));
    ASSERT_NO_FATAL_FAILURE(m_run.Start(m_game, m_boxes, [](platform::HostServices& host) {
      host.audio = std::make_unique<omrtest::RecordingAudioDevice>();
    }));
    m_engine = partsengine::GetPartsEngine();
    ASSERT_NE(m_engine, nullptr);
  }
  void TearDown() override { m_run.Stop(); }

  int32_t Call(int32_t function, std::vector<intptr_t> slots) {
    intptr_t result = 0;
    slots.push_back(0);
    EXPECT_TRUE(partsengine::PartsEngineDispatch(function, slots.data(), &result)) << function;
    return hll::Int(&result, 0);
  }
  int32_t Frame() { return Call(494, {I(kPart), I(kState)}); }
  // The top-left pixel of the white picture on the captured screen; (-1, -1) when none shows.
  std::pair<int32_t, int32_t> PictureAt() {
    ISurface* surface = m_run.CaptureScreen();
    for (int32_t y = 0; y < apptest::kViewHeight; ++y)
      for (int32_t x = 0; x < apptest::kViewWidth; ++x) {
        const uint8_t* p = surface->GetPixelAddress(x, y);
        if (p[0] > 200 && p[1] > 200 && p[2] > 200) return {x, y};
      }
    return {-1, -1};
  }
  // The sound engine's channels of set 2 (the FLAT sounds) that have played.
  int32_t FlatChannels() {
    std::vector<SoundChannelInfo> rows;
    nemb::GetEngine()->Sound()->HighLevel().GetChannelInfo(rows);
    int32_t count = 0;
    for (const SoundChannelInfo& row : rows) count += row.kind == 0 && row.number == 2;
    return count;
  }

  apptest::GameFolder m_game;
  omrtest::MessageCapture m_boxes;
  apptest::StartedGame m_run;
  partsengine::CGUIEngine* m_engine = nullptr;
};

TEST_F(FlatSpriteRunTest, PlaysJumpsAndComesBackAtItsStop) {
  CStringWrapper name("anim");
  ASSERT_EQ(Call(487, {I(kPart), S(name), I(kState)}), 1);
  Call(12, {I(100), I(0), I(0)});
  Call(12, {I(100), I(0), I(0)});
  EXPECT_EQ(Frame(), 3);
  EXPECT_EQ(Call(498, {I(kPart), I(kState)}), 19);
  EXPECT_EQ(Call(516, {I(kPart), I(kState)}), 30);
  EXPECT_EQ(Call(502, {I(kPart), I(kState)}), 1);
  CStringWrapper picture;
  Call(503, {S(picture), I(kPart), I(0), I(kState)});
  EXPECT_EQ(picture.Text(), "white.qnt");
  // The picture stands 10 px a frame further: frame 3 at the start's place + 30.
  const auto at3 = PictureAt();
  ASSERT_GE(at3.first, 0) << "the picture does not show";
  EXPECT_EQ(FlatChannels(), 1);  // the sound layer's sound at frame 2, once

  CStringWrapper label("loop");
  Call(499, {I(kPart), S(label), I(kState)});
  EXPECT_EQ(Frame(), 5);

  // Saved, the part deleted, loaded again: the FLAT runs silently to its stop at 10.
  omrtest::IntArray saved;
  ASSERT_TRUE(m_engine->SaveState(&saved));
  Call(0, {I(kPart)});
  ASSERT_TRUE(m_engine->LoadState(&saved));
  Call(12, {I(16), I(0), I(0)});
  EXPECT_EQ(Frame(), 10);
  const auto at10 = PictureAt();
  EXPECT_EQ(at10.first, at3.first + 70);
  EXPECT_EQ(at10.second, at3.second);
  EXPECT_EQ(FlatChannels(), 1);  // nothing more played
  EXPECT_EQ(m_boxes.Count(), 0u);
}

}  // namespace
