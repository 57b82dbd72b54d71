// The sound viewer's rows: list lines, group chains and volume texts, sorting, the category
// filter, and loading them from the running sound engine.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "sound/engine_rig.h"
#include "support/sound_writer.h"
#include "support/zpk_writer.h"
#include "tools/soundviewer/sound_data.h"
#include "tools/soundviewer/sound_engine_reader.h"

namespace {

using dpsound::CSoundData;
using platform::Sys;

// Parents by group; a group it does not list has none (-1).
class FakeTree : public IGroupTree {
 public:
  explicit FakeTree(std::map<int, int> parents) : m_parents(std::move(parents)) {}
  // This counts the listed entries, not the highest group number. The tree {7, 3, 0} reports 3
  // groups although group 7 is in use, and its chain is still expected to start at 7.
  int GetGroupCount() override { return int(m_parents.size()); }
  // Looks the group up without inserting it, so a missing group gives -1 and the count stays as it
  // was built.
  int GetParentGroup(int group) override {
    auto it = m_parents.find(group);
    return it == m_parents.end() ? -1 : it->second;
  }
  float GetInternalVolume(int) override { return 1.0f; }
  float GetDefaultVolume(int) override { return 1.0f; }
  float GetMovieVolume() override { return 1.0f; }

 private:
  std::map<int, int> m_parents;
};

// The group is stored in m_category and m_groupChain is left alone. BuildGroupChain takes
// m_category as its starting point and may replace it, so a row for a chain test is made here
// first and its chain built afterwards.
CSoundData Row(int32_t number, const std::string& name, int32_t group = 0, bool playing = false,
               bool lowLevel = true) {
  CSoundData row;
  row.m_lowLevel = lowLevel;
  row.m_number = number;
  row.m_name = name;
  row.m_category = group;
  row.m_playing = playing;
  return row;
}

// The columns of a list line, by byte offsets.
struct Columns {
  std::string id, gap, name, group, state, volume, position, length;
};
// Cuts by bytes, not characters, because the columns are padded to byte widths in the system code
// page. The widths add up to 89, and a line of another length fails the check in here, so callers
// test the line length without asking for it.
Columns Split(const std::string& line) {
  const size_t widths[] = {6, 4, 15, 24, 6, 10, 12, 12};  // the group texts take 24 bytes
  std::string parts[8];
  size_t at = 0;
  for (size_t i = 0; i < 8; ++i) {
    // The start is clamped because substr throws when it lies past the end. A short line then
    // gives empty columns and a failed length check instead of an exception.
    parts[i] = line.substr(std::min(at, line.size()), widths[i]);
    at += widths[i];
  }
  EXPECT_EQ(line.size(), at) << line;
  return {parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6], parts[7]};
}

// A name longer than 15 bytes is cut at the first character boundary at or after byte 12, and dots
// fill it up to 15. With eleven letters and a two-byte character the cut falls at 13, which leaves
// room for two dots; with ten letters it falls at 12 and three dots fit.
TEST(SoundRowsTest, IdAndNameColumns) {
  const std::string twoByte = Sys("音");  // two bytes in the system code page
  const struct {
    bool lowLevel;
    int32_t number;
    std::string name, id, shown;
  } cases[] = {
      {true, 5, "bgm01", "     5", "bgm01          "},
      {false, 5, "bgm01", "Se   5", "bgm01          "},
      {true, -12, "x", "   -12", "x              "},
      {true, 1, "ABCDEFGHIJKLMNO", "     1", "ABCDEFGHIJKLMNO"},  // 15 bytes: as it is
      {true, 1, "ABCDEFGHIJKLMNOP", "     1", "ABCDEFGHIJKL..."},
      // A two-byte character from the twelfth byte stays whole.
      {true, 1, "ABCDEFGHIJK" + twoByte + "xyz", "     1", "ABCDEFGHIJK" + twoByte + ".."},
      {true, 1, "ABCDEFGHIJ" + twoByte + "xyzw", "     1", "ABCDEFGHIJ" + twoByte + "..."},
  };
  for (const auto& c : cases) {
    const Columns columns = Split(Row(c.number, c.name, 0, false, c.lowLevel).GetText());
    EXPECT_EQ(columns.id, c.id) << c.name;
    EXPECT_EQ(columns.gap, "    ");
    EXPECT_EQ(columns.name, c.shown) << c.name;
  }
}

