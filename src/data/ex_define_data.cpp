// EX define-data model: masking, names, arrays, tables, trees and the define-data set.
#include "data/ex_define_data.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "data/ex_numeral.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/name_hash.h"
#include "platform/text_util.h"

namespace exfile {

/* ===== masking ===== */

std::string MaskText(std::string_view text) {
  std::string out(text);
  // XOR is its own inverse, so the same call masks plain text and unmasks stored text. A byte
  // equal to kMaskByte becomes NUL, so masked text must be handled by its length and not as a C
  // string.
  for (char& c : out) c = static_cast<char>(static_cast<uint8_t>(c) ^ kMaskByte);
  return out;
}

int32_t MaskInt(int32_t value) {
  // The multiplication repeats the mask byte in all four positions: a byte of 0x12 would give
  // 0x12121212.
  constexpr uint32_t kMask = kMaskByte * 0x01010101u;
  return static_cast<int32_t>(static_cast<uint32_t>(value) ^ kMask);
}

// The bit pattern is masked, not the number, so a masked float can be any pattern, NaN included,
// and means nothing until it is passed through here again.
float MaskFloat(float value) {
  return std::bit_cast<float>(MaskInt(std::bit_cast<int32_t>(value)));
}

// Unmasks one byte at a time while comparing, so no plain copy is built. The length test comes
// first because the loop indexes both texts by the size of one.
bool MaskedEquals(std::string_view masked, std::string_view plain) {
  if (masked.size() != plain.size()) return false;
  for (size_t i = 0; i < plain.size(); ++i)
    if ((static_cast<uint8_t>(masked[i]) ^ kMaskByte) != static_cast<uint8_t>(plain[i]))
      return false;
  return true;
}

// The process-keyed name hash over the plain bytes (see platform/name_hash.h): the names come
// from game files, which must not be able to choose names that share a slot.
uint64_t HashPlainName(std::string_view plain) { return platform::HashName(plain); }

// Undoes the mask byte by byte while hashing. The result has to equal HashPlainName of the same
// name: IndexChild files children by their masked names and VisitChildrenNamed looks them up by
// plain ones.
uint64_t HashMaskedName(std::string_view masked) {
  platform::CNameHash hash;
  hash.XorBytes(masked, kMaskByte);
  return hash.Finish();
}

/* ===== names ===== */

static bool IsLead(uint8_t c) { return c >= 0x81 && c <= 0xFE; }

// Drops unescaped quotes but keeps a backslash together with the byte after it, so "a\"b" becomes
// a\"b. Running it again on its own result changes nothing, and FindTreeNode may do so on a first
// component.
std::string StripQuotes(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c == '"') continue;
    out += c;
    if (c == '\\' && i + 1 < name.size()) out += name[++i];
  }
  return out;
}

// The cast is needed where char is signed: bytes from 0x80 up would be negative there and pass as
// control bytes.
bool HasControlByte(std::string_view name) {
  for (char c : name)
    if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

std::string PrintableText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const uint8_t c = static_cast<uint8_t>(bytes[i]);
    const size_t length = CharLength(bytes, i);
    // A second byte below 0x40 (or 0x7F) belongs to no two-byte character.
    const bool whole = length == 4 || (length == 2 && static_cast<uint8_t>(bytes[i + 1]) >= 0x40 &&
                                       bytes[i + 1] != 0x7F);
    // When a pair fails the second-byte test, only its first byte is escaped and the second is
    // examined afresh on the next turn. A line feed comes out as the four characters \x0A.
    if (whole) {
      out.append(bytes.substr(i, length));
      i += length;
    } else if (c < 0x20 || c >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
      ++i;
    } else {
      out += static_cast<char>(c);
      ++i;
    }
  }
  return out;
}

