// Switch records of the viewers' lists: the 21 switches of the parts list's columns, each with the
// control id and label of its check box in the column chooser, and the sound list's six
// category switches.
#pragma once

#include <array>
#include <cstddef>

namespace dpparts {

struct ListItemSwitch {
  int controlId;
  const char* label;  // UTF-8
};

inline constexpr size_t kListItemCount = 21;

inline constexpr std::array<ListItemSwitch, kListItemCount> kListItemSwitches = {{
    {40155, "パーツ番号"},
    {40174, "種類"},
    {40175, "座標"},
    {1001, "サイズ"},
    {40176, "アルファ値"},
    {40177, "Z値"},
    {40178, "加算カラー"},
    {40179, "乗算カラー"},
    {40180, "フィルタ"},
    {40203, "オンカーソル透過"},
    {40200, "クリック"},
    {40201, "原点"},
    {40193, "オンカーソル連動パーツ"},
    {40194, "メッセージウィンドウ連動パーツ"},
    {40195, "オンカーソルサウンド"},
    {40196, "クリックサウンド"},
    {40197, "アルファクリッパ"},
    {40198, "ﾋﾟｸｾﾙ判定"},
    {40199, "拡大率"},
    {40202, "回転角度"},
    {40204, "スキップ倍率"},
}};

// Every switch on at construction; copies copy them all.
template <size_t N>
class CSwitchRecord {
 public:
  virtual ~CSwitchRecord() = default;
  CSwitchRecord() { m_items.fill(true); }
  CSwitchRecord(const CSwitchRecord&) = default;
  CSwitchRecord& operator=(const CSwitchRecord&) = default;

  std::array<bool, N> m_items;
};

using CListItem = CSwitchRecord<kListItemCount>;

}  // namespace dpparts

namespace dpsound {
// Master, BGM, SE, voice, back voice, etc.
inline constexpr size_t kListItemCount = 6;
using CListItem = dpparts::CSwitchRecord<kListItemCount>;
}  // namespace dpsound
