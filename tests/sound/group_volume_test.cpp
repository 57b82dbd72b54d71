// Group volumes: Volume.sav, the volume store's listeners, the group tree from EX data and the
// volume changer's group chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/codepage.h"
#include "sound/engine_rig.h"
#include "sound/group_tree.h"
#include "sound/sound_volume_manager.h"
#include "sound/volume_changer.h"
#include "support/message_capture.h"

namespace omrtest {
namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string S(const char* utf8) { return platform::Sys(utf8); }

// The group table keyed by group number, with a default volume for groups 0..count-1 and the
// voice group numbers given.
ExValue GroupTable(int count, const std::vector<std::pair<int, int>>& voiceGroups = {}) {
  std::vector<std::vector<ExValue>> rows;
  for (int g = 0; g < count; ++g) {
    int voice = -1;
    for (auto [group, number] : voiceGroups)
      if (group == g) voice = number;
    rows.push_back({ExInt(g), ExFloat(0.8f), ExInt(voice)});
  }
  return ExTable({{1, S("番号"), true, {}},
                  {2, S("デフォルトボリューム"), false, {}},
                  {1, S("対応音声グループ番号"), false, {}}},
                 rows);
}

struct VolumeFileCase {
  const char* what;
  std::vector<uint8_t> bytes;
  bool parses;
  int volume0, volume1;
  bool mute0;
};

TEST(VolumeFile, LoadAppliesEntriesAndReportsShortFiles) {
  const VolumeFileCase cases[] = {
      {"two entries", {0, 2, 80, 1, 0, 120, 0, 0}, true, 80, 100, true},
      {"three announced, two present", {0, 3, 80, 1, 0, 120, 0, 0}, false, 80, 100, true},
      {"one byte", {0}, false, 55, 55, false},
      {"count 0", {7, 0}, true, 55, 55, false},
  };
  for (const VolumeFileCase& c : cases) {
    EngineRig rig;
    rig.WriteFile("SaveData/Save/Volume.sav", c.bytes);
    CSoundVolumeManager volumes;
    volumes.SetSources(&rig.m_system.m_path, &rig.m_system.m_ini, nullptr);
    for (int i = 0; i < 2; ++i) volumes.SetVolume(i, 55);
    MessageCapture boxes;
    EXPECT_EQ(volumes.Load(), c.parses) << c.what;
    EXPECT_EQ(volumes.GetVolume(0), c.volume0) << c.what;
    EXPECT_EQ(volumes.GetVolume(1), c.volume1) << c.what;
    EXPECT_EQ(volumes.IsMute(0), c.mute0) << c.what;
    EXPECT_FALSE(volumes.IsMute(1)) << c.what;
    if (c.parses) {
      EXPECT_EQ(boxes.Count(), 0u) << c.what;
    } else {
      EXPECT_TRUE(boxes.Contains("の解析に失敗しました")) << c.what;
      EXPECT_TRUE(boxes.Contains("Volume.sav")) << c.what;
    }
  }
}

TEST(VolumeFile, EmptyFileAndEntriesPastTheRecords) {
  EngineRig rig;
  CSoundVolumeManager volumes;
  volumes.SetSources(&rig.m_system.m_path, &rig.m_system.m_ini, nullptr);
  // Missing: nothing to read, success.
  EXPECT_TRUE(volumes.Load());
  rig.WriteFile("SaveData/Save/Volume.sav", {});
  {
    MessageCapture boxes;
    EXPECT_FALSE(volumes.Load());
    EXPECT_TRUE(boxes.Contains("の読み込みに失敗しました"));
  }
  // 70 entries announced and present: the 64 records take theirs, the rest change nothing.
  std::vector<uint8_t> bytes{0, 70};
  for (int i = 0; i < 70; ++i) bytes.insert(bytes.end(), {uint8_t(i), uint8_t(i % 2), 0});
  rig.WriteFile("SaveData/Save/Volume.sav", bytes);
  MessageCapture boxes;
  EXPECT_TRUE(volumes.Load());
  EXPECT_EQ(volumes.GetVolume(63), 63);
  EXPECT_TRUE(volumes.IsMute(63));
  EXPECT_EQ(volumes.GetVolume(64), 0);
  EXPECT_EQ(volumes.GetNumof(), 0);  // the count read does not change the group count
}

TEST(VolumeFile, ShutdownWritesTheGroups) {
  EngineRig rig;
  rig.m_system.m_ini.m_volumeGroups = {{"all", -1}, {"bgm", -1}, {"se", -1}};
  ASSERT_TRUE(rig.Start());
  IVolumeValancer& volumes = rig.Engine().Volumes();
  EXPECT_EQ(volumes.GetNumof(), 3);
  volumes.SetVolume(0, 80);
  volumes.SetMute(0, true);
  volumes.SetVolume(1, 100);
  volumes.SetVolume(2, 50);
  EXPECT_TRUE(rig.Engine().Shutdown());
  EXPECT_EQ(ReadAll(rig.VolumeFile()), (std::vector<uint8_t>{0, 3, 80, 1, 0, 100, 0, 0, 50, 0, 0}));
  // Once stopped, a further stop (the destructor after the finalizer at exit) writes nothing.
  std::filesystem::remove(rig.VolumeFile());
  EXPECT_TRUE(rig.Engine().Shutdown());
  EXPECT_FALSE(std::filesystem::exists(rig.VolumeFile()));
  // The folder that cannot be made gives the save box and false.
  ASSERT_TRUE(rig.Engine().Init());
  std::filesystem::remove_all(rig.Host() / "SaveData");
  rig.WriteFile("SaveData", {1});
  MessageCapture boxes;
  EXPECT_FALSE(rig.Engine().Shutdown());
  EXPECT_TRUE(boxes.Contains("の保存に失敗しました"));
}

TEST(VolumeStore, ListenersHearWhatWasPassed) {
  CGroupTree tree;  // no reader, no main system: no parents
  CVolumeChanger changer(true, true, &tree);
  CSoundVolumeManager volumes;
  volumes.AddListener(&changer);
  volumes.SetVolume(3, 150);
  EXPECT_EQ(volumes.GetVolume(3), 100);
  EXPECT_FLOAT_EQ(changer.GetGroupVolume(3), 1.5f);
  volumes.SetVolume(70, 50);
  EXPECT_EQ(volumes.GetVolume(70), 0);
  EXPECT_FLOAT_EQ(changer.GetGroupVolume(70), 0.5f);
  volumes.SetMute(0, true);  // group 0 scales every group
  EXPECT_EQ(changer.GetGroupVolume(3), 0.0f);
  volumes.SetNumof(65);
  EXPECT_EQ(volumes.GetNumof(), 0);
  volumes.SetNumof(64);
  EXPECT_EQ(volumes.GetNumof(), 64);
}

// A tree whose every group has the same default fraction.
class FractionTree : public IGroupTree {
 public:
  int GetGroupCount() override { return 64; }
  int GetParentGroup(int) override { return -1; }
  float GetInternalVolume(int) override { return 1.0f; }
  float GetDefaultVolume(int) override { return m_fraction; }
  float GetMovieVolume() override { return 1.0f; }
  float m_fraction = 0.0f;
};

// True when no float lies nearer to percent / 100 than f.
bool NearestFraction(float f, int percent) {
  const double exact = percent / 100.0;
  const double error = std::fabs(double(f) - exact);
  return error <= std::fabs(double(std::nextafter(f, 2.0f)) - exact) &&
         error <= std::fabs(double(std::nextafter(f, -1.0f)) - exact);
}

// Every whole percent 0-100 comes back as itself from a default fraction however it was made, and
// a fraction between two percents still truncates.
TEST(VolumeStore, DefaultFractionsOfWholePercentsKeepThem) {
  FractionTree tree;
  CSoundVolumeManager volumes;
  volumes.SetSources(nullptr, nullptr, &tree);
  for (int v = 0; v <= 100; ++v) {
    for (float fraction : {float(v) * 0.01f, float(v * 0.01), float(v) / 100.0f}) {
      tree.m_fraction = fraction;
      volumes.ResetFromTree();
      EXPECT_EQ(volumes.GetDefaultVolume(5), v) << fraction;
      EXPECT_EQ(volumes.GetVolume(5), v) << fraction;
    }
  }
  const std::pair<float, int> between[] = {{0.755f, 75}, {0.999f, 99}, {0.0049f, 0}, {1.5f, 150}};
  for (auto [fraction, percent] : between) {
    tree.m_fraction = fraction;
    volumes.ResetFromTree();
    EXPECT_EQ(volumes.GetDefaultVolume(5), percent) << fraction;
    EXPECT_EQ(volumes.GetVolume(5), std::min(percent, 100)) << fraction;
  }
}

// The ini's percents reach the store, the group factors and Volume.sav unchanged (80 stays 80,
// not 79), and every percent set by the script gives the float nearest its fraction.
TEST(VolumeStore, WholePercentsComeBackTheSameFromIniScriptAndFile) {
  for (int first : {0, 50}) {
    SCOPED_TRACE(first);
    const int last = first == 0 ? 49 : 100;
    EngineRig rig;
    rig.m_system.m_ini.m_volumeGroups = {{"all", 100}};
    for (int v = first; v <= last; ++v) rig.m_system.m_ini.m_volumeGroups.push_back({"g", v});
    ASSERT_TRUE(rig.Start());
    IVolumeValancer& volumes = rig.Engine().Volumes();
    CVolumeChanger& changer = *rig.Engine().Changer();
    for (int v = first; v <= last; ++v) {
      const int group = v - first + 1;
      EXPECT_EQ(volumes.GetVolume(group), v);
      EXPECT_TRUE(NearestFraction(changer.GetGroupVolume(group), v)) << v;
    }
    ASSERT_TRUE(rig.Engine().Shutdown());
    const std::vector<uint8_t> file = ReadAll(rig.VolumeFile());
    ASSERT_EQ(file.size(), size_t(2 + 3 * (last - first + 2)));
    for (int v = first; v <= last; ++v) EXPECT_EQ(file[size_t(2 + 3 * (v - first + 1))], v);
  }
  CVolumeChanger changer(true, true, nullptr);
  for (int v = 0; v <= 100; ++v) {
    changer.OnVolume(1, v);
    EXPECT_TRUE(NearestFraction(changer.GetGroupVolume(1), v)) << v;
  }
  // The movie's percent key too.
  EngineRig rig;
  CGroupTree tree;
  for (int v = 0; v <= 100; ++v) {
    rig.SetMainEX({{S("Ｅ＿ムービー内部ボリューム率"), ExInt(v)}});
    tree.SetReader(rig.MainEX());
    EXPECT_TRUE(NearestFraction(tree.GetMovieVolume(), v)) << v;
  }
}

TEST(GroupTree, ParentChainsScaleEachGroupOnce) {
  EngineRig rig;
  CGroupTree tree;
  // Group 7's voice group number is 2: its parent is 5, whose parent is 0.
  rig.SetMainEX({{S("Ｅ＿サウンドグループ設定"), GroupTable(8, {{7, 2}, {6, -1}})}});
  tree.SetReader(rig.MainEX());
  EXPECT_EQ(tree.GetGroupCount(), 8);
  EXPECT_EQ(tree.GetParentGroup(7), 5);
  EXPECT_EQ(tree.GetParentGroup(6), 3);
  EXPECT_EQ(tree.GetParentGroup(4), 0);
  EXPECT_FLOAT_EQ(tree.GetDefaultVolume(7), 0.8f);
  EXPECT_FLOAT_EQ(tree.GetDefaultVolume(9), 0.8f);
  CVolumeChanger changer(true, false, &tree);
  changer.OnVolume(0, 50);
  changer.OnVolume(7, 50);
  changer.OnVolume(5, 50);
  changer.OnVolume(2, 10);  // the voice group number is no parent
  changer.OnVolume(3, 10);
  EXPECT_FLOAT_EQ(changer.GetGroupVolume(7), 0.125f);

  // Without the group table, the second table gives parents; a loop ends at the repeat.
  auto parents = ExTable({{1, S("番号"), true, {}}, {1, S("親サウンドグループ番号"), false, {}}},
                         {{ExInt(5), ExInt(9)}, {ExInt(9), ExInt(5)}});
  rig.SetMainEX({{S("Ｅ＿ＳＥボリューム計算"), parents}});
  tree.SetReader(rig.MainEX());
  EXPECT_EQ(tree.GetParentGroup(5), 9);
  EXPECT_EQ(tree.GetParentGroup(4), -1);
  CVolumeChanger loop(true, true, &tree);
  loop.OnVolume(5, 50);
  loop.OnVolume(9, 50);
  EXPECT_FLOAT_EQ(loop.GetGroupVolume(5), 0.25f);
  // Both enables off: every channel silent, whatever the groups.
  CVolumeChanger off(false, false, &tree);
  EXPECT_EQ(off.ComputeChannelVolume(nullptr), 1.0f);
}

TEST(GroupTree, SeventyRowsLeaveTheCountZero) {
  EngineRig rig;
  rig.SetMainEX({{S("Ｅ＿サウンドグループ設定"), GroupTable(70)}});
  ASSERT_TRUE(rig.Start());
  EXPECT_EQ(rig.Engine().Volumes().GetNumof(), 0);
  // Defaults come from the table: 0.8 gives 80.
  EXPECT_EQ(rig.Engine().Volumes().GetDefaultVolume(3), 80);
}

TEST(GroupTree, DefaultsWithoutKeys) {
  EngineRig rig;
  CGroupTree tree;
  tree.SetReader(rig.MainEX());
  EXPECT_EQ(tree.GetInternalVolume(0), 1.0f);
  EXPECT_EQ(tree.GetInternalVolume(1), 0.5f);
  EXPECT_EQ(tree.GetInternalVolume(2), 0.5f);
  EXPECT_EQ(tree.GetInternalVolume(12), 1.0f);
  EXPECT_EQ(tree.GetMovieVolume(), 0.5f);
  // The ini's entry when it gives a value, else its default rate.
  rig.m_system.m_ini.m_volumeGroups = {{"a", -1}, {"b", 30}};
  rig.m_system.m_ini.m_defaultVolumeRate = 70;
  EXPECT_FLOAT_EQ(tree.GetDefaultVolume(0), 0.7f);
  EXPECT_FLOAT_EQ(tree.GetDefaultVolume(1), 0.3f);
  EXPECT_EQ(tree.GetGroupCount(), 2);
  // The keys when present.
  rig.SetMainEX({{S("Ｅ＿サウンド＿内部ボリューム＿ＢＧＭ"), ExFloat(0.25f)},
                 {S("Ｅ＿ムービー内部ボリューム率"), ExInt(40)}});
  tree.SetReader(rig.MainEX());
  EXPECT_EQ(tree.GetInternalVolume(1), 0.25f);
  EXPECT_FLOAT_EQ(tree.GetMovieVolume(), 0.4f);
}

}  // namespace
}  // namespace omrtest
