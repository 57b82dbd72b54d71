// The sound player: pass-through, immediate volume changes, fade curves and fade threads.
#include "sound/sound_player.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/codepage.h"
#include "platform/debug_output.h"

namespace {

// A buffer that only keeps its volume and whether it plays.
class FakeBuffer : public ISoundBuffer {
 public:
  int AddRef() override { return ++m_refs; }
  int Release() override { return --m_refs; }
  bool Create(const void*, unsigned) override { return true; }
  bool Destroy() override { return true; }
  bool Play() override { return m_playing = true; }
  bool Stop() override {
    m_playing = false;
    return true;
  }
  bool IsPlaying() override { return m_playing; }
  bool SetVolume(float v) override {
    m_volume = v;
    ++m_sets;
    return true;
  }
  float GetVolume() override { return m_volume; }
  int GetPlayTime() override { return 0; }
  int GetTotalTime() override { return 0; }
  bool SetLoop(int) override { return true; }
  int GetLoop() override { return 0; }
  bool SetLoopPoints(int, unsigned) override { return true; }
  bool Pause() override { return true; }
  bool Resume() override { return true; }
  bool IsPaused() override { return false; }
  bool Seek(int) override { return true; }
  bool StartThread() override { return true; }
  bool IsThreadRunning() override { return false; }

  std::atomic<int> m_refs{1};
  std::atomic<bool> m_playing{false};
  std::atomic<float> m_volume{1.0f};
  std::atomic<int> m_sets{0};
};

class ManualTimer : public ITimer {
 public:
  uint32_t GetTime() override { return m_now.load(); }
  std::atomic<uint32_t> m_now{5000};
};

// Waits (in real time) until the condition holds, or 30 s pass: a guard for a loaded machine
// where the fade thread's round takes a millisecond at rest.
template <class F>
bool WaitFor(F condition) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < limit) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return condition();
}

struct PlayerTest : ::testing::Test {
  void SetUp() override {
    m_buffer.AddRef();  // the test keeps the buffer alive after the player is gone
    m_player = new CSoundPlayer(&m_buffer, &m_timer);
    m_buffer.Play();
  }
  // The fade thread reads its start time in its first round: the clock moves only after that.
  void StartFade(int ms, float volume, bool stopAfter, int type) {
    const int before = m_buffer.m_sets.load();
    ASSERT_TRUE(m_player->Fade(ms, volume, stopAfter, type));
    ASSERT_TRUE(WaitFor([&] { return m_buffer.m_sets.load() > before; }));
  }
  void TearDown() override {
    if (m_player) m_player->Release();
  }
  FakeBuffer m_buffer;
  ManualTimer m_timer;
  ISoundPlayer* m_player = nullptr;
};

TEST(FadeCurve, ValuesAtHalfAndTypeSevenPieces) {
  const float expected[8] = {0.5f, 0.0990f, 0.75f, 0.9091f, 0.2929f, 0.5f, 0.2929f, 0.9565f};
  for (int type = 0; type < 8; ++type) {
    EXPECT_NEAR(sound::FadeCurve(type, 0.5f), expected[type], 1e-4) << type;
    EXPECT_EQ(sound::FadeCurve(type, 0.0f), 0.0f) << type;
    EXPECT_EQ(sound::FadeCurve(type, 1.0f), 1.0f) << type;
  }
  EXPECT_NEAR(sound::FadeCurve(7, 0.05f), 0.045f, 1e-4);
  EXPECT_NEAR(sound::FadeCurve(7, 0.12f), 0.367f, 1e-4);
}

TEST_F(PlayerTest, ZeroTimeFadeSetsAtOnceWithoutThread) {
  EXPECT_TRUE(m_player->Fade(0, 0.5f, false, 3));
  EXPECT_EQ(m_buffer.m_volume.load(), 0.5f);
  EXPECT_FALSE(m_player->IsFading());
  EXPECT_TRUE(m_buffer.m_playing);
  // Targets are clamped; stop after stops at once.
  EXPECT_TRUE(m_player->Fade(0, 2.0f, true, 0));
  EXPECT_EQ(m_buffer.m_volume.load(), 1.0f);
  EXPECT_FALSE(m_buffer.m_playing);
}

TEST_F(PlayerTest, FadeFollowsTheClockAndStopsAfter) {
  StartFade(1000, -1.0f, true, 0);
  EXPECT_TRUE(m_player->IsFading());
  m_timer.m_now += 250;
  EXPECT_TRUE(WaitFor([&] { return std::abs(m_buffer.m_volume.load() - 0.75f) < 1e-4; }));
  EXPECT_TRUE(m_buffer.m_playing);
  m_timer.m_now += 750;
  EXPECT_TRUE(WaitFor([&] { return !m_player->IsFading(); }));
  EXPECT_EQ(m_buffer.m_volume.load(), 0.0f);
  EXPECT_FALSE(m_buffer.m_playing);
}

TEST_F(PlayerTest, UnknownTypeIsReportedAndFadesLinearly) {
  std::string debug;
  int hook = platform::AddDebugOutputHook([&](std::string_view text) { debug += text; });
  StartFade(1000, 0.0f, false, 9);
  platform::RemoveDebugOutputHook(hook);
  EXPECT_EQ(debug, platform::Sys("不正なフェードタイプ(9)です"));
  m_timer.m_now += 300;
  EXPECT_TRUE(WaitFor([&] { return std::abs(m_buffer.m_volume.load() - 0.7f) < 1e-4; }));
  m_player->StopFade();
}

TEST_F(PlayerTest, NewZeroTimeFadeEndsARunningFadeAndItsStop) {
  StartFade(1000, 0.0f, true, 0);
  m_timer.m_now += 300;
  EXPECT_TRUE(WaitFor([&] { return std::abs(m_buffer.m_volume.load() - 0.7f) < 1e-4; }));
  EXPECT_TRUE(m_player->Fade(0, 0.4f, false, -1));
  EXPECT_FALSE(m_player->IsFading());
  EXPECT_FALSE(m_buffer.m_playing);
  EXPECT_EQ(m_buffer.m_volume.load(), 0.4f);
}

TEST_F(PlayerTest, FadeThreadWaitsBetweenRounds) {
  // With the clock standing still the loop must not spin: a handful of rounds in 50 ms.
  EXPECT_TRUE(m_player->Fade(1000, 0.0f, false, 0));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  m_player->StopFade();
  EXPECT_LT(m_buffer.m_sets.load(), 200);
  EXPECT_FALSE(m_player->IsFading());
}

}  // namespace