TEST(SoundRowsTest, FourByteCharacterIsNeverSplit) {
  // GB18030 four-byte characters (lead, digit, lead, digit) from the eleventh and twelfth byte.
  const std::string fourByte = "\x81\x30\x81\x30";
  // Ten letters and four bytes end at 14, so one dot fits; in the next case eleven letters and
  // four bytes fill all 15 and no dot is added. The second and fourth bytes are plain ASCII
  // digits, so a cut that knew just one- and two-byte characters could land inside the character.
  EXPECT_EQ(Split(Row(1, "ABCDEFGHIJ" + fourByte + "xyz").GetText()).name,
            "ABCDEFGHIJ" + fourByte + ".");
  EXPECT_EQ(Split(Row(1, "ABCDEFGHIJK" + fourByte + "xyz").GetText()).name,
            "ABCDEFGHIJK" + fourByte);
}

TEST(SoundRowsTest, GroupStateVolumeAndTimeColumns) {
  // Category 7 has no name of its own: it takes the text of category 4 with its own number. The
  // padding differs from name to name, yet each text must come to 24 bytes once converted from
  // UTF-8.
  const struct {
    int32_t category;
    const char* group;  // UTF-8
  } groups[] = {
      {0, "      マスター音源(00)  "}, {1, "    　　BGM音源 (01)    "},
      {2, "    　サウンド音源(02)  "}, {3, "    　　音声音源(03)    "},
      {4, "    　外部定義音源(04)  "}, {5, "    　背景音声音源(05)  "},
      {7, "    　外部定義音源(07)  "},
  };
  for (const auto& g : groups)
    EXPECT_EQ(Split(Row(1, "a", g.category).GetText()).group, Sys(g.group)) << g.category;

  EXPECT_EQ(Split(Row(1, "a", 0, true).GetText()).state, Sys("再生中"));
  EXPECT_EQ(Split(Row(1, "a", 0, false).GetText()).state, Sys("停止中"));

  // The factor is shown as a percentage rounded to one decimal: 0.0004 is 0.04 % and shows 0.0,
  // while 0.0006 is 0.06 % and shows 0.1. Negative and NaN volumes show as zero, which keeps the
  // column at its ten bytes.
  const struct {
    float volume;
    const char* shown;
  } volumes[] = {{0.0004f, "     0.0% "}, {0.0006f, "     0.1% "}, {1.0f, "   100.0% "},
                 {0.5f, "    50.0% "},    {-0.3f, "     0.0% "},   {NAN, "     0.0% "}};
  for (const auto& v : volumes) {
    CSoundData row = Row(1, "a");
    row.m_volume = v.volume;
    EXPECT_EQ(Split(row.GetText()).volume, v.shown) << v.volume;
  }

  CSoundData row = Row(1, "a");
  // Times are in milliseconds: 61234 is 1 minute, 1 second and 234 ms. The length below is one
  // hour and 5 ms and shows as 60:00.005, as minutes are not carried into hours.
  row.m_position = 61234;
  row.m_length = 3600000 + 5;
  const Columns columns = Split(row.GetText());
  EXPECT_EQ(columns.position, "  01:01.234 ");
  EXPECT_EQ(columns.length, "  60:00.005 ");
}

