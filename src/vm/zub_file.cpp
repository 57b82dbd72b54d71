// Loading the program file: container, unpacking, the chunk loop and the links built afterwards.
#include "vm/zub_file.h"

#include <algorithm>
#include <new>

#include "platform/codepage.h"
#include "platform/compression.h"
#include "platform/file_image.h"
#include "platform/message_box.h"
#include "platform/text_util.h"
#include "vm/memory_file.h"

namespace halm3vm {

namespace {

// The header is the letters KV2, one byte that is not checked, an int that must be zero, then the
// unpacked and the packed size. The compressed body follows directly.
constexpr size_t kHeaderSize = 16;

// Deflate cannot expand data by more than about 1032:1, so an unpacked size beyond this bound
// cannot be honest; it is refused before anything of that size is allocated.
constexpr int64_t kMaxInflateRatio = 1040;
// The slack keeps the bound from being too tight for tiny bodies: 100 packed bytes may claim up to
// 100 * 1040 + 4096 = 108096 bytes.
constexpr int64_t kInflateSlack = 4096;

// Assembling single bytes works at any alignment and on any host byte order. Each byte is widened
// to unsigned first, as shifting a value of 128 or more by 24 would not fit a signed int.
int32_t ReadLE32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                 uint32_t(p[3]) << 24);
}

}  // namespace

/* ===== records ===== */

bool CFunction::IsSameSignature(const CFunction& other) const {
  if (m_returnType != other.m_returnType || m_returnStruct != other.m_returnStruct ||
      m_argumentCount != other.m_argumentCount)
    return false;
  // Arguments are the first m_argumentCount entries of m_variables. Names are not compared, and
  // neither are the variables after the arguments.
  for (int32_t i = 0; i < m_argumentCount; ++i) {
    // A record whose variable list is shorter than its argument count cannot be compared.
    if (size_t(i) >= m_variables.size() || size_t(i) >= other.m_variables.size()) return false;
    const VariableRecord& a = m_variables[size_t(i)];
    const VariableRecord& b = other.m_variables[size_t(i)];
    if (a.type != b.type || a.structIndex != b.structIndex || a.dimensions != b.dimensions)
      return false;
  }
  return true;
}

bool CFunction::IsMethod() const {
  // A name with an '@' counts as a method. The second byte of a double-byte character is skipped,
  // since in code pages such as Shift-JIS it can have the value 0x40, the same as '@'. A lead byte
  // at the very end just ends the loop.
  for (size_t i = 0; i < m_name.size(); ++i) {
    if (IsLeadByte(m_name[i])) {
      ++i;
      continue;
    }
    if (m_name[i] == '@') return true;
  }
  return false;
}

// The pointer leads into the owner's vector and is good only until that vector changes. Use it
// together with VariableCount, as an empty list need not give null.
const VariableRecord* OwnerRecord::Variables() const {
  switch (kind) {
    case OWNER_FUNCTION:
      return function ? function->m_variables.data() : nullptr;
    case OWNER_STRUCT:
      return structRecord ? structRecord->members.data() : nullptr;
    default:
      return globals ? globals->data() : nullptr;
  }
}

// Takes the vector's size, not m_variableCount, because the number from the file can be negative
// when the list is empty.
int32_t OwnerRecord::VariableCount() const {
  switch (kind) {
    case OWNER_FUNCTION:
      return function ? int32_t(function->m_variables.size()) : 0;
    case OWNER_STRUCT:
      return structRecord ? int32_t(structRecord->members.size()) : 0;
    default:
      return globals ? int32_t(globals->size()) : 0;
  }
}

// Null means an index out of range; an empty text gives a valid pointer to its terminator. The
// pointer leads into the pool, so it ends with the next load.
const char* CZubFile::TextTable::Get(int32_t index) const {
  if (index < 0 || size_t(index) >= offsets.size()) return nullptr;
  return pool.data() + offsets[size_t(index)];
}

/* ===== loading ===== */

CZubFile::CZubFile() = default;
CZubFile::~CZubFile() = default;

// Puts back the values that hold when a chunk is absent, such as -1 for the function indices and
// 100 for the game version. The binder outlives the reset, because LoadImage resets first and
// needs it later in BindLibraries.
void CZubFile::Reset() {
  ILibraryBinder* binder = m_binder;
  m_code.clear();
  m_messages = CMessageTextList();
  m_functions.clear();
  m_functionTypes.clear();
  m_delegateTypes.clear();
  m_structs.clear();
  m_globals.clear();
  m_globalInits.clear();
  m_libraries.clear();
  m_switches.clear();
  m_strings = TextTable();
  m_fileNames = TextTable();
  m_groups.clear();
  m_main = -1;
  m_msgFunction = -1;
  m_onJump = 0;
  m_gameVersion = 100;
  m_version = 0;
  m_keyCode = 0;
  // The owner records point into the function, struct and global lists emptied above, so they must
  // go in the same reset.
  m_owners.clear();
  m_ownerStructBase = 0;
  m_ownerGlobals = 0;
  m_functionByName.clear();
  m_functionByAddress.clear();
  m_structByName.clear();
  m_structOwnerByName.clear();
  m_funcList.Clear();
  m_binder = binder;
}