// Splits at dots outside quotes: a."b.c".d gives a, b.c and d. An empty part between dots is kept
// but an empty one at the end is dropped, so a..b gives three parts and a. gives one.
std::vector<std::string> SplitDefineName(std::string_view name) {
  std::vector<std::string> parts;
  std::string current;
  size_t i = 0;
  while (i < name.size()) {
    uint8_t c = static_cast<uint8_t>(name[i]);
    // A lead byte takes the next byte along, so that byte is never tested as a quote or a dot. A
    // lead byte at the very end falls through and is copied alone.
    if (IsLead(c) && i + 1 < name.size()) {
      current.append(name.substr(i, 2));
      i += 2;
    } else if (c == '"') {
      // A quoted run, dots included, up to the next unescaped quote.
      current += name[i++];
      while (i < name.size()) {
        char q = name[i++];
        current += q;
        // An escaped byte is copied with its backslash and cannot close the run. A run that is
        // never closed takes the rest of the name.
        if (q == '\\' && i < name.size()) {
          current += name[i++];
        } else if (q == '"') {
          break;
        }
      }
    } else if (c == '.') {
      parts.push_back(current);
      current.clear();
      ++i;
    } else {
      current += name[i++];
    }
  }
  if (!current.empty()) parts.push_back(current);
  // Quotes go only now, because the loop needed them to tell which dots separate. A last part
  // written as "" was not empty above, so it survives as an empty part.
  for (std::string& p : parts) p = StripQuotes(p);
  return parts;
}

// A name without quotes is split into views of the caller's text, which must therefore outlive
// this object. A name with quotes, or with more than kInPlace parts, goes through SplitDefineName,
// and the views then point into m_owned.
CDefineNameParts::CDefineNameParts(std::string_view name) {
  if (name.find('"') == std::string_view::npos) {
    // The split of SplitDefineName without the quoted runs, over views of the name.
    size_t start = 0, i = 0;
    bool fits = true;
    auto add = [&](std::string_view part) {
      // A full array is not written past; clearing fits ends the loop and sends the name to the
      // owning split.
      if (m_count == kInPlace) {
        fits = false;
        return;
      }
      m_inPlace[m_count++] = part;
    };
    while (i < name.size() && fits) {
      uint8_t c = static_cast<uint8_t>(name[i]);
      if (IsLead(c) && i + 1 < name.size()) {
        i += 2;
      } else if (c == '.') {
        add(name.substr(start, i - start));
        start = ++i;
      } else {
        ++i;
      }
    }
    // The test on start drops an empty last part, as SplitDefineName does, so both routes give the
    // same parts.
    if (fits && start < name.size()) add(name.substr(start));
    if (fits) return;
    // The parts collected so far are given up, as SplitDefineName starts again from the whole
    // name.
    m_count = 0;
  }
  m_owned = SplitDefineName(name);
  // The views are taken only once m_owned is complete; adding to it afterwards could move the
  // strings they point to.
  m_ownedViews.assign(m_owned.begin(), m_owned.end());
  m_views = m_ownedViews.data();
  m_count = m_ownedViews.size();
}

/* ===== error text ===== */

void CDebugOutputWrapper::Report(const std::string& message) {
  // The message is passed as an argument and not as the format, so a percent sign in a name read
  // from a file prints as it is.
  DebugPrintLine("%s", message.c_str());
  m_text += message;
  m_text += '\n';
}

/* ===== arrays ===== */

CDefineDataArray::CDefineDataArray() = default;
CDefineDataArray::~CDefineDataArray() = default;

// Elements are held by pointer, so the returned address stays valid while the list grows and the
// caller can fill the element after adding it.
CDefineData* CDefineDataArray::Add() {
  m_elements.push_back(std::make_unique<CDefineData>());
  return m_elements.back().get();
}

CDefineData* CDefineDataArray::Get(int32_t index) const {
  if (index < 0 || index >= Size()) return nullptr;
  return m_elements[static_cast<size_t>(index)].get();
}

std::string CDefineDataArray::GetString(int32_t index) const {
  const CDefineData* d = Get(index);
  return d ? d->GetString() : std::string();
}

