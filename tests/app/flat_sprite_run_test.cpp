// A FLAT sprite seen running, every component made by its descriptor and driven through the
// PartsEngine library: a FLAT from the game's archive (an image moving 10 px a frame, a sound
// layer, a label and a stop) plays at 30 fps on a part's state, answers its counters, jumps to its
// label, and comes back from a saved state at its stop, silently; the sound layer plays on the
// FLAT channel set once. Driven from the test in this process on the headless GL window, and by a
// generated script through omrelrun.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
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
#include "sound/sound_components.h"
#include "sprite/tesk_engine.h"
#include "support/cg_fixtures.h"
#include "support/flat_writer.h"
#include "support/message_capture.h"
#include "support/parts/int_array.h"
#include "support/recording_audio_device.h"
#include "support/sound_writer.h"
#include "support/zpk_writer.h"
#include "vm/vm_data_type.h"

namespace {

using common::CStringWrapper;

constexpr int32_t kPart = 1, kState = 1;

intptr_t I(int32_t value) { return hll::FromInt(value); }
intptr_t S(CStringWrapper& text) { return hll::FromPointer(static_cast<IString*>(&text)); }

// Writes the ini and "codeFlat.zpk" holding "anim": 30 fps, 20 frames of a 16 x 16 white picture
// moving 10 px a frame; a sound at frame 2; the label "loop" at 5 and a stop at 10.
bool WriteFlatGame(const apptest::GameFolder& game, const std::string& bootName) {
  if (!game.WriteIni(omrtest::StartIniBody("FlatGame", bootName))) return false;
  using namespace omrtest;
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
      {"white.qnt", kFlatImage, FlatImageData(Qnt(16, 16, SolidRgba(16, 16, 255, 255, 255)), 0, v)},
      {"se", kFlatSound, MakeWav(WavSpec().Pcm(PcmBytes(SinePcm(2, 44100, 44100, 440.0))))}};
  ZpkWriter archive;
  archive.Add("anim.flat", anim.Build());
  return archive.Save(game.Path() / "codeFlat.zpk");
}

class FlatSpriteRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteFlatGame(m_game, "RunGameFlatSprite"));
    omrtest::ProgramWriter w;
    omrtest::EndMainWithExit(w, omrtest::BeginMainFunction(w));
    ASSERT_TRUE(m_game.WriteProgram(w));
    // The sound engine's output goes to a device that renders only when asked.
    CNembSoundEngine::SetAudioDeviceFactory(MakeDevice);
    ASSERT_NO_FATAL_FAILURE(m_run.Start(m_game, m_boxes, [](platform::HostServices& host) {
      host.audio = std::make_unique<omrtest::RecordingAudioDevice>();
    }));
    m_engine = partsengine::GetPartsEngine();
    ASSERT_NE(m_engine, nullptr);
  }
  void TearDown() override {
    m_run.Stop();
    CNembSoundEngine::SetAudioDeviceFactory(nullptr);
    s_audio = nullptr;
  }
  static std::unique_ptr<host::AudioDevice> MakeDevice() {
    auto device = std::make_unique<omrtest::RecordingAudioDevice>();
    s_audio = device.get();
    return device;
  }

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
  static inline omrtest::RecordingAudioDevice* s_audio = nullptr;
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