bool CZubFile::Load(std::string_view path) {
  // A string_view need not end in a terminator, which %s requires, hence the copy.
  std::string pathText(path);
  CMemoryFile file;
  if (!file.ReadWholeFile(pathText)) {
    return ErrorBox(platform::Sys("Ｚｕｂファイル【 %s 】\nの読み込みに失敗しました"),
                    pathText.c_str());
  }
  return LoadImage(file.Data(), size_t(file.Size()), path);
}

// Runs in a fixed order: reset, header, unpacking, parsing, then the links, which need the
// complete lists. A failure returns at once and leaves what was read so far in the object until
// the next Reset, so its contents count only after true.
bool CZubFile::LoadImage(const uint8_t* bytes, size_t size, std::string_view path) {
  Reset();
  std::string pathText(path);
  // The size is tested first, so no header byte is read from an image that is too short.
  if (size < kHeaderSize || !bytes || bytes[0] != 'K' || bytes[1] != 'V' || bytes[2] != '2' ||
      ReadLE32(bytes + 4) != 0) {
    return ErrorBox(
        platform::Sys("Ｚｕｂファイル【 %s "
                      "】\nの解析に失敗しました\n旧バージョンのファイルの可能性があります"),
        pathText.c_str());
  }
  // The sizes are widened to 64 bits because packed * kMaxInflateRatio can exceed 32 bits:
  // 3,000,000 * 1040 is already 3.12 billion.
  const int64_t unpacked = ReadLE32(bytes + 8);
  const int64_t packed = ReadLE32(bytes + 12);
  const int64_t rest = int64_t(size - kHeaderSize);
  std::vector<uint8_t> body;
  // The packed size may be smaller than the rest of the image; bytes after it are ignored.
  bool unpackedOk = packed >= 0 && packed <= rest && unpacked >= 0 &&
                    unpacked <= packed * kMaxInflateRatio + kInflateSlack;
  if (unpackedOk) {
    try {
      // One spare byte keeps the output address valid for an empty body.
      body.resize(size_t(unpacked) + 1);
    } catch (const std::bad_alloc&) {
      unpackedOk = false;
    }
  }
  if (unpackedOk) {
    RefPtr<IDecompressor> inflater = RefPtr<IDecompressor>::Adopt(CreateZlibDecompressor());
    // The decompressor is told the size without the spare byte, and ParseBody gets the same size,
    // so the spare byte is never parsed.
    unpackedOk = inflater && inflater->Decompress(body.data(), size_t(unpacked),
                                                  bytes + kHeaderSize, size_t(packed));
  }
  if (!unpackedOk) {
    return ErrorBox(platform::Sys("Ｚｕｂファイル【 %s 】\nの展開に失敗しました"),
                    pathText.c_str());
  }
  if (!ParseBody(body.data(), size_t(unpacked), path)) return false;
  // String cases need both STR0 and SWI0, so linking waits for the end of the body and the two
  // chunks may come in either order.
  if (!LinkSwitchTables()) return ErrorBox("%s", platform::Sys("switchテーブル生成に失敗しました"));
  if (!BindLibraries()) return false;
  // The owner table stores addresses of vector elements, so it is built only once the lists have
  // their final size.
  BuildOwnerTable();
  m_funcList.Build(m_functions);
  return true;
}

// The body is a run of four-byte tags, each followed directly by its payload with no length field.
// A reader must therefore consume exactly its own payload, or the next tag is read from the wrong
// place; for the same reason an unknown tag cannot be skipped and ends the load.
bool CZubFile::ParseBody(const uint8_t* body, size_t size, std::string_view path) {
  std::string pathText(path);
  CMemoryImageAnalyser in(body, size);
  m_version = 0;
  while (in.GetRemaining() > 0) {
    std::string tag;
    if (!in.ReadText(tag, 4)) {
      return ErrorBox(platform::Sys("Ｚｕｂファイル【 %s 】でチャンク解析に失敗しました"),
                      pathText.c_str());
    }
    // ParseChunk returns false both for an unknown tag and for a failed read; this flag tells the
    // two apart so that the right message appears.
    bool known = true;
    bool ok = ParseChunk(in, tag, known);
    if (!known) {
      return ErrorBox(
          platform::Sys("Ｚｕｂファイル【 %s 】の中に解析不能なチャンク【 %s 】が現れました"),
          pathText.c_str(), tag.c_str());
    }
    // No box is added here, because some readers have already shown a more exact one; a plain
    // truncated payload ends the load without a message.
    if (!ok) return false;
  }
  return true;
}

