// The software mixer: formats and resampling, gains, clipping, locks, cursors and notifications.
#include "sound/mixer.h"

#include <gtest/gtest.h>

#include <vector>

#include "sound/sound_buffer.h"
#include "support/fake_clock.h"

namespace {

using sound::CMixer;
using sound::LockedRegion;
using sound::VoiceHandle;

// The buffer starts at 12345 in each sample, so a sample the mixer leaves unwritten shows up in a
// comparison instead of passing for silence. Output is interleaved stereo: two values per frame.
std::vector<int16_t> Render(CMixer& mixer, int frames) {
  std::vector<int16_t> out(size_t(frames) * 2, 12345);
  mixer.RenderAudio(frames, out.data());
  return out;
}

// Writes from the ring's start and copies the first part only, which is enough while the bytes fit
// the voice's buffer: a lock at offset 0 does not wrap. A failed ASSERT here leaves this helper,
// not the calling test.
void Fill(CMixer& mixer, VoiceHandle v, const std::vector<uint8_t>& bytes) {
  LockedRegion r;
  ASSERT_TRUE(mixer.Lock(v, 0, uint32_t(bytes.size()), &r));
  std::copy(bytes.begin(), bytes.begin() + r.bytes1, r.part1);
  ASSERT_TRUE(mixer.Unlock(v, r));
}

TEST(MixerTest, VolumeToMillibelsAndGain) {
  // 2000 × log10(0.5) is about -602. Zero and below give the floor of -10000, and volumes above 1
  // are held at 0.
  EXPECT_EQ(VolumeToMillibels(0.5f), -602);
  EXPECT_EQ(VolumeToMillibels(0.0f), -10000);
  EXPECT_EQ(VolumeToMillibels(-1.0f), -10000);
  EXPECT_EQ(VolumeToMillibels(1.2f), 0);
  EXPECT_EQ(VolumeToMillibels(1.0f), 0);
  EXPECT_NEAR(sound::GainFromMillibels(-602), 0.50003f, 0.00001f);
  // The floor is exact silence, although 10^(-10000 / 2000) would leave 0.00001.
  EXPECT_EQ(sound::GainFromMillibels(-10000), 0.0f);
}

TEST(MixerTest, U8Mono22050FillsTwoStereoFramesPerSourceFrame) {
  CMixer mixer;
  VoiceHandle v = mixer.CreateVoice({1, 8, 22050}, 4);
  ASSERT_NE(v, sound::kNoVoice);
  // Unsigned 8-bit samples are centred on 0x80, so 0xC0 becomes (192 - 128) × 256 = 16384. Four
  // source frames at half the output rate fill eight output frames.
  Fill(mixer, v, {0xC0, 0xC0, 0xC0, 0xC0});
  ASSERT_TRUE(mixer.Play(v, false));
  auto out = Render(mixer, 12);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(out[2 * i], 16384) << i;
    EXPECT_EQ(out[2 * i + 1], 16384) << i;
  }
  for (int i = 8; i < 12; ++i) EXPECT_EQ(out[2 * i], 0) << i;  // ended: silence, no leftovers
  // Taking the notification clears it, so one ending is reported once.
  EXPECT_TRUE(mixer.TakeStopNotification(v));
  EXPECT_FALSE(mixer.TakeStopNotification(v));
  uint32_t status = 99;
  ASSERT_TRUE(mixer.GetStatus(v, &status));
  EXPECT_EQ(status, 0u);
}

