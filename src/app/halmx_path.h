// The paths service: the game folder and the save folder every component builds its paths from.
#pragma once

#include <string>
#include <string_view>

#include "iface/halmx_path.h"

namespace halm0 {

class CHalmxPath : public IHalmxPath {
 public:
  const char* GetGameFolder() override { return m_gameFolder.c_str(); }
  const char* GetGameFolderCopy() override { return m_gameFolderCopy.c_str(); }
  const char* GetSaveFolder() override { return m_saveFolder.c_str(); }

  // Game folder and its copy := the base folder with one trailing backslash; then the save
  // folder is selected and the temporaries of killed runs are removed (saveFolderName: the
  // start-up ini's save-folder name). Always true.
  bool SetUp(std::string_view gameName, std::string_view saveFolderName = {});
  // From the game folder's "InstallInfo\SaveFolderSetting.ini": mode 2 is the game folder; mode
  // 1 the application-data folder, mode 0 (and a missing or refused setting) the documents
  // folder, each followed by "ZodurUzir" and the game name, created when missing.
  void SelectSaveFolder(std::string_view gameName);
  // Removes the atomic writer's leftovers of processes that are gone from the game folder and
  // the settings folder of that save-folder name; unless the save folder is the game folder,
  // from the save folder and each folder directly in it too.
  void RemoveStaleTemporaries(std::string_view saveFolderName) const;

 private:
  std::string m_gameFolder;
  std::string m_gameFolderCopy;
  std::string m_saveFolder;
};

// The settings folder: the save folder followed by the start-up ini's save-folder name, with a
// trailing backslash added when missing.
std::string MakeSettingsFolder(std::string_view saveFolder, std::string_view saveFolderName);

}  // namespace halm0