TEST(SoundRowsTest, GroupChainsAndVolumeTexts) {
  const std::string x = Sys("　×　");
  // The walk goes from the group to its parents and stops at the master, at a parent of -1 or at a
  // group already met; the chain ends with a single 0 in all cases. For 8 -> 9 -> 8 that gives {8,
  // 9, 0}. The category becomes the nearest built-in group on the way, so 12 -> 6 -> 2 gives 2.
  // The master does not count as such an ancestor, which is why the cycle keeps category 8.
  const struct {
    const char* what;
    std::map<int, int> parents;
    int32_t group;
    std::vector<int32_t> chain;
    int32_t category;
  } cases[] = {
      {"through voice", {{7, 3}, {3, 0}, {0, 0}}, 7, {7, 3, 0}, 3},
      {"master without parent", {{7, 3}, {3, 0}, {0, -1}}, 7, {7, 3, 0}, 3},
      {"nearest built-in ancestor", {{12, 6}, {6, 2}, {2, 0}}, 12, {12, 6, 2, 0}, 2},
      {"cycle", {{8, 9}, {9, 8}}, 8, {8, 9, 0}, 8},
      {"own parent", {{6, 6}}, 6, {6, 0}, 6},
      {"no parent", {}, 4, {4, 0}, 4},
      {"master", {{0, -1}}, 0, {0}, 0},
      {"negative", {}, -2, {-2, 0}, -2},
  };
  for (const auto& c : cases) {
    FakeTree tree(c.parents);
    CSoundData row = Row(1, "a", c.group);
    row.BuildGroupChain(&tree);
    EXPECT_EQ(row.m_groupChain, c.chain) << c.what;
    EXPECT_EQ(row.m_category, c.category) << c.what;
  }

  // The master may name itself or -1 as its parent, and both must give the same text. The text
  // reads the chain {7, 3, 0} backwards and keeps group 7, whereas the list column shows category
  // 3.
  for (int master : {0, -1}) {
    FakeTree tree({{7, 3}, {3, 0}, {0, master}});
    CSoundData row = Row(1, "a", 7);
    row.BuildGroupChain(&tree);
    EXPECT_EQ(row.GetVolumeText(), std::string(Sys("マスター音源(0)")) + x + Sys("音声音源(3)") +
                                       x + Sys("外部定義音源(7)"));
    // The category picks the list column.
    EXPECT_EQ(Split(row.GetText()).group, Sys("    　　音声音源(03)    "));
  }
  // Without a tree every parent is -1.
  CSoundData row = Row(1, "a", 1);
  // Group 1 has no parent here, so the master is appended straight after it and the chain is {1,
  // 0}.
  row.BuildGroupChain(nullptr);
  EXPECT_EQ(row.GetVolumeText(), std::string(Sys("マスター音源(0)")) + x + Sys("BGM音源 (1)"));
  EXPECT_EQ(dpsound::GetGroupName(-3), Sys("外部定義音源(-3)"));
  EXPECT_EQ(dpsound::GetGroupName(5), Sys("背景音声音源(5)"));
}

std::vector<int32_t> Numbers(const std::vector<CSoundData>& rows) {
  std::vector<int32_t> numbers;
  for (const CSoundData& row : rows) numbers.push_back(row.m_number);
  return numbers;
}

TEST(SoundRowsTest, SortKeysAscendingDescendingAndStable) {
  // As a signed char, 0xB0 would be negative and sort before the letters, so the expected order
  // holds only if names compare as unsigned bytes.
  const std::string lead = "\xB0\xA1";  // a two-byte character sorts after every ASCII name
  std::vector<CSoundData> base = {Row(3, "b", 2, true), Row(1, lead, 0, false),
                                  Row(4, "ab", 2, false), Row(2, "a", 1, true)};
  base[0].m_volume = 0.5f, base[1].m_volume = 1.0f, base[2].m_volume = 0.25f,
  base[3].m_volume = 0.5f;
  base[0].m_position = 40, base[1].m_position = 10, base[2].m_position = 30,
  base[3].m_position = 20;
  base[0].m_length = 1, base[1].m_length = 4, base[2].m_length = 3, base[3].m_length = 2;
  // Keys 0 to 6 sort ascending by a column, and adding 7 gives the same column descending.
  // Descending is the exact reverse of the stable ascending order, ties included: by volume, key 4
  // gives 4 (0.25), 3 and 2 (both 0.5), 1 (1.0), and key 11 gives 1, 2, 3, 4. Keys outside 0 to 13
  // leave the rows as they were.
  const struct {
    int key;
    std::vector<int32_t> order;
  } cases[] = {
      {0, {1, 2, 3, 4}},  {7, {4, 3, 2, 1}},  {1, {2, 4, 3, 1}},
      {8, {1, 3, 4, 2}},                       // "a" < "ab" < "b" < two-byte
      {2, {1, 2, 3, 4}},                       // equal categories keep their order
      {9, {4, 3, 2, 1}},                       // ... and reverse it when descending
      {3, {1, 4, 3, 2}},  {10, {2, 3, 4, 1}},  // playing channels first
      {4, {4, 3, 2, 1}},  {11, {1, 2, 3, 4}}, {5, {1, 2, 4, 3}},
      {13, {1, 4, 2, 3}}, {14, {3, 1, 4, 2}}, {-1, {3, 1, 4, 2}},
  };
  for (const auto& c : cases) {
    // Sorting works in place, so each key starts from a fresh copy; otherwise the order of ties
    // would depend on the case before.
    std::vector<CSoundData> rows = base;
    dpsound::SortSoundData(rows, c.key);
    EXPECT_EQ(Numbers(rows), c.order) << "key " << c.key;
  }
}