TEST(MixerTest, GainsRampAndTheSumClips) {
  CMixer mixer;
  const int frames = CMixer::kBlockFrames;
  // Each ring holds exactly one mixer block: 4 bytes a frame in stereo, 2 in mono. Looped, the
  // constant samples give a steady level.
  VoiceHandle a = mixer.CreateVoice({2, 16, 44100}, frames * 4);
  VoiceHandle b = mixer.CreateVoice({1, 16, 44100}, frames * 2);
  std::vector<uint8_t> loud;
  for (int i = 0; i < frames; ++i)
    loud.insert(loud.end(), {0x30, 0x75, 0xD0, 0x8A});  // 30000, -30000
  Fill(mixer, a, loud);
  std::vector<uint8_t> quiet;
  for (int i = 0; i < frames; ++i) quiet.insert(quiet.end(), {0x20, 0x4E});  // 20000
  Fill(mixer, b, quiet);

  // Alone at -602 mB: 20000 × 0.50003 from the first frame (a start is not ramped).
  ASSERT_TRUE(mixer.SetVolume(b, VolumeToMillibels(0.5f)));
  ASSERT_TRUE(mixer.Play(b, true));
  auto out = Render(mixer, frames);
  // 20000 × 0.50003 is 10000.7, rounded to 10001. The last sample checked is a right one, so the
  // mono voice reaches both sides.
  EXPECT_EQ(out[0], 10001);
  EXPECT_EQ(out[2 * frames - 1], 10001);

  // A change while playing ramps across the next block and holds after it.
  ASSERT_TRUE(mixer.SetVolume(b, 0));
  out = Render(mixer, 2 * frames);
  // The first frame has already left the old level but moved less than 200 towards 20000; the
  // block's last frame reaches the target exactly.
  EXPECT_GT(out[0], 10001);
  EXPECT_LT(out[0], 10200);
  EXPECT_EQ(out[2 * (frames - 1)], 20000);
  EXPECT_EQ(out[2 * frames], 20000);

  // Two voices: 30000 + 20000 clips to 32767, -30000 + 20000 sums to -10000.
  ASSERT_TRUE(mixer.Play(a, true));
  out = Render(mixer, 4);
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(out[1], -10000);
  ASSERT_TRUE(mixer.SetVolume(a, -10000));
  out = Render(mixer, 2 * frames);
  EXPECT_EQ(out[2 * frames], 20000);  // silent after its ramp
  // 0 mB is the top of the range: a voice can be attenuated, not amplified.
  EXPECT_FALSE(mixer.SetVolume(a, 1));
}

TEST(MixerTest, LockWrapsIntoTwoParts) {
  CMixer mixer;
  VoiceHandle v = mixer.CreateVoice({2, 16, 44100}, 400);
  LockedRegion r;
  ASSERT_TRUE(mixer.Lock(v, 300, 200, &r));
  EXPECT_EQ(r.bytes1, 100u);
  EXPECT_EQ(r.bytes2, 100u);
  // 300 + 200 runs 100 bytes past the 400-byte ring, so the second part begins at the ring's
  // start, 300 bytes before the first.
  EXPECT_EQ(r.part2 + 300, r.part1);
  ASSERT_TRUE(mixer.Lock(v, 0, 0, &r));  // everything
  EXPECT_EQ(r.bytes1, 400u);
  EXPECT_EQ(r.part2, nullptr);
  // An offset equal to the ring's size is already outside it, and a lock cannot be longer than the
  // ring.
  EXPECT_FALSE(mixer.Lock(v, 400, 4, &r));
  EXPECT_FALSE(mixer.Lock(v, 0, 404, &r));
}

// Between Lock and Unlock the ring belongs to the caller: the mixer leaves the voice out and it
// stands still; after Unlock it plays on from where it stood.
TEST(MixerTest, LockedRingIsNotMixed) {
  CMixer mixer;
  VoiceHandle v = mixer.CreateVoice({2, 16, 44100}, 400);
  Fill(mixer, v, std::vector<uint8_t>(400, 0x10));
  ASSERT_TRUE(mixer.Play(v, true));
  LockedRegion r;
  ASSERT_TRUE(mixer.Lock(v, 0, 0, &r));
  EXPECT_EQ(Render(mixer, 64), std::vector<int16_t>(128, 0));
  uint32_t write = 0;
  ASSERT_TRUE(mixer.GetPosition(v, nullptr, &write));
  EXPECT_EQ(write, 0u);
  ASSERT_TRUE(mixer.Unlock(v, r));
  EXPECT_EQ(Render(mixer, 64), std::vector<int16_t>(128, 0x1010));
  ASSERT_TRUE(mixer.GetPosition(v, nullptr, &write));
  // 64 frames × 4 bytes, counted from 0: the silent render consumed nothing.
  EXPECT_EQ(write, 256u);
}

