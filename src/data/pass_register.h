// Pass registers: numbered persistent sets of integers and texts, each kept in its own "PSR"
// file in the settings folder and rewritten after every change.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace passregister {

// The folder registers keep their files in: the save folder (ending in a backslash) followed
// by the start-up ini's save-folder name with a backslash; empty when either is unknown.
std::string MakeRegisterFolder(std::string_view saveFolder, std::string_view iniSaveFolder);

class CPassRegister {
 public:
  explicit CPassRegister(std::string folder) : m_folder(std::move(folder)) {}
  virtual ~CPassRegister() = default;

  // Changing the name later does not reload: the next change writes the sets to the new file.
  void SetFileName(std::string_view fileName) { m_fileName = fileName; }
  const std::string& GetFileName() const { return m_fileName; }
  // The folder and the file name; empty when the folder is unknown.
  std::string GetFilePath() const;

  // Every set operation first needs a file name (else an error box) and a loaded file. A change
  // saves the file and answers the save's result; no change answers true.
  bool AddInt(int32_t key);
  bool AddString(std::string_view key);
  bool RemoveInt(int32_t key);
  bool RemoveString(std::string_view key);
  bool Clear();
  bool HasInt(int32_t key);
  bool HasString(std::string_view key);

  // No file: true, the sets kept. An unreadable file shows an error box; a damaged one answers
  // false without one. A file name that is absolute or holds ".." reads as no file.
  bool Load();
  // Before the first load: true, nothing written. A failed write shows an error box. A file
  // name that is absolute or holds ".." writes nothing and answers false.
  bool Save();

  bool IsLoaded() const { return m_loaded; }
  const std::set<int32_t>& Ints() const { return m_ints; }
  const std::set<std::string, std::less<>>& Strings() const { return m_strings; }

 private:
  bool Prepare();
  bool ParseBody(const std::vector<uint8_t>& body);

  std::string m_folder;
  std::string m_fileName;
  bool m_loaded = false;
  std::set<int32_t> m_ints;
  std::set<std::string, std::less<>> m_strings;
};

class CManager {
 public:
  explicit CManager(std::string folder = {}) : m_folder(std::move(folder)) {}
  virtual ~CManager() = default;

  // The register of that number, created with an empty file name when missing.
  CPassRegister& GetRegister(int32_t number);

 private:
  std::string m_folder;
  std::map<int32_t, std::unique_ptr<CPassRegister>> m_registers;
};

// The manager of the current run, or null.
CManager* GetPassRegisterManager();
// Deletes the manager with every register, writing nothing (component teardown).
void DestroyPassRegister();

}  // namespace passregister

// Component-creation step: replaces the run's manager with an empty one whose registers keep
// their files in the folder (see MakeRegisterFolder); answers true.
bool CreatePassRegister(std::string_view registerFolder);
