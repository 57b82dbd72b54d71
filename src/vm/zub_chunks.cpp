// Readers of the program file's chunk payloads. Each returns false on a truncated or malformed
// payload without a message of its own; counts are checked against the bytes that remain before
// anything is reserved for them.
#include <cstring>

#include "platform/codepage.h"
#include "platform/file_image.h"
#include "platform/format_string.h"
#include "platform/message_box.h"
#include "vm/vm_data_type.h"
#include "vm/zub_file.h"

namespace halm3vm {

namespace {

using Reader = fileimage::CFileImageAnalyser;

// Smallest encoded sizes, used to refuse counts that cannot fit in what remains.
constexpr size_t kMinVariable = 1 + 3 * 4;
constexpr size_t kMinFunction = 4 + 1 + 6 * 4 + 4;
// The name counts as one byte, the size taken for an empty string, and four ints follow it, so 17
// bytes is the floor.
constexpr size_t kMinFunctionType = 1 + 4 * 4;
constexpr size_t kMinStruct = 1 + 3 * 4;
// The value counts as one byte because its smallest form is an empty string; an int or float value
// takes more, so 9 bytes is the floor for an entry.
constexpr size_t kMinGlobalInit = 2 * 4 + 1;
constexpr size_t kMinLibrary = 1 + 4;
constexpr size_t kMinLibraryFunction = 1 + 2 * 4;
constexpr size_t kMinParameter = 1 + 4;
constexpr size_t kMinSwitch = 3 * 4;
constexpr size_t kMinSwitchCase = 2 * 4;
constexpr size_t kMinText = 1;

// A list count: zero or negative means an empty list.
bool ReadListCount(Reader& in, size_t minItemSize, int32_t& count) {
  if (!in.ReadInt(count)) return false;
  if (count <= 0) {
    // Callers cast the count to size_t for a resize, where a negative value would turn into a huge
    // one.
    count = 0;
    return true;
  }
  // The product is formed in 64 bits so that a large count cannot wrap where size_t has 32 bits.
  // Three structs of at least 13 bytes need 39, so a count of 3 with 38 bytes left is refused.
  return uint64_t(count) * minItemSize <= in.GetRemaining();
}

// A plain count: negative fails.
bool ReadPlainCount(Reader& in, size_t minItemSize, int32_t& count) {
  if (!in.ReadInt(count) || count < 0) return false;
  return uint64_t(count) * minItemSize <= in.GetRemaining();
}

}  // namespace

bool CZubFile::ReadVariable(Reader& in, VariableRecord& var, bool withGroup) {
  if (!in.ReadString(var.name) || !in.ReadInt(var.type) || !in.ReadInt(var.structIndex) ||
      !in.ReadInt(var.dimensions))
    return false;
  // -1 means no group and stays when the record has no such field, as with function variables and
  // struct members.
  var.groupIndex = -1;
  return !withGroup || in.ReadInt(var.groupIndex);
}

// The count may come unchecked from a function record, so it is bounded here as well. Zero or less
// succeeds with an empty list, so a record's m_variableCount can be negative while its m_variables
// is empty; loop over the vector's size instead.
bool CZubFile::ReadVariables(Reader& in, int32_t count, std::vector<VariableRecord>& out) {
  out.clear();
  if (count <= 0) return true;
  if (uint64_t(count) * kMinVariable > in.GetRemaining()) return false;
  out.resize(size_t(count));
  for (VariableRecord& var : out)
    if (!ReadVariable(in, var, false)) return false;
  return true;
}

bool CZubFile::ReadCode(Reader& in) {
  int32_t n = 0;
  if (!ReadPlainCount(in, 1, n)) return false;
  m_code.assign(size_t(n), 0);
  return in.ReadBytes(m_code.data(), n);
}

// The payload is a count, an int that must be zero, then that many texts, each a length followed
// by its bytes.
bool CZubFile::ReadMessages(Reader& in) {
  int32_t n = 0, reserved = 0;
  if (!ReadPlainCount(in, 4, n) || !in.ReadInt(reserved) || reserved != 0) return false;
  // The first check still counted the reserved int's 4 bytes as available. With n = 3 and 12 bytes
  // after the count it passes, but only 8 are left here for three length fields, so the chunk is
  // refused.
  if (uint64_t(n) * 4 > in.GetRemaining()) return false;
  m_messages = CMessageTextList();
  m_messages.Reserve(size_t(n));
  for (int32_t i = 0; i < n; ++i) {
    int32_t length = 0;
    if (!in.ReadInt(length) || length < 0 || size_t(length) > in.GetRemaining()) return false;
    // The text stays raw bytes of exactly this length; no terminator is added and no code page
    // conversion takes place here.
    std::vector<uint8_t> text(static_cast<size_t>(length));
    if (!in.ReadBytes(text.data(), length)) return false;
    m_messages.Add(std::move(text));
  }
  return true;
}

// Both lookup maps hold positions in m_functions, so they are cleared together with it; a second
// FUNC chunk replaces the first instead of mixing with it. A failure midway leaves the records
// read so far in place.
bool CZubFile::ReadFunctions(Reader& in) {
  int32_t n = 0;
  if (!ReadListCount(in, kMinFunction, n)) return false;
  m_functions.clear();
  m_functionByName.clear();
  m_functionByAddress.clear();
  m_functions.resize(size_t(n));
  for (int32_t i = 0; i < n; ++i) {
    CFunction& f = m_functions[size_t(i)];
    int32_t crc = 0;
    if (!in.ReadInt(f.m_address) || !in.ReadString(f.m_name) || !in.ReadInt(f.m_scenario) ||
        !in.ReadInt(f.m_returnType) || !in.ReadInt(f.m_returnStruct) ||
        !in.ReadInt(f.m_argumentCount) || !in.ReadInt(f.m_variableCount) || !in.ReadInt(crc))
      return false;
    // The reader delivers a signed int; the cast keeps its bits, so -1 becomes 0xFFFFFFFF.
    f.m_crc = uint32_t(crc);
    f.m_index = i;
    if (!ReadVariables(in, f.m_variableCount, f.m_variables)) return false;
    // A later function with a name or address already used takes the entry.
    m_functionByName[f.m_name] = i;
    m_functionByAddress[f.m_address] = i;
  }
  return true;
}

// Serves both FNCT and DELG, which share one layout: an int that is read and dropped, then the
// list. These records carry no address, scenario or checksum and enter no lookup map, so they are
// reached by position.
bool CZubFile::ReadFunctionTypes(Reader& in, std::vector<CFunction>& out) {
  int32_t unused = 0, n = 0;
  if (!in.ReadInt(unused) || !ReadListCount(in, kMinFunctionType, n)) return false;
  out.clear();
  out.resize(size_t(n));
  for (int32_t i = 0; i < n; ++i) {
    CFunction& f = out[size_t(i)];
    if (!in.ReadString(f.m_name) || !in.ReadInt(f.m_returnType) || !in.ReadInt(f.m_returnStruct) ||
        !in.ReadInt(f.m_argumentCount) || !in.ReadInt(f.m_variableCount))
      return false;
    f.m_address = 0;
    f.m_index = i;
    if (!ReadVariables(in, f.m_variableCount, f.m_variables)) return false;
  }
  return true;
}

bool CZubFile::ReadStructs(Reader& in) {
  int32_t n = 0;
  if (!ReadListCount(in, kMinStruct, n)) return false;
  m_structs.clear();
  m_structByName.clear();
  m_structs.resize(size_t(n));
  for (int32_t i = 0; i < n; ++i) {
    StructRecord& s = m_structs[size_t(i)];
    int32_t members = 0;
    // The && chain runs from left to right, so its order is the field order in the file and must
    // not be rearranged. The member count has been raised to at least zero before ReadVariables
    // sees it.
    if (!in.ReadString(s.name) || !in.ReadInt(s.constructor) || !in.ReadInt(s.destructor) ||
        !ReadListCount(in, kMinVariable, members) || !ReadVariables(in, members, s.members))
      return false;
    // Of two structs with one name the later takes the entry: if 2 and 5 share a name, FindStruct
    // gives 5, while 2 can still be reached by index.
    m_structByName[s.name] = i;
  }
  return true;
}

// A GLOB chunk that comes before VERS sees m_version 0 and is read without groups, since ParseBody
// clears the version first. With groups a global needs at least 17 bytes instead of 13.
bool CZubFile::ReadGlobals(Reader& in) {
  // The group field exists only in files whose VERS, read before this chunk, is 5 or more.
  const bool withGroup = m_version >= 5;
  int32_t n = 0;
  if (!ReadListCount(in, kMinVariable + (withGroup ? 4 : 0), n)) return false;
  m_globals.clear();
  m_globals.resize(size_t(n));
  for (VariableRecord& var : m_globals)
    if (!ReadVariable(in, var, withGroup)) return false;
  return true;
}

bool CZubFile::ReadGlobalInits(Reader& in) {
  int32_t n = 0;
  if (!ReadPlainCount(in, kMinGlobalInit, n)) return false;
  m_globalInits.clear();
  m_globalInits.resize(size_t(n));
  for (GlobalInitValue& init : m_globalInits) {
    if (!in.ReadInt(init.globalIndex) || !in.ReadInt(init.type)) return false;
    // The type decides how many bytes follow. Reference, function and bool types all store a plain
    // int, floats and strings have their own form.
    switch (init.type) {
      case VMT_INT:
      case VMT_REF_INT:
      case VMT_REF_FLOAT:
      case VMT_REF_STRING:
      case VMT_REF_STRUCT:
      case VMT_REF_ARRAY_INT:
      case VMT_REF_ARRAY_FLOAT:
      case VMT_REF_ARRAY_STRING:
      case VMT_REF_ARRAY_STRUCT:
      case VMT_FUNCTYPE:
      case VMT_REF_ARRAY_FUNCTYPE:
      case VMT_BOOL:
      case VMT_REF_BOOL:
      case VMT_REF_ARRAY_BOOL:
        if (!in.ReadInt(init.intValue)) return false;
        break;
      case VMT_FLOAT:
        if (!in.ReadFloat(init.floatValue)) return false;
        break;
      case VMT_STRING:
        if (!in.ReadString(init.stringValue)) return false;
        break;
      default:
        // The length of a value of unknown type cannot be told, so the next entry cannot be found
        // and reading has to stop.
        return ErrorBox(platform::Sys("グローバル変数初期化情報内に無効な型【 %d 】が現れました"),
                        init.type);
    }
  }
  return true;
}

bool CZubFile::ReadLibraries(Reader& in) {
  int32_t n = 0;
  if (!ReadListCount(in, kMinLibrary, n)) return false;
  m_libraries.clear();
  m_libraries.resize(size_t(n));
  for (LibraryRecord& library : m_libraries) {
    int32_t functions = 0;
    if (!in.ReadString(library.name) || !ReadListCount(in, kMinLibraryFunction, functions))
      return false;
    library.functions.resize(size_t(functions));
    for (int32_t i = 0; i < functions; ++i) {
      LibraryFunctionRecord& f = library.functions[size_t(i)];
      int32_t parameters = 0;
      // The position within the library is the function's number; GetLibraryFunction and
      // ReportMismatches both go by it, so the file order must be kept.
      f.index = i;
      if (!in.ReadString(f.name) || !in.ReadInt(f.returnType) ||
          !ReadListCount(in, kMinParameter, parameters))
        return false;
      f.parameterTypes.resize(size_t(parameters));
      for (int32_t& type : f.parameterTypes) {
        std::string dropped;  // the parameter's name is not kept
        if (!in.ReadString(dropped) || !in.ReadInt(type)) return false;
      }
    }
  }
  // Every library is read first, so that one box lists all offending functions.
  std::string report;
  for (const LibraryRecord& library : m_libraries) {
    for (const LibraryFunctionRecord& f : library.functions) {
      if (f.parameterTypes.size() > size_t(kMaxLibraryParameters)) {
        report += FormatString("HLL [%s] Function [%s] Over NumofParameter [%d]\n",
                               library.name.c_str(), f.name.c_str(), int(f.parameterTypes.size()));
      }
    }
  }
  // The report contains names from the file, so it is passed as an argument; used as the format
  // itself, a percent sign in a name would be taken as a conversion.
  if (!report.empty()) return ErrorBox("%s", report.c_str());
  return true;
}

// Keys are stored as plain ints for every kind of table. For SWITCH_STRING they are indices into
// the string table, which may not have been read yet, so LinkSwitchTables resolves them after the
// whole body is parsed.
bool CZubFile::ReadSwitches(Reader& in) {
  int32_t n = 0;
  if (!ReadListCount(in, kMinSwitch, n)) return false;
  m_switches.clear();
  m_switches.resize(size_t(n));
  for (SwitchTable& table : m_switches) {
    int32_t cases = 0;
    if (!in.ReadInt(table.caseKind) || !in.ReadInt(table.defaultAddress) ||
        !ReadListCount(in, kMinSwitchCase, cases))
      return false;
    for (int32_t i = 0; i < cases; ++i) {
      int32_t key = 0, address = 0;
      if (!in.ReadInt(key) || !in.ReadInt(address)) return false;
      table.intCases[key] = address;  // a repeated key replaces the earlier address
    }
  }
  return true;
}

// All texts go into one pool, each with a terminator so that Get can return a C string. Offsets
// are stored rather than pointers because the pool moves as it grows.
bool CZubFile::ReadTextTable(Reader& in, TextTable& out) {
  int32_t n = 0;
  if (!ReadPlainCount(in, kMinText, n)) return false;
  out = TextTable();
  out.offsets.reserve(size_t(n));
  for (int32_t i = 0; i < n; ++i) {
    std::string text;
    if (!in.ReadString(text)) return false;
    // The offset is taken before the text is appended. The texts "ab", "" and "c" give offsets 0,
    // 3 and 4 in a pool of 6 bytes.
    out.offsets.push_back(uint32_t(out.pool.size()));
    out.pool.insert(out.pool.end(), text.begin(), text.end());
    out.pool.push_back('\0');
  }
  return true;
}

// The order is kept because a name's position is the number FindGlobalGroup returns.
bool CZubFile::ReadGroups(Reader& in) {
  int32_t n = 0;
  if (!ReadListCount(in, kMinText, n)) return false;
  m_groups.clear();
  m_groups.resize(size_t(n));
  for (std::string& name : m_groups)
    if (!in.ReadString(name)) return false;
  return true;
}

}  // namespace halm3vm
