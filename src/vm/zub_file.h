// The program image: the compiled program file ("KV2" header, zlib body of tagged chunks)
// loaded, checked and linked once, then served read-only to the VM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/name_hash.h"
#include "vm/library_binder.h"
#include "vm/message_text_list.h"
#include "vm/vm_func_list.h"
#include "vm/zub_records.h"

namespace fileimage {
class CFileImageAnalyser;
}

namespace halm3vm {

/*
 * Container (little-endian): "KV2", one unread byte, int32 0, int32 unpacked size, int32 packed
 * size, then the zlib stream of the body. The body is a run of chunks, each a 4-byte tag and a
 * payload the tag fixes (there is no length field, so an unknown tag cannot be skipped):
 *   CODE  plain count n, n bytes of instructions     MSG1  plain count n, int32 0, n texts
 *   FUNC  list of function records                   FNCT, DELG  int32, list of type records
 *   STRT  list of struct records                     GLOB  list of global records
 *   GSET  plain count, initial values                HLL0  list of library records
 *   SWI0  list of switch tables                      STR0, FNAM  plain count n, n strings
 *   MAIN, MSGF, OJMP, GVER, VERS, KEYC  one int32    OBJG  list of group names
 * A list count of zero or less means an empty list; a negative plain count fails the load.
 * Global records carry a group index only once a VERS of 5 or more has been read.
 */
inline constexpr int32_t kProgramFormatVersion = 6;
inline constexpr int32_t kMaxLibraryParameters = 26;

class CZubFile {
 public:
  CZubFile();
  ~CZubFile();
  CZubFile(const CZubFile&) = delete;
  CZubFile& operator=(const CZubFile&) = delete;

  // Native code for the program's libraries; not owned, may be null (then no library binds).
  void SetLibraryBinder(ILibraryBinder* binder) { m_binder = binder; }

  // Reads, unpacks, parses, checks and links the file; shows its own error boxes. A payload that
  // is truncated or malformed fails without a box (the VM start reports the file).
  bool Load(std::string_view path);
  // The same from a file image already in memory; path names the file in messages.
  bool LoadImage(const uint8_t* bytes, size_t size, std::string_view path);

  /* ===== queries ===== */

  const CFunction* GetFunction(int32_t index) const;
  int32_t FindFunction(std::string_view name) const;
  bool FindFunction(std::string_view name, int32_t& index) const;
  int32_t FindStruct(std::string_view name) const;
  int32_t FindGlobal(std::string_view name) const;
  const LibraryFunctionRecord* GetLibraryFunction(int32_t library, int32_t function) const;
  const OwnerRecord* GetOwner(int32_t owner) const;
  // The function with the greatest code address not above the offset, null when none.
  const CFunction* GetFunctionAt(int32_t codeOffset) const;
  std::string GetMessage(int32_t index) const { return m_messages.GetText(index); }
  int32_t GetMessageCount() const { return m_messages.Count(); }
  bool GetFileName(int32_t index, std::string& out) const;
  int32_t FindGlobalGroup(std::string_view name) const;
  // Entry i of the string table; null when out of range.
  const char* GetString(int32_t index) const;
  int32_t GetStringCount() const { return int32_t(m_strings.offsets.size()); }
  int32_t GetFileNameCount() const { return int32_t(m_fileNames.offsets.size()); }

  /* ===== the image ===== */

  const std::vector<uint8_t>& Code() const { return m_code; }
  const std::vector<CFunction>& Functions() const { return m_functions; }
  const std::vector<CFunction>& FunctionTypes() const { return m_functionTypes; }
  const std::vector<CFunction>& DelegateTypes() const { return m_delegateTypes; }
  const std::vector<StructRecord>& Structs() const { return m_structs; }
  const std::vector<VariableRecord>& Globals() const { return m_globals; }
  const std::vector<GlobalInitValue>& GlobalInitValues() const { return m_globalInits; }
  const std::vector<LibraryRecord>& Libraries() const { return m_libraries; }
  const std::vector<SwitchTable>& SwitchTables() const { return m_switches; }
  const std::vector<std::string>& GlobalGroups() const { return m_groups; }
  const std::vector<OwnerRecord>& Owners() const { return m_owners; }
  const CMessageTextList& Messages() const { return m_messages; }
  IVMFuncList* GetFuncList() { return &m_funcList; }