TEST(SoundRowsTest, CategoryFilter) {
  using dpsound::CListItem;
  // The range goes past both ends of the named groups: negative categories cannot be hidden, and 6
  // to 8 share the last switch.
  for (int32_t category = -2; category <= 8; ++category) {
    CListItem none;
    none.m_items.fill(false);
    const bool always = category == 4 || category < 0;
    EXPECT_EQ(dpsound::IsShown(Row(1, "a", category), none), always) << category;
    EXPECT_TRUE(dpsound::IsShown(Row(1, "a", category), CListItem())) << category;
    // Exactly one switch turns each filtered category on.
    const size_t index = category <= 3 ? size_t(category) : category == 5 ? 4 : 5;
    // This must come before the index is used: for category -2 it has wrapped to a huge size_t and
    // would reach outside the array.
    if (always) continue;
    CListItem one = none;
    one.m_items[index] = true;
    EXPECT_TRUE(dpsound::IsShown(Row(1, "a", category), one)) << category;
  }
}

TEST(SoundRowsTest, LoadWithoutASoundObjectEmptiesBothLists) {
  dpsound::CSoundEngine reader;
  // Both lists start with a row, so that empty results prove Load clears what it was given.
  std::vector<CSoundData> low = {Row(1, "a")}, sets = {Row(2, "b")};
  reader.Load(low, sets);  // no engine
  EXPECT_TRUE(low.empty());
  EXPECT_TRUE(sets.empty());

  omrtest::EngineRig rig;
  nemb::CreateNembSoundEngine();  // made, not started: no sound object
  low = {Row(1, "a")};
  reader.Load(low, sets);
  EXPECT_TRUE(low.empty());
  EXPECT_TRUE(sets.empty());
}

TEST(SoundRowsTest, LoadSplitsLowLevelAndSetChannels) {
  omrtest::EngineRig rig;
  omrtest::ZpkWriter sounds;
  // 4410 frames at 44100 Hz last 100 ms, the length expected of the low-level row below.
  sounds.Add("se01.wav", omrtest::MakeWav(omrtest::WavSpec().Pcm(
                             omrtest::PcmBytes(omrtest::SinePcm(2, 44100, 4410, 440.0)))));
  ASSERT_TRUE(sounds.Save(rig.Host() / "gameSound.zpk"));
  ASSERT_TRUE(rig.Start());
  // Channel 9 is prepared before channel 5, yet the rows are expected as 5, 9: Load returns them
  // by number, not in order of preparation.
  ASSERT_TRUE(rig.Sound().PrepareLowLevel(9, "se01", false));
  ASSERT_TRUE(rig.Sound().PrepareLowLevel(5, "se01", false));
  rig.Sound().LowLevel().Find(5)->m_group = 3;
  ASSERT_TRUE(rig.Sound().PlayByName(4, "se01"));

  dpsound::CSoundEngine reader;
  std::vector<CSoundData> low, sets;
  reader.Load(low, sets);
  ASSERT_EQ(Numbers(low), (std::vector<int32_t>{5, 9}));
  ASSERT_EQ(Numbers(sets), (std::vector<int32_t>{4}));
  EXPECT_TRUE(low[0].m_lowLevel);
  EXPECT_FALSE(sets[0].m_lowLevel);
  EXPECT_EQ(low[0].m_name, "se01");
  EXPECT_EQ(low[0].m_category, 3);
  // The game has no group table: every chain is the group and the master.
  EXPECT_EQ(low[0].m_groupChain, (std::vector<int32_t>{3, 0}));
  EXPECT_EQ(low[0].m_length, 100);
  // The low-level channels were prepared but not played.
  EXPECT_FALSE(low[0].m_playing);
  EXPECT_EQ(Split(sets[0].GetText()).id, "Se   4");
}

}  // namespace
