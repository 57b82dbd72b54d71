// The main EX file: the one define-data source of the whole game, an ordered list of EX
// readers (debug first folder, the shipped binary file, debug last folder) behind IEXReader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/ex_reader_interface.h"
#include "iface/lookup.h"

namespace mainex {

inline constexpr GUID kGuidMainEXFile = MakeGUID("{7383F8C7-04E0-4AA3-ACB7-2A6F8BF41952}");

// Every query asks the readers front to back: existence tests answer true from any reader;
// value, count and string operations go to the first reader that has the name.
class CMainEXFile : public IEXReader {
 public:
  CMainEXFile();

  int AddRef() override;
  int Release() override;

  bool Reload() override;
  int32_t GetNumofRow(const char* name) override;
  int32_t GetNumofColumn(const char* name) override;
  int32_t GetType(const char* name) override;
  int32_t GetArrayType(const char* name, int32_t index) override;
  int32_t GetTableType(const char* name, int32_t row, int32_t column) override;
  int32_t GetTableTypeByKey(const char* name, const char* key, const char* column) override;
  int32_t GetTableTypeByKey(const char* name, int32_t key, const char* column) override;
  int32_t GetTableTypeByColumnName(const char* name, int32_t row, const char* column) override;
  bool IsExist(const char* name) override;
  bool IsExistArray(const char* name, int32_t index) override;
  bool IsExistTable(const char* name, int32_t row, int32_t column) override;
  bool IsExistTableByKey(const char* name, const char* key, const char* column) override;
  bool IsExistTableByKey(const char* name, int32_t key, const char* column) override;
  bool IsExistTableByColumnName(const char* name, int32_t row, const char* column) override;
  int32_t GetInt(const char* name) override;
  float GetFloat(const char* name) override;
  void GetString(const char* name, IString* out) override;
  int32_t GetArrayInt(const char* name, int32_t index) override;
  float GetArrayFloat(const char* name, int32_t index) override;
  void GetArrayString(const char* name, int32_t index, IString* out) override;
  int32_t FindRow(const char* name, const char* key) override;
  int32_t FindRow(const char* name, int32_t key) override;
  int32_t GetTableInt(const char* name, int32_t row, int32_t column) override;
  float GetTableFloat(const char* name, int32_t row, int32_t column) override;
  void GetTableString(const char* name, int32_t row, int32_t column, IString* out) override;
  int32_t GetTableIntByKey(const char* name, const char* key, const char* column) override;
  int32_t GetTableIntByKey(const char* name, int32_t key, const char* column) override;
  float GetTableFloatByKey(const char* name, const char* key, const char* column) override;
  float GetTableFloatByKey(const char* name, int32_t key, const char* column) override;
  void GetTableStringByKey(const char* name, const char* key, const char* column,
                           IString* out) override;
  void GetTableStringByKey(const char* name, int32_t key, const char* column,
                           IString* out) override;
  int32_t GetTableIntByColumnName(const char* name, int32_t row, const char* column) override;
  float GetTableFloatByColumnName(const char* name, int32_t row, const char* column) override;
  void GetTableStringByColumnName(const char* name, int32_t row, const char* column,
                                  IString* out) override;
  int32_t GetNumofTreeNode(const char* path) override;
  int32_t GetNumofTreeData(const char* path) override;
  bool GetTreeNodeName(const char* path, int32_t index, IString* out) override;
  bool GetTreeDataName(const char* path, int32_t index, IString* out) override;

  // Which readers Load makes.
  enum class Readers {
    kBinaryOnly,     // the binary file beside the program
    kWithDebugText,  // debug mode: also the text folders before and after it
  };
  // Rebuilds the list: the binary file beside the program (mainPath with ".ex"), and with
  // kWithDebugText the text folders before and after it. False when a reader cannot be made
  // (its error box has been shown); the readers made so far stay.
  bool Load(Readers readers, const std::string& mainPath, const std::string& firstFolder,
            const std::string& lastFolder);
  // Reads one EX file (text by its extension) into a new reader put at the front of the list;
  // false when it cannot be read (shown in an error box).
  bool AddFileToFront(const char* path);
  size_t NumReaders() const { return m_readers.size(); }

 protected:
  ~CMainEXFile() override;

 private:
  void ReleaseReaders();
  IEXReader* Owner(const char* name) const;  // the first reader that has the name

  int m_count = 1;
  std::vector<IEXReader*> m_readers;
};

// What the start-up hands to LoadMainEXFile: the debug-mode flag, the base folder and the
// program file name from the start-up ini (key "CodeName").
struct MainEXFileSettings {
  bool debugMode = false;
  std::string baseFolder;
  std::string codeName;
};

// Component creation: releases a previous instance and makes an empty one.
bool CreateMainEXFile();
// Start-up step: the main path and the two debug folders from the settings, then Load.
bool LoadMainEXFile(const MainEXFileSettings& settings);
// The component's instance (no reference added), null before CreateMainEXFile; the component
// lookup adds its own reference when it hands it out.
CMainEXFile* GetMainEXFile();
// Drops the component's reference (reset and shutdown).
void ReleaseMainEXFile();

}  // namespace mainex

// The main EX file comes with a reference for the caller.
template <>
struct LookupRow<IEXReader> : OwnedRow<mainex::kGuidMainEXFile> {};
