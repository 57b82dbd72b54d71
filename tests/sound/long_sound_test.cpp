// Sounds too long for a whole-sound channel or for any channel, and sounds that need more memory
// than is left: each refused with one line naming it, the script's call answering false and the
// game going on; a long sound still streams.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "iface/library_slots.h"
#include "platform/memory.h"
#include "platform/string_wrapper.h"
#include "sound/engine_rig.h"
#include "sound/sound_components.h"
#include "sound/sound_data.h"
#include "sound/sound_player.h"
#include "sound_rig.h"
#include "support/memory_limited_child.h"
#include "support/message_capture.h"
#include "support/no_memory_for_messages.h"
#include "support/sound_writer.h"
#include "support/zpk_writer.h"

namespace omrtest {
namespace {

constexpr int kRate = 44100;
constexpr int kPrepareChannel = 9;  // (number, name, streaming)
constexpr int kPlaySetSound = 4;    // (set, name)
constexpr int kGetSoundLength = 27;

constexpr char kTooLongForWhole[] =
    "は一括で読み込むには長すぎます（64 MB まで）。ストリーミングのチャンネルで再生してください。";
constexpr char kTooLongForAny[] = "は長すぎて再生できません（PCM が 2 GB を超えます）。";
constexpr char kNoMemory[] = "を読み込むメモリが足りません。";

class StillTimer : public ITimer {
 public:
  uint32_t GetTime() override { return 0; }
};

// Ten seconds of silence that claim to last the seconds given: what a long silent file reads as,
// without the time that encoding hours takes.
std::vector<uint8_t> SilenceClaiming(int64_t seconds) {
  std::vector<uint8_t> image = EncodeSilentOgg(2, kRate, size_t(kRate) * 10);
  EXPECT_TRUE(ClaimOggFrames(image, seconds * kRate));
  return image;
}

std::optional<intptr_t> CallSound(int function, std::vector<intptr_t> arguments) {
  arguments.resize(8, 0);
  intptr_t result = -7;
  if (!nemb::NembSoundEngineDispatch(function, arguments.data(), &result)) return std::nullopt;
  return result;
}

// The lines of the capture that hold the fragment.
int CountToldLines(const DebugCapture& debug, const std::string& fragment) {
  int n = 0;
  for (const std::string& piece : debug.Pieces())
    if (piece.find(fragment) != std::string::npos) ++n;
  return n;
}

/* Through the script's calls: an hour of silence (635 MB of PCM) is refused by a whole-sound
 * channel and by a sound set before anything is decoded, and plays on a streaming channel; four
 * hours (PCM past 2^31 bytes) are refused by both kinds. Each refusal is told once, naming the
 * sound, however often the script asks. */
TEST(LongSoundTest, WholeChannelsRefuseLongSoundsWithALineAndStreamingPlaysThem) {
  EngineRig rig;
  ZpkWriter sounds;
  sounds.Add("hour.ogg", SilenceClaiming(3600));
  sounds.Add("fourhours.ogg", SilenceClaiming(4 * 3600));
  sounds.Add("second.ogg", EncodeSilentOgg(2, kRate, kRate));
  ASSERT_TRUE(sounds.Save(rig.Host() / "gameSound.zpk"));
  ASSERT_TRUE(rig.Start());
  DebugCapture debug;

  struct Case {
    const char* sound;
    int function;
    bool streaming;
    intptr_t answer;
    const char* told;  // the line's fragment after the name, or null
  };
  const Case cases[] = {
      {"second", kPrepareChannel, false, 1, nullptr},
      {"hour", kPrepareChannel, false, 0, kTooLongForWhole},
      {"hour", kPlaySetSound, false, 0, kTooLongForWhole},
      {"hour", kPrepareChannel, true, 1, nullptr},
      {"fourhours", kPrepareChannel, true, 0, kTooLongForAny},
      {"fourhours", kPlaySetSound, false, 0, kTooLongForAny},
  };
  int channel = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sound) + (c.function == kPlaySetSound ? " set" : " channel") +
                 (c.streaming ? " streamed" : ""));
    common::CStringWrapper name(c.sound);
    for (int repeat = 0; repeat < 2; ++repeat) {
      const std::optional<intptr_t> answer =
          c.function == kPlaySetSound
              ? CallSound(kPlaySetSound, {hll::FromInt(5), hll::FromPointer<IString>(&name)})
              : CallSound(kPrepareChannel, {hll::FromInt(channel), hll::FromPointer<IString>(&name),
                                            hll::FromInt(c.streaming ? 1 : 0)});
      ASSERT_TRUE(answer.has_value());  // the call itself never fails: the script goes on
      EXPECT_EQ(hll::Int(&*answer, 0), c.answer);
    }
    ++channel;
    if (c.told) EXPECT_EQ(CountToldLines(debug, std::string("【") + c.sound + "】" + c.told), 1);
  }
  // The hour has its length; four hours have none, which was told already.
  for (const auto& [sound, ms] : {std::pair<const char*, int32_t>{"hour", 3600000},
                                  std::pair<const char*, int32_t>{"fourhours", 0}}) {
    common::CStringWrapper name(sound);
    const std::optional<intptr_t> length =
        CallSound(kGetSoundLength, {hll::FromPointer<IString>(&name)});
    ASSERT_TRUE(length.has_value());
    EXPECT_EQ(hll::Int(&*length, 0), ms) << sound;
  }
  EXPECT_EQ(CountToldLines(debug, std::string("【fourhours】") + kTooLongForAny), 1);
}