TEST(MixerTest, CursorsFollowTheClock) {
  omrtest::FakeClock clock(500);
  CMixer mixer;
  VoiceHandle v = mixer.CreateVoice({2, 16, 44100}, 44100 * 4);  // one second
  ASSERT_TRUE(mixer.SetPosition(v, 4000));
  uint32_t play = 0, write = 0;
  ASSERT_TRUE(mixer.GetPosition(v, &play, &write));
  EXPECT_EQ(play, 4000u);
  EXPECT_EQ(write, 4000u);
  ASSERT_TRUE(mixer.Play(v, true));
  Render(mixer, 441 * 10);  // 100 ms mixed at t = 500
  ASSERT_TRUE(mixer.GetPosition(v, &play, &write));
  EXPECT_EQ(play, 4000u);  // nothing heard yet
  EXPECT_EQ(write, 4000u + 4410 * 4);
  clock.Advance(25);
  ASSERT_TRUE(mixer.GetPosition(v, &play, &write));
  // 25 ms at 44100 Hz is 1102.5 frames, cut to 1102 whole ones, so the cursor stays on a frame
  // boundary.
  EXPECT_EQ(play, 4000u + 1102 * 4);
  clock.Advance(500);  // never past what is mixed
  ASSERT_TRUE(mixer.GetPosition(v, &play, &write));
  EXPECT_EQ(play, write);

  // Looping wraps both cursors; Stop keeps the position.
  Render(mixer, 44100);
  // 44100 frames are one full turn of the ring, which brings the write cursor back to the same
  // offset.
  ASSERT_TRUE(mixer.GetPosition(v, nullptr, &write));
  EXPECT_EQ(write, 4000u + 4410 * 4);
  ASSERT_TRUE(mixer.Stop(v));
  EXPECT_TRUE(mixer.TakeStopNotification(v));
  ASSERT_TRUE(mixer.GetPosition(v, &play, &write));
  // The clock has not moved since the last render, yet stopping brings the play cursor up to the
  // write cursor.
  EXPECT_EQ(play, write);
  EXPECT_EQ(write, 4000u + 4410 * 4);
  EXPECT_FALSE(mixer.SetPosition(v, 44100 * 4));
}

TEST(MixerTest, HandlesAreRetired) {
  CMixer mixer;
  VoiceHandle v = mixer.CreateVoice({2, 16, 44100}, 64);
  ASSERT_NE(v, sound::kNoVoice);
  mixer.DestroyVoice(v);
  VoiceHandle w = mixer.CreateVoice({2, 16, 44100}, 64);  // the same slot, a new generation
  ASSERT_NE(w, sound::kNoVoice);
  EXPECT_NE(v, w);
  // The stale handle must not reach the voice that now uses its slot.
  EXPECT_FALSE(mixer.Play(v, false));
  EXPECT_TRUE(mixer.Play(w, false));
  EXPECT_EQ(mixer.ActiveVoices(), 1);

  // In turn: three channels, 12 bits, a rate of zero, and 3 bytes where one frame takes 4.
  struct Bad {
    sound::VoiceFormat format;
    uint32_t bytes;
  } bad[] = {{{3, 16, 44100}, 64}, {{2, 12, 44100}, 64}, {{2, 16, 0}, 64}, {{2, 16, 44100}, 3}};
  for (const Bad& b : bad) EXPECT_EQ(mixer.CreateVoice(b.format, b.bytes), sound::kNoVoice);
}

}  // namespace
