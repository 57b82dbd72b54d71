// CGroupTree: answers from the main EX file's sound keys, the start-up ini as the fallback.
#include "sound/group_tree.h"

#include "iface/component_registry.h"
#include "iface/halm0_ini.h"
#include "platform/codepage.h"

namespace {

const char* GroupTable() { return platform::Sys("Ｅ＿サウンドグループ設定"); }
const char* DefaultColumn() { return platform::Sys("デフォルトボリューム"); }
const char* VoiceGroupColumn() { return platform::Sys("対応音声グループ番号"); }

// A percent as the float nearest its fraction (a product with 0.01f can miss it by one step).
float Fraction(int percent) { return float(percent) / 100.0f; }

IHalm0Ini2* Ini() {
  IMainSystem* system = GetMainSystem();
  return Lookup<IHalm0Ini2>(system);
}

}  // namespace

CGroupTree::~CGroupTree() { ReleaseReader(); }

// Takes over the caller's reference without adding one; null just drops the current reader.
void CGroupTree::SetReader(IEXReader* reader) {
  if (reader == m_reader) {
    // The caller's reference is one too many when the same reader comes again.
    if (reader) reader->Release();
    return;
  }
  if (m_reader) m_reader->Release();
  m_reader = reader;
}

bool CGroupTree::HasGroupTable() { return m_reader && m_reader->IsExist(GroupTable()); }

// Rows count only while their numbers run on from 0 without a gap: rows 0, 1 and 3 give 2.
int CGroupTree::GetGroupCount() {
  if (HasGroupTable()) {
    int count = 0;
    while (m_reader->IsExistTableByKey(GroupTable(), count, DefaultColumn())) ++count;
    return count;
  }
  IHalm0Ini2* ini = Ini();
  return ini ? ini->GetNumofVolumeGroup() : 0;
}

// With the group table, groups up to 5 hang directly under 0. A higher one goes under 5 when its
// voice group number is 0 or more, otherwise under 3: a value of 2 gives 5, while -1 or a missing
// entry gives 3.
int CGroupTree::GetParentGroup(int group) {
  if (HasGroupTable()) {
    if (group <= 5) return 0;
    if (!m_reader->IsExistTableByKey(GroupTable(), group, VoiceGroupColumn())) return 3;
    return m_reader->GetTableIntByKey(GroupTable(), group, VoiceGroupColumn()) >= 0 ? 5 : 3;
  }
  // Without the group table the parent is read from a separate table, and -1 means that no parent
  // is recorded.
  const char* table = platform::Sys("Ｅ＿ＳＥボリューム計算");
  const char* column = platform::Sys("親サウンドグループ番号");
  if (!m_reader || !m_reader->IsExistTableByKey(table, group, column)) return -1;
  return m_reader->GetTableIntByKey(table, group, column);
}

// Group 0 is fixed at full volume. Groups 1 and 2 have their own keys, and every other number
// shares the third.
float CGroupTree::GetInternalVolume(int group) {
  if (group == 0) return 1.0f;
  const char* key;
  float fallback;
  if (group == 1) {
    key = platform::Sys("Ｅ＿サウンド＿内部ボリューム＿ＢＧＭ");
    fallback = 0.5f;
  } else if (group == 2) {
    key = platform::Sys("Ｅ＿サウンド＿内部ボリューム＿効果音");
    fallback = 0.5f;
  } else {
    key = platform::Sys("Ｅ＿サウンド＿内部ボリューム＿音声");
    fallback = 1.0f;
  }
  return m_reader && m_reader->IsExist(key) ? m_reader->GetFloat(key) : fallback;
}

// Once the group table exists it decides alone: a missing entry gives 0.8 and the ini is not
// asked.
float CGroupTree::GetDefaultVolume(int group) {
  if (HasGroupTable()) {
    if (!m_reader->IsExistTableByKey(GroupTable(), group, DefaultColumn())) return 0.8f;
    return m_reader->GetTableFloatByKey(GroupTable(), group, DefaultColumn());
  }
  IHalm0Ini2* ini = Ini();
  if (!ini) return 0.8f;
  if (group >= 0 && group < ini->GetNumofVolumeGroup()) {
    int value = ini->GetVolumeGroupValue(group);
    // -1 marks a group without its own value, which then takes the ini's common rate, as does a
    // number out of range.
    if (value != -1) return Fraction(value);
  }
  return Fraction(ini->GetDefaultVolumeRate());
}

// The fraction key wins over the percent key, whose 50 would become 0.5; with neither, or without
// a reader, the result is 0.5.
float CGroupTree::GetMovieVolume() {
  if (!m_reader) return 0.5f;
  const char* floatKey = platform::Sys("Ｅ＿サウンド＿内部ボリューム＿ムービー");
  if (m_reader->IsExist(floatKey)) return m_reader->GetFloat(floatKey);
  const char* percentKey = platform::Sys("Ｅ＿ムービー内部ボリューム率");
  if (m_reader->IsExist(percentKey)) return Fraction(m_reader->GetInt(percentKey));
  return 0.5f;
}
