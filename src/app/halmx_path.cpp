// CHalmxPath: game folder and the save folder chosen by the installer's setting.
#include "app/halmx_path.h"

#include <filesystem>
#include <system_error>

#include "app/settings_files.h"
#include "platform/file_path.h"
#include "platform/file_util.h"
#include "platform/path_resolver.h"

namespace halm0 {

namespace {

std::string WithSeparator(std::string_view path) {
  filesystem::CFilePath p(path);
  p.AddSeparator();
  return p.Get();
}

}  // namespace

bool CHalmxPath::SetUp(std::string_view gameName, std::string_view saveFolderName) {
  filesystem::CFilePath base;
  base.SetBaseFolder();  // without a trailing backslash
  m_gameFolder = base.Get() + "\\";
  m_gameFolderCopy = m_gameFolder;
  SelectSaveFolder(gameName);
  RemoveStaleTemporaries(saveFolderName);
  return true;
}

// Saves go to the game folder (value files, common data), the save folder and the folders in
// it (the settings folder, where the VM saves too): a killed run may have left temporaries in
// any of them.
void CHalmxPath::RemoveStaleTemporaries(std::string_view saveFolderName) const {
  platform::RemoveStaleTemporaries(m_gameFolder);
  if (!saveFolderName.empty())
    platform::RemoveStaleTemporaries(MakeSettingsFolder(m_saveFolder, saveFolderName));
  if (m_saveFolder == m_gameFolder) return;  // its other folders may be the game's data
  platform::RemoveStaleTemporaries(m_saveFolder);
  std::error_code ec;
  for (std::filesystem::directory_iterator it(platform::ResolvePath(m_saveFolder), ec), end;
       !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec))
      platform::RemoveStaleTemporaries(platform::HostToGamePath(it->path().string()));
  }
}

void CHalmxPath::SelectSaveFolder(std::string_view gameName) {
  CSaveFolderSetting setting;
  setting.Load(m_gameFolder + "InstallInfo\\" + CSaveFolderSetting::kFileName);
  const int32_t mode = setting.GetMode();
  if (mode == 2) {
    m_saveFolder = m_gameFolder;
    return;
  }
  filesystem::CFilePath root;
  if (mode == 1) {
    root.SetAppData();
  } else {
    root.SetMyDocuments();
  }
  std::string folder = WithSeparator(root.Get()) + "ZodurUzir\\" + std::string(gameName);
  // A folder that cannot be made is still used: each kind of save that fails in it says so the
  // first time, and the single-instance lock says it and goes to the runtime folder alone.
  filesystem::CreateFolderTree(folder);
  m_saveFolder = WithSeparator(folder);
}

std::string MakeSettingsFolder(std::string_view saveFolder, std::string_view saveFolderName) {
  return WithSeparator(std::string(saveFolder) + std::string(saveFolderName));
}

}  // namespace halm0
