// The sound device over SDL's disk audio driver: a whole Ogg and a streamed WAV played through
// buffers from CreateDirectSoundDevice land in the captured file, scaled by their volumes.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "sound_rig.h"
#include "support/scoped_env.h"

namespace {

using omrtest::ScopedEnv;

bool WaitEnded(ISoundBuffer* buffer) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (buffer->IsPlaying()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Where expected (from its first loud sample on) sits in the capture, or npos.
size_t Find(const std::vector<int16_t>& capture, const std::vector<int16_t>& expected,
            size_t from) {
  size_t lead = 0;
  while (lead < expected.size() && std::abs(expected[lead]) < 200) ++lead;
  lead &= ~size_t(1);  // a frame start
  for (size_t at = from + lead; at + expected.size() - lead <= capture.size(); at += 2) {
    bool same = true;
    for (size_t k = 0; k < 64 && same; ++k) same = capture[at + k] == expected[lead + k];
    if (same) return at - lead;
  }
  return std::string::npos;
}

std::vector<int16_t> Scaled(const std::vector<int16_t>& pcm, float volume) {
  const float gain = sound::GainFromMillibels(VolumeToMillibels(volume));
  std::vector<int16_t> out;
  for (int16_t s : pcm) out.push_back(int16_t(std::nearbyint(float(s) * gain)));
  return out;
}

TEST(SoundEndToEndTest, DiskDriverCapturesScaledPcm) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("omr-sound-disk-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "capture.raw").string();
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv output("SDL_DISKAUDIOFILE", file);

  omrtest::SoundMainSystem system;
  CreateGUIDRegistry();
  mainsystem::GetGUIDRegistry()->RegisterInterface(kGuidMainSystem,
                                                   static_cast<IMainSystem*>(&system));
  CDirectSound* sound = CreateDirectSoundDevice();
  ASSERT_NE(sound, nullptr);
  ASSERT_TRUE(sound->HasDevice());

  const auto oggPcm = omrtest::SinePcm(2, 44100, 13230, 440, 20000);  // 0.3 s
  const auto ogg = omrtest::EncodeOgg(2, 44100, oggPcm);
  const auto oggDecoded = omrtest::DecodeOggPlain(ogg);
  std::vector<int16_t> oggSamples(oggDecoded.size() / 2);
  std::memcpy(oggSamples.data(), oggDecoded.data(), oggDecoded.size());
  const auto wavPcm = omrtest::SinePcm(2, 44100, 30870, 660, 16000);  // 0.7 s
  const auto wav =
      omrtest::MakeWav(omrtest::WavSpec().Format(2, 44100, 16).Pcm(omrtest::PcmBytes(wavPcm)));

  ISoundBuffer* whole = sound->CreateBuffer(false);
  ASSERT_TRUE(whole->Create(ogg.data(), unsigned(ogg.size())));
  ASSERT_TRUE(whole->SetVolume(0.5f));
  ASSERT_TRUE(whole->Play());
  ASSERT_TRUE(WaitEnded(whole));

  ISoundBuffer* streamed = sound->CreateBuffer(true);
  ASSERT_TRUE(streamed->Create(wav.data(), unsigned(wav.size())));
  ASSERT_TRUE(streamed->SetVolume(0.25f));
  ASSERT_TRUE(streamed->SetLoop(1));
  ASSERT_TRUE(streamed->Play());
  ASSERT_TRUE(WaitEnded(streamed));
  whole->Release();
  streamed->Release();
  sound->Release();  // closes the output and its file
  mainsystem::DestroyGUIDRegistry();

  // A closed device is kept (paused) with the driver's file open, so the file's last buffered
  // bytes reach it only as the paused device goes on writing silence: read until the stream's
  // samples are there, for 30 s at most: a guard against a hang, not a measure.
  const auto oggExpected = Scaled(oggSamples, 0.5f);
  const auto wavExpected = Scaled(wavPcm, 0.25f);
  std::vector<int16_t> capture;
  size_t oggAt = std::string::npos, wavAt = std::string::npos;
  for (int tries = 0; tries < 600 && wavAt == std::string::npos; ++tries) {
    if (tries > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    capture.assign(bytes.size() / 2, 0);
    std::memcpy(capture.data(), bytes.data(), capture.size() * 2);
    oggAt = Find(capture, oggExpected, 0);
    if (oggAt != std::string::npos) wavAt = Find(capture, wavExpected, oggAt + oggExpected.size());
  }
  if (!std::getenv("OMR_KEEP_CAPTURE")) std::filesystem::remove_all(folder);

  ASSERT_NE(oggAt, std::string::npos);
  EXPECT_TRUE(std::equal(oggExpected.begin(), oggExpected.end(), capture.begin() + oggAt));
  ASSERT_NE(wavAt, std::string::npos);
  EXPECT_TRUE(std::equal(wavExpected.begin(), wavExpected.end(), capture.begin() + wavAt));
}

}  // namespace
