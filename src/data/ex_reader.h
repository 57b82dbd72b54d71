// exfile::CEXReader: one define-data set behind IEXReader, its loaders (binary file or image,
// text file, folder or text) with the remembered source for Reload, and the creation functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "data/ex_define_data.h"
#include "data/ex_reader_interface.h"

namespace exfile {

// The loader of one reader: the three remembered sources and the error text of its loads.
class CEXAnalyser {
 public:
  virtual ~CEXAnalyser() = default;

  bool LoadBinaryFile(std::string_view path, CDefineDataFactory& set);
  bool LoadBinary(const void* data, size_t size, CDefineDataFactory& set);
  bool LoadTextFolder(std::string_view folder, CDefineDataFactory& set);
  bool LoadFile(std::string_view path, CDefineDataFactory& set);
  // The name is what messages call the text (the file it came from, if any).
  bool LoadText(const char* data, size_t size, CDefineDataFactory& set, std::string_view name = {});

  // Answers the collected error text and empties it.
  std::string TakeErrorText();
  CDebugOutputWrapper& Errors() { return m_errors; }

  const std::string& BinaryFilePath() const { return m_binaryFilePath; }
  const std::string& TextFolderPath() const { return m_textFolderPath; }
  const std::string& SingleFilePath() const { return m_singleFilePath; }

 private:
  void ClearSources();
  bool LoadFileStep(std::string_view path, CDefineDataFactory& set);

  std::string m_binaryFilePath;
  std::string m_textFolderPath;
  std::string m_singleFilePath;
  CDebugOutputWrapper m_errors;
};

class CEXReader : public IEXReader {
 public:
  CEXReader();

  int AddRef() override;
  int Release() override;

  // Each load empties the set first; definitions read before a failure stay.
  bool LoadBinaryFile(std::string_view path);
  bool LoadBinary(const void* data, size_t size);
  bool LoadTextFolder(std::string_view folder);
  bool LoadFile(std::string_view path);
  bool LoadText(const char* data, size_t size, std::string_view name = {});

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

  CEXAnalyser& Analyser() { return m_analyser; }
  const CDefineDataFactory& DefineData() const { return m_set; }

 protected:
  ~CEXReader() override;

 private:
  // The definition of a name, or the fallback definition (type 0) when there is none.
  const CDefineData& Resolve(const char* name) const;
  // The table of a name when it is one; null otherwise.
  const CDefineDataTable* Table(const char* name) const;
  const CDefineDataArray* Array(const char* name) const;
  const CDefineData* Cell(const char* name, int32_t row, int32_t column) const;
  int32_t RowByKey(const char* name, const char* key) const;
  int32_t RowByKey(const char* name, int32_t key) const;
  int32_t ColumnByName(const char* name, const char* column) const;
  // Which children of a tree node a name is taken from.
  enum class TreeChild { kNode, kData };
  bool TreeChildName(const char* path, int32_t index, IString* out, TreeChild kind) const;

  int m_count = 1;
  CDefineDataFactory m_set;
  CEXAnalyser m_analyser;
  CDefineData m_fallback;
};

// Creation functions: a new reader with one reference, or null after the failure was shown
// with ReportEXReaderError.
CEXReader* CreateEXReaderFromBinaryFile(const char* path);
CEXReader* CreateEXReaderFromTextFolder(const char* folder);
CEXReader* CreateEXReaderFromFile(const char* path);
CEXReader* CreateEXReaderFromBinary(const void* data, size_t size);
CEXReader* CreateEXReaderFromText(const void* data, size_t size, const char* name = nullptr);
// Binary when the image starts "HEAD" with "EXTF" at byte 8, else text. A text's messages call it
// by the name given (the file it came from), else "バイナリ".
CEXReader* CreateEXReaderFromMemory(const void* data, size_t size, const char* name = nullptr);
// Shows the reader's collected error text in one error box and empties it.
void ReportEXReaderError(CEXReader* reader);

}  // namespace exfile