  int32_t FunctionCount() const { return int32_t(m_functions.size()); }
  int32_t StructCount() const { return int32_t(m_structs.size()); }
  // Owner indices: a function's own number, function count + struct number, and this.
  int32_t StructOwnerBase() const { return m_ownerStructBase; }
  int32_t GlobalsOwner() const { return m_ownerGlobals; }
  int32_t StructOwnerIndex(std::string_view structName) const;

  int32_t MainFunction() const { return m_main; }
  int32_t MessageFunction() const { return m_msgFunction; }
  int32_t OnJumpFunction() const { return m_onJump; }
  int32_t GameVersion() const { return m_gameVersion; }
  int32_t Version() const { return m_version; }
  int32_t KeyCode() const { return m_keyCode; }

  // Binds every library to a built-in table or a loaded module's exports; one error box lists
  // everything missing, and every function declared with slots of another kind than its table
  // entry's.
  bool BindLibraries();
  void ReportMismatches(const LibraryRecord& library, std::string& report) const;
  void BuildOwnerTable();

 private:
  // A table of NUL-terminated texts in one character pool.
  struct TextTable {
    std::vector<char> pool;
    std::vector<uint32_t> offsets;
    const char* Get(int32_t index) const;
  };

  using Reader = fileimage::CFileImageAnalyser;

  void Reset();
  bool ParseBody(const uint8_t* body, size_t size, std::string_view path);
  bool ParseChunk(Reader& in, const std::string& tag, bool& known);
  bool ReadCode(Reader& in);
  bool ReadMessages(Reader& in);
  bool ReadFunctions(Reader& in);
  bool ReadFunctionTypes(Reader& in, std::vector<CFunction>& out);
  bool ReadStructs(Reader& in);
  bool ReadGlobals(Reader& in);
  bool ReadGlobalInits(Reader& in);
  bool ReadLibraries(Reader& in);
  bool ReadSwitches(Reader& in);
  bool ReadTextTable(Reader& in, TextTable& out);
  bool ReadGroups(Reader& in);
  bool ReadVariable(Reader& in, VariableRecord& var, bool withGroup);
  bool ReadVariables(Reader& in, int32_t count, std::vector<VariableRecord>& out);
  bool LinkSwitchTables();

  ILibraryBinder* m_binder = nullptr;

  std::vector<uint8_t> m_code;
  CMessageTextList m_messages;
  std::vector<CFunction> m_functions;
  std::vector<CFunction> m_functionTypes;
  std::vector<CFunction> m_delegateTypes;
  std::vector<StructRecord> m_structs;
  std::vector<VariableRecord> m_globals;
  std::vector<GlobalInitValue> m_globalInits;
  std::vector<LibraryRecord> m_libraries;
  std::vector<SwitchTable> m_switches;
  TextTable m_strings;
  TextTable m_fileNames;
  std::vector<std::string> m_groups;

  int32_t m_main = -1;
  int32_t m_msgFunction = -1;
  int32_t m_onJump = 0;
  int32_t m_gameVersion = 100;
  int32_t m_version = 0;
  int32_t m_keyCode = 0;

  std::vector<OwnerRecord> m_owners;
  int32_t m_ownerStructBase = 0;
  int32_t m_ownerGlobals = 0;

  platform::NameMap<int32_t> m_functionByName;
  std::map<int32_t, int32_t> m_functionByAddress;
  platform::NameMap<int32_t> m_structByName;
  platform::NameMap<int32_t> m_structOwnerByName;

  CVMFuncList m_funcList;
};

}  // namespace halm3vm
