// The parts engine seen running in-process on the headless GL window, every component made by
// its descriptor: two parts with generated CGs, one over the other, reach the sprite engine's
// captured screen in draw order with the drawn alpha; a scripted click on the upper one queues
// its click; a saved state loaded again redraws the same screen; a part with a look and a sound
// per state shows and plays them as the cursor comes on and clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/main_system.h"
#include "in_process_game.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/core/gui_message.h"
#include "parts/core/parts_component.h"
#include "parts/sprites/sprite.h"
#include "platform/file_path.h"
#include "platform/host/host_services.h"
#include "platform/path_resolver.h"
#include "run_game_util.h"
#include "sound/nemb_sound_engine.h"
#include "sprite/tesk_engine.h"
#include "support/cg_fixtures.h"
#include "support/message_capture.h"
#include "support/parts/int_array.h"
#include "support/parts/scripted_input.h"
#include "support/recording_audio_device.h"
#include "support/sound_writer.h"
#include "support/zpk_writer.h"

namespace {

constexpr int32_t kW = apptest::kViewWidth, kH = apptest::kViewHeight;

std::vector<uint8_t> Plain(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b) {
  return omrtest::Qnt(width, height, omrtest::SolidRgba(width, height, r, g, b));
}

struct Rgb {
  int32_t r, g, b;
};

class PartsRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_game.WriteIni(omrtest::StartIniBody("PartsGame", "RunGameParts")));
    omrtest::ZpkWriter archive;
    archive.Add("lower.qnt", Plain(64, 48, 200, 0, 0));
    archive.Add("upper.qnt", Plain(32, 24, 0, 0, 200));
    // 100 x 50: the left half opaque red, the right half transparent.
    std::vector<uint8_t> half;
    for (int32_t y = 0; y < 50; ++y)
      for (int32_t x = 0; x < 100; ++x)
        half.insert(half.end(), {uint8_t(x < 50 ? 255 : 0), 0, 0, uint8_t(x < 50 ? 255 : 0)});
    archive.Add("pt01.qnt", omrtest::Qnt(100, 50, half));
    archive.Add("st1.qnt", Plain(40, 40, 200, 0, 0));
    archive.Add("st2.qnt", Plain(40, 40, 0, 200, 0));
    archive.Add("st3.qnt", Plain(40, 40, 0, 0, 200));
    ASSERT_TRUE(archive.Save(m_game.Path() / "codeCG.zpk"));
    omrtest::ZpkWriter sounds;
    for (const char* name : {"se_on.wav", "se_click.wav"})
      sounds.Add(name, omrtest::MakeWav(omrtest::WavSpec().Pcm(
                           omrtest::PcmBytes(omrtest::SinePcm(2, 44100, 44100, 440.0)))));
    ASSERT_TRUE(sounds.Save(m_game.Path() / "codeSound.zpk"));
    omrtest::ProgramWriter w;
    omrtest::EndMainWithExit(w, omrtest::BeginMainFunction(w));
    ASSERT_TRUE(m_game.WriteProgram(w));

    ASSERT_NO_FATAL_FAILURE(m_run.Start(m_game, m_boxes, [](platform::HostServices& host) {
      // Sound goes to a device that renders only when asked.
      host.audio = std::make_unique<omrtest::RecordingAudioDevice>();
    }));
    m_engine = partsengine::GetPartsEngine();
    ASSERT_NE(m_engine, nullptr);
    m_input = std::make_unique<omrtest::ScriptedPartsInput>();
  }
  void TearDown() override {
    m_input.reset();
    m_run.Stop();
  }

  void Part(int32_t number, const char* cg, float x, float y, int32_t z) {
    auto* part = m_engine->GetMainScene().GetStack().GetList().Get(number);
    part->GetModel().m_x = x, part->GetModel().m_y = y, part->GetModel().m_z = z;
    part->GetModel().m_clickAllowed = true;
    for (int32_t state = 1; state <= 3; ++state) {
      auto* sprite = dynamic_cast<partsengine::ISpriteCG*>(part->GetLLParts()->GetSprite(state));
      ASSERT_TRUE(sprite && sprite->LoadCG(cg, 0)) << cg;
    }
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) m_engine->Frame(16, false, false);
  }
  // The screen's top-left 96 x 64 pixels as the sprite engine captures them.
  std::vector<Rgb> Capture() {
    ISurface* surface = m_run.CaptureScreen();
    std::vector<Rgb> pixels;
    for (int32_t y = 0; y < 64; ++y) {
      for (int32_t x = 0; x < 96; ++x) {
        const uint8_t* p = surface->GetPixelAddress(x, y);
        pixels.push_back({p[0], p[1], p[2]});
      }
    }
    return pixels;
  }

  apptest::GameFolder m_game;
  omrtest::MessageCapture m_boxes;
  apptest::StartedGame m_run;
  std::unique_ptr<omrtest::ScriptedPartsInput> m_input;
  partsengine::CGUIEngine* m_engine = nullptr;
};

