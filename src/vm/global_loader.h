// Loading a global group's image back into the running program's globals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vm/global_group_format.h"

namespace halm3vm {

class CMemoryFileCompress;
class CPageManager;
class CZubFile;

/*
 * A saved global is restored into the global of the same name and type code; a struct member
 * into the member of the same name and type. Anything else of the image is passed over, so a
 * file stays loadable after the program gained, lost or reordered globals and members.
 */
class CGlobalLoader {
 public:
  explicit CGlobalLoader(CMemoryFileCompress& compress) : m_compress(compress) {}

  void SetGroupName(std::string_view name) { m_groupName = name; }

  // count: the globals restored. A wrong key or version is shown in a box; other failures are
  // silent. Globals restored before a failure keep their new values.
  bool Load(std::string_view key, std::string_view path, int32_t& count, const CZubFile& program,
            CPageManager& pages);
  // The same over an unpacked image.
  bool LoadImage(std::string_view key, std::string_view path, const uint8_t* bytes, int64_t size,
                 int32_t& count, const CZubFile& program, CPageManager& pages);
  // Rebuilds the array whose page is cell from array record index.
  bool WriteArray(int32_t cell, int32_t index, CPageManager& pages);

 private:
  struct StructObject {
    int32_t definition = -1;
    std::vector<int32_t> entries;
  };
  using GlobalValue = GroupRecords::GlobalValue;
  using ArrayLeaf = GroupRecords::ArrayLeaf;
  using ArrayObject = GroupRecords::ArrayObject;
  struct Member {
    int32_t type = 0;
    std::string name;
  };
  struct StructDefinition {
    std::string name;
    std::vector<Member> members;
  };
  class Reader;

  void ClearTables();
  bool ReadTables(Reader& reader);
  bool Restore(int32_t type, int32_t saved, int32_t& cell, int depth);
  bool RestoreStruct(int32_t saved, int32_t cell, int depth);
  bool WriteArrayAt(int32_t cell, int32_t index, int depth);
  bool FillArray(int32_t cell, int32_t level, const ArrayObject& array, size_t& leaf, int depth);

  CMemoryFileCompress& m_compress;
  CPageManager* m_pages = nullptr;
  std::string m_groupName;
  std::string m_savedGroup;
  std::vector<StructObject> m_structs;
  std::vector<GlobalValue> m_globals;
  std::vector<std::string> m_strings;
  std::vector<ArrayObject> m_arrays;
  std::vector<int32_t> m_values;
  std::vector<StructDefinition> m_definitions;
};

}  // namespace halm3vm