/* ===== column formats ===== */

CFormatData* CFormatDataList::Add(std::string_view name) {
  // An existing column is returned as it stands, so adding the same name twice still gives one
  // column.
  int32_t index = GetColumnIndex(name);
  if (index >= 0) return m_formats[static_cast<size_t>(index)].get();
  return AddNew(name);
}

// Appends without looking for the name, so the caller must know it is new. ReadTable knows this
// from its own map of names.
CFormatData* CFormatDataList::AddNew(std::string_view name) {
  m_formats.push_back(std::make_unique<CFormatData>());
  m_formats.back()->m_name = MaskText(name);
  return m_formats.back().get();
}

bool CFormatDataList::IsExist(std::string_view name) const { return GetColumnIndex(name) >= 0; }

bool CFormatDataList::HasKey() const {
  return std::any_of(m_formats.begin(), m_formats.end(), [](auto& f) { return f->m_key; });
}

// A linear scan in which the first match wins; the position found is also the column index of the
// cells in each row.
int32_t CFormatDataList::GetColumnIndex(std::string_view name) const {
  for (size_t i = 0; i < m_formats.size(); ++i)
    if (MaskedEquals(m_formats[i]->m_name, name)) return static_cast<int32_t>(i);
  return -1;
}

CFormatData* CFormatDataList::Get(int32_t index) const {
  if (index < 0 || index >= Size()) return nullptr;
  return m_formats[static_cast<size_t>(index)].get();
}

/* ===== tables ===== */

CDefineDataTable::CDefineDataTable() = default;
CDefineDataTable::~CDefineDataTable() = default;

CDefineDataArray* CDefineDataTable::AddRow() {
  m_rows.push_back(std::make_unique<CDefineDataArray>());
  return m_rows.back().get();
}

CDefineDataArray* CDefineDataTable::GetRow(int32_t index) const {
  if (index < 0 || index >= NumRows()) return nullptr;
  return m_rows[static_cast<size_t>(index)].get();
}

// Null stands for a missing row and for a row too short to have the column. The typed getters
// below turn it into 0, 0.0f or an empty text, so only IsExistCell tells a missing cell from a
// zero one.
CDefineData* CDefineDataTable::GetCell(int32_t row, int32_t column) const {
  const CDefineDataArray* r = GetRow(row);
  return r ? r->Get(column) : nullptr;
}

int32_t CDefineDataTable::GetCellType(int32_t row, int32_t column) const {
  const CDefineData* c = GetCell(row, column);
  return c ? c->GetType() : kTypeNone;
}

bool CDefineDataTable::IsExistCell(int32_t row, int32_t column) const {
  return GetCell(row, column) != nullptr;
}

int32_t CDefineDataTable::GetCellInt(int32_t row, int32_t column) const {
  const CDefineData* c = GetCell(row, column);
  return c ? c->GetInt() : 0;
}

float CDefineDataTable::GetCellFloat(int32_t row, int32_t column) const {
  const CDefineData* c = GetCell(row, column);
  return c ? c->GetFloat() : 0.0f;
}

std::string CDefineDataTable::GetCellString(int32_t row, int32_t column) const {
  const CDefineData* c = GetCell(row, column);
  return c ? c->GetString() : std::string();
}

int32_t CDefineDataTable::KeyColumn() const {
  for (int32_t i = 0; i < m_formats.Size(); ++i)
    if (m_formats.Get(i)->m_key) return i;
  return -1;
}

// Scans from the top and returns the first match. A row without a key cell is passed over, and -1
// means either no match or no key column.
int32_t CDefineDataTable::FindRow(int32_t key) const {
  int32_t column = KeyColumn();
  if (column < 0) return -1;
  for (int32_t r = 0; r < NumRows(); ++r) {
    const CDefineData* c = GetCell(r, column);
    if (c && c->GetInt() == key) return r;
  }
  return -1;
}