bool Near(const Rgb& pixel, Rgb expected) {
  return std::abs(pixel.r - expected.r) <= 2 && std::abs(pixel.g - expected.g) <= 2 &&
         std::abs(pixel.b - expected.b) <= 2;
}

TEST_F(PartsRunTest, TwoPartsDrawInOrderTakeTheClickAndComeBackFromASave) {
  // Before any part has a picture, the parts engine holds no sprite number.
  m_input->m_valid = false;
  Frames(2);
  ASSERT_EQ(tarvolin::GetTeskEngine()->Model().Current().Entries().size(), 1u);
  // Upper made first, so only z puts it on top; half transparent over the lower one.
  Part(2, "upper", 48, 36, 5);
  m_engine->GetMainScene().GetStack().GetList().Find(2)->GetModel().m_alpha = 128;
  Part(1, "lower", 0, 0, 1);
  Frames(10);  // parts fade in over 100 ms
  const std::vector<Rgb> screen = Capture();
  auto at = [&](const std::vector<Rgb>& pixels, int32_t x, int32_t y) {
    return pixels[size_t(y * 96 + x)];
  };
  const struct {
    int32_t x, y;
    Rgb expected;
  } points[] = {
      {4, 4, {200, 0, 0}},      // the lower part alone
      {52, 40, {100, 0, 100}},  // the upper at alpha 128 over the lower
      {70, 55, {0, 0, 100}},    // the upper alone over the empty screen
      {90, 10, {0, 0, 0}},      // neither
      {47, 35, {200, 0, 0}},    // just outside the upper's corner
      {79, 59, {0, 0, 100}},    // the upper's last pixel
  };
  for (const auto& p : points) {
    const Rgb got = at(screen, p.x, p.y);
    EXPECT_TRUE(Near(got, p.expected))
        << p.x << ", " << p.y << ": " << got.r << " " << got.g << " " << got.b;
  }

  // A click where both overlap goes to the upper part.
  auto& scene = m_engine->GetMainScene();
  scene.SetInputEnabled(true);
  m_input->m_valid = true;
  m_input->MoveTo(52, 40);
  Frames(2);
  m_input->Press(1);
  Frames(1);
  m_input->Lift(1);
  Frames(1);
  std::vector<int32_t> clicked;
  for (const auto& message : scene.GetMessageList().GetMainQueue())
    if (message->GetKind() == 5 && message->GetSender() != 0)
      clicked.push_back(message->GetSender());
  EXPECT_EQ(clicked, std::vector<int32_t>{2});

  // Saved, changed, loaded: the same screen again, CGs and all.
  m_input->m_valid = false;
  omrtest::IntArray saved;
  ASSERT_TRUE(m_engine->SaveState(&saved));
  m_engine->DeleteParts(2);
  scene.GetStack().GetList().Find(1)->GetModel().m_x = 30;
  scene.GetStack().GetList().Find(1)->GetModel().m_changed = true;
  Frames(1);
  EXPECT_FALSE(Near(at(Capture(), 4, 4), {200, 0, 0}));
  ASSERT_TRUE(m_engine->LoadState(&saved));
  Frames(10);
  const std::vector<Rgb> again = Capture();
  size_t differ = 0;
  for (size_t i = 0; i < screen.size(); ++i)
    differ += !Near(again[i], {screen[i].r, screen[i].g, screen[i].b});
  EXPECT_EQ(differ, 0u);
}

/* One CG, left half opaque red and right half transparent, shown three ways: centred, scaled
 * and turned half round about Z (both drawn as projected quads). After one engine frame and one
 * sprite-engine frame the capture shows red only where the opaque half lands. */
