// CSoundVolumeManager: the store and the reading and writing of Volume.sav.
#include "sound/sound_volume_manager.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/codepage.h"
#include "platform/file_util.h"
#include "platform/memory.h"
#include "platform/message_box.h"

namespace {
int Clamp100(int v) { return std::clamp(v, 0, 100); }

// A default volume fraction as the percent the store keeps, truncated. A fraction made from a
// whole percent is only near it in a float (0.53 is 0.52999997...), so a percent within float
// error of a whole number is taken as that number: 53 comes back as 53, 75.5 still gives 75.
int PercentOf(float fraction) {
  const double scaled = double(fraction) * 100.0;
  // The negated range test also catches NaN, which fails both comparisons. The int casts below are
  // undefined outside the int range, so huge values become INT_MAX, and NaN or values too far
  // below zero become 0.
  if (!(scaled > double(INT_MIN) && scaled < double(INT_MAX))) return scaled > 0 ? INT_MAX : 0;
  const double nearest = std::round(scaled);
  // Float error near 1.0 is some millionths after scaling, far below 1e-4, while a real fraction
  // such as the .5 of 75.5 is far above it and is cut off.
  return std::fabs(scaled - nearest) < 1e-4 ? int(nearest) : int(scaled);
}

// Shows one of the file's three messages (with %s for the path); answers false.
bool VolumeFileBox(const char* utf8Format, const std::string& path) {
  std::string text = platform::Sys(utf8Format);
  // The path is put in by hand and the finished text goes through "%s", so a percent sign in a
  // folder name is not taken as a format.
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, path);
  return ErrorBox("%s", text.c_str());
}
}  // namespace

// A count above 64 is ignored and the old one stays, which keeps the loop in Image inside
// m_groups. The setters and getters check against the 64 slots and not against this count.
void CSoundVolumeManager::SetNumof(int32_t count) {
  if (count <= kMaxGroups) m_count = count;
}

void CSoundVolumeManager::SetName(int32_t index, const char* name) {
  if (Valid(index)) m_groups[index].name = name ? name : "";
}

// The store changes before the listeners run, so one that reads the volume back sees the new
// value. They get the arguments as passed: 150 is stored as 100 but announced as 150.
void CSoundVolumeManager::SetVolume(int32_t index, int32_t volume) {
  if (Valid(index)) m_groups[index].volume = Clamp100(volume);
  for (IChangeVolumeCallback* listener : m_listeners) listener->OnVolume(index, volume);
}

void CSoundVolumeManager::SetMute(int32_t index, bool mute) {
  if (Valid(index)) m_groups[index].mute = mute;
  for (IChangeVolumeCallback* listener : m_listeners) listener->OnMute(index, mute);
}

// The pointer leads into the stored string and holds only until the next SetName of that group. A
// valid group without a name gives "", an index outside the store gives null.
const char* CSoundVolumeManager::GetName(int32_t index) {
  return Valid(index) ? m_groups[index].name.c_str() : nullptr;
}

int32_t CSoundVolumeManager::GetVolume(int32_t index) {
  return Valid(index) ? m_groups[index].volume : 0;
}

int32_t CSoundVolumeManager::GetDefaultVolume(int32_t index) {
  return Valid(index) ? m_groups[index].defaultVolume : 0;
}

bool CSoundVolumeManager::IsMute(int32_t index) { return Valid(index) && m_groups[index].mute; }

void CSoundVolumeManager::SetSources(IHalmxPath* paths, IHalm0Ini2* ini, IGroupTree* tree) {
  m_paths = paths;
  m_ini = ini;
  m_tree = tree;
}

// Runs over all 64 slots whatever the count is. Mute flags and names stay as they are.
void CSoundVolumeManager::ResetFromTree() {
  if (!m_tree) return;
  for (int i = 0; i < kMaxGroups; ++i) {
    const int d = PercentOf(m_tree->GetDefaultVolume(i));
    // The default keeps the unclamped percent, the volume does not: a fraction of 1.5 gives a
    // default of 150 and a volume of 100.
    m_groups[i].defaultVolume = d;
    m_groups[i].volume = Clamp100(d);
  }
}

std::string CSoundVolumeManager::FilePath() const {
  if (!m_paths || !m_ini) return {};
  const char* saveFolder = m_paths->GetSaveFolder();
  const char* name = m_ini->GetSaveFolder();
  // The two parts are joined without a separator, so it has to come from one of them: "C:\Save\"
  // and "Game" give "C:\Save\Game\Volume.sav". A null part counts as empty.
  std::string path = saveFolder ? saveFolder : "";
  path += name ? name : "";
  path += "\\Volume.sav";
  return path;
}

std::vector<uint8_t> CSoundVolumeManager::Image() const {
  std::vector<uint8_t> bytes{0, uint8_t(m_count)};
  for (int i = 0; i < m_count; ++i) {
    // The byte cast loses nothing, because each write to a volume clamps it to 0-100. Two groups
    // make 2 + 3 * 2 = 8 bytes.
    bytes.push_back(uint8_t(m_groups[i].volume));
    bytes.push_back(m_groups[i].mute ? 1 : 0);
    bytes.push_back(0);
  }
  return bytes;
}

bool CSoundVolumeManager::Save() {
  if (!m_paths || !m_ini) return false;
  const std::string path = FilePath();
  // A backslash is found each time, since FilePath ends in "\Volume.sav" once both sources are
  // set.
  const std::string folder = path.substr(0, path.rfind('\\'));
  const std::vector<uint8_t> bytes = Image();
  // The folder has to exist before the file can be written. If it cannot be made, the write is not
  // tried, and both failures show the same box.
  if (!filesystem::CreateFolderTree(folder) ||
      !platform::WriteFileAtomic(path, bytes.data(), bytes.size())) {
    return VolumeFileBox("セーブファイル【 %s 】\nの保存に失敗しました", path);
  }
  return true;
}

bool CSoundVolumeManager::Load() {
  if (!m_paths || !m_ini) return false;
  const std::string path = FilePath();
  // Without a file the groups keep their present values, so defaults have to be set before this
  // call. Load does not tell the listeners or change m_count either.
  if (!filesystem::FileExists(path)) return true;
  std::vector<uint8_t> bytes;
  if (!filesystem::LoadFileToVector(path, bytes) || bytes.empty())
    return VolumeFileBox("セーブファイル【 %s 】\nの読み込みに失敗しました", path);
  bool complete = bytes.size() >= 2;
  const size_t announced = complete ? bytes[1] : 0;
  for (size_t i = 0; i < announced; ++i) {
    // Record i ends at byte 5 + 3i. A 7-byte file that announces 2 groups sets group 0, then fails
    // at group 1, which needs 8; group 0 keeps the value read. The test comes before the 64 limit,
    // so 70 announced groups still need all 212 bytes.
    if (bytes.size() < 5 + 3 * i) {
      complete = false;
      break;
    }
    // Only the 64 records exist: entries past them change nothing.
    if (i >= size_t(kMaxGroups)) continue;
    m_groups[i].volume = Clamp100(bytes[2 + 3 * i]);
    m_groups[i].mute = bytes[3 + 3 * i] != 0;
  }
  if (!complete) return VolumeFileBox("セーブファイル【 %s 】\nの解析に失敗しました", path);
  return true;
}
