// The parts engine's sound channel sets on the real sound engine (recording output): its start
// sets sets 2 and 3 to a 50 ms repeat interval with several channels, and its end releases their
// channels only.
#include "iface/sound_channel_sets.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "parts/core/gui_engine.h"
#include "parts/core/parts_component.h"
#include "sound/engine_rig.h"
#include "sound/sound_components.h"
#include "support/sound_writer.h"
#include "support/zpk_writer.h"

namespace omrtest {
namespace {

// The rig's main system with the sound component's own lookup rows and the archive factory in
// front, as the component list answers them.
class SoundRowsSystem : public IMainSystem {
 public:
  explicit SoundRowsSystem(IMainSystem& inner) : m_inner(inner) {}
  void* GetInterface(const GUID& guid) override {
    for (const GuidRow& row : nemb::NembSoundEngineComponent().mainSystemRows)
      if (row.guid == guid) return row.answer();
    if (guid == kGuidZPKFactory) return static_cast<IZPKFactory*>(zpkfactory::GetZPKFactory());
    return m_inner.GetInterface(guid);
  }

 private:
  IMainSystem& m_inner;
};

struct PartsSoundTest : ::testing::Test {
  void SetUp() override {
    ZpkWriter sound;
    sound.Add("se01.wav", MakeWav(WavSpec().Pcm(PcmBytes(SinePcm(2, 44100, 44100, 440.0)))));
    ASSERT_TRUE(sound.Save(rig.Host() / "gameSound.zpk"));
    mainsystem::GetGUIDRegistry()->RegisterInterface(kGuidMainSystem,
                                                     static_cast<IMainSystem*>(&system));
    ASSERT_TRUE(rig.Start());
  }
  void TearDown() override { partsengine::DeletePartsEngine(); }

  bool StartParts() {
    const ComponentDescriptor& parts = partsengine::PartsEngineComponent();
    return parts.create(ComponentContext{nullptr, &system, nullptr}) && parts.start.start(&system);
  }
  std::pair<int, bool> Options(int number) {
    CHighLevelChannelList& list = rig.Sound().HighLevel();
    thread::CCriticalLock lock(list.Section());
    CMultiChannelSet* set = list.GetOrCreateSet(number);
    return {set->m_minimumInterval, set->m_multi};
  }
  std::vector<int> ChannelSets() {
    std::vector<SoundChannelInfo> rows;
    rig.Sound().HighLevel().GetChannelInfo(rows);
    std::vector<int> sets;
    for (const SoundChannelInfo& row : rows) sets.push_back(row.number);
    return sets;
  }

  EngineRig rig;
  SoundRowsSystem system{rig.m_system};
};

TEST_F(PartsSoundTest, StartSetsTheTwoPartsSetsAndEndReleasesOnlyTheirChannels) {
  ASSERT_FALSE(rig.Sound().HighLevel().IsInUse(2));
  ASSERT_TRUE(StartParts());
  EXPECT_EQ(Options(2), std::make_pair(50, true));
  EXPECT_EQ(Options(3), std::make_pair(50, true));
  EXPECT_EQ(Options(4), std::make_pair(0, true));  // another set keeps the list's defaults

  ASSERT_TRUE(rig.Sound().PlayByName(2, "se01"));
  ASSERT_TRUE(rig.Sound().PlayByName(3, "se01"));
  ASSERT_TRUE(rig.Sound().PlayByName(5, "se01"));
  EXPECT_EQ(ChannelSets(), (std::vector<int>{2, 3, 5}));

  partsengine::DeletePartsEngine();
  EXPECT_EQ(ChannelSets(), std::vector<int>{5});
  // The sets stay with their options.
  EXPECT_EQ(Options(3), std::make_pair(50, true));
}

TEST_F(PartsSoundTest, ManagerPlaysByNameOnTheRealEngine) {
  ASSERT_TRUE(StartParts());
  partsengine::CSoundManager& sounds = partsengine::GetPartsEngine()->GetSoundManager();
  EXPECT_TRUE(sounds.Play(partsengine::CSoundManager::kPartsSet, "se01"));
  EXPECT_EQ(ChannelSets(), std::vector<int>{3});
  // The set's 50 ms interval refuses the same sound at once.
  EXPECT_FALSE(sounds.Play(partsengine::CSoundManager::kPartsSet, "se01"));
  EXPECT_FALSE(sounds.Play(partsengine::CSoundManager::kFlatSet, "missing"));
}

// Part-state sounds play by name on set 3, FLAT sounds from bytes on set 2; the engine copies the
// bytes, so the caller's buffer may go at once.
TEST_F(PartsSoundTest, SoundObjectsPlayByNameAndFromMemory) {
  ASSERT_TRUE(StartParts());
  partsengine::CSoundManager& sounds = partsengine::GetPartsEngine()->GetSoundManager();
  partsengine::CSound* named = sounds.CreateSound("se01");
  EXPECT_TRUE(named->Play());
  EXPECT_EQ(named->Release(), 0);

  auto bytes = std::make_unique<std::vector<uint8_t>>(
      MakeWav(WavSpec().Pcm(PcmBytes(SinePcm(2, 44100, 4410, 440.0)))));
  partsengine::CSound* memory = sounds.CreateMemorySound(bytes->data(), int32_t(bytes->size()));
  EXPECT_TRUE(memory->Play());
  bytes.reset();
  EXPECT_EQ(ChannelSets(), (std::vector<int>{2, 3}));
  memory->Release();

  const std::vector<uint8_t> garbage(64, 0x5A);
  partsengine::CSound* bad = sounds.CreateMemorySound(garbage.data(), int32_t(garbage.size()));
  EXPECT_FALSE(bad->Play());
  bad->Release();
}

TEST_F(PartsSoundTest, ChannelSetsAnswerNothingWithoutTheSoundEngine) {
  nemb::DeleteNembSoundEngine();
  EXPECT_EQ(system.GetInterface(kGuidSoundChannelSets), nullptr);
  const std::vector<uint8_t> wav = MakeWav(WavSpec().Pcm(PcmBytes(SinePcm(2, 44100, 441, 440.0))));
  partsengine::CSoundManager sounds;
  for (partsengine::CSound* sound :
       {sounds.CreateSound("se01"), sounds.CreateMemorySound(wav.data(), int32_t(wav.size()))}) {
    EXPECT_FALSE(sound->Play());
    sound->Release();
  }
  // Parts sounds are optional: the parts engine still starts and ends.
  EXPECT_TRUE(StartParts());
  partsengine::DeletePartsEngine();
}

}  // namespace
}  // namespace omrtest
