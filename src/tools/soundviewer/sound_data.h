// One row of the sound viewer: a channel's state copied from the sound engine, its volume-group
// chain and display category, its list line and volume text; the rows' sort and the category
// filter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/viewer_kit/list_item.h"

class IGroupTree;

namespace dpsound {

// The category switches in the order of CListItem.
enum SwitchIndex : size_t {
  kShowsMaster,
  kShowsBGM,
  kShowsSE,
  kShowsVoice,
  kShowsBackVoice,
  kShowsEtc
};

class CSoundData {
 public:
  virtual ~CSoundData() = default;
  CSoundData() = default;
  CSoundData(const CSoundData&) = default;
  CSoundData& operator=(const CSoundData&) = default;

  /* Fills the chain from the row's group (the category as loaded) up to the master group and
   * rewrites the category: a group above 5 takes the category of its nearest built-in ancestor
   * (0 to 5). Parents come from the tree; without one every parent is -1. The chain always ends
   * with one 0: a group without a parent is followed by the master group, group 0 is named once
   * even when its parent is -1, and a group that comes round again (a cycle in the tree) ends
   * the walk. Called once per row, at load. */
  void BuildGroupChain(IGroupTree* tree);
  // The list line: ID, name fitted to 15 bytes, group, state, volume, position and length in
  // fixed-width columns.
  std::string GetText() const;
  // GetText into a buffer the caller keeps (its capacity is reused).
  void WriteText(std::string& line) const;
  // The group names of the chain from the master group down to the channel's own group.
  std::string GetVolumeText() const;

  bool m_lowLevel = false;
  int32_t m_number = 0;
  std::string m_name;
  int32_t m_category = 0;
  std::vector<int32_t> m_groupChain;
  bool m_playing = false;
  float m_volume = 0.0f;
  int32_t m_position = 0;  // milliseconds
  int32_t m_length = 0;    // milliseconds
};

// "マスター音源(0)" and the other built-in groups' names; "外部定義音源(n)" for the rest.
std::string GetGroupName(int32_t group);
// Keys 0-6 sort ascending by ID, name (unsigned bytes), category, state (stopped first), volume,
// position, length; keys 7-13 sort by key - 7 and then reverse the list. Stable; keys above 13
// (and below 0) leave the rows as they are.
void SortSoundData(std::vector<CSoundData>& rows, int key);
// The category filter: 0 master, 1 BGM, 2 SE, 3 voice, 5 back voice, above 5 etc; category 4
// and negative categories are always shown.
bool IsShown(const CSoundData& row, const CListItem& switches);

}  // namespace dpsound