constexpr char kDataBeyondFile[] =
    "は壊れているため再生できません（ヘッダのデータの長さがファイルを超えています）。";
constexpr char kNegativeLength[] =
    "は壊れているため再生できません（最後のページの位置が負の値です）。";

/* A WAV whose header claims more data than the file holds (by a little, or by 2^31 bytes and
 * more) and an Ogg whose last page gives a negative position are refused by every kind of
 * channel and told once, naming the sound and what is wrong with it. */
TEST(LongSoundTest, SoundsWhoseLengthTheFileContradictsAreToldAndRefused) {
  EngineRig rig;
  ZpkWriter sounds;
  const auto wav = [](uint32_t claimed) {
    return MakeWav(
        WavSpec().Format(2, kRate, 16).Pcm(std::vector<uint8_t>(64, 1)).DataSizeField(claimed));
  };
  sounds.Add("claims.wav", wav(1000));
  sounds.Add("claimshuge.wav", wav(0x80000000u));
  std::vector<uint8_t> negative = EncodeSilentOgg(2, kRate, kRate);
  ASSERT_TRUE(ClaimOggFrames(negative, -1000));
  sounds.Add("negative.ogg", negative);
  ASSERT_TRUE(sounds.Save(rig.Host() / "gameSound.zpk"));
  ASSERT_TRUE(rig.Start());
  DebugCapture debug;

  const std::pair<const char*, const char*> cases[] = {
      {"claims", kDataBeyondFile},
      {"claimshuge", kDataBeyondFile},
      {"negative", kNegativeLength},
  };
  int channel = 1;
  for (const auto& [sound, told] : cases) {
    SCOPED_TRACE(sound);
    common::CStringWrapper name(sound);
    for (int repeat = 0; repeat < 2; ++repeat) {
      for (const bool streaming : {false, true}) {
        const std::optional<intptr_t> answer =
            CallSound(kPrepareChannel, {hll::FromInt(channel++), hll::FromPointer<IString>(&name),
                                        hll::FromInt(streaming ? 1 : 0)});
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(hll::Int(&*answer, 0), 0) << streaming;
      }
      const std::optional<intptr_t> answer =
          CallSound(kPlaySetSound, {hll::FromInt(5), hll::FromPointer<IString>(&name)});
      ASSERT_TRUE(answer.has_value());
      EXPECT_EQ(hll::Int(&*answer, 0), 0);
    }
    EXPECT_EQ(CountToldLines(debug, std::string("【") + sound + "】" + told), 1);
  }
}

#if !defined(__SANITIZE_ADDRESS__)
/* A sound whose file the memory left cannot hold, in a child whose address space is capped: the
 * read of the archive entry fails, and the call that asked for it (to play it, or its length)
 * answers as for a missing sound, but the sound is told, once, as one memory cannot hold. */