int32_t CDefineDataTable::FindRow(std::string_view key) const {
  int32_t column = KeyColumn();
  if (column < 0) return -1;
  for (int32_t r = 0; r < NumRows(); ++r) {
    const CDefineData* c = GetCell(r, column);
    if (c && c->GetString() == key) return r;
  }
  return -1;
}

namespace {

// Reports one line per value that two or more rows share, in ascending value order (strings
// compare by unsigned bytes, as std::string's traits do).
template <class Value, class Format>
bool CheckUnique(const std::multimap<Value, int32_t>& values, int32_t numRows,
                 CDebugOutputWrapper& errors, Format format) {
  // Counts the different values, since upper_bound jumps past equal ones. Values 5, 5 and 7 over
  // three rows give 2, so the loop below reports 5. A row without a key cell adds no value, so it
  // also makes the count fall short, though no line is reported for it.
  size_t distinct = 0;
  for (auto it = values.begin(); it != values.end(); it = values.upper_bound(it->first)) ++distinct;
  if (distinct == static_cast<size_t>(numRows)) return true;
  for (auto it = values.begin(); it != values.end();) {
    auto range = values.equal_range(it->first);
    if (std::distance(range.first, range.second) > 1) {
      std::vector<int32_t> indices;
      for (auto r = range.first; r != range.second; ++r) indices.push_back(r->second);
      std::sort(indices.begin(), indices.end());
      std::string message = platform::Sys("テーブルのキー値が重複しています【値：");
      message += format(it->first);
      message += platform::Sys("】【行：");
      // Rows are shown counting from 1, so rows 0 and 2 appear as "1 ,3 ,". Widening before the
      // addition keeps the largest index from overflowing.
      for (int32_t index : indices) message += std::to_string(int64_t{index} + 1) + " ,";
      message += platform::Sys("】");
      errors.Report(message);
    }
    it = range.second;
  }
  return false;
}

}  // namespace

// A table without a key column passes. Otherwise the declared type of the key column, not the type
// of each cell, decides how the values are read and compared.
bool CDefineDataTable::CheckKey(CDebugOutputWrapper& errors) const {
  int32_t column = KeyColumn();
  if (column < 0) return true;
  int32_t keyType = m_formats.Get(column)->m_type;
  if (keyType == kTypeInt) {
    std::multimap<int32_t, int32_t> values;
    for (int32_t r = 0; r < NumRows(); ++r)
      if (const CDefineData* c = GetCell(r, column)) values.emplace(c->GetInt(), r);
    return CheckUnique(values, NumRows(), errors, [](int32_t v) { return std::to_string(v); });
  }
  if (keyType == kTypeString) {
    std::multimap<std::string, int32_t> values;
    for (int32_t r = 0; r < NumRows(); ++r)
      if (const CDefineData* c = GetCell(r, column)) values.emplace(c->GetString(), r);
    return CheckUnique(values, NumRows(), errors, [](const std::string& v) { return v; });
  }
  // A key column of another declared type, such as float, fails without a message from here.
  return false;
}

void CDefineDataTable::Clear() {
  m_rows.clear();
  m_formats.Clear();
}

/* ===== definitions ===== */

CDefineData::CDefineData() : m_int(MaskInt(0)), m_float(MaskFloat(0.0f)) {}
CDefineData::~CDefineData() = default;

// Only the field of the new type is written; the others keep their earlier values, and m_type
// tells which one is current.
void CDefineData::SetInt(int32_t v) {
  m_int = MaskInt(v);
  m_type = kTypeInt;
}

void CDefineData::SetFloat(float v) {
  m_float = MaskFloat(v);
  m_type = kTypeFloat;
}

void CDefineData::SetString(std::string_view v) {
  m_string = MaskText(v);
  m_type = kTypeString;
}

// Sets the type and all three scalar forms together. The type is taken as given and need not match
// one of the values.
void CDefineData::SetValues(int32_t type, int32_t i, float f, std::string_view s) {
  m_type = type;
  m_int = MaskInt(i);
  m_float = MaskFloat(f);
  m_string = MaskText(s);
}

