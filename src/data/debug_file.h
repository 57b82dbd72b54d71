// The debug-information file beside the program, read whole: line tables, source texts,
// functions, structs, const variables and variable sources. A successful load switches debug
// mode on.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/debug_file_records.h"
#include "iface/debug.h"

namespace debugfile {

// File layout (little-endian):
//   0   4  "QDBG"
//   4   4  int32 version, 3 or greater
//   8   4  "KEYC"
//  12   4  not interpreted
//  16   4  int32 packed size P > 0
//  20   4  int32 unpacked size U > 0
//  24   P  zlib stream; inflated into a zero-filled U-byte body (a shorter stream leaves zeros,
//          which are parsed like the rest); bytes after the P bytes are ignored
// Body, in order:
//   1. line tables: int32 count; each a CAddressMap
//   2. source files: int32 count; each a text name, uint32 size L, L bytes of text
//   3. functions: int32 count; CFunction records
//   4. structs: int32 count; CStruct records
//   5. from version 4 only: const variables: int32 count; CConstVar records
//   6. "QDG2"; int32 sub-version; int32 group count; each group an int32 count and CVarSource
//      records read under the sub-version
// Line table k, source file k and variable-source group k describe the same file.
class CDebugFile : public IDebugFile, public IDebugMode {
 public:
  // Why the last load failed, for the start-up that refuses the file to tell the user.
  enum class Fault { kNone, kUnreadable, kNotDebugFile, kDamaged, kTooManyRecords };

  CDebugFile() = default;
  CDebugFile(const CDebugFile&) = delete;
  CDebugFile& operator=(const CDebugFile&) = delete;
  ~CDebugFile() override;

  // True when nothing or a folder lies at the path (debug mode stays off) or the file was read
  // whole (debug mode on); false, without a message, when it cannot be read or is malformed, or
  // when its records would take more memory than a fixed multiple of its body (the caller tells
  // the user). Records read before a fault stay.
  bool Load(std::string_view path);
  // Reads a file image, releasing whatever an earlier load left first. Exposed for tests.
  bool Parse(const uint8_t* image, size_t size);
  bool Parse(const std::vector<uint8_t>& image) { return Parse(image.data(), image.size()); }
  Fault GetLastFault() const { return m_fault; }

  // IDebugMode
  bool IsDebugMode() override { return m_loaded; }
  // IDebugFile
  void FindLine(int* source, int* line, uint32_t address) override;
  bool GetAddress(int source, int line, uint32_t* address) override;
  int GetStructCount() override { return int(m_structs.size()); }
  IDebugFileStruct* FindStruct(const char* name) override;
  IDebugFileStruct* GetStruct(int index) override;
  int GetFunctionCount() override { return int(m_functions.size()); }
  IDebugFileFunction* FindFunction(const char* name) override;
  IDebugFileFunction* GetFunction(int index) override;
  int GetSourceCount() override { return int(m_sources.size()); }
  const char* GetSourceName(int index) override;
  IMemory* GetSourceText(int index) override;
  int GetVarSourceGroupCount() override { return int(m_varSources.m_groupEnds.size()); }
  int GetVarSourceCount(int group) override;
  IDebugFileVarSource* GetVarSource(int group, int index) override;
  int GetConstCount() override { return int(m_consts.size()); }
  IDebugFileConstVariable* FindConst(const char* name) override;
  IDebugFileConstVariable* GetConst(int index) override;

 private:
  struct SourceFile {
    std::string m_name;
    RefPtr<IMemory> m_text;  // text and one zero byte; null for L = 0
  };
  // A line table with lines; a table without any is not kept, as it never answers.
  struct LineTable {
    int32_t m_source = 0;
    CAddressMap m_map;
  };

  void Clear();
  bool ParseBody(Reader& in, int32_t version, CLoadBudget& budget);
  bool ReadLineTables(Reader& in, CLoadBudget& budget);
  bool ReadSourceFiles(Reader& in, CLoadBudget& budget);
  bool ReadVarSources(Reader& in, CLoadBudget& budget);

  bool m_loaded = false;
  Fault m_fault = Fault::kNone;
  std::vector<LineTable> m_lineTables;  // in source order
  std::vector<uint32_t> m_lineAddresses;
  std::vector<SourceFile> m_sources;
  // Lists keep file order and duplicates; a name map keeps the record read last.
  std::vector<std::unique_ptr<CFunction>> m_functions;
  std::map<std::string, CFunction*, std::less<>> m_functionsByName;
  std::vector<std::unique_ptr<CStruct>> m_structs;
  std::map<std::string, CStruct*, std::less<>> m_structsByName;
  std::vector<std::unique_ptr<CConstVar>> m_consts;
  std::map<std::string, CConstVar*, std::less<>> m_constsByName;
  CVarSourceManager m_varSources;
};

// The path of the debug-information file: base folder, backslash, the program file name
// without its extension, ".DebugA".
std::string DebugFilePath(std::string_view baseFolder, std::string_view codeName);

}  // namespace debugfile