TEST(LongSoundTest, ASoundFileThatMemoryCannotHoldIsTold) {
  EngineRig rig;
  ZpkWriter sounds;
  sounds.Add(
      "large.wav",
      MakeWav(WavSpec().Format(2, kRate, 16).Pcm(std::vector<uint8_t>(size_t(48) << 20, 0))));
  sounds.Add("second.ogg", EncodeSilentOgg(2, kRate, kRate));
  ASSERT_TRUE(sounds.Save(rig.Host() / "gameSound.zpk"));
  ASSERT_TRUE(rig.Start());
  common::CStringWrapper second("second"), large("large");
  // The channel is made here, where memory is plentiful; the child only loads into it.
  ASSERT_EQ(CallSound(kPrepareChannel,
                      {hll::FromInt(1), hll::FromPointer<IString>(&second), hll::FromInt(1)}),
            std::optional<intptr_t>(1));
  const std::string end = RunWithLittleMemory(size_t(64) << 20, [&] {
    DebugCapture debug;
    TakeHeapLeaving(size_t(16) << 20, 64 << 10);
    const std::optional<intptr_t> prepared = CallSound(
        kPrepareChannel, {hll::FromInt(1), hll::FromPointer<IString>(&large), hll::FromInt(1)});
    const std::optional<intptr_t> length =
        CallSound(kGetSoundLength, {hll::FromPointer<IString>(&large)});
    if (!prepared || !length || hll::Int(&*prepared, 0) != 0 || hll::Int(&*length, 0) != 0)
      return 1;
    return CountToldLines(debug, std::string("【large】") + kNoMemory) == 1 ? 0 : 2;
  });
  EXPECT_EQ(end, "exit 0");  // 1: loaded after all; 2: not told, or told twice
}

// Sounds within the whole-sound bound that the memory left cannot hold, loaded into a whole
// channel in a child whose address space is capped: the load answers false with one line naming
// the sound and the memory, and the child ends by its own answer instead of an abort. Five
// minutes of silence decode to 53 MB; a WAV of two minutes is copied before it is read.
TEST(LongSoundTest, AWholeSoundThatMemoryCannotHoldIsToldAndRefused) {
  struct Case {
    const char* name;
    std::vector<uint8_t> image;
  };
  const std::vector<int16_t> noSamples;
  const Case cases[] = {
      {"five_minutes.ogg", EncodeSilentOgg(2, kRate, size_t(kRate) * 300)},
      {"two_minutes.wav", MakeWav(WavSpec().Pcm(std::vector<uint8_t>(size_t(kRate) * 4 * 120, 0)))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundRig rig;
    StillTimer timer;
    CSoundChannel channel(new CSoundPlayer(rig.Whole(), &timer), false);
    auto* memory = new common::CIMemory;
    ASSERT_TRUE(memory->Alloc(int(c.image.size())));
    std::memcpy(memory->GetPtr(), c.image.data(), c.image.size());
    const std::string end = RunWithLittleMemory(size_t(64) << 20, [&] {
      DebugCapture debug;
      // Room for the image's copy and part of its decoding, not for all of it.
      TakeHeapLeaving(c.image.size() + (size_t(16) << 20), 64 << 10);
      if (channel.LoadFromMemory(c.name, memory)) return 1;
      return CountToldLines(debug, std::string("【") + c.name + "】" + kNoMemory) == 1 ? 0 : 2;
    });
    EXPECT_EQ(end, "exit 0");  // 1: loaded after all; 2: not told
    memory->Release();
  }
}
#endif

// Each refusal whose line finds no memory (a sound refused for want of memory leaves little for
// it) is written as a plain line, the name's bytes outside printable ASCII as \xNN, and the
// call goes on instead of leaving as a second allocation failure.
TEST(LongSoundTest, ARefusalWhoseLineFindsNoMemoryIsWrittenPlain) {
  const struct {
    SoundFault fault;
    const char* line;
  } cases[] = {
      {SoundFault::kOutOfMemory, "サウンド【bgm\\xC9\\xF9.ogg】を読み込むメモリが足りません。\n"},
      {SoundFault::kTooLongForWhole,
       "サウンド【bgm\\xC9\\xF9.ogg】は一括で読み込むには長すぎます（64 MB まで）。"
       "ストリーミングのチャンネルで再生してください。\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    testing::internal::CaptureStderr();
    {
      NoMemoryForMessages noMemory;
      TellSoundFault("bgm\xC9\xF9.ogg", c.fault);
    }
    // What the debug output wrote before its listeners ran out of memory comes first.
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(text.ends_with(c.line)) << text;
  }
}

}  // namespace
}  // namespace omrtest
