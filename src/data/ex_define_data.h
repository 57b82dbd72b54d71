// The in-memory model of EX define data: typed definitions, arrays, tables with column formats,
// trees of named nodes, the define-data set and the error text every EX reader reports into.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace exfile {

// Type codes shared by the readers, IEXReader and the MainEXFile library.
enum : int32_t {
  kTypeNone = 0,
  kTypeInt = 1,
  kTypeFloat = 2,
  kTypeString = 3,
  kTypeTable = 4,
  kTypeArray = 5,
  kTypeTree = 6,
};

/* ===== masking ===== */

// Values and names are kept masked in memory so that a memory dump does not show them as
// plain text. Masking and unmasking are the same step; the masked form never leaves the process.
inline constexpr uint8_t kMaskByte = 0xA7;
std::string MaskText(std::string_view text);
int32_t MaskInt(int32_t value);
float MaskFloat(float value);

/* ===== names ===== */

// Drops every double quote; a backslash keeps itself and the byte after it.
std::string StripQuotes(std::string_view name);
// Splits a dotted name into its quote-stripped components (quoted runs keep their dots).
std::vector<std::string> SplitDefineName(std::string_view name);

class CDefineData;
class CDefineDataTree;
class CNumeral;

/* ===== error text ===== */

// The error text of one define-data set: every reader message, one per line, in order.
class CDebugOutputWrapper {
 public:
  virtual ~CDebugOutputWrapper() = default;
  // Writes the message as a debug output line and appends it with a line feed.
  void Report(const std::string& message);
  std::string GetText() const { return m_text; }
  void Clear() { m_text.clear(); }

 private:
  std::string m_text;
};

/* ===== arrays ===== */

class CDefineDataArray {
 public:
  CDefineDataArray();
  virtual ~CDefineDataArray();
  CDefineData* Add();
  std::string GetString(int32_t index) const;
  CDefineData* Get(int32_t index) const;  // none outside the list
  int32_t Size() const { return static_cast<int32_t>(m_elements.size()); }

 private:
  std::vector<std::unique_ptr<CDefineData>> m_elements;
};

/* ===== tables ===== */

// One column format of a table.
class CFormatData {
 public:
  virtual ~CFormatData() = default;

  bool m_hasInitial = false;
  bool m_key = false;
  int32_t m_type = kTypeNone;

  void SetName(std::string_view name) { m_name = MaskText(name); }
  std::string GetName() const { return MaskText(m_name); }
  void SetInitialInt(int32_t v) { m_initialInt = MaskInt(v); }
  int32_t GetInitialInt() const { return MaskInt(m_initialInt); }
  void SetInitialFloat(float v) { m_initialFloat = MaskFloat(v); }
  float GetInitialFloat() const { return MaskFloat(m_initialFloat); }
  void SetInitialString(std::string_view v) { m_initialString = MaskText(v); }
  std::string GetInitialString() const { return MaskText(m_initialString); }

 private:
  std::string m_name = MaskText("");
  int32_t m_initialInt = MaskInt(0);
  float m_initialFloat = MaskFloat(0.0f);
  std::string m_initialString;
};

class CFormatDataList {
 public:
  virtual ~CFormatDataList() = default;
  CFormatData* Add(std::string_view name);  // the existing format of that name, or a new one
  bool IsExist(std::string_view name) const;
  bool HasKey() const;
  int32_t GetColumnIndex(std::string_view name) const;
  CFormatData* Get(int32_t index) const;
  int32_t Size() const { return static_cast<int32_t>(m_formats.size()); }
  void Clear() { m_formats.clear(); }

 private:
  std::vector<std::unique_ptr<CFormatData>> m_formats;
};

class CDefineDataTable {
 public:
  CDefineDataTable();
  virtual ~CDefineDataTable();

  CFormatDataList& Formats() { return m_formats; }
  const CFormatDataList& Formats() const { return m_formats; }
  CDefineDataArray* AddRow();
  CDefineDataArray* GetRow(int32_t index) const;
  int32_t NumRows() const { return static_cast<int32_t>(m_rows.size()); }

  CDefineData* GetCell(int32_t row, int32_t column) const;  // none when absent
  int32_t GetCellType(int32_t row, int32_t column) const;
  bool IsExistCell(int32_t row, int32_t column) const;
  int32_t GetCellInt(int32_t row, int32_t column) const;
  float GetCellFloat(int32_t row, int32_t column) const;
  std::string GetCellString(int32_t row, int32_t column) const;