// A chunk that occurs twice overwrites what the first one set. A new tag needs a branch here and a
// reader that takes in its whole payload.
bool CZubFile::ParseChunk(Reader& in, const std::string& tag, bool& known) {
  auto readInt = [&](int32_t& out) { return in.ReadInt(out); };
  if (tag == "CODE") return ReadCode(in);
  if (tag == "MSG1") return ReadMessages(in);
  if (tag == "FUNC") return ReadFunctions(in);
  if (tag == "FNCT") return ReadFunctionTypes(in, m_functionTypes);
  if (tag == "DELG") return ReadFunctionTypes(in, m_delegateTypes);
  if (tag == "STRT") return ReadStructs(in);
  if (tag == "MAIN") return readInt(m_main);
  if (tag == "MSGF") return readInt(m_msgFunction);
  if (tag == "OJMP") return readInt(m_onJump);
  if (tag == "GVER") return readInt(m_gameVersion);
  if (tag == "GLOB") return ReadGlobals(in);
  if (tag == "GSET") return ReadGlobalInits(in);
  if (tag == "HLL0") return ReadLibraries(in);
  if (tag == "SWI0") return ReadSwitches(in);
  if (tag == "STR0") return ReadTextTable(in, m_strings);
  if (tag == "FNAM") return ReadTextTable(in, m_fileNames);
  if (tag == "KEYC") return readInt(m_keyCode);
  if (tag == "OBJG") return ReadGroups(in);
  if (tag == "VERS") {
    // The version goes straight into the member because ReadGlobals consults it for the layout of
    // later GLOB chunks.
    if (!readInt(m_version)) return false;
    if (m_version != kProgramFormatVersion) {
      return ErrorBox(platform::Sys("このZUBファイルのバージョン【 %d 】は対応していません"),
                      m_version);
    }
    return true;
  }
  known = false;
  return false;
}

/* ===== links built after parsing ===== */

bool CZubFile::LinkSwitchTables() {
  for (SwitchTable& table : m_switches) {
    // Tables of other kinds are used with their int keys as read.
    if (table.caseKind != SWITCH_STRING) continue;
    table.stringCases.clear();
    // Ascending keys: of two keys naming equal texts, the larger key's address stays.
    for (const auto& [key, address] : table.intCases) {
      const char* text = m_strings.Get(key);
      // A key outside the string table fails the whole load.
      if (!text) return false;
      table.stringCases[text] = address;
    }
  }
  return true;
}

// Built-in libraries get a handler table, others a module with one address per function. Failures
// are gathered so that one box names them all. Without a binder each library counts as missing, so
// only a file that declares none gets through.
bool CZubFile::BindLibraries() {
  std::string report;
  for (LibraryRecord& library : m_libraries) {
    if (m_binder && m_binder->IsBuiltInLibrary(library.name)) {
      library.table = m_binder->GetLibrary(library.name);
      if (library.table) ReportMismatches(library, report);
      continue;
    }
    void* module = m_binder ? m_binder->FindModule(library.name) : nullptr;
    if (!module) {
      // A missing module is listed once by its library name; its functions are not looked up.
      report += library.name + "\n";
      continue;
    }
    for (LibraryFunctionRecord& function : library.functions) {
      function.procedure = m_binder->FindProcedure(module, function.name);
      if (!function.procedure) report += library.name + "." + function.name + "()\n";
    }
  }
  if (report.empty()) return true;
  return ErrorBox(platform::Sys("以下のHLL関数アドレス取得に失敗しました\n\n%s"), report.c_str());
}

// A declaration whose slots differ in kind from the table's entry would hand the handler a
// value where it reads a pointer (or the reverse): such a function counts as missing, so that
// the call can never run. Positions the table lacks bind, and fail when called.
void CZubFile::ReportMismatches(const LibraryRecord& library, std::string& report) const {
  // The declaration's position picks the table entry, not its name. The caller has made sure that
  // library.table is not null.
  for (size_t i = 0; i < library.functions.size(); ++i) {
    const LibraryFunctionRecord& function = library.functions[i];
    const hll::Function* entry = library.table->At(int32_t(i));
    if (entry && !hll::MatchesDeclaration(*entry, function.returnType, function.parameterTypes))
      report += library.name + "." + function.name + "()\n";
  }
}

