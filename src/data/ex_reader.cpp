// exfile::CEXReader: loaders with their remembered sources, the IEXReader queries over one
// define-data set, and the creation functions that show a failed load in one error box.
#include "data/ex_reader.h"

#include <cstring>
#include <vector>

#include "data/ex_binary_analyser.h"
#include "data/ex_text_analyser.h"
#include "platform/codepage.h"
#include "platform/file_util.h"
#include "platform/find_file.h"
#include "platform/format_string.h"
#include "platform/message_box.h"
#include "platform/text_util.h"
#include "platform/within_memory.h"

namespace exfile {

/* ===== loaders ===== */

namespace {

// A load that runs out of memory fails with its message, as a damaged file does, instead of
// ending the process. The definitions it had read are dropped with it: they hold the memory the
// game needs to go on.
template <class Load>
bool WithinMemory(CDebugOutputWrapper& errors, CDefineDataFactory& set, const std::string& source,
                  Load load) {
  // The out-of-memory handler runs in place of a result from the load. The caller then sees a
  // failure and adds its own closing line, so such a load leaves two messages: this one naming the
  // source, then the general one.
  return platform::WithinMemory(load, [&] {
    // Goes first, so that the memory of the dropped definitions is free again by the time the
    // message is formatted.
    set.Clear();
    constexpr char kText[] = "外部定義ファイル【%s】を読み込むメモリが足りません。";
    platform::SayEvenWithoutMemory(
        kText, source, [&] { errors.Report(FormatString(platform::Sys(kText), source.c_str())); });
  });
}

}  // namespace

// Each load that replaces the set calls this first and stores its own path only after succeeding.
// At most one of the three paths is therefore filled, and Reload can tell from that which loader
// to run.
void CEXAnalyser::ClearSources() {
  m_binaryFilePath.clear();
  m_textFolderPath.clear();
  m_singleFilePath.clear();
}

// Hands the text over and empties the store, so a message is shown once. The loads here do not
// clear it themselves: messages of several loads add up until someone takes them.
std::string CEXAnalyser::TakeErrorText() {
  std::string text = m_errors.GetText();
  m_errors.Clear();
  return text;
}

bool CEXAnalyser::LoadBinaryFile(std::string_view path, CDefineDataFactory& set) {
  ClearSources();
  std::string p(path);
  if (filesystem::FileExists(p)) {
    std::vector<uint8_t> bytes;
    // Reading and parsing are guarded separately, because the size of the file decides how much
    // this step allocates and each step has its own closing message.
    if (!WithinMemory(m_errors, set, p, [&] { return filesystem::LoadFileToVector(p, bytes); })) {
      m_errors.Report(FormatString(
          platform::Sys("外部定義ファイル【%s】の読み込みに失敗しました。"), p.c_str()));
      return false;
    }
    CEXBinaryAnalyser binary(m_errors);
    // The set may already hold part of the file when this fails, and only the out-of-memory path
    // empties it. Callers must go by the result, not by what the set contains.
    if (!WithinMemory(m_errors, set, p,
                      [&] { return binary.Analyze(bytes.data(), bytes.size(), set); })) {
      m_errors.Report(platform::Sys("外部定義バイナリファイルの解析に失敗しました。"));
      return false;
    }
  }
  // A missing file loads nothing; Reload reads it once it is there.
  m_binaryFilePath = p;
  return true;
}

// Bytes from memory have no path to read again, so all sources stay empty and a later Reload
// fails.
bool CEXAnalyser::LoadBinary(const void* data, size_t size, CDefineDataFactory& set) {
  ClearSources();
  CEXBinaryAnalyser binary(m_errors);
  const auto analyze = [&] {
    // Null data counts as size 0, which makes the range null to null, an empty vector. The copy is
    // made inside the guarded step, so running out of memory here is reported like any other
    // failed load, and the analyser never works on the caller's buffer.
    std::vector<uint8_t> copy(static_cast<const uint8_t*>(data),
                              static_cast<const uint8_t*>(data) + (data ? size : 0));
    return binary.Analyze(copy.data(), copy.size(), set);
  };
  if (!WithinMemory(m_errors, set, platform::Sys("バイナリ"), analyze)) {
    m_errors.Report(platform::Sys("外部定義バイナリファイルの解析に失敗しました。"));
    return false;
  }
  return true;
}

bool CEXAnalyser::LoadText(const char* data, size_t size, CDefineDataFactory& set,
                           std::string_view name) {
  ClearSources();
  CEXTextAnalyser text(m_errors);
  const std::string source = name.empty() ? platform::Sys("バイナリ") : std::string(name);
  if (!WithinMemory(m_errors, set, source,
                    [&] { return text.AnalyzeText(data, data ? size : 0, set, name); })) {
    m_errors.Report(FormatString(platform::Sys("外部定義ファイル【%s】の解析に失敗しました。"),
                                 source.c_str()));
    return false;
  }
  return true;
}

// Loads one file into the set without touching the remembered sources, which lets LoadTextFolder
// call it repeatedly. A file with another extension counts as success, so a folder may hold other
// kinds of files beside the definitions.
bool CEXAnalyser::LoadFileStep(std::string_view path, CDefineDataFactory& set) {
  std::string extension = PathGetExtension(path);
  if (extension != "txtex" && extension != "txt") return true;  // not a text EX file
  CEXTextAnalyser text(m_errors);
  if (!WithinMemory(m_errors, set, std::string(path),
                    [&] { return text.AnalyzeFile(path, set); })) {
    m_errors.Report(FormatString(platform::Sys("外部定義ファイル【%s】の解析に失敗しました。"),
                                 std::string(path).c_str()));
    return false;
  }
  return true;
}

bool CEXAnalyser::LoadFile(std::string_view path, CDefineDataFactory& set) {
  ClearSources();
  std::string extension = PathGetExtension(path);
  // Tested here as well as in LoadFileStep, whose true does not tell a loaded file from a skipped
  // one. Without this, a path such as "a.png" would be remembered as a source although nothing was
  // read from it.
  if (extension != "txtex" && extension != "txt") return true;  // nothing loaded or remembered
  if (!LoadFileStep(path, set)) return false;
  m_singleFilePath = path;
  return true;
}

// All files go into the same set, in the order the listing gives them. The first failure ends the
// load, and the folder is remembered only when no file failed; a folder without text files
// succeeds with nothing added.
bool CEXAnalyser::LoadTextFolder(std::string_view folder, CDefineDataFactory& set) {
  ClearSources();
  std::vector<std::string> paths;
  filesystem::ListFilesRecursive(folder, paths);
  for (const std::string& path : paths)
    if (!LoadFileStep(path, set)) return false;
  m_textFolderPath = folder;
  return true;
}

/* ===== the reader ===== */

CEXReader::CEXReader() = default;
CEXReader::~CEXReader() = default;

int CEXReader::AddRef() { return ++m_count; }

// Answers the count that is left: from 2 it gives 1 and the object lives on, from 1 it deletes the
// reader and gives 0. The reader must therefore come from new, and a caller that gave up its
// reference must not use the pointer again.
int CEXReader::Release() {
  if (--m_count > 0) return m_count;
  delete this;
  return 0;
}

// As in the loads below, the set is emptied before the analyser runs, so definitions of an earlier
// source never mix with the new ones, and a failed load does not bring the old ones back. Pointers
// and references into the set end here.
bool CEXReader::LoadBinaryFile(std::string_view path) {
  m_set.Clear();
  return m_analyser.LoadBinaryFile(path, m_set);
}

bool CEXReader::LoadBinary(const void* data, size_t size) {
  m_set.Clear();
  return m_analyser.LoadBinary(data, size, m_set);
}

bool CEXReader::LoadTextFolder(std::string_view folder) {
  m_set.Clear();
  return m_analyser.LoadTextFolder(folder, m_set);
}

bool CEXReader::LoadFile(std::string_view path) {
  m_set.Clear();
  return m_analyser.LoadFile(path, m_set);
}

bool CEXReader::LoadText(const char* data, size_t size, std::string_view name) {
  m_set.Clear();
  return m_analyser.LoadText(data, size, m_set, name);
}

// Empties the set even when no source is remembered, as after LoadBinary or LoadText; the answer
// is then false and the reader holds no definitions.
bool CEXReader::Reload() {
  m_set.Clear();
  // Copies: each load clears the remembered sources before it runs.
  std::string binary = m_analyser.BinaryFilePath();
  std::string folder = m_analyser.TextFolderPath();
  std::string single = m_analyser.SingleFilePath();
  // The order of these tests decides nothing, since no two of the paths are filled together.
  if (!binary.empty()) return LoadBinaryFile(binary);
  if (!folder.empty()) return LoadTextFolder(folder);
  if (!single.empty()) return LoadFile(single);
  return false;
}

/* ===== lookups ===== */

const CDefineData& CEXReader::Resolve(const char* name) const {
  // A null or unknown name gives the shared fallback definition instead of null, so the queries
  // can read type and values without a check of their own. The reference stays valid only until
  // the set is cleared or loaded again.
  const CDefineData* data = name ? m_set.Find(name) : nullptr;
  return data ? *data : m_fallback;
}

const CDefineDataTable* CEXReader::Table(const char* name) const {
  // Every definition carries a table and an array member whatever its type, so the type code, not
  // the member, decides whether there is a table to answer with.
  const CDefineData& d = Resolve(name);
  return d.GetType() == kTypeTable ? &d.GetTable() : nullptr;
}

const CDefineDataArray* CEXReader::Array(const char* name) const {
  const CDefineData& d = Resolve(name);
  return d.GetType() == kTypeArray ? &d.GetArray() : nullptr;
}

const CDefineData* CEXReader::Cell(const char* name, int32_t row, int32_t column) const {
  const CDefineDataTable* table = Table(name);
  return table ? table->GetCell(row, column) : nullptr;
}

// Searches the table member without asking for the type. The ByKey queries pass the row on to
// Cell, which does check the type, and a null key becomes row -1, which no cell has.
int32_t CEXReader::RowByKey(const char* name, const char* key) const {
  return key ? Resolve(name).GetTable().FindRow(std::string_view(key)) : -1;
}

int32_t CEXReader::RowByKey(const char* name, int32_t key) const {
  return Resolve(name).GetTable().FindRow(key);
}

int32_t CEXReader::ColumnByName(const char* name, const char* column) const {
  return column ? Resolve(name).GetTable().Formats().GetColumnIndex(column) : -1;
}

static void SetOut(IString* out, const std::string& text) {
  // Passes a C string, so a text containing NUL reaches the receiver only up to that byte.
  if (out) out->Set(text.c_str());
}

int32_t CEXReader::GetNumofRow(const char* name) {
  const CDefineDataTable* t = Table(name);
  return t ? t->NumRows() : 0;
}

// For an array this is the number of elements, so one query measures both kinds.
int32_t CEXReader::GetNumofColumn(const char* name) {
  const CDefineData& d = Resolve(name);
  if (d.GetType() == kTypeTable) return d.GetTable().Formats().Size();
  if (d.GetType() == kTypeArray) return d.GetArray().Size();
  return 0;
}

int32_t CEXReader::GetType(const char* name) { return Resolve(name).GetType(); }

int32_t CEXReader::GetArrayType(const char* name, int32_t index) {
  const CDefineDataArray* a = Array(name);
  const CDefineData* e = a ? a->Get(index) : nullptr;
  // 0 is kTypeNone: a missing array, a wrong type and an index outside the list all give the same
  // answer.
  return e ? e->GetType() : 0;
}

int32_t CEXReader::GetTableType(const char* name, int32_t row, int32_t column) {
  const CDefineData* c = Cell(name, row, column);
  return c ? c->GetType() : 0;
}

int32_t CEXReader::GetTableTypeByKey(const char* name, const char* key, const char* column) {
  // Key and column name are turned into indexes independently, and the query by index does the
  // rest. If either is not found, there is no cell and the result is that query's default. The
  // other ByKey and ByColumnName queries work the same way.
  return GetTableType(name, RowByKey(name, key), ColumnByName(name, column));
}

int32_t CEXReader::GetTableTypeByKey(const char* name, int32_t key, const char* column) {
  return GetTableType(name, RowByKey(name, key), ColumnByName(name, column));
}

int32_t CEXReader::GetTableTypeByColumnName(const char* name, int32_t row, const char* column) {
  return GetTableType(name, row, ColumnByName(name, column));
}

// Asks the set directly, because Resolve would answer an unknown name with the fallback and hide
// that it is missing.
bool CEXReader::IsExist(const char* name) { return name && m_set.Find(name) != nullptr; }

bool CEXReader::IsExistArray(const char* name, int32_t index) {
  const CDefineDataArray* a = Array(name);
  return a && a->Get(index);
}

bool CEXReader::IsExistTable(const char* name, int32_t row, int32_t column) {
  return Cell(name, row, column) != nullptr;
}

bool CEXReader::IsExistTableByKey(const char* name, const char* key, const char* column) {
  return IsExistTable(name, RowByKey(name, key), ColumnByName(name, column));
}

bool CEXReader::IsExistTableByKey(const char* name, int32_t key, const char* column) {
  return IsExistTable(name, RowByKey(name, key), ColumnByName(name, column));
}

bool CEXReader::IsExistTableByColumnName(const char* name, int32_t row, const char* column) {
  return IsExistTable(name, row, ColumnByName(name, column));
}

// The type is not checked and nothing is converted: a definition keeps integer, float and string
// side by side, and this reads the integer as stored, even if the type code says float.
int32_t CEXReader::GetInt(const char* name) { return Resolve(name).GetInt(); }
float CEXReader::GetFloat(const char* name) { return Resolve(name).GetFloat(); }

void CEXReader::GetString(const char* name, IString* out) {
  // Tested before the call so that no string is unmasked and copied for a caller who wants none.
  if (out) SetOut(out, Resolve(name).GetString());
}

int32_t CEXReader::GetArrayInt(const char* name, int32_t index) {
  const CDefineDataArray* a = Array(name);
  const CDefineData* e = a ? a->Get(index) : nullptr;
  return e ? e->GetInt() : 0;
}

float CEXReader::GetArrayFloat(const char* name, int32_t index) {
  const CDefineDataArray* a = Array(name);
  const CDefineData* e = a ? a->Get(index) : nullptr;
  return e ? e->GetFloat() : 0.0f;
}

void CEXReader::GetArrayString(const char* name, int32_t index, IString* out) {
  if (out) SetOut(out, Resolve(name).GetArrayString(index));
}

int32_t CEXReader::FindRow(const char* name, const char* key) { return RowByKey(name, key); }
int32_t CEXReader::FindRow(const char* name, int32_t key) { return RowByKey(name, key); }

int32_t CEXReader::GetTableInt(const char* name, int32_t row, int32_t column) {
  const CDefineData* c = Cell(name, row, column);
  return c ? c->GetInt() : 0;
}

float CEXReader::GetTableFloat(const char* name, int32_t row, int32_t column) {
  const CDefineData* c = Cell(name, row, column);
  return c ? c->GetFloat() : 0.0f;
}

void CEXReader::GetTableString(const char* name, int32_t row, int32_t column, IString* out) {
  if (!out) return;
  const CDefineData* c = Cell(name, row, column);
  // An absent cell writes an empty string, so the receiver does not keep text from an earlier
  // query.
  SetOut(out, c ? c->GetString() : std::string());
}

int32_t CEXReader::GetTableIntByKey(const char* name, const char* key, const char* column) {
  return GetTableInt(name, RowByKey(name, key), ColumnByName(name, column));
}

int32_t CEXReader::GetTableIntByKey(const char* name, int32_t key, const char* column) {
  return GetTableInt(name, RowByKey(name, key), ColumnByName(name, column));
}

float CEXReader::GetTableFloatByKey(const char* name, const char* key, const char* column) {
  return GetTableFloat(name, RowByKey(name, key), ColumnByName(name, column));
}

float CEXReader::GetTableFloatByKey(const char* name, int32_t key, const char* column) {
  return GetTableFloat(name, RowByKey(name, key), ColumnByName(name, column));
}

void CEXReader::GetTableStringByKey(const char* name, const char* key, const char* column,
                                    IString* out) {
  GetTableString(name, RowByKey(name, key), ColumnByName(name, column), out);
}

void CEXReader::GetTableStringByKey(const char* name, int32_t key, const char* column,
                                    IString* out) {
  GetTableString(name, RowByKey(name, key), ColumnByName(name, column), out);
}

int32_t CEXReader::GetTableIntByColumnName(const char* name, int32_t row, const char* column) {
  return GetTableInt(name, row, ColumnByName(name, column));
}

float CEXReader::GetTableFloatByColumnName(const char* name, int32_t row, const char* column) {
  return GetTableFloat(name, row, ColumnByName(name, column));
}

void CEXReader::GetTableStringByColumnName(const char* name, int32_t row, const char* column,
                                           IString* out) {
  GetTableString(name, row, ColumnByName(name, column), out);
}

int32_t CEXReader::GetNumofTreeNode(const char* path) {
  const CDefineDataTree* node = path ? m_set.FindTreeNode(path) : nullptr;
  return node ? node->CountNodes() : 0;
}

int32_t CEXReader::GetNumofTreeData(const char* path) {
  const CDefineDataTree* node = path ? m_set.FindTreeNode(path) : nullptr;
  return node ? node->CountData() : 0;
}

bool CEXReader::TreeChildName(const char* path, int32_t index, IString* out, TreeChild kind) const {
  // A negative index must be refused here: the countdown below stops at the first matching child
  // for anything not above 0, so -1 would otherwise act like 0.
  if (index < 0 || !out || !path) return false;
  const CDefineDataTree* node = m_set.FindTreeNode(path);
  if (!node) return false;
  const bool withData = kind == TreeChild::kData;
  for (const auto& child : node->Children()) {
    // The index counts only children of the wanted kind, because the kind test comes first and
    // skips the decrement. With children data, node, data and index 1 for data, the first lowers
    // the index to 0, the node leaves it, and the third is answered. When the children run out,
    // the receiver is left untouched.
    if (child->HasData() != withData || index-- > 0) continue;
    out->Set(child->GetName().c_str());
    return true;
  }
  return false;
}

bool CEXReader::GetTreeNodeName(const char* path, int32_t index, IString* out) {
  return TreeChildName(path, index, out, TreeChild::kNode);
}

bool CEXReader::GetTreeDataName(const char* path, int32_t index, IString* out) {
  return TreeChildName(path, index, out, TreeChild::kData);
}

/* ===== creation ===== */

void ReportEXReaderError(CEXReader* reader) {
  if (!reader) return;
  std::string text = reader->Analyser().TakeErrorText();
  // The collected text goes in as an argument, not as the format, so a percent sign in a message
  // or file name is shown as it is.
  ErrorBox(platform::Sys("外部定義の解析に失敗しました。\n===== 锁定 =====\n%s"), text.c_str());
}

namespace {

// Shared by the creation functions: the caller gets a reader that has loaded, and gives it back
// with Release, or gets null after the error box was shown.
template <class Load>
CEXReader* CreateWith(Load load) {
  CEXReader* reader = new CEXReader();
  if (load(*reader)) return reader;
  // Must come before Release, which deletes the reader together with its error text.
  ReportEXReaderError(reader);
  reader->Release();
  return nullptr;
}

}  // namespace

CEXReader* CreateEXReaderFromBinaryFile(const char* path) {
  // A null path becomes an empty one, since a string view cannot be built from a null pointer.
  return CreateWith([&](CEXReader& r) { return r.LoadBinaryFile(path ? path : ""); });
}

CEXReader* CreateEXReaderFromTextFolder(const char* folder) {
  return CreateWith([&](CEXReader& r) { return r.LoadTextFolder(folder ? folder : ""); });
}

CEXReader* CreateEXReaderFromFile(const char* path) {
  return CreateWith([&](CEXReader& r) { return r.LoadFile(path ? path : ""); });
}

CEXReader* CreateEXReaderFromBinary(const void* data, size_t size) {
  return CreateWith([&](CEXReader& r) { return r.LoadBinary(data, size); });
}

CEXReader* CreateEXReaderFromText(const void* data, size_t size, const char* name) {
  return CreateWith([&](CEXReader& r) {
    return r.LoadText(static_cast<const char*>(data), size, name ? name : "");
  });
}

CEXReader* CreateEXReaderFromMemory(const void* data, size_t size, const char* name) {
  // The signature test reads bytes 0 to 3 and 8 to 11, so 12 bytes is the least it can look at; 11
  // are refused even if they would be text.
  if (!data || size < 12) {
    ErrorBox("%s", platform::Sys("外部定義ファイルが不正です\n"));
    return nullptr;
  }
  const char* bytes = static_cast<const char*>(data);
  // Both marks must match for the binary reader; bytes 4 to 7 are not looked at. Data with only
  // one of the marks is read as text.
  if (std::memcmp(bytes, "HEAD", 4) == 0 && std::memcmp(bytes + 8, "EXTF", 4) == 0)
    return CreateEXReaderFromBinary(data, size);
  return CreateEXReaderFromText(data, size, name);
}

}  // namespace exfile
