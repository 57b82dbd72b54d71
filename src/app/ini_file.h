// The start-up ini "OmrelStart.ini": its values with their defaults, and the loader of the file
// and of the files it includes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "iface/halm0_ini.h"

namespace startup {

class CTokenFile;

// The start-up ini's file name, looked for in the base folder.
inline constexpr char kStartIniFileName[] = "OmrelStart.ini";

// The start-up ini's game path: the base folder, a backslash (unless it ends in one) and the
// name; the name alone for an empty folder.
std::string StartIniPath(std::string_view baseFolder);

// One volume group of the ini: a name and a value in percent (-1: none given).
struct CVolumeInfo {
  std::string name;
  int32_t value = -1;
};

// The ini values. Filled once at start (with its includes) and never written back.
class CIniFile : public IHalm0Ini2 {
 public:
  // The sound engine serves groups 0 to 63; entries for higher numbers could never be used.
  static constexpr int32_t kMaxVolumeGroups = 64;
  // Files included below the start-up ini, counted along one chain.
  static constexpr size_t kMaxIncludeDepth = 64;

  CIniFile();
  ~CIniFile() override;
  CIniFile(const CIniFile&) = delete;
  CIniFile& operator=(const CIniFile&) = delete;

  // Reads the ini at path (a game path) into this object; included files go into the same
  // object, values overwrite and lists grow. Shows its own error box on failure. GameName and
  // SaveFolder values that are absolute or hold ".." are refused as a syntax error.
  bool Load(const char* path);
  // Gives group `number` the name and value; the list grows as needed. Numbers outside 0 to 63
  // are ignored.
  void AddVolumeGroup(int32_t number, const std::string& name, int32_t value);

  // IHalm0Ini
  int32_t GetIniFileVersion() override { return m_iniFileVersion; }
  const char* GetGameName() override { return m_gameName.c_str(); }
  const char* GetRegName() override { return m_regName.c_str(); }
  const char* GetCodeName() override { return m_codeName.c_str(); }
  const char* GetDLLFolder() override { return m_dllFolder.c_str(); }
  const char* GetLoadDLL(int32_t index) override;
  const char* GetSaveFolder() override { return m_saveFolder.c_str(); }

  // IHalm0Ini2
  int32_t GetNumofVolumeGroup() override { return static_cast<int32_t>(m_volumeGroups.size()); }
  const char* GetVolumeGroupName(int32_t group) override;
  int32_t GetVolumeGroupValue(int32_t group) override;
  int32_t GetDefaultVolumeRate() override { return m_defaultVolumeRate; }

  // Values read by the main system, the plug-in loader and the sound engine directly.
  int32_t GetViewWidth() const { return m_viewWidth; }
  int32_t GetViewHeight() const { return m_viewHeight; }
  // Whether the ini named both view keys (the window's view size is 1024 x 768 otherwise).
  bool HasViewSize() const { return m_viewWidthSet && m_viewHeightSet; }
  const std::string& GetBootName() const { return m_bootName; }
  bool GetUseJoypad() const { return m_useJoypad; }
  const std::vector<std::string>& GetLoadDLLList() const { return m_loadDLL; }
  const std::vector<CVolumeInfo>& GetVolumeGroups() const { return m_volumeGroups; }

 private:
  enum class KeyResult {
    kDone,         // the key and its value were read
    kUnknown,      // not a key of the ini: reported, parsing goes on
    kSyntaxError,  // the syntax after a known key was not met
    kFailed,       // failed with its own message already shown
  };

  bool Parse(CTokenFile& file, const std::string& path);
  KeyResult HandleKey(CTokenFile& file, const std::string& key, const std::string& path);
  KeyResult ReadLoadDLL(CTokenFile& file, const std::string& path);
  KeyResult ReadVolumeGroup(CTokenFile& file);

  int32_t m_iniFileVersion = 1;
  int32_t m_viewWidth = 800;
  int32_t m_viewHeight = 600;
  bool m_viewWidthSet = false;
  bool m_viewHeightSet = false;
  std::string m_gameName;
  std::string m_regName;
  std::string m_codeName = "code.zub";
  std::string m_bootName = "Halm0Mutex";
  std::string m_dllFolder = "DLL";
  std::vector<std::string> m_loadDLL;
  std::vector<CVolumeInfo> m_volumeGroups;
  std::string m_saveFolder = "SaveData";
  bool m_useJoypad = false;
  int32_t m_defaultVolumeRate = 100;

  // The host files of the loads in progress, outermost first: an include that names one of them
  // again would never end.
  std::vector<std::string> m_loading;
};

}  // namespace startup
