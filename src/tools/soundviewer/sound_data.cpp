// The sound viewer's rows: group chains, list lines, volume texts, sorting and filtering.
#include "tools/soundviewer/sound_data.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/codepage.h"
#include "platform/text_util.h"
#include "sound/group_tree.h"

namespace dpsound {

namespace {

// The group name and the 26-byte list column of groups 0 to 5 and of any other group.
struct GroupTexts {
  const char* name;    // UTF-8, %d the group
  const char* column;  // UTF-8, %02d the category
};
constexpr GroupTexts kBuiltIn[] = {
    {"マスター音源(%d)", "      マスター音源(%02d)  "},
    {"BGM音源 (%d)", "    　　BGM音源 (%02d)    "},
    {"サウンド音源(%d)", "    　サウンド音源(%02d)  "},
    {"音声音源(%d)", "    　　音声音源(%02d)    "},
    {"外部定義音源(%d)", "    　外部定義音源(%02d)  "},
    {"背景音声音源(%d)", "    　背景音声音源(%02d)  "},
};
constexpr GroupTexts kOther = {"外部定義音源(%d)", "    　外部定義音源(%02d)  "};

const GroupTexts& TextsOf(int32_t group) {
  return group >= 0 && group <= 5 ? kBuiltIn[group] : kOther;
}

template <typename... Args>
void AppendFormat(std::string& out, const char* format, Args... args) {
  char text[128];
  const int n = std::snprintf(text, sizeof text, format, args...);
  if (n > 0) out.append(text, std::min<size_t>(size_t(n), sizeof text - 1));
}

constexpr size_t kNameWidth = 15;
constexpr size_t kNameCut = 12;

// The name in exactly 15 bytes: padded with blanks, or cut at the first character boundary at
// or after byte 12 (a character is never split) and filled up with dots.
void AppendFittedName(std::string& out, std::string_view name) {
  if (name.size() <= kNameWidth) {
    out.append(name);
    out.append(kNameWidth - name.size(), ' ');
    return;
  }
  size_t cut = 0;
  while (cut < kNameCut) cut += CharLength(name, cut);
  out.append(name.substr(0, cut));
  out.append(kNameWidth - cut, '.');
}

// Tenths of a percent, rounded; 0 for no volume (also for one that is not a number).
int32_t VolumeTenths(float volume) {
  const float scaled = volume * 1000.0f + 0.5f;
  if (!(scaled >= 1.0f)) return 0;
  if (scaled >= float(INT_MAX)) return INT_MAX;
  return int32_t(scaled);
}

void AppendTime(std::string& out, int32_t ms) {
  AppendFormat(out, "  %02d:%02d.%03d ", ms / 1000 / 60, ms / 1000 % 60, ms % 1000);
}

bool NameLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

// Volumes order as numbers; one that is not a number counts as the lowest.
float VolumeKey(float volume) { return std::isnan(volume) ? -INFINITY : volume; }

}  // namespace

std::string GetGroupName(int32_t group) {
  std::string name;
  AppendFormat(name, platform::Sys(TextsOf(group).name), group);
  return name;
}

void CSoundData::BuildGroupChain(IGroupTree* tree) {
  m_groupChain.clear();
  int32_t group = m_category;
  // The master group 0 closes every chain once, after the loop.
  while (group != 0 &&
         std::find(m_groupChain.begin(), m_groupChain.end(), group) == m_groupChain.end()) {
    const int32_t parent = tree ? tree->GetParentGroup(group) : -1;
    m_groupChain.push_back(group);
    if (parent == -1) break;
    if (m_category > 5 && parent <= 5) m_category = parent;
    group = parent;
  }
  m_groupChain.push_back(0);
}

void CSoundData::WriteText(std::string& line) const {
  line.clear();
  if (m_lowLevel)
    AppendFormat(line, "%6d", m_number);
  else
    AppendFormat(line, "Se%4d", m_number);
  line.append(4, ' ');
  AppendFittedName(line, m_name);
  AppendFormat(line, platform::Sys(TextsOf(m_category).column), m_category);
  line.append(platform::Sys(m_playing ? "再生中" : "停止中"));
  const int32_t v = VolumeTenths(m_volume);
  AppendFormat(line, "   %3d.%d%% ", v / 10, v % 10);
  AppendTime(line, m_position);
  AppendTime(line, m_length);
}

std::string CSoundData::GetText() const {
  std::string line;
  WriteText(line);
  return line;
}

std::string CSoundData::GetVolumeText() const {
  std::string text;
  for (auto it = m_groupChain.rbegin(); it != m_groupChain.rend(); ++it) {
    if (it != m_groupChain.rbegin()) text.append(platform::Sys("　×　"));
    text.append(GetGroupName(*it));
  }
  return text;
}

void SortSoundData(std::vector<CSoundData>& rows, int key) {
  if (key < 0 || key > 13) return;
  const int column = key % 7;
  std::stable_sort(rows.begin(), rows.end(), [column](const CSoundData& a, const CSoundData& b) {
    switch (column) {
      case 0:
        return a.m_number < b.m_number;
      case 1:
        return NameLess(a.m_name, b.m_name);
      case 2:
        return a.m_category < b.m_category;
      case 3:
        return !a.m_playing && b.m_playing;
      case 4:
        return VolumeKey(a.m_volume) < VolumeKey(b.m_volume);
      case 5:
        return a.m_position < b.m_position;
      default:
        return a.m_length < b.m_length;
    }
  });
  if (key >= 7) std::reverse(rows.begin(), rows.end());
}

bool IsShown(const CSoundData& row, const CListItem& switches) {
  switch (row.m_category) {
    case 0:
      return switches.m_items[kShowsMaster];
    case 1:
      return switches.m_items[kShowsBGM];
    case 2:
      return switches.m_items[kShowsSE];
    case 3:
      return switches.m_items[kShowsVoice];
    case 5:
      return switches.m_items[kShowsBackVoice];
    default:
      return row.m_category > 5 ? switches.m_items[kShowsEtc] : true;
  }
}

}  // namespace dpsound