// A numeral that is neither int nor float returns false and leaves the definition as it was.
bool CDefineData::SetNumeral(const CNumeral& numeral) {
  if (numeral.GetKind() == CNumeral::kInt) {
    SetInt(numeral.Int());
    return true;
  }
  if (numeral.GetKind() == CNumeral::kFloat) {
    SetFloat(numeral.Float());
    return true;
  }
  return false;
}

// The tree is made on the first call, but m_type is not touched, so a caller building a tree
// definition sets the type as well, as ReadValue does.
CDefineDataTree* CDefineData::GetTree() {
  if (!m_tree) m_tree = std::make_unique<CDefineDataTree>();
  return m_tree.get();
}

// A definition of another type answers like an index out of range, with an empty text.
std::string CDefineData::GetArrayString(int32_t index) const {
  return m_type == kTypeArray ? m_array.GetString(index) : std::string();
}

std::string CDefineData::GetTableString(int32_t row, int32_t column) const {
  return m_type == kTypeTable ? m_table.GetCellString(row, column) : std::string();
}

/* ===== trees ===== */

CDefineDataTree::CDefineDataTree() = default;
CDefineDataTree::~CDefineDataTree() = default;

// The data object is made on the first call, so merely asking for it already changes the node.
CDefineData* CDefineDataTree::GetData() {
  if (!m_data) m_data = std::make_unique<CDefineData>();
  return m_data.get();
}

CDefineDataTree* CDefineDataTree::AddChild(std::string_view name) {
  m_children.push_back(std::make_unique<CDefineDataTree>());
  CDefineDataTree* child = m_children.back().get();
  child->SetName(name);
  // The parent is set after the name because SetName drops the index of a known parent; in the
  // other order each added child would throw away the index extended below.
  child->m_parent = this;
  if (m_index) {
    // Rebuilt at half load, so that probe runs stay short.
    if (m_children.size() * 2 > m_index->slots.size()) {
      RebuildIndex();
    } else {
      // The ring list needs an entry for the new child before IndexChild writes to it.
      m_index->next.push_back(0);
      IndexChild(static_cast<uint32_t>(m_children.size() - 1));
    }
  }
  return child;
}

// The parent's index is keyed by its children's names, so a rename makes it stale. It is dropped
// whole, and VisitChildrenNamed builds it again when a lookup needs it.
void CDefineDataTree::SetName(std::string_view name) {
  m_name = MaskText(name);
  if (m_parent) m_parent->m_index.reset();
}

// Enters one child in an open-addressed table. A slot holds 0 when empty, otherwise 1 plus the
// number of the last child of a name; next links the children of that name in a ring, from the
// last back to the first. For children 2, 5 and 9 of one name the slot holds 10, and next leads 2
// to 5, 5 to 9 and 9 to 2.
void CDefineDataTree::IndexChild(uint32_t childIndex) const {
  std::vector<uint32_t>& slots = m_index->slots;
  std::vector<uint32_t>& next = m_index->next;
  const std::string& name = m_children[childIndex]->m_name;
  const size_t mask = slots.size() - 1;
  // Probing moves on one slot at a time and wraps through the mask. It must end, because at most
  // half of the slots are ever filled.
  for (size_t slot = HashMaskedName(name) & mask;; slot = (slot + 1) & mask) {
    if (slots[slot] == 0) {
      next[childIndex] = childIndex;
      slots[slot] = childIndex + 1;
      return;
    }
    const uint32_t last = slots[slot] - 1;
    if (m_children[last]->m_name == name) {
      // Joins its name's ring after the last child of that name and becomes the last.
      next[childIndex] = next[last];
      next[last] = childIndex;
      slots[slot] = childIndex + 1;
      return;
    }
  }
}

