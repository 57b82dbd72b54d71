// The host devices on SDL's offscreen and dummy drivers, and their null versions: a GL context on
// a host window, an audio stream that pulls, the clipboard's text, text input switching.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/codepage.h"
#include "platform/host/host_services.h"
#include "support/fake_clock.h"

namespace {

// Follows one context through its life: Attach fails until the window has been created, and after
// Detach both MakeCurrent and GetProcAddress go back to failing.
TEST(GpuDeviceTest, AttachesAContextToAHostWindow) {
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  std::unique_ptr<platform::Window> window = host->windows->CreateMainWindow();
  platform::GpuDevice& gpu = *host->gpu;
  EXPECT_FALSE(gpu.Attach(*window));  // not created yet
  ASSERT_TRUE(window->Create({"gl", 64, 48}));
  ASSERT_TRUE(gpu.Attach(*window));
  EXPECT_TRUE(gpu.IsAttached());
  EXPECT_TRUE(gpu.MakeCurrent());
  EXPECT_NE(gpu.GetProcAddress("glClear"), nullptr);
  gpu.Swap();
  gpu.Detach();
  EXPECT_FALSE(gpu.IsAttached());
  EXPECT_FALSE(gpu.MakeCurrent());
  EXPECT_EQ(gpu.GetProcAddress("glClear"), nullptr);
}

// The test thread only sleeps while it waits, so the pulls arrive on another thread; both results
// are therefore atomic.
class CountingSource : public host::AudioSource {
 public:
  void RenderAudio(int frames, int16_t* out) override {
    if (!out || frames <= 0) sizesRight = false;
    // A frame holds one sample per channel, so the buffer is frames * kChannels samples long;
    // zeros play as silence.
    for (int i = 0; i < frames * host::AudioDevice::kChannels; ++i) out[i] = 0;
    // Counted last, so a nonzero count means at least one buffer was filled to its end.
    ++calls;
  }
  std::atomic<int> calls{0};
  std::atomic<bool> sizesRight{true};
};

TEST(AudioDeviceTest, SDLStreamPullsUntilClosed) {
  std::unique_ptr<host::AudioDevice> audio = host::CreateSDLAudioDevice();
  CountingSource source;
  // A null source is refused, and the refusal must leave the device able to open with a real one.
  EXPECT_FALSE(audio->Open(nullptr));
  ASSERT_TRUE(audio->Open(&source));
  EXPECT_TRUE(audio->IsOpen());
  // The deadline only bounds a failing run: the loop ends within about 10 ms of the first pull.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (source.calls == 0 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GT(source.calls.load(), 0);
  audio->Close();
  EXPECT_FALSE(audio->IsOpen());
  // Once Close has returned, the source is never called again.
  int after = source.calls;
  // Gives a late pull time to show; without the wait both reads of the counter would come back to
  // back.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(source.calls.load(), after);
  EXPECT_TRUE(source.sizesRight);
}

TEST(ClipboardTest, TextRoundTripsInTheSystemCodePage) {
  for (bool sdl : {true, false}) {
    std::unique_ptr<platform::Clipboard> clipboard =
        sdl ? platform::CreateSDLClipboard() : platform::CreateNullClipboard();
    // Kanji, kana and a line feed, so that a conversion missing in just one direction would change
    // the bytes read back.
    const std::string text = platform::Sys("関数呼び出しスタック:\n一行");
    ASSERT_TRUE(clipboard->SetText(text)) << sdl;
    EXPECT_EQ(clipboard->GetText(), text) << sdl;
  }
}

TEST(TextInputTest, StartsAndStops) {
  for (bool sdl : {true, false}) {
    std::unique_ptr<platform::HostServices> host =
        sdl ? platform::CreateSDLHostServices() : platform::CreateNullHostServices();
    std::unique_ptr<platform::Window> window = host->windows->CreateMainWindow();
    ASSERT_TRUE(window->Create({"text", 32, 32}));
    host->textInput->Start(*window);
    EXPECT_TRUE(host->textInput->IsActive()) << sdl;
    host->textInput->SetCompositionRect({1, 2, 30, 12});
    host->textInput->Stop();
    EXPECT_FALSE(host->textInput->IsActive()) << sdl;
    // SDL starts with text input on, and the runtime's WM_CHAR relies on it.
    host->textInput->Start(*window);
  }
}

// The fake clock is installed after the bundle is made, so a bundle that kept the clock it found
// at creation would not answer 1234, nor 1244 after the advance.
TEST(HostClockTest, TheBundleReadsTheClockInstalledNow) {
  std::unique_ptr<platform::HostServices> host = platform::CreateNullHostServices();
  omrtest::FakeClock clock(1234);
  EXPECT_EQ(host->clock->NowMilliseconds(), 1234u);
  clock.Advance(10);
  EXPECT_EQ(host->clock->NowMilliseconds(), 1244u);
}

}  // namespace