  int32_t FindRow(int32_t key) const;
  int32_t FindRow(std::string_view key) const;
  // Key uniqueness, run by both readers once the rows are read; reports duplicates.
  bool CheckKey(CDebugOutputWrapper& errors) const;
  void Clear();

 private:
  int32_t KeyColumn() const;

  CFormatDataList m_formats;
  std::vector<std::unique_ptr<CDefineDataArray>> m_rows;
};

/* ===== definitions ===== */

class CDefineData {
 public:
  CDefineData();
  virtual ~CDefineData();

  int32_t GetType() const { return m_type; }
  void SetType(int32_t type) { m_type = type; }
  bool GetAttribute() const { return m_attribute; }
  void SetAttribute(bool attribute) { m_attribute = attribute; }

  // Storing a value sets its type code (1, 2 or 3); the other values stay as they were.
  void SetInt(int32_t v);
  void SetFloat(float v);
  void SetString(std::string_view v);
  int32_t GetInt() const { return MaskInt(m_int); }
  float GetFloat() const { return MaskFloat(m_float); }
  std::string GetString() const { return MaskText(m_string); }
  // Sets all three values and the type code at once (an empty table cell takes its column's).
  void SetValues(int32_t type, int32_t i, float f, std::string_view s);
  // Kind 1 stores the integer, kind 2 the float; kind 0 stores nothing and fails.
  bool SetNumeral(const CNumeral& numeral);

  CDefineDataTable& GetTable() { return m_table; }
  const CDefineDataTable& GetTable() const { return m_table; }
  CDefineDataArray& GetArray() { return m_array; }
  const CDefineDataArray& GetArray() const { return m_array; }
  CDefineDataTree* GetTree();  // creates an empty unnamed root on first use
  const CDefineDataTree* PeekTree() const { return m_tree.get(); }  // none until created

  std::string GetArrayString(int32_t index) const;
  std::string GetTableString(int32_t row, int32_t column) const;

 private:
  int32_t m_type = kTypeNone;
  bool m_attribute = false;
  int32_t m_int;
  float m_float;
  std::string m_string;
  CDefineDataTable m_table;
  CDefineDataArray m_array;
  std::unique_ptr<CDefineDataTree> m_tree;
};

/* ===== trees ===== */

class CDefineDataTree {
 public:
  CDefineDataTree();
  virtual ~CDefineDataTree();

  void SetName(std::string_view name) { m_name = MaskText(name); }
  std::string GetName() const { return MaskText(m_name); }
  CDefineData* GetData();  // creates the node's data on first use
  bool HasData() const { return m_data != nullptr; }
  const CDefineData* PeekData() const { return m_data.get(); }
  CDefineDataTree* GetParent() const { return m_parent; }
  CDefineDataTree* AddChild(std::string_view name);
  CDefineDataTree* FindChild(std::string_view name) const;
  const std::vector<std::unique_ptr<CDefineDataTree>>& Children() const { return m_children; }
  void GetNodeNames(std::vector<std::string>& out) const;  // children without data
  void GetDataNames(std::vector<std::string>& out) const;  // children with data
  int32_t CountNodes() const;
  int32_t CountData() const;

  const CDefineDataTree* Find(const std::vector<std::string>& components) const;
  // Merges the source tree into the target; messages are appended to mergeText.
  static bool Merge(CDefineDataTree& target, CDefineDataTree& source, std::string& mergeText);

 private:
  const CDefineDataTree* FindFrom(const std::vector<std::string>& components, size_t first) const;
  bool NameEquals(std::string_view plainName) const { return MaskText(plainName) == m_name; }

  std::string m_name;
  std::unique_ptr<CDefineData> m_data;
  std::vector<std::unique_ptr<CDefineDataTree>> m_children;
  CDefineDataTree* m_parent = nullptr;
};

/* ===== the set ===== */

class CDefineDataFactory {
 public:
  CDefineDataFactory();
  virtual ~CDefineDataFactory();

  CDefineData* Create(std::string_view name);  // masks the name exactly as given
  CDefineData* Find(std::string_view name) const;
  const CDefineDataTree* FindTreeNode(std::string_view path) const;
  void Clear();

  void SetGameName(std::string_view name) { m_gameName = name; }
  const std::string& GetGameName() const { return m_gameName; }
  // Masked name → definition; for whole-set walks (tests compare two sets through it).
  const std::map<std::string, std::unique_ptr<CDefineData>>& Definitions() const {
    return m_definitions;
  }

 private:
  std::string m_gameName;
  std::map<std::string, std::unique_ptr<CDefineData>> m_definitions;
};

}  // namespace exfile
