// The in-memory model of EX define data: typed definitions, arrays, tables with column formats,
// trees of named nodes, the define-data set and the error text every EX reader reports into.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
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
// Compares a masked name with a plain one without unmasking a copy.
bool MaskedEquals(std::string_view masked, std::string_view plain);
// One hash for a name in either form, so masked keys are found by plain names.
uint64_t HashPlainName(std::string_view plain);
uint64_t HashMaskedName(std::string_view masked);

/* ===== names ===== */

// Drops every double quote; a backslash keeps itself and the byte after it.
std::string StripQuotes(std::string_view name);
// True when the name holds a control byte (0x00-0x1F, 0x7F): no look-up by a C string reaches
// a name with NUL in it, and the others cannot be typed into one.
bool HasControlByte(std::string_view name);
// The bytes of a name or token as a message may show them: whole characters as they are, and
// "\xNN" for a control byte, a byte no character starts with, and a lead byte without its second
// byte, so that nothing of the message after it is read as part of a character.
std::string PrintableText(std::string_view bytes);
// Splits a dotted name into its quote-stripped components (quoted runs keep their dots).
std::vector<std::string> SplitDefineName(std::string_view name);

// The components of a dotted name as views. A name without double quotes is split in place
// (quote stripping leaves it as it is), so a look-up allocates nothing; other names, and names of
// more components than fit in place, are split into owned copies first.
class CDefineNameParts {
 public:
  explicit CDefineNameParts(std::string_view name);
  std::span<const std::string_view> Get() const { return {m_views, m_count}; }

 private:
  static constexpr size_t kInPlace = 16;
  std::string_view m_inPlace[kInPlace];
  std::vector<std::string> m_owned;
  std::vector<std::string_view> m_ownedViews;
  const std::string_view* m_views = m_inPlace;
  size_t m_count = 0;
};

/* ===== masked-name maps ===== */

// Keys of maps from masked names: a plain name is found without masking a copy of it.
struct PlainName {
  std::string_view text;
};
struct MaskedNameHash {
  using is_transparent = void;
  size_t operator()(const std::string& masked) const { return HashMaskedName(masked); }
  size_t operator()(PlainName plain) const { return HashPlainName(plain.text); }
};
struct MaskedNameEqual {
  using is_transparent = void;
  bool operator()(const std::string& a, const std::string& b) const { return a == b; }
  bool operator()(const std::string& masked, PlainName plain) const {
    return MaskedEquals(masked, plain.text);
  }
  bool operator()(PlainName plain, const std::string& masked) const {
    return MaskedEquals(masked, plain.text);
  }
};
template <class Value>
using MaskedNameMap = std::unordered_map<std::string, Value, MaskedNameHash, MaskedNameEqual>;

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

  std::string GetName() const { return MaskText(m_name); }
  void SetInitialInt(int32_t v) { m_initialInt = MaskInt(v); }
  int32_t GetInitialInt() const { return MaskInt(m_initialInt); }
  void SetInitialFloat(float v) { m_initialFloat = MaskFloat(v); }
  float GetInitialFloat() const { return MaskFloat(m_initialFloat); }
  void SetInitialString(std::string_view v) { m_initialString = MaskText(v); }
  std::string GetInitialString() const { return MaskText(m_initialString); }

 private:
  friend class CFormatDataList;  // names a format as it is added, and finds it by that name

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
  // Adds a format whose name the caller knows to be new. Readers check names against an index
  // of their own while they read, so that a table of many columns is read in time linear in
  // them, and no table keeps an index.
  CFormatData* AddNew(std::string_view name);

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

  // Renaming a child drops its parent's name index, which the next look-up there builds again.
  void SetName(std::string_view name);
  std::string GetName() const { return MaskText(m_name); }
  CDefineData* GetData();  // creates the node's data on first use
  bool HasData() const { return m_data != nullptr; }
  const CDefineData* PeekData() const { return m_data.get(); }
  CDefineDataTree* GetParent() const { return m_parent; }
  CDefineDataTree* AddChild(std::string_view name);
  // The first child of that name; a look-up by name costs O(1) on average.
  CDefineDataTree* FindChild(std::string_view name) const;
  const std::vector<std::unique_ptr<CDefineDataTree>>& Children() const { return m_children; }
  void GetNodeNames(std::vector<std::string>& out) const;  // children without data
  void GetDataNames(std::vector<std::string>& out) const;  // children with data
  int32_t CountNodes() const;
  int32_t CountData() const;

  const CDefineDataTree* Find(const std::vector<std::string>& components) const;
  const CDefineDataTree* Find(std::span<const std::string_view> components) const;
  // Merges the source tree into the target; messages are appended to mergeText.
  static bool Merge(CDefineDataTree& target, CDefineDataTree& source, std::string& mergeText);

  // Nodes of more children than this keep a name index beside the ordered children.
  static constexpr size_t kIndexFrom = 8;
  // The longest run of filled slots in the name index (0 without one): what a look-up or an
  // added child may have to walk. For checks of the index's spread.
  size_t LongestIndexRun() const;

 private:
  const CDefineDataTree* FindFrom(std::span<const std::string_view> components) const;
  bool NameEquals(std::string_view plainName) const { return MaskedEquals(m_name, plainName); }
  // Calls visit on each child of that name in child order until visit answers true; answers
  // that child, or none.
  template <class Visit>
  CDefineDataTree* VisitChildrenNamed(std::string_view plainName, Visit visit) const;
  void IndexChild(uint32_t childIndex) const;
  void RebuildIndex() const;

  std::string m_name;
  std::unique_ptr<CDefineData> m_data;
  std::vector<std::unique_ptr<CDefineDataTree>> m_children;
  CDefineDataTree* m_parent = nullptr;
  /* Built by the first look-up among kIndexFrom or more children and kept up as children are
     added. Slots: open addressing with linear probing under the process-keyed name hash, one
     slot per distinct name holding the index + 1 of the last child of that name (0: empty), so
     that children who share a name make no probe run longer. next: for each child, the next
     child of its name in child order, the last one leading back to the first. */
  struct NameIndex {
    std::vector<uint32_t> slots;
    std::vector<uint32_t> next;
  };
  mutable std::unique_ptr<NameIndex> m_index;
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
  // Masked name → definition, hashed on the plain name so that a look-up masks no copy.
  using DefinitionMap = MaskedNameMap<std::unique_ptr<CDefineData>>;
  // For whole-set walks (tests compare two sets through it); its order means nothing.
  const DefinitionMap& Definitions() const { return m_definitions; }

 private:
  CDefineData* FindPlain(std::string_view plainName) const;

  std::string m_gameName;
  DefinitionMap m_definitions;
};

}  // namespace exfile