// The sound of a FLAT plays to its end after its part is gone and the FLAT has left the FLAT
// engine's cache: the channel plays its own copy of the bytes.
TEST_F(FlatSpriteRunTest, ASoundPlaysToItsEndAfterItsFlatLeftTheCache) {
  CStringWrapper name("anim");
  ASSERT_EQ(Call(487, {I(kPart), S(name), I(kState)}), 1);
  Call(12, {I(100), I(0), I(0)});
  Call(12, {I(100), I(0), I(0)});
  ASSERT_EQ(FlatChannels(), 1);  // frame 2's sound started; nothing rendered yet
  Call(0, {I(kPart)});
  // The next load drops the FLAT nobody holds from the cache and reads it anew.
  ASSERT_EQ(Call(487, {I(kPart + 1), S(name), I(kState)}), 1);

  // One second of 440 Hz at 44,100 frames a second: heard in every hundredth, then silent.
  constexpr int kFrames = 44100, kWindow = 441;
  ASSERT_NE(s_audio, nullptr);
  // The channel's thread starts the voice: pull single frames until it sounds (a busy machine
  // may take a while to run the thread), so the one second is pulled from its start.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  s_audio->ClearRecording();
  while (std::chrono::steady_clock::now() < limit) {
    ASSERT_TRUE(s_audio->Pull(1));
    if (s_audio->Samples().back() != 0) break;
    s_audio->ClearRecording();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(s_audio->Pull(kFrames + 10 * kWindow));
  const std::vector<int16_t> samples = s_audio->Samples();
  auto loudest = [&](int from, int to) {
    int peak = 0;
    for (int i = 2 * from; i < 2 * to; ++i)
      peak = std::max(peak, std::abs(int(samples[size_t(i)])));
    return peak;
  };
  for (int from = 0; from + kWindow <= kFrames - kWindow; from += kWindow)
    ASSERT_GT(loudest(from, from + kWindow), 1000) << "silent at frame " << from;
  EXPECT_EQ(loudest(kFrames + kWindow, kFrames + 10 * kWindow), 0);
}

/* ===== the same run as a script through omrelrun ===== */

// Where the picture stands at frame 3 (its top-left pixel), and 70 px further right at frame 10.
constexpr apptest::ScreenPoint kAt3{30, 0};
constexpr int32_t kFrame10 = 70;

// The picture's corners and the pixels just outside them, for the picture's place at x.
std::vector<apptest::ScreenPoint> PointsAround(int32_t x) {
  return {{x, kAt3.y}, {x + 15, kAt3.y + 15}, {x - 1, kAt3.y}, {x + 16, kAt3.y + 15}};
}

struct ScriptGame {
  omrtest::ProgramWriter w;
  int parts = 0, sprites = 0, system = 0, sound = 0;
  int screen = 0, state = 0, text = 0;

  void Str(const char* value) { w.Emit("S_PUSH", {w.AddString(value)}); }
  void Parts(int32_t function, std::vector<int32_t> ints) {
    for (int32_t value : ints) w.Emit("PUSH", {value});
    w.Emit("CALLHLL", {parts, function});
  }
  void ShowParts(int32_t function, std::vector<int32_t> ints) {
    Parts(function, std::move(ints));
    apptest::EmitShowInt(w);
  }
  void Frame(int32_t ms) {
    Parts(12, {ms, 0, 0});            // Update
    w.Emit("CALLHLL", {sprites, 0});  // the sprite engine's Update
    w.Emit("POP");
    w.Emit("CALLHLL",
           {system, apptest::FunctionIndex(systemservice::SystemServiceLibrary(), "Present")});
    w.Emit("POP");
  }
  // Whether a sound plays on any set; the FLAT's sound is the game's only one.
  void ShowSoundPlaying() {
    w.Emit("CALLHLL",
           {sound, apptest::FunctionIndex(nemb::NembSoundEngineLibrary(), "IsAnySetPlaying")});
    apptest::EmitShowInt(w);
  }
  void ShowPicture(int32_t x) {
    apptest::EmitPresentAndCapture(w, system, screen);
    apptest::EmitShowScreenPixels(w, screen, PointsAround(x));
  }

  omrtest::ProgramWriter Program() {
    using namespace halm3vm;
    screen = w.AddGlobal(omrtest::Var("g_screen", VMT_ARRAY_INT, -1, 1));
    state = w.AddGlobal(omrtest::Var("g_state", VMT_ARRAY_INT, -1, 1));
    text = w.AddGlobal(omrtest::Var("g_text", VMT_STRING));
    parts = apptest::DeclareLibrary(w, partsengine::PartsEngineLibrary());
    sprites = apptest::DeclareLibrary(w, tarvolin::TarvolinSpriteEngineLibrary());
    system = apptest::DeclareLibrary(w, systemservice::SystemServiceLibrary());
    sound = apptest::DeclareLibrary(w, nemb::NembSoundEngineLibrary());
    const int main = omrtest::BeginMainFunction(w);
    w.Emit("PUSH", {1});
    w.Emit("CALLHLL", {sprites, 12});  // SetRenderMode
    w.Emit("POP");
    ShowSoundPlaying();
    w.Emit("PUSH", {kPart});
    Str("anim");
    w.Emit("PUSH", {kState});
    w.Emit("CALLHLL", {parts, 487});  // SetFlat
    apptest::EmitShowInt(w);
    Frame(100);
    Frame(100);
    ShowParts(494, {kPart, kState});  // GetFlatCurrentFrame
    ShowParts(498, {kPart, kState});  // GetFlatEndFrame
    ShowParts(516, {kPart, kState});  // GetFlatFPS
    ShowParts(502, {kPart, kState});  // GetFlatCGCount
    w.Emit("PUSH_GLOBALS");
    w.Emit("PUSH", {text});
    w.Emit("REF");
    Parts(503, {kPart, 0, kState});  // GetFlatCGName
    w.Emit("PUSH_GLOBALS");
    w.Emit("PUSH", {text});
    w.Emit("S_REF");
    w.Emit("CALLSYS", {7});  // system.MsgBox
    w.Emit("S_POP");
    ShowSoundPlaying();
    ShowPicture(kAt3.x);

    w.Emit("PUSH", {kPart});
    Str("loop");
    w.Emit("PUSH", {kState});
    w.Emit("CALLHLL", {parts, 499});  // JumpToFlatLabel
    ShowParts(494, {kPart, kState});

    apptest::EmitPushGlobalArray(w, state);
    w.Emit("CALLHLL", {parts, 557});  // SaveState
    apptest::EmitShowInt(w);
    Parts(0, {kPart});  // DeleteParts
    apptest::EmitPushGlobalArray(w, state);
    w.Emit("CALLHLL", {parts, 559});  // LoadState
    apptest::EmitShowInt(w);
    Frame(16);
    ShowParts(494, {kPart, kState});
    ShowPicture(kAt3.x + kFrame10);
    omrtest::EndMainWithExit(w, main);
    return w;
  }
};

TEST(FlatSpriteScriptRunTest, PlaysJumpsAndComesBackAtItsStopThroughOmrelrun) {
  apptest::GameFolder game;
  ASSERT_TRUE(WriteFlatGame(game, "RunGameFlatScript"));
  ASSERT_TRUE(game.WriteProgram(ScriptGame().Program()));
  const apptest::RunResult run = apptest::RunGame(game.Path());
  ASSERT_FALSE(run.timedOut) << run.errorText;
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  std::vector<std::string> answers;
  for (const std::string& line : run.BoxLines())
    answers.push_back(line.substr(line.find(": ") + 2));
  // White inside the picture's corners, not white just outside them.
  const std::string white = std::to_string(0xFFFFFF);
  auto picture = [&](size_t first) {
    std::vector<std::string> shown(answers.begin() + long(first),
                                   answers.begin() + long(first + 6));
    EXPECT_EQ(shown[0], "1") << "Present";
    EXPECT_EQ(shown[1], "1") << "CaptureScreen";
    for (int i = 2; i < 6; ++i) {
      const uint32_t pixel = uint32_t(std::stoll(shown[size_t(i)])) & 0xFFFFFF;
      if (i < 4)
        EXPECT_EQ(pixel, 0xFFFFFFu) << "corner " << i - 2;
      else
        EXPECT_NE(pixel, 0xFFFFFFu) << "outside " << i - 4;
    }
  };
  ASSERT_EQ(answers.size(), 8u + 6 + 4 + 6) << testing::PrintToString(answers);
  // Silent, SetFlat, frame 3 of 19 at 30 fps, one picture "white.qnt", the sound of frame 2
  // playing.
  EXPECT_EQ(std::vector<std::string>(answers.begin(), answers.begin() + 8),
            (std::vector<std::string>{"0", "1", "3", "19", "30", "1", "white.qnt", "1"}));
  picture(8);
  // The label's frame; saved, deleted and loaded: the stop's frame, the picture 70 px on.
  EXPECT_EQ(std::vector<std::string>(answers.begin() + 14, answers.begin() + 18),
            (std::vector<std::string>{"5", "1", "1", "10"}));
  picture(18);
}

}  // namespace
