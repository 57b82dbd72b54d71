// A movie on a part's state and a 3-D layer seen running, every component made by its
// descriptor and driven through the PartsEngine library: a generated movie (white, then black
// after 300 ms, 2 s long) shows white, then black, and ends; in this process on the headless GL
// window with its sound track rendered frame by frame as its time base. Through omrelrun a
// generated script makes and plays the movie over frames and takes a 3-D layer's plug-in from the
// 3-D library and gives it back.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "in_process_game.h"
#include "parts/library/parts_engine_library.h"
#include "platform/path_resolver.h"
#include "platform/string_wrapper.h"
#include "run_game_util.h"
#include "sound/nemb_sound_engine.h"
#include "sprite/tesk_engine.h"
#include "support/parts/movie_files.h"
#include "support/recording_audio_device.h"
#include "support/sound_writer.h"
#include "vm/vm_data_type.h"

namespace {

using common::CStringWrapper;

constexpr int32_t kPart = 20, kState = 1, kLayerPart = 21;
// The track is long enough for a slow frame (a screen capture under the sanitizers) to see both.
constexpr int32_t kBlackAtMs = 300, kSoundMs = 2000;
// A pixel inside the 64 x 48 movie at the part's place (0, 0).
constexpr apptest::ScreenPoint kInside{10, 10};

// Writes the ini and "op.ivex": 64 x 48, white at 0 ms, black at 300 ms, a 2 s WAV track.
bool WriteMovieGame(const apptest::GameFolder& game, const std::string& bootName) {
  if (!game.WriteIni(omrtest::StartIniBody("MovieGame", bootName))) return false;
  const std::vector<uint8_t> sound = omrtest::MakeWav(
      omrtest::WavSpec()
          .Format(2, 44100, 16)
          .Pcm(omrtest::PcmBytes(omrtest::SinePcm(2, 44100, 44100 * kSoundMs / 1000, 440.0))));
  omrtest::WriteMovieFile(
      game.Path(), "op.ivex",
      omrtest::MakeIvex(omrtest::WhiteThenBlackMovie(64, 48, kBlackAtMs, kSoundMs, sound)));
  return true;
}

intptr_t I(int32_t value) { return hll::FromInt(value); }
intptr_t S(CStringWrapper& text) { return hll::FromPointer(static_cast<IString*>(&text)); }

int32_t Call(int32_t function, std::vector<intptr_t> slots) {
  intptr_t result = 0;
  slots.push_back(0);
  EXPECT_TRUE(partsengine::PartsEngineDispatch(function, slots.data(), &result)) << function;
  return hll::Int(&result, 0);
}

// Retries a step until it answers true or 20 s have passed.
bool WaitFor(const std::function<bool()>& condition) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class MoviePartsRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteMovieGame(m_game, "RunGameMovieParts"));
    omrtest::ProgramWriter w;
    omrtest::EndMainWithExit(w, omrtest::BeginMainFunction(w));
    ASSERT_TRUE(m_game.WriteProgram(w));
    // The sound engine's output goes to a device that renders only when a frame asks.
    CNembSoundEngine::SetAudioDeviceFactory(MakeDevice);
    ASSERT_NO_FATAL_FAILURE(m_run.Start(m_game, m_boxes, [](platform::HostServices& host) {
      host.audio = std::make_unique<omrtest::RecordingAudioDevice>();
    }));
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

  // One frame: 20 ms of sound rendered, the parts updated, then the pixel inside the movie as
  // 0xBBGGRR.
  uint32_t FramePixel() {
    if (s_audio) s_audio->Pull(882);
    Call(12, {I(16), I(0), I(0)});
    const uint8_t* p = m_run.CaptureScreen()->GetPixelAddress(kInside.x, kInside.y);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
  }

  apptest::GameFolder m_game;
  omrtest::MessageCapture m_boxes;
  apptest::StartedGame m_run;
  static inline omrtest::RecordingAudioDevice* s_audio = nullptr;
};

TEST_F(MoviePartsRunTest, AMovieShowsItsPicturesAndEndsWithItsTrack) {
  CStringWrapper file(platform::HostToGamePath((m_game.Path() / "op.ivex").string()).c_str());
  ASSERT_EQ(Call(546, {I(kPart), S(file), I(3), I(0), I(0), I(0), I(0), I(kState)}), 1);
  ASSERT_EQ(Call(548, {I(kPart), I(kState)}), 1);
  EXPECT_EQ(Call(549, {I(kPart), I(kState)}), 0);
  uint32_t pixel = 0;
  EXPECT_TRUE(WaitFor([&] { return (pixel = FramePixel()) > 0xF0F0F0u; }))
      << "white never shows: " << std::hex << pixel;
  EXPECT_TRUE(WaitFor([&] { return (pixel = FramePixel()) < 0x101010u; }))
      << "black never shows: " << std::hex << pixel;
  EXPECT_EQ(Call(549, {I(kPart), I(kState)}), 0);
  // The rest of the track rendered: the movie ends with it.
  EXPECT_TRUE(WaitFor([&] {
    s_audio->Pull(4410);
    return Call(549, {I(kPart), I(kState)}) == 1;
  }));
  EXPECT_EQ(Call(547, {I(kPart), I(kState)}), 1);
  EXPECT_EQ(Call(549, {I(kPart), I(kState)}), 1);
  EXPECT_EQ(m_boxes.Count(), 0u);
}