// Gives functions, structs and the globals one common numbering, in that order. With 3 functions
// and 2 structs, the functions are 0 to 2, the structs 3 and 4, and the globals 5.
void CZubFile::BuildOwnerTable() {
  m_owners.clear();
  m_structOwnerByName.clear();
  m_owners.reserve(m_functions.size() + m_structs.size() + 1);
  for (const CFunction& function : m_functions) {
    OwnerRecord owner;
    owner.kind = OWNER_FUNCTION;
    owner.function = &function;
    m_owners.push_back(owner);
  }
  m_ownerStructBase = int32_t(m_functions.size());
  for (const StructRecord& record : m_structs) {
    OwnerRecord owner;
    owner.kind = OWNER_STRUCT;
    owner.structRecord = &record;
    // The size before push_back is the index the record is about to get. A later struct of the
    // same name takes the entry, in step with m_structByName.
    m_structOwnerByName[record.name] = int32_t(m_owners.size());
    m_owners.push_back(owner);
  }
  m_ownerGlobals = int32_t(m_owners.size());
  OwnerRecord globals;
  globals.kind = OWNER_GLOBALS;
  // Points to the vector itself, not to its elements, so Variables and VariableCount read its
  // current state.
  globals.globals = &m_globals;
  m_owners.push_back(globals);
}

/* ===== queries ===== */

const CFunction* CZubFile::GetFunction(int32_t index) const {
  if (index < 0 || size_t(index) >= m_functions.size()) return nullptr;
  return &m_functions[size_t(index)];
}

int32_t CZubFile::FindFunction(std::string_view name) const {
  auto it = m_functionByName.find(std::string(name));
  return it == m_functionByName.end() ? -1 : it->second;
}

// On failure the caller's index keeps its old value, so a default set beforehand survives.
bool CZubFile::FindFunction(std::string_view name, int32_t& index) const {
  int32_t found = FindFunction(name);
  if (found < 0) return false;
  index = found;
  return true;
}

int32_t CZubFile::FindStruct(std::string_view name) const {
  auto it = m_structByName.find(std::string(name));
  return it == m_structByName.end() ? -1 : it->second;
}

// Returns a number in the common owner numbering, for use with GetOwner, not the struct index from
// FindStruct; the two differ by m_ownerStructBase.
int32_t CZubFile::StructOwnerIndex(std::string_view structName) const {
  auto it = m_structOwnerByName.find(std::string(structName));
  return it == m_structOwnerByName.end() ? -1 : it->second;
}

// A linear search in which the first of several equal names wins, unlike functions and structs,
// where the last one does.
int32_t CZubFile::FindGlobal(std::string_view name) const {
  for (size_t i = 0; i < m_globals.size(); ++i)
    if (m_globals[i].name == name) return int32_t(i);
  return -1;
}

const LibraryFunctionRecord* CZubFile::GetLibraryFunction(int32_t library, int32_t function) const {
  if (library < 0 || size_t(library) >= m_libraries.size()) return nullptr;
  const auto& functions = m_libraries[size_t(library)].functions;
  if (function < 0 || size_t(function) >= functions.size()) return nullptr;
  return &functions[size_t(function)];
}

const OwnerRecord* CZubFile::GetOwner(int32_t owner) const {
  if (owner < 0 || size_t(owner) >= m_owners.size()) return nullptr;
  return &m_owners[size_t(owner)];
}

// Finds the function with the greatest start address not above the offset. With starts at 0, 100
// and 250, offset 180 makes upper_bound stop at 250 and the step back gives 100; offset 100 gives
// 100 itself. An offset before the first start gives null, while one past the last function's code
// still gives that function.
const CFunction* CZubFile::GetFunctionAt(int32_t codeOffset) const {
  auto it = m_functionByAddress.upper_bound(codeOffset);
  if (it == m_functionByAddress.begin()) return nullptr;
  --it;
  return GetFunction(it->second);
}

bool CZubFile::GetFileName(int32_t index, std::string& out) const {
  const char* name = m_fileNames.Get(index);
  if (!name) return false;
  out = name;
  return true;
}

int32_t CZubFile::FindGlobalGroup(std::string_view name) const {
  // An empty name means no group, even if the list contains an empty entry.
  if (name.empty()) return -1;
  for (size_t i = 0; i < m_groups.size(); ++i)
    if (m_groups[i] == name) return int32_t(i);
  return -1;
}

// Null for an index out of range; otherwise the text belongs to this object and must be copied to
// outlast a reload.
const char* CZubFile::GetString(int32_t index) const { return m_strings.Get(index); }

}  // namespace halm3vm
