// Writing a global group's image.
#include "vm/global_saver.h"

#include <algorithm>
#include <cstring>

#include "platform/save_failure.h"
#include "vm/memory_file.h"
#include "vm/page_manager.h"
#include "vm/vm_data_type.h"
#include "vm/zub_file.h"

namespace halm3vm {

namespace {

// Objects nest through struct members and struct arrays; a deeper tree is refused rather than
// walked on the native stack.
constexpr int kMaxDepth = 256;

// Least significant byte first whatever the host's byte order, as CImageReader::ReadInt expects:
// 1000 becomes E8 03 00 00. Shifting the unsigned copy gives -1 four FF bytes without relying on
// signed shifts.
void PutInt(std::vector<uint8_t>& out, int32_t value) {
  const uint32_t bits = uint32_t(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(bits >> shift));
}

// No length is stored; the reader takes the text to end at the first NUL.
void PutText(std::vector<uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

// Overwrites bytes already written and never grows the vector, so at + 3 must lie inside it.
void PatchInt(std::vector<uint8_t>& out, size_t at, int32_t value) {
  const uint32_t bits = uint32_t(value);
  for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(bits >> (8 * i));
}

}  // namespace

void CGlobalSaver::ClearTables() {
  m_structs.clear();
  m_globals.clear();
  m_strings.clear();
  m_arrays.clear();
  m_values.clear();
}

bool CGlobalSaver::Save(std::string_view key, std::string_view path, int32_t& count,
                        const CZubFile& program, CPageManager& pages) {
  std::vector<uint8_t> image;
  if (!BuildImage(key, count, program, pages, image)) return false;
  int error = 0;
  const bool saved = m_compress.SaveCompressed(path, image.data(), int64_t(image.size()), &error);
  if (!saved) {
    // BuildImage has already set the count, so it is taken back when the file could not be stored.
    // A failed build returned earlier, without the failure message.
    count = 0;
    platform::SaySaveFailure(platform::SaveKind::kGroupSave, path, error);
  }
  return saved;
}

// Works in two phases: Encode fills the tables from the heap, then WriteImage lays them out. The
// image is touched only in the second, so on failure the caller's vector keeps its contents. The
// tables are emptied on the way out either way.
bool CGlobalSaver::BuildImage(std::string_view key, int32_t& count, const CZubFile& program,
                              CPageManager& pages, std::vector<uint8_t>& image) {
  count = 0;
  ClearTables();
  m_pages = &pages;
  const CPage* global = pages.GetPage(pages.GlobalPage());
  if (!global) return false;
  int32_t group = -1;
  const std::vector<std::string>& groups = program.GlobalGroups();
  if (!m_groupName.empty()) {
    const auto found = std::find(groups.begin(), groups.end(), m_groupName);
    if (found != groups.end()) group = int32_t(found - groups.begin());
  }
  // Pushed before anything is encoded, so the list of globals gets index 0 and struct objects
  // start at 1.
  m_structs.push_back(StructObject{});
  const std::vector<VariableRecord>& globals = program.Globals();
  int32_t saved = 0;
  for (size_t i = 0; i < globals.size(); ++i) {
    const VariableRecord& var = globals[i];
    // The test for -1 matters when the group name is empty or unknown and group is itself -1:
    // without it every ungrouped global would match. As it is, such a filtered save holds no
    // globals and still succeeds with a count of 0.
    if (m_filter && (var.groupIndex == -1 || var.groupIndex != group)) continue;
    int32_t cell = 0;
    if (!global->GetSlot(int32_t(i), cell)) {
      ClearTables();
      return false;
    }
    GlobalValue value{var.type, 0, var.name};
    if (!Encode(var.type, cell, value.value, 0)) {
      ClearTables();
      return false;
    }
    // Record 0 is looked up again for each global because Encode can grow m_structs and move its
    // elements.
    m_structs[0].entries.push_back(int32_t(m_globals.size()));
    m_globals.push_back(std::move(value));
    ++saved;
  }
  WriteImage(key, program, image);
  ClearTables();
  count = saved;
  return true;
}

// Turns a cell into a value that means something in the file: scalars go as they are, while
// strings, structs and arrays become an index into their table, with -1 for a cell that has no
// page.
bool CGlobalSaver::Encode(int32_t type, int32_t cell, int32_t& out, int depth) {
  switch (type) {
    case VMT_INT:
    case VMT_FLOAT:
    case VMT_BOOL:
      out = cell;
      return true;
    case VMT_STRING: {
      if (cell == -1) {
        out = -1;
        return true;
      }
      const CPage* page = m_pages->GetStringPage(cell);
      if (!page || page->m_memory.m_size <= 0) return false;
      const std::string_view text = page->Text();
      if (text.empty()) {
        out = GroupFileFormat::kEmptyText;
        return true;
      }
      // The size before the append is the new text's index. Equal texts are not shared; each
      // string cell adds its own entry.
      out = int32_t(m_strings.size());
      m_strings.emplace_back(text);
      return true;
    }
    case VMT_STRUCT:
      return EncodeStruct(cell, out, depth);
    case VMT_ARRAY_INT:
    case VMT_ARRAY_FLOAT:
    case VMT_ARRAY_STRING:
    case VMT_ARRAY_STRUCT:
    case VMT_ARRAY_FUNCTYPE:
    case VMT_ARRAY_BOOL:
    case VMT_ARRAY_DELEGATE:
      return EncodeArray(cell, out, depth);
    case VMT_VOID:
    case VMT_FUNCTYPE:
    case VMT_DELEGATE:
      out = 0;
      return true;
    default:
      // A type code that is neither listed above nor a reference fails the whole save.
      if (!IsReferenceType(type)) return false;
      out = -1;
      return true;
  }
}

bool CGlobalSaver::EncodeStruct(int32_t cell, int32_t& out, int depth) {
  if (cell == -1) {
    out = -1;
    return true;
  }
  const CPage* page = m_pages->GetPage(cell);
  const StructRecord* definition = page ? page->StructDefinition() : nullptr;
  if (!definition || page->m_kind != VMPAGE_STRUCT || depth >= kMaxDepth) return false;
  // The record is reserved before its members are encoded, so nested objects get higher indices
  // and out can name this one.
  const int32_t record = int32_t(m_structs.size());
  m_structs.push_back(
      StructObject{page->m_owner - m_pages->Program()->StructOwnerBase(), std::vector<int32_t>()});
  const int32_t members = int32_t(definition->members.size());
  for (int32_t i = 0; i < members; ++i) {
    // Encoding a member may add records; the page is looked up again for each member.
    int32_t memberCell = 0;
    if (!m_pages->GetCell(cell, i, memberCell)) return false;
    int32_t value = 0;
    if (!Encode(definition->members[size_t(i)].type, memberCell, value, depth + 1)) return false;
    // The value index is taken after Encode, since a nested struct adds its own values first. For
    // members int, struct of two ints, int in an empty table, the inner values take 1 and 2, so
    // the outer entries are 0, 3 and 4.
    m_structs[size_t(record)].entries.push_back(int32_t(m_values.size()));
    m_values.push_back(value);
  }
  out = record;
  return true;
}

bool CGlobalSaver::EncodeArray(int32_t cell, int32_t& out, int depth) {
  if (cell == -1) {
    out = -1;
    return true;
  }
  const CPage* page = m_pages->GetPage(cell);
  if (!page || page->m_kind != VMPAGE_ARRAY || depth >= kMaxDepth) return false;
  const int32_t record = int32_t(m_arrays.size());
  ArrayObject array;
  array.rank = page->m_rank;
  if (array.rank > GroupFileFormat::kMaxRank) return false;
  // Zeros stand for dimensions WalkArray never reaches: if an outer page has no elements, the
  // inner sizes stay 0.
  if (array.rank > 0) array.sizes.assign(size_t(array.rank), 0);
  m_arrays.push_back(std::move(array));
  if (page->m_rank > 0 && !WalkArray(*page, page->m_rank, record, depth)) return false;
  out = record;
  return true;
}

// Level counts down from the rank: each level's size entry takes this page's element count, the
// innermost level gives a leaf.
bool CGlobalSaver::WalkArray(const CPage& page, int32_t level, int32_t record, int depth) {
  const int32_t count = page.Numof();
  // Sibling pages of one level write the same entry, so the last one's count stands. The record is
  // reached by index because nested arrays can move m_arrays.
  m_arrays[size_t(record)].sizes[size_t(level - 1)] = count;
  if (level == 1) {
    const int32_t elementType = ArrayElementType(page.m_arrayType);
    std::vector<int32_t> values;
    values.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
      const int32_t cell = page.Cells()[i];
      if (elementType == VMT_INT || elementType == VMT_FLOAT || elementType == VMT_BOOL) {
        values.push_back(cell);
        continue;
      }
      int32_t value = 0;
      if (!Encode(elementType, cell, value, depth + 1)) return false;
      values.push_back(value);
    }
    // Nested arrays have records of their own, so the leaves here stay in the order of the
    // innermost pages, which FillArray counts on.
    m_arrays[size_t(record)].leaves.push_back(ArrayLeaf{elementType, std::move(values)});
    return true;
  }
  for (int32_t i = 0; i < count; ++i) {
    const CPage* sub = m_pages->GetPage(page.Cells()[i]);
    if (!sub || sub->m_kind != VMPAGE_ARRAY || !WalkArray(*sub, level - 1, record, depth + 1))
      return false;
  }
  return true;
}

void CGlobalSaver::WriteImage(std::string_view key, const CZubFile& program,
                              std::vector<uint8_t>& image) {
  // The struct definitions the objects use, once each in ascending struct number.
  std::vector<int32_t> used;
  // Starts at 1 because record 0 belongs to no struct. Objects of structs 7, 3, 7 leave used as
  // {3, 7}.
  for (size_t i = 1; i < m_structs.size(); ++i) used.push_back(m_structs[i].structNumber);
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());