// The 3-D library of the run answers the layer contract: a plug-in is made, read and released.
TEST_F(MoviePartsRunTest, ALayerTakesAPluginFromThe3DLibrary) {
  EXPECT_EQ(Call(544, {I(kLayerPart), I(kState)}), -1);
  ASSERT_EQ(Call(543, {I(kLayerPart), I(kState)}), 1);
  EXPECT_GE(Call(544, {I(kLayerPart), I(kState)}), 0);
  Call(12, {I(16), I(0), I(0)});
  m_run.CaptureScreen();
  EXPECT_EQ(Call(545, {I(kLayerPart), I(kState)}), 1);
  EXPECT_EQ(Call(544, {I(kLayerPart), I(kState)}), -1);
  EXPECT_EQ(m_boxes.Count(), 0u);
}

/* ===== the same run as a script through omrelrun ===== */

struct ScriptGame {
  omrtest::ProgramWriter w;
  int parts = 0, sprites = 0;

  void Parts(int32_t function, std::vector<int32_t> ints) {
    for (int32_t value : ints) w.Emit("PUSH", {value});
    w.Emit("CALLHLL", {parts, function});
  }
  void ShowParts(int32_t function, std::vector<int32_t> ints) {
    Parts(function, std::move(ints));
    apptest::EmitShowInt(w);
  }

  omrtest::ProgramWriter Program() {
    parts = apptest::DeclareLibrary(w, partsengine::PartsEngineLibrary());
    sprites = apptest::DeclareLibrary(w, tarvolin::TarvolinSpriteEngineLibrary());
    const int main = omrtest::BeginMainFunction(w);
    w.Emit("PUSH", {1});
    w.Emit("CALLHLL", {sprites, 12});  // SetRenderMode
    w.Emit("POP");
    w.Emit("PUSH", {kPart});
    w.Emit("S_PUSH", {w.AddString("op.ivex")});
    for (int32_t value : {3, 0, 0, 0, 0, kState}) w.Emit("PUSH", {value});
    w.Emit("CALLHLL", {parts, 546});  // CreateMovie
    apptest::EmitShowInt(w);
    ShowParts(548, {kPart, kState});  // PlayMovie
    ShowParts(549, {kPart, kState});  // IsMovieEnd
    // Two frames with the movie playing. Under SDL's dummy audio driver the track's play time
    // does not follow the clock, so what a capture shows here depends on the machine's speed:
    // the pictures are checked in the process above, where the test renders the track.
    Parts(12, {16, 0, 0});
    Parts(12, {16, 0, 0});
    // A 3-D layer's plug-in from the 3-D library, and back.
    ShowParts(543, {kLayerPart, kState});  // Create3DLayer
    ShowParts(544, {kLayerPart, kState});  // Get3DLayerPluginIndex
    ShowParts(545, {kLayerPart, kState});  // Release3DLayer
    ShowParts(544, {kLayerPart, kState});
    omrtest::EndMainWithExit(w, main);
    return w;
  }
};

TEST(MoviePartsScriptRunTest, AMovieAndALayerThroughOmrelrun) {
  apptest::GameFolder game;
  ASSERT_TRUE(WriteMovieGame(game, "RunGameMovieScript"));
  ASSERT_TRUE(game.WriteProgram(ScriptGame().Program()));
  const apptest::RunResult run = apptest::RunGame(game.Path());
  ASSERT_FALSE(run.timedOut) << run.errorText;
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  std::vector<std::string> answers;
  for (const std::string& line : run.BoxLines())
    answers.push_back(line.substr(line.find(": ") + 2));
  ASSERT_EQ(answers.size(), 7u) << testing::PrintToString(answers);
  // Created, playing, not ended.
  EXPECT_EQ(std::vector<std::string>(answers.begin(), answers.begin() + 3),
            (std::vector<std::string>{"1", "1", "0"}));
  EXPECT_EQ(answers[3], "1") << "the layer's plug-in is made";
  EXPECT_GE(std::stoi(answers[4]), 0);
  EXPECT_EQ(std::vector<std::string>(answers.begin() + 5, answers.end()),
            (std::vector<std::string>{"1", "-1"}));
}

}  // namespace
