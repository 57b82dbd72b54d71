// Reading a global group's image and restoring the values that still fit the program.
#include "vm/global_loader.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/name_hash.h"
#include "vm/global_saver.h"
#include "vm/image_reader.h"
#include "vm/memory_file.h"
#include "vm/page_manager.h"
#include "vm/vm_data_type.h"
#include "vm/zub_file.h"

namespace halm3vm {

namespace {

// Restore recurses through RestoreStruct and WriteArrayAt by indices taken from the file, and a
// record may point back to one above it. At this depth both refuse, so such a file cannot run down
// the native stack. FillArray does not count the levels of one array, while the saver's WalkArray
// does, so no object the saver accepts is too deep here.
constexpr int kMaxDepth = 256;

}  // namespace

// Reads within the image only; a read that would pass the end fails and leaves the position.
class CGlobalLoader::Reader : public CImageReader {
 public:
  using CImageReader::CImageReader;
};

// m_savedGroup stays, since ReadTables overwrites it before LoadImage compares it. Emptying the
// rest keeps indices of one image from meeting the records of another.
void CGlobalLoader::ClearTables() {
  m_structs.clear();
  m_globals.clear();
  m_strings.clear();
  m_arrays.clear();
  m_values.clear();
  m_definitions.clear();
}

bool CGlobalLoader::Load(std::string_view key, std::string_view path, int32_t& count,
                         const CZubFile& program, CPageManager& pages) {
  count = 0;
  CMemoryFile file;
  if (!m_compress.LoadCompressed(path, file)) return false;
  return LoadImage(key, path, file.Data(), file.Size(), count, program, pages);
}

// Key, magic and version are checked first, then ReadTables parses the whole image, and only then
// are globals written, so an image refused while parsing leaves the program's globals untouched.
bool CGlobalLoader::LoadImage(std::string_view key, std::string_view path, const uint8_t* bytes,
                              int64_t size, int32_t& count, const CZubFile& program,
                              CPageManager& pages) {
  count = 0;
  if (!bytes || size < 1) return false;
  Reader reader(bytes, size);
  std::string savedKey;
  if (!reader.ReadText(savedKey)) return false;
  if (savedKey != key) {
    // The path is a view that need not end in NUL, and %s needs a terminated string.
    const std::string name(path);
    ErrorBox(platform::Sys("セーブファイル【 %s 】の読み込みに失敗しました\nキーが違います"),
             name.c_str());
    return false;
  }
  int32_t magic = 0;
  int32_t version = 0;
  if (!reader.ReadInt(magic) || magic != GroupFileFormat::kMagic || !reader.ReadInt(version))
    return false;
  if (version != GroupFileFormat::kVersion) {
    ErrorBox(platform::Sys("このセーブデータのバージョン【 %d 】は未対応です"), version);
    return false;
  }
  ClearTables();
  m_pages = &pages;
  const bool read = ReadTables(reader);
  if (!read) {
    ClearTables();
    return false;
  }
  bool loaded = true;
  int32_t restored = 0;
  CPage* global = pages.GetPage(pages.GlobalPage());
  // Group names are compared only when both sides have one. A mismatch counts as success with
  // nothing restored: true and a count of 0.
  if (!m_groupName.empty() && !m_savedGroup.empty() && m_groupName != m_savedGroup) {
    // Another group's file: nothing of it belongs here.
  } else if (!global || m_structs.empty()) {
    loaded = false;
  } else {
    platform::NameMap<size_t> byName;
    for (int32_t entry : m_structs[0].entries) {
      // The cast turns a negative index into a huge one, -1 into 4294967295, so one comparison
      // refuses both ends. Setting loaded to false also keeps the restoring loop below from
      // starting.
      if (uint32_t(entry) >= m_globals.size()) {
        loaded = false;
        break;
      }
      byName.emplace(m_globals[size_t(entry)].name, size_t(entry));
    }
    const std::vector<VariableRecord>& globals = program.Globals();
    for (size_t i = 0; loaded && i < globals.size(); ++i) {
      const auto found = byName.find(globals[i].name);
      if (found == byName.end() || m_globals[found->second].type != globals[i].type) continue;
      int32_t cell = 0;
      const int32_t slot = int32_t(i);
      // The current cell is fetched first because strings, structs and arrays are rebuilt inside
      // the page it already names; only int, float and bool replace the cell itself. Function and
      // reference types leave it as it is, yet still add to restored.
      if (!pages.GetCell(pages.GlobalPage(), slot, cell) ||
          !Restore(globals[i].type, m_globals[found->second].value, cell, 0) ||
          !pages.SetCell(pages.GlobalPage(), slot, cell)) {
        loaded = false;
        break;
      }
      ++restored;
    }
  }
  ClearTables();
  count = loaded ? restored : 0;
  return loaded;
}

bool CGlobalLoader::ReadTables(Reader& reader) {
  int32_t header[12] = {};
  for (int32_t& field : header)
    if (!reader.ReadInt(field)) return false;
  // header: size, global count, then offset and count of the five tables.
  if (!reader.ReadText(m_savedGroup)) return false;
  // Table i has its offset in header[2 + 2i] and its count in header[3 + 2i], so the arrays, i =
  // 3, use fields 8 and 9. The count is checked before the caller resizes, so a short file cannot
  // ask for a large allocation. minBytes is the smallest record: 9 for a global, two int32 and the
  // NUL of an empty name, so 36 bytes left admit at most 4. An offset outside the image leaves the
  // reader where it stood.
  const auto table = [&](int i, int64_t minBytes, int32_t& count) {
    reader.SeekWithin(header[2 + 2 * i]);
    count = header[3 + 2 * i];
    return count >= 0 && count <= reader.Remaining() / minBytes;
  };
  int32_t count = 0;
  if (!table(0, 8, count)) return false;
  m_structs.resize(size_t(count));
  for (StructObject& object : m_structs) {
    int32_t entries = 0;
    if (!reader.ReadInt(object.definition) || !reader.ReadInt(entries) ||
        !reader.ReadInts(object.entries, entries))
      return false;
  }
  if (!table(1, 9, count)) return false;
  m_globals.resize(size_t(count));
  for (GlobalValue& global : m_globals)
    if (!reader.ReadInt(global.type) || !reader.ReadInt(global.value) ||
        !reader.ReadText(global.name))
      return false;
  if (!table(2, 1, count)) return false;
  m_strings.resize(size_t(count));
  for (std::string& text : m_strings)
    if (!reader.ReadText(text)) return false;
  if (!table(3, 4, count)) return false;
  m_arrays.resize(size_t(count));
  for (ArrayObject& array : m_arrays) {
    if (!reader.ReadInt(array.rank)) return false;
    // A negative rank is the whole record: WriteImage puts neither sizes nor a leaf count after
    // it.
    if (array.rank < 0) continue;
    int32_t leaves = 0;
    if (!reader.ReadInts(array.sizes, array.rank) || !reader.ReadCount(leaves, 8)) return false;
    array.leaves.resize(size_t(leaves));
    for (ArrayLeaf& leaf : array.leaves) {
      int32_t values = 0;
      if (!reader.ReadInt(values) || !reader.ReadInt(leaf.elementType) ||
          !reader.ReadInts(leaf.values, values))
        return false;
    }
  }
  if (!table(4, 4, count) || !reader.ReadInts(m_values, count)) return false;
  // The definitions have no header field. They start right where the values end, so this read must
  // directly follow the values. The 5 bytes are an empty name and a member count.
  if (!reader.ReadCount(count, 5)) return false;
  m_definitions.resize(size_t(count));
  for (StructDefinition& definition : m_definitions) {
    int32_t members = 0;
    if (!reader.ReadText(definition.name) || !reader.ReadCount(members, 5)) return false;
    definition.members.resize(size_t(members));
    for (Member& member : definition.members)
      if (!reader.ReadInt(member.type) || !reader.ReadText(member.name)) return false;
  }
  return true;
}

bool CGlobalLoader::Restore(int32_t type, int32_t saved, int32_t& cell, int depth) {
  switch (type) {
    case VMT_INT:
    case VMT_FLOAT:
    case VMT_BOOL:
      cell = saved;
      return true;
    case VMT_STRING: {
      CPage* page = m_pages->GetStringPage(cell);
      if (!page) return false;
      // Tested before the range check, which would refuse this marker as an index past the table.
      if (saved == GroupFileFormat::kEmptyText) return page->SetString("");
      if (uint32_t(saved) >= m_strings.size()) return false;
      return page->SetString(m_strings[size_t(saved)]);
    }
    case VMT_STRUCT:
      return RestoreStruct(saved, cell, depth);
    case VMT_ARRAY_INT:
    case VMT_ARRAY_FLOAT:
    case VMT_ARRAY_STRING:
    case VMT_ARRAY_STRUCT:
    case VMT_ARRAY_FUNCTYPE:
    case VMT_ARRAY_BOOL:
    case VMT_ARRAY_DELEGATE:
      return saved < 0 || WriteArrayAt(cell, saved, depth);
    case VMT_VOID:
    case VMT_FUNCTYPE:
    case VMT_DELEGATE:
      return true;
    default:
      // References keep the cell the program has; an unknown type code fails the load.
      return IsReferenceType(type);
  }
}

// Members are paired by name, not position: if the file has a, b and the program now has b, a,
// entry 0 goes to slot 1. Values of members that no longer match are skipped, but their indices
// must still be valid.
bool CGlobalLoader::RestoreStruct(int32_t saved, int32_t cell, int depth) {
  if (uint32_t(saved) >= m_structs.size() || depth >= kMaxDepth) return false;
  const CPage* page = m_pages->GetPage(cell);
  const StructRecord* current = page ? page->StructDefinition() : nullptr;
  if (!current || page->m_kind != VMPAGE_STRUCT) return false;
  const StructObject& object = m_structs[size_t(saved)];
  // Record 0, the list of globals, is written with definition -1 and is refused here, so it cannot
  // be taken for an object.
  if (uint32_t(object.definition) >= m_definitions.size()) return false;
  const StructDefinition& definition = m_definitions[size_t(object.definition)];
  if (definition.members.size() != object.entries.size()) return false;
  for (size_t i = 0; i < object.entries.size(); ++i) {
    const int32_t valueIndex = object.entries[i];
    if (uint32_t(valueIndex) >= m_values.size()) return false;
    const Member& member = definition.members[i];
    const auto found = std::find_if(current->members.begin(), current->members.end(),
                                    [&](const VariableRecord& m) { return m.name == member.name; });
    if (found == current->members.end() || found->type != member.type) continue;
    const int32_t slot = int32_t(found - current->members.begin());
    int32_t memberCell = 0;
    // Goes by page number rather than the page pointer, since restoring a member can free and
    // allocate pages.
    if (!m_pages->GetCell(cell, slot, memberCell) ||
        !Restore(member.type, m_values[size_t(valueIndex)], memberCell, depth + 1) ||
        !m_pages->SetCell(cell, slot, memberCell))
      return false;
  }
  return true;
}

bool CGlobalLoader::WriteArray(int32_t cell, int32_t index, CPageManager& pages) {
  m_pages = &pages;
  return WriteArrayAt(cell, index, 0);
}

bool CGlobalLoader::WriteArrayAt(int32_t cell, int32_t index, int depth) {
  if (uint32_t(index) >= m_arrays.size()) {
    ErrorBox("WriteArray error");
    return false;
  }
  if (cell < 0 || depth >= kMaxDepth) return false;
  CPage* page = m_pages->GetPage(cell);
  if (!page || page->m_kind != VMPAGE_ARRAY) {
    ErrorBox("%s", platform::Sys("CGlobalLoader::WriteArray()\nページエラー"));
    return false;
  }
  const ArrayObject& array = m_arrays[size_t(index)];
  const int32_t rank = array.rank;
  if (rank > GroupFileFormat::kMaxRank || (rank > 0 && int32_t(array.sizes.size()) < rank))
    return false;
  if (page->m_allocated && !page->FreeArray()) return false;
  if (rank < 1) return true;
  // The sizes must be ones the record's leaves can fill: a damaged file may not allocate more
  // than it holds.
  int64_t innerPages = 1;
  // sizes[0] is the innermost dimension, so the product of the others is the number of innermost
  // pages, and each needs a leaf: sizes {3, 4} need 4 leaves, and by the check further down 12
  // values in all. Comparing after each step also keeps the product from overflowing, as it is no
  // larger than the leaf count when the next multiplication starts.
  for (int32_t level = rank - 1; level >= 1; --level) {
    if (array.sizes[size_t(level)] < 0) return false;
    innerPages *= array.sizes[size_t(level)];
    if (innerPages > int64_t(array.leaves.size())) return false;
  }
  // A saved array holds every element, so the cells it makes are bounded by the values the
  // record holds: sizes that claim more (a small file claiming a huge array) are refused.
  size_t longest = 0;
  int64_t held = 0;
  for (const ArrayLeaf& leaf : array.leaves) {
    longest = std::max(longest, leaf.values.size());
    held += int64_t(leaf.values.size());
  }
  if (array.sizes[0] < 0 || size_t(array.sizes[0]) > longest || innerPages * array.sizes[0] > held)
    return false;
  page = m_pages->GetPage(cell);  // a destructor may have run while the array was freed
  if (!page || page->m_kind != VMPAGE_ARRAY ||
      !page->AllocArray(rank, array.sizes.data(), Construct::Skip))
    return false;
  // FillArray advances this one cursor through all its recursion, which hands out the leaves in
  // the order WalkArray stored them.
  size_t leaf = 0;
  return FillArray(cell, rank, array, leaf, depth);
}

bool CGlobalLoader::FillArray(int32_t cell, int32_t level, const ArrayObject& array, size_t& leaf,
                              int depth) {
  CPage* page = m_pages->GetPage(cell);
  if (!page || page->m_kind != VMPAGE_ARRAY) return false;
  if (level > 1) {
    for (int32_t i = 0; i < page->Numof(); ++i) {
      int32_t sub = -1;
      if (!m_pages->GetCell(cell, i, sub) || !FillArray(sub, level - 1, array, leaf, depth))
        return false;
    }
    return true;
  }
  if (leaf >= array.leaves.size()) return false;
  const ArrayLeaf& values = array.leaves[leaf++];
  // A leaf may hold fewer values than the page has cells; the remaining cells keep what the
  // allocation gave them.
  if (int64_t(values.values.size()) > page->Numof()) return false;
  const int32_t elementType = page->ElementType();
  for (size_t i = 0; i < values.values.size(); ++i) {
    int32_t element = 0;
    if (!m_pages->GetCell(cell, int32_t(i), element) ||
        !Restore(elementType, values.values[i], element, depth + 1) ||
        !m_pages->SetCell(cell, int32_t(i), element))
      return false;
  }
  return true;
}

}  // namespace halm3vm