void CDefineDataTree::RebuildIndex() const {
  // Picks the smallest power of two from 16 up that is at least four times the child count: 10
  // children need 40, so 64 slots. Using size - 1 as a mask works only for a power of two.
  size_t capacity = 16;
  while (capacity < m_children.size() * 4) capacity *= 2;
  if (!m_index) m_index = std::make_unique<NameIndex>();
  m_index->slots.assign(capacity, 0);
  m_index->next.assign(m_children.size(), 0);
  // Entering the children in ascending order is what puts each ring in child order.
  for (size_t i = 0; i < m_children.size(); ++i) IndexChild(static_cast<uint32_t>(i));
}

size_t CDefineDataTree::LongestIndexRun() const {
  return m_index ? platform::LongestFilledRun(m_index->slots) : 0;
}

// Offers the children of one name to visit, in child order, until it returns true, and returns
// that child or null. Short lists without an index are scanned; from kIndexFrom children on, the
// first lookup builds the index. Both routes must keep the same order, since FindChild takes the
// first child offered.
template <class Visit>
CDefineDataTree* CDefineDataTree::VisitChildrenNamed(std::string_view plainName,
                                                     Visit visit) const {
  if (!m_index && m_children.size() >= kIndexFrom) RebuildIndex();
  if (!m_index) {
    for (auto& child : m_children)
      if (child->NameEquals(plainName) && visit(*child)) return child.get();
    return nullptr;
  }
  const std::vector<uint32_t>& slots = m_index->slots;
  const std::vector<uint32_t>& next = m_index->next;
  const size_t mask = slots.size() - 1;
  // Different names can meet in one run of slots, so a mismatch moves on. An empty slot proves the
  // name absent, because entries are never removed one by one.
  for (size_t slot = HashPlainName(plainName) & mask; slots[slot] != 0; slot = (slot + 1) & mask) {
    const uint32_t last = slots[slot] - 1;
    if (!m_children[last]->NameEquals(plainName)) continue;
    // The slot names the last child, so its next is the first: the ring of 2, 5 and 9 is visited
    // in that order and ends after 9.
    for (uint32_t i = next[last];; i = next[i]) {
      CDefineDataTree* child = m_children[i].get();
      if (visit(*child)) return child;
      if (i == last) return nullptr;
    }
  }
  return nullptr;
}

CDefineDataTree* CDefineDataTree::FindChild(std::string_view name) const {
  return VisitChildrenNamed(name, [](const CDefineDataTree&) { return true; });
}

// Together with GetDataNames this splits the children in two: a child with data is listed there
// even if it has children of its own.
void CDefineDataTree::GetNodeNames(std::vector<std::string>& out) const {
  for (auto& child : m_children)
    if (!child->HasData()) out.push_back(child->GetName());
}

void CDefineDataTree::GetDataNames(std::vector<std::string>& out) const {
  for (auto& child : m_children)
    if (child->HasData()) out.push_back(child->GetName());
}

int32_t CDefineDataTree::CountNodes() const {
  return static_cast<int32_t>(
      std::count_if(m_children.begin(), m_children.end(), [](auto& c) { return !c->HasData(); }));
}

int32_t CDefineDataTree::CountData() const {
  return static_cast<int32_t>(m_children.size()) - CountNodes();
}

// The views point into components and serve this call only; the node returned belongs to the tree.
const CDefineDataTree* CDefineDataTree::Find(const std::vector<std::string>& components) const {
  std::vector<std::string_view> views(components.begin(), components.end());
  return Find(std::span<const std::string_view>(views));
}

// The first component must be this node's own name, so a path starts with the root: from root a,
// the path a.b reaches its child b.
const CDefineDataTree* CDefineDataTree::Find(std::span<const std::string_view> components) const {
  if (components.empty() || !NameEquals(components[0])) return nullptr;
  return FindFrom(components);
}

