// The common system data store: typed values by key that belong to the installation rather
// than to one save slot, kept in one "CSD" file named by the script.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "iface/lookup.h"

namespace commonsystemdata {

enum PropertyType : int32_t { kTypeInt = 1, kTypeFloat = 2, kTypeString = 3, kTypeBool = 4 };

// One value; only the member matching the type is meaningful.
struct CProperty {
  int32_t type = 0;
  int32_t intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;
  bool boolValue = false;
};

class CCommonSystemData {
 public:
  CCommonSystemData() = default;
  virtual ~CCommonSystemData() = default;

  // Every file operation uses the name unchanged (a game path).
  void SetFileName(std::string_view fileName) {
    if (fileName != m_fileName) m_damaged = false;  // the damage was another file's
    m_fileName = fileName;
  }
  const std::string& GetFileName() const { return m_fileName; }

  // Without a file name, or with no file there: true, nothing read. A file that cannot be read
  // shows an error box; a wrong tag, version or body answers false without one. A damaged body
  // keeps the properties read before the damage. A name that is absolute or holds ".." is
  // treated as a missing file (with a debug line).
  bool Load();
  // Writes the whole map; without a file name true, nothing written. A failed write shows an
  // error box. A file the last Load found unreadable or damaged is first kept as "<name>.bad".
  // A name that is absolute or holds ".." writes nothing and answers false (with a debug line).
  bool Save();

  // A key keeps its type: a setter of another type answers false and changes nothing.
  bool SetInt(std::string_view key, int32_t value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);
  bool SetBool(std::string_view key, bool value);
  // True and the value written only when the key holds exactly that type.
  bool GetInt(std::string_view key, int32_t& out) const;
  bool GetFloat(std::string_view key, float& out) const;
  bool GetString(std::string_view key, std::string& out) const;
  bool GetBool(std::string_view key, bool& out) const;

  const std::map<std::string, CProperty, std::less<>>& Properties() const { return m_properties; }

 private:
  CProperty* Prepare(std::string_view key, int32_t type);
  const CProperty* Find(std::string_view key, int32_t type) const;
  bool ParseBody(const std::vector<uint8_t>& body);

  std::string m_fileName;
  bool m_damaged = false;  // the file the last Load met could not be read or was damaged
  std::map<std::string, CProperty, std::less<>> m_properties;
};

// The store of the current run, or null.
CCommonSystemData* GetCommonSystemData();
// Deletes the store of the run without saving (component teardown).
void DestroyCommonSystemData();

}  // namespace commonsystemdata

// Component-creation step: replaces the run's store with an empty one without a file name.
bool CreateCommonSystemData();
// Load and save of the run's store; false when there is none.
bool LoadCommonSystemData();
bool SaveCommonSystemData();

// The store is its component's: it may go before the asker.
template <>
struct LookupRow<commonsystemdata::CCommonSystemData>
    : BorrowedGlobalRow<commonsystemdata::GetCommonSystemData> {};
