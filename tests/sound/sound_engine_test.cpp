// The sound engine's start, shutdown and enable switches, and the NembSoundEngine library.
#include <gtest/gtest.h>

#include <filesystem>

#include "iface/library_slots.h"
#include "platform/string_wrapper.h"
#include "sound/engine_rig.h"
#include "sound/sound_components.h"
#include "support/sound_writer.h"
#include "support/zpk_writer.h"

namespace omrtest {
namespace {

// Calls a library function; the result slot, or nullopt when the call fails.
std::optional<intptr_t> Call(int function, std::vector<intptr_t> arguments = {}) {
  // Padding to eight zeroed slots means a short list, even the empty one of Call(6), still gives a
  // function zeros for whatever arguments it reads.
  arguments.resize(8, 0);
  // The slot starts at -7, which no test here expects as an answer, so a function that reports
  // success without writing its result shows up as a mismatch.
  intptr_t result = -7;
  if (!nemb::NembSoundEngineDispatch(function, arguments.data(), &result)) return std::nullopt;
  return result;
}

// The slot must hold a value: both readers dereference it unchecked, so calls meant to fail are
// tested with has_value() instead.
int32_t IntOf(std::optional<intptr_t> slot) { return hll::Int(&*slot, 0); }
float FloatOf(std::optional<intptr_t> slot) { return hll::Float(&*slot, 0); }

struct EngineTest : ::testing::Test {
  // Has to run before rig.Start(), which reads the archive. The tone is 4410 frames at 44100 Hz,
  // that is 100 ms, the length LibraryFunctions expects. With no timemap beside it, the sound
  // falls into the default group 2.
  void AddTone() {
    ZpkWriter sound;
    sound.Add("se01.wav", MakeWav(WavSpec().Pcm(PcmBytes(SinePcm(2, 44100, 4410, 440.0)))));
    ASSERT_TRUE(sound.Save(rig.Host() / "gameSound.zpk"));
  }
  EngineRig rig;
};

TEST_F(EngineTest, StartsOnceAndFailedStartsStayFailed) {
  ASSERT_TRUE(rig.Start());
  // A repeated init succeeds without starting again: a second start would leave a second finalizer
  // in the list.
  EXPECT_TRUE(nemb::InitNembSoundEngine());
  EXPECT_EQ(rig.m_system.m_finalizers.size(), 1u);

  // Without the clock the start fails, and keeps failing once the clock is there.
  rig.m_system.m_missing.insert(GuidText(kGuidTimer));
  EXPECT_FALSE(rig.Start());
  rig.m_system.m_missing.clear();
  // Init is called directly here because it keeps the earlier outcome, whereas rig.Start() makes a
  // new attempt, as its failure right after a good start shows.
  EXPECT_FALSE(nemb::InitNembSoundEngine());
  // Each missing piece fails the start.
  for (const GUID& guid : {mainex::kGuidMainEXFile, kGuidSetCallback, kGuidMainWindow3}) {
    // The assignment replaces the whole set, so exactly one interface is missing in each round and
    // the failure can be put down to it.
    rig.m_system.m_missing = {GuidText(guid)};
    EXPECT_FALSE(rig.Start()) << GuidText(guid);
    EXPECT_EQ(rig.Engine().Sound(), nullptr);
  }
}

TEST_F(EngineTest, FinalizerShutsDownForGood) {
  ASSERT_TRUE(rig.Start());
  EXPECT_FALSE(std::filesystem::exists(rig.VolumeFile()));
  rig.m_system.RunFinalizers();
  // The volume file is written by the shutdown, not by the start, hence the check for its absence
  // before the finalizers run.
  EXPECT_TRUE(std::filesystem::exists(rig.VolumeFile()));
  EXPECT_EQ(rig.Engine().Sound(), nullptr);
  EXPECT_FALSE(nemb::InitNembSoundEngine());
  // The library answers its neutral values without a sound object.
  EXPECT_EQ(IntOf(Call(2, {hll::FromInt(1)})), 0);
  EXPECT_EQ(IntOf(Call(27, {hll::FromPointer<IString>(nullptr)})), 0);
  EXPECT_EQ(FloatOf(Call(29, {hll::FromInt(1)})), 1.0f);
  common::CStringWrapper out("stale");
  // Function 31 must overwrite the caller's string even when it answers 0; the old text "stale"
  // would otherwise pass for a sound's name.
  EXPECT_EQ(IntOf(Call(31, {hll::FromInt(1), hll::FromPointer<IString>(&out)})), 0);
  EXPECT_STREQ(out.Get(), "");
}

TEST_F(EngineTest, WindowActivationAndPlayInBackground) {
  AddTone();
  ASSERT_TRUE(rig.Start());
  common::CStringWrapper name("se01");
  ASSERT_EQ(IntOf(Call(9, {hll::FromInt(1), hll::FromPointer<IString>(&name), 0})), 1);
  ASSERT_EQ(IntOf(Call(11, {hll::FromInt(1)})), 1);
  // The player is read directly because its volume is the end product of the channel's own
  // settings, the group volume and the enable switches.
  ISoundPlayer* player = rig.Sound().LowLevel().Find(1)->Player();
  EXPECT_FLOAT_EQ(player->GetVolume(), 0.5f);
  // One enable is enough.
  Call(0, {hll::FromInt(0)});
  EXPECT_FLOAT_EQ(player->GetVolume(), 0.5f);
  EXPECT_FLOAT_EQ(FloatOf(Call(29, {hll::FromInt(1)})), 1.0f);
  // Function 0 was given 0 above, so the active window was the one enable left. Losing it mutes
  // the channel and turns function 29's answer from 1 to 0.
  nemb::SetWindowActive(false);
  EXPECT_EQ(player->GetVolume(), 0.0f);
  EXPECT_EQ(FloatOf(Call(29, {hll::FromInt(1)})), 0.0f);
  nemb::SetWindowActive(true);
  // Muting does not lose the channel's volume: the former 0.5 comes back.
  EXPECT_FLOAT_EQ(player->GetVolume(), 0.5f);
  // An unchanged value touches no channel.
  player->Fade(0, 0.33f, false, 0);
  nemb::SetWindowActive(true);
  Call(0, {hll::FromInt(0)});
  // The 0.33 was set behind the channel's back. Had either repeated switch value refreshed the
  // channels, the player would be at 0.5 again.
  EXPECT_FLOAT_EQ(player->GetVolume(), 0.33f);
  // A volume change of the store reaches the channels.
  rig.Engine().Volumes().SetVolume(2, 50);
  // The tone is in group 2, so 50 percent of the former 0.5 gives 0.25. This refresh also replaces
  // the 0.33 set by hand.
  EXPECT_FLOAT_EQ(player->GetVolume(), 0.25f);
}

// Every function's answer without a sound object, and the per-number functions' answer for a
// number without a channel (SetChannelLoop alone makes one there).
TEST_F(EngineTest, LibraryNeutralAnswers) {
  AddTone();
  common::CStringWrapper name("se01");
  // The slot holds a bare pointer to name, which therefore has to outlive both passes over the
  // cases.
  const intptr_t text = hll::FromPointer<IString>(&name);
  const intptr_t n = hll::FromInt(4);
  struct Case {
    int function;
    std::vector<intptr_t> arguments;
    float answer;  // read as a float for function 29, else as an int
  } cases[] = {
      {1, {hll::FromInt(1), hll::FromInt(9)}, 0},
      {2, {n}, 0},
      {3, {n, hll::FromInt(50), 1}, 0},
      {4, {n, text}, 0},
      {5, {n}, 0},
      {6, {}, 0},
      {7, {hll::FromInt(1), hll::FromInt(9)}, 0},
      {8, {n}, 0},
      {9, {n, text, 1}, 0},
      {10, {n}, 0},
      {11, {n}, 0},
      {12, {n}, 0},
      {13, {n}, 0},
      {14, {n, hll::FromInt(2)}, 0},
      {15, {n}, 0},
      {16, {n}, 0},
      {17, {n}, 0},
      {18, {n}, 0},
      {19, {n, hll::FromInt(100), hll::FromFloat(0.5f), 1, hll::FromInt(0)}, 0},
      {20, {n}, 0},
      {21, {n}, 0},
      {22, {n, hll::FromInt(10)}, 0},
      {23, {n}, 0},
      {24, {n}, 0},
      {25, {n}, 0},
      {26, {text}, 0},
      {27, {text}, 0},
      {28, {text}, 0},
      {29, {hll::FromInt(1)}, 1.0f},
      {30, {hll::FromInt(-3000), hll::FromInt(7)}, -21},
  };
  auto answer = [](const Case& c) {
    const auto slot = Call(c.function, c.arguments);
    EXPECT_TRUE(slot.has_value());
    // Reading the slot with the wrong type would give a meaningless number, so function 29 alone
    // goes through FloatOf. The int answers are small enough to convert to float exactly.
    return c.function == 29 ? FloatOf(slot) : float(IntOf(slot));
  };

  ASSERT_TRUE(rig.Start());
  for (const Case& c : cases) {
    // With a sound object, functions outside 11 to 25 may have real work to do: function 9, for
    // one, would load the tone and answer 1.
    if (c.function < 11 || c.function > 25) continue;
    SCOPED_TRACE(c.function);
    EXPECT_EQ(answer(c), c.function == 14 ? 1.0f : 0.0f);
    EXPECT_EQ(rig.Sound().LowLevel().Exists(4), c.function == 14);
    // Frees the channel that function 14 has just made; otherwise functions 15 to 25 would find
    // number 4 in use.
    rig.Sound().LowLevel().Release(4);
  }

  // From here on the sound object is gone, so function 14 answers 0 as well, and function 30,
  // plain arithmetic, still gives -3000 * 7 / 1000 = -21.
  rig.m_system.RunFinalizers();
  ASSERT_EQ(rig.Engine().Sound(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    EXPECT_EQ(answer(c), c.answer);
  }
}

TEST_F(EngineTest, LibraryFunctions) {
  AddTone();
  ASSERT_TRUE(rig.Start());
  // The product, 10000000000, does not fit 32 bits; only the quotient by 1000 does, so the
  // multiplication needs a wider type.
  EXPECT_EQ(IntOf(Call(30, {hll::FromInt(100000), hll::FromInt(100000)})), 10000000);
  // -7 * 1999 = -13993, and dividing by 1000 drops the fraction toward zero: -13, not -14.
  EXPECT_EQ(IntOf(Call(30, {hll::FromInt(-7), hll::FromInt(1999)})), -13);
  // 0 stands for "no number found", here because the two bounds are equal.
  EXPECT_EQ(IntOf(Call(1, {hll::FromInt(10), hll::FromInt(10)})), 0);
  EXPECT_EQ(IntOf(Call(1, {hll::FromInt(1), hll::FromInt(100)})), 1);
  EXPECT_EQ(IntOf(Call(2, {hll::FromInt(5)})), 0);
  EXPECT_EQ(IntOf(Call(3, {hll::FromInt(5), hll::FromInt(50), hll::FromInt(1)})), 1);
  EXPECT_EQ(IntOf(Call(2, {hll::FromInt(5)})), 1);
  // Number 5 was taken by function 3 above, so the search from 5 moves on to 6.
  EXPECT_EQ(IntOf(Call(1, {hll::FromInt(5), hll::FromInt(7)})), 6);
  // A free low-level number gets a streaming channel from SetChannelLoop.
  EXPECT_EQ(IntOf(Call(8, {hll::FromInt(3)})), 0);
  EXPECT_EQ(IntOf(Call(14, {hll::FromInt(3), hll::FromInt(0)})), 1);
  EXPECT_EQ(IntOf(Call(8, {hll::FromInt(3)})), 1);
  EXPECT_EQ(IntOf(Call(25, {hll::FromInt(3)})), 1);
  EXPECT_EQ(IntOf(Call(10, {hll::FromInt(3)})), 1);
  // The first call has already removed the channel, so a second one finds nothing and answers 0.
  EXPECT_EQ(IntOf(Call(10, {hll::FromInt(3)})), 0);
  // Sound information.
  common::CStringWrapper name("se01");
  EXPECT_EQ(IntOf(Call(26, {hll::FromPointer<IString>(&name)})), 1);
  EXPECT_EQ(IntOf(Call(27, {hll::FromPointer<IString>(&name)})), 100);
  EXPECT_EQ(IntOf(Call(28, {hll::FromPointer<IString>(&name)})), 2);
  // Set sounds.
  EXPECT_EQ(IntOf(Call(4, {hll::FromInt(5), hll::FromPointer<IString>(&name)})), 1);
  // Function 6 answers 1 while the name given through function 4 is waiting, and 0 once function 5
  // has dealt with it.
  EXPECT_EQ(IntOf(Call(6)), 1);
  EXPECT_EQ(IntOf(Call(5, {hll::FromInt(5)})), 1);
  EXPECT_EQ(IntOf(Call(6)), 0);
  // Low-level fade with an unknown type: linear, reported.
  ASSERT_EQ(IntOf(Call(9, {hll::FromInt(1), hll::FromPointer<IString>(&name), 0})), 1);
  EXPECT_EQ(IntOf(Call(19, {hll::FromInt(1), hll::FromInt(5000), hll::FromFloat(0.0f),
                            hll::FromInt(0), hll::FromInt(12)})),
            1);
  // The 5000 ms fade is long enough to be still running here, so the 0 two lines below is due to
  // function 21 and not to the fade's own end.
  EXPECT_EQ(IntOf(Call(20, {hll::FromInt(1)})), 1);
  EXPECT_EQ(IntOf(Call(21, {hll::FromInt(1)})), 1);
  EXPECT_EQ(IntOf(Call(20, {hll::FromInt(1)})), 0);
  // Positions the table lacks fail the call.
  EXPECT_FALSE(Call(32).has_value());
  EXPECT_FALSE(Call(-1).has_value());
  // Callers address functions by position, 0 to 31. An entry added or removed in the middle would
  // shift the later ones, which the size and the last name guard against.
  EXPECT_EQ(nemb::NembSoundEngineLibrary().functions.size(), 32u);
  EXPECT_STREQ(nemb::NembSoundEngineLibrary().At(31)->name, "GetSoundNameByNumber");
}

}  // namespace
}  // namespace omrtest