  image.clear();
  PutText(image, key);
  // The key before the header varies in length, so the header's start is kept for the patching at
  // the end.
  const size_t header = image.size();
  PutInt(image, GroupFileFormat::kMagic);
  PutInt(image, GroupFileFormat::kVersion);
  PutInt(image, GroupFileFormat::kHeaderSize);
  PutInt(image, int32_t(program.Globals().size()));
  for (int i = 0; i < 10; ++i) PutInt(image, 0);  // offsets and counts, filled in below
  PutText(image, m_groupName);

  int32_t offsets[5] = {};
  offsets[0] = int32_t(image.size());
  for (const StructObject& object : m_structs) {
    int32_t definition = -1;
    // The file stores the position in used, not the program's struct number: with used {3, 7}, an
    // object of struct 7 gets 1. Record 0 keeps -1.
    if (object.structNumber >= 0)
      definition =
          int32_t(std::lower_bound(used.begin(), used.end(), object.structNumber) - used.begin());
    PutInt(image, definition);
    PutInt(image, int32_t(object.entries.size()));
    for (int32_t entry : object.entries) PutInt(image, entry);
  }
  offsets[1] = int32_t(image.size());
  for (const GlobalValue& global : m_globals) {
    PutInt(image, global.type);
    PutInt(image, global.value);
    PutText(image, global.name);
  }
  offsets[2] = int32_t(image.size());
  for (const std::string& text : m_strings) PutText(image, text);
  offsets[3] = int32_t(image.size());
  for (const ArrayObject& array : m_arrays) {
    PutInt(image, array.rank);
    for (int32_t size : array.sizes) PutInt(image, size);
    if (array.rank < 0) continue;
    PutInt(image, int32_t(array.leaves.size()));
    for (const ArrayLeaf& leaf : array.leaves) {
      PutInt(image, int32_t(leaf.values.size()));
      PutInt(image, leaf.elementType);
      for (int32_t value : leaf.values) PutInt(image, value);
    }
  }
  offsets[4] = int32_t(image.size());
  for (int32_t value : m_values) PutInt(image, value);
  // The loader finds the definitions only by reading on from the last value, so nothing may be
  // written between the two.
  PutInt(image, int32_t(used.size()));
  for (int32_t number : used) {
    const StructRecord& definition = program.Structs()[size_t(number)];
    PutText(image, definition.name);
    PutInt(image, int32_t(definition.members.size()));
    for (const VariableRecord& member : definition.members) {
      PutInt(image, member.type);
      PutText(image, member.name);
    }
  }

  const int32_t counts[5] = {int32_t(m_structs.size()), int32_t(m_globals.size()),
                             int32_t(m_strings.size()), int32_t(m_arrays.size()),
                             int32_t(m_values.size())};
  // The pairs start after four int32, at byte 16, and take 8 bytes each: the strings, i = 2, have
  // their offset at 32 and count at 36. Offsets count from the image's start, key included.
  for (int i = 0; i < 5; ++i) {
    PatchInt(image, header + 16 + size_t(8 * i), offsets[i]);
    PatchInt(image, header + 20 + size_t(8 * i), counts[i]);
  }
}

}  // namespace halm3vm