TEST_F(PartsRunTest, PlacedScaledAndTurnedPartsDrawTheirOpaqueHalf) {
  m_input->m_valid = false;
  Part(1, "pt01", 200, 100, 1);
  Part(2, "pt01", 500, 300, 2);
  Part(3, "pt01", 800, 600, 3);
  auto& list = m_engine->GetMainScene().GetStack().GetList();
  list.Find(1)->GetModel().m_originMode = 5;
  list.Find(2)->GetModel().m_scaleX = list.Find(2)->GetModel().m_scaleY = 2;
  list.Find(3)->GetModel().m_rotation[2] = 180;
  m_engine->Frame(1000, false, false);  // past the parts' fade-in
  ISurface* screen = m_run.CaptureScreen();
  const struct {
    int32_t x, y;
    Rgb expected;
  } points[] = {
      {160, 80, {255, 0, 0}}, {590, 390, {255, 0, 0}}, {790, 590, {255, 0, 0}},
      {240, 80, {0, 0, 0}},   {610, 310, {0, 0, 0}},   {710, 560, {0, 0, 0}},
  };
  for (const auto& p : points) {
    const uint8_t* px = screen->GetPixelAddress(p.x, p.y);
    const Rgb got{px[0], px[1], px[2]};
    EXPECT_TRUE(Near(got, p.expected))
        << p.x << ", " << p.y << ": " << got.r << " " << got.g << " " << got.b;
  }
}

}  // namespace

namespace {

// One clickable part with a red, a green and a blue look for states 1 to 3 and sounds for states
// 2 and 3: the cursor comes onto it and clicks. The screen shows each state in turn, set 3 plays
// the on-cursor sound, then the click sound, and the part's messages arrive in order.
TEST_F(PartsRunTest, APartShowsAndSoundsEachStateOfAClick) {
  auto& scene = m_engine->GetMainScene();
  auto* part = scene.GetStack().GetList().Get(1);
  part->GetModel().m_x = 10, part->GetModel().m_y = 10;
  part->GetModel().m_clickAllowed = true;
  part->GetModel().m_soundNames[2] = "se_on";
  part->GetModel().m_soundNames[3] = "se_click";
  for (int32_t state = 1; state <= 3; ++state) {
    const std::string cg = "st" + std::to_string(state);
    auto* sprite = dynamic_cast<partsengine::ISpriteCG*>(part->GetLLParts()->GetSprite(state));
    ASSERT_TRUE(sprite && sprite->LoadCG(cg, 0)) << cg;
  }
  scene.SetInputEnabled(true);
  m_input->m_valid = false;
  Frames(10);  // fade in
  auto shown = [&] {
    const Rgb pixel = Capture()[size_t(30 * 96 + 30)];
    return pixel.r > 100 ? 1 : pixel.g > 100 ? 2 : pixel.b > 100 ? 3 : 0;
  };
  auto setThree = [] {
    std::vector<SoundChannelInfo> rows;
    nemb::GetEngine()->Sound()->HighLevel().GetChannelInfo(rows);
    std::vector<std::string> names;
    for (const SoundChannelInfo& row : rows)
      if (row.kind == 0 && row.number == 3) names.push_back(row.name);
    return names;
  };
  std::vector<int32_t> states{shown()};
  m_input->m_valid = true;
  m_input->MoveTo(30, 30);
  Frames(1);
  states.push_back(shown());
  EXPECT_EQ(setThree(), std::vector<std::string>{"se_on"});
  m_input->Press(1);
  Frames(1);
  states.push_back(shown());
  m_input->Lift(1);
  Frames(1);
  states.push_back(shown());
  EXPECT_EQ(states, (std::vector<int32_t>{1, 2, 3, 2}));
  // The set may have reused the on-cursor sound's channel by now.
  const std::vector<std::string> after = setThree();
  EXPECT_NE(std::find(after.begin(), after.end(), "se_click"), after.end());

  // Enter, key down, button and key up among the part's other messages (over, move, held...).
  std::vector<std::string> messages;
  for (const auto& message : scene.GetMessageList().GetMainQueue()) {
    const int32_t kind = message->GetKind();
    if (message->GetSender() != 1 || (kind != 1 && kind != 14 && kind != 5 && kind != 17)) continue;
    std::string text = std::to_string(message->GetKind());
    for (int32_t i = 0; i < message->GetArgCount(); ++i)
      text += " " + std::to_string(message->GetArgInt(i));
    messages.push_back(text);
  }
  EXPECT_EQ(messages, (std::vector<std::string>{"1 30 30", "14 1", "5 30 30 1", "17 1"}));
}

}  // namespace
