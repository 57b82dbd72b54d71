// Saves of one global group: the group's globals, with their strings, arrays and struct objects,
// written as one image in the compressed save container, matched back by name and type on load.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vm/global_group_format.h"

namespace halm3vm {

class CMemoryFileCompress;
class CPage;
class CPageManager;
class CZubFile;

/*
 * Struct record 0 lists the saved globals (indices of global records); every other struct record
 * is one struct object (indices into the value table, one per member). Arrays are records of
 * their sizes and of one leaf per innermost page. Function numbers and delegates are stored as 0
 * and references as -1: neither means anything in another run.
 */
class CGlobalSaver {
 public:
  explicit CGlobalSaver(CMemoryFileCompress& compress) : m_compress(compress) {}

  void SetGroupName(std::string_view name) { m_groupName = name; }
  // On: only the globals of the named group are saved. Off: every global.
  void SetGroupFilter(bool on) { m_filter = on; }

  // Writes the image to path; count is the number of globals saved. A failed save writes no file.
  bool Save(std::string_view key, std::string_view path, int32_t& count, const CZubFile& program,
            CPageManager& pages);
  // The image Save would write, without storing it.
  bool BuildImage(std::string_view key, int32_t& count, const CZubFile& program,
                  CPageManager& pages, std::vector<uint8_t>& image);

 private:
  struct StructObject {
    int32_t structNumber = -1;  // -1 for record 0
    std::vector<int32_t> entries;
  };
  using GlobalValue = GroupRecords::GlobalValue;
  using ArrayLeaf = GroupRecords::ArrayLeaf;
  using ArrayObject = GroupRecords::ArrayObject;

  void ClearTables();
  bool Encode(int32_t type, int32_t cell, int32_t& out, int depth);
  bool EncodeStruct(int32_t cell, int32_t& out, int depth);
  bool EncodeArray(int32_t cell, int32_t& out, int depth);
  bool WalkArray(const CPage& page, int32_t level, int32_t record, int depth);
  void WriteImage(std::string_view key, const CZubFile& program, std::vector<uint8_t>& image);

  CMemoryFileCompress& m_compress;
  CPageManager* m_pages = nullptr;
  std::string m_groupName;
  bool m_filter = false;
  std::vector<StructObject> m_structs;
  std::vector<GlobalValue> m_globals;
  std::vector<std::string> m_strings;
  std::vector<ArrayObject> m_arrays;
  std::vector<int32_t> m_values;
};

}  // namespace halm3vm
