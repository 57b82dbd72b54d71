// The hand-over between a streamed buffer's thread, which writes its ring, and the device thread,
// which mixes it: both run freely at once while the caller seeks. Meant for the sanitizer builds
// (a thread sanitizer reports any unordered access to the ring); in every build each mixed frame
// must be one whole source frame or silence.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sound_rig.h"

namespace {

using omrtest::IndexWav;
using omrtest::SoundRig;

struct BufferDeleter {
  void operator()(ISoundBuffer* p) const {
    if (p) p->Release();
  }
};

TEST(StreamHandoverTest, RefillsSeeksAndMixingRunTogether) {
  SoundRig rig;
  const auto wav = IndexWav(44100);
  std::unique_ptr<CDirectMusicBuffer, BufferDeleter> stream(rig.Streamed());
  ASSERT_TRUE(stream->Create(wav.data(), unsigned(wav.size())));
  ASSERT_TRUE(stream->SetLoopPoints(2205, 39690));  // a loop that does not fill whole halves
  ASSERT_TRUE(rig.Start(stream.get()));

  // The device side: 4 s of output in 5 ms pulls, a little slower than real time so that the
  // streaming thread refills while the mixer reads the other half.
  std::atomic<bool> done{false};
  std::thread device([&] {
    for (int i = 0; i < 800; ++i) {
      rig.Pull(5);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    done = true;
  });
  // The caller side: seeks rewrite the ring from the write cursor, right where the mixer reads.
  for (int ms = 100; !done; ms = (ms + 137) % 800) {
    ASSERT_TRUE(stream->Seek(ms));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  device.join();
  EXPECT_TRUE(stream->IsPlaying());
  ASSERT_TRUE(stream->Stop());

  const std::vector<int16_t> samples = rig.Device().Samples();
  size_t torn = 0, heard = 0;
  for (size_t i = 0; i + 1 < samples.size(); i += 2) {
    const int left = samples[i], right = samples[i + 1];
    if (left != 0) ++heard;
    if (left != -right || left < 0 || left > 30000) ++torn;
  }
  EXPECT_EQ(torn, 0u);
  EXPECT_GT(heard, samples.size() / 4);
}

}  // namespace