// This node's name equals components[0]. Children that do not carry the next name could never
// find the rest, so only those that do are tried, in child order.
const CDefineDataTree* CDefineDataTree::FindFrom(
    std::span<const std::string_view> components) const {
  if (components.size() == 1) return this;
  const std::span<const std::string_view> rest = components.subspan(1);
  const CDefineDataTree* found = nullptr;
  // Returning false sends the visit on to the next child of the same name. If a has two children b
  // and only the second holds c, a.b.c is still found.
  VisitChildrenNamed(rest[0], [&](const CDefineDataTree& child) {
    found = child.FindFrom(rest);
    return found != nullptr;
  });
  return found;
}

// Merges in place, level by level, and consumes the source's data. A failure does not undo what
// was already merged into the target.
bool CDefineDataTree::Merge(CDefineDataTree& target, CDefineDataTree& source,
                            std::string& mergeText) {
  if (target.m_name != source.m_name) {
    mergeText += platform::Sys("ノード名が一致していません\n");
    return false;
  }
  if (source.m_data) target.m_data = std::move(source.m_data);
  auto sameName = [&](const std::string& name) {
    mergeText += platform::Sys("ツリー内に同名の定義名【");
    mergeText += PrintableText(name);
    mergeText += platform::Sys("】が存在します\n");
    return false;
  };
  for (auto& child : source.m_children) {
    std::string name = child->GetName();
    // The lookup sees children added earlier in this loop, so two data children of one name in the
    // source fail at the second.
    CDefineDataTree* existing = target.FindChild(name);
    CDefineDataTree* into = nullptr;
    // The child's data is still in place here; the recursive call below moves it, after the
    // destination has been chosen.
    if (child->HasData()) {
      if (existing) return sameName(name);
      into = target.AddChild(name);
    } else if (!existing) {
      into = target.AddChild(name);
    } else {
      if (target.HasData()) return sameName(name);
      into = existing;
    }
    // The destination bears the child's name, by lookup or by creation, so the name test at the
    // top can fail only in the outermost call.
    if (!Merge(*into, *child, mergeText)) return false;
  }
  return true;
}

/* ===== the set ===== */

CDefineDataFactory::CDefineDataFactory() = default;
CDefineDataFactory::~CDefineDataFactory() = default;

CDefineData* CDefineDataFactory::Create(std::string_view name) {
  // A new name gets an empty slot that is filled below; a known name returns its definition with
  // its contents untouched.
  auto& slot = m_definitions[MaskText(name)];
  if (!slot) slot = std::make_unique<CDefineData>();
  return slot.get();
}

CDefineData* CDefineDataFactory::FindPlain(std::string_view plainName) const {
  auto it = m_definitions.find(PlainName{plainName});
  return it == m_definitions.end() ? nullptr : it->second.get();
}

CDefineData* CDefineDataFactory::Find(std::string_view name) const {
  // Any dot, even one inside quotes, sends the name to the tree search; only a name without dots
  // is looked up directly.
  if (name.find('.') == std::string_view::npos) {
    if (name.find('"') == std::string_view::npos) return FindPlain(name);
    return FindPlain(StripQuotes(name));
  }
  const CDefineDataTree* node = FindTreeNode(name);
  return node ? const_cast<CDefineData*>(node->PeekData()) : nullptr;
}

const CDefineDataTree* CDefineDataFactory::FindTreeNode(std::string_view path) const {
  // This object must live until the search is over, because components only views what it holds.
  const CDefineNameParts parts(path);
  const std::span<const std::string_view> components = parts.Get();
  if (components.empty()) return nullptr;
  // The first component goes through the name lookup's quote stripping once more.
  const CDefineData* root = components[0].find('"') == std::string_view::npos
                                ? FindPlain(components[0])
                                : FindPlain(StripQuotes(components[0]));
  // The first component is matched twice: it names the definition here, and Find then compares it
  // with the name of the tree's root node.
  if (!root || root->GetType() != kTypeTree || !root->PeekTree()) return nullptr;
  return root->PeekTree()->Find(components);
}

void CDefineDataFactory::Clear() { m_definitions.clear(); }

}  // namespace exfile
