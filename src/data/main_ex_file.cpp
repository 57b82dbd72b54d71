// The main EX file component: the reader list, its front-to-back query rules, the load from
// the base folder and the debug folders, and the component's global instance.
#include "data/main_ex_file.h"

#include "data/ex_reader.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/text_util.h"

namespace mainex {

namespace {
// The single component instance behind the free functions at the end. It is null until
// CreateMainEXFile and again after ReleaseMainEXFile, so LoadMainEXFile tests it first.
CMainEXFile* g_mainEXFile = nullptr;
}  // namespace

CMainEXFile::CMainEXFile() = default;

// Gives back the list's reference to each reader; Release reaches this through its delete.
CMainEXFile::~CMainEXFile() { ReleaseReaders(); }

int CMainEXFile::AddRef() { return ++m_count; }

// Returns the count that remains. At zero or below the object deletes itself, so a caller must not
// touch its pointer after a 0.
int CMainEXFile::Release() {
  if (--m_count > 0) return m_count;
  delete this;
  // A literal, because m_count is gone once the object is deleted.
  return 0;
}

// The list owns one reference per reader, taken over from the create functions without an AddRef.
// Clearing right after the loop keeps a later call, such as the destructor's, from releasing the
// same readers twice.
void CMainEXFile::ReleaseReaders() {
  for (IEXReader* reader : m_readers) reader->Release();
  m_readers.clear();
}

// Builds the list in query order. With debug text the result is first folder, main binary, last
// folder, so a name in the first folder hides the same name in the binary, and the last folder
// supplies only names the other two lack.
bool CMainEXFile::Load(Readers readers, const std::string& mainPath, const std::string& firstFolder,
                       const std::string& lastFolder) {
  // Drops the readers of an earlier Load and any added by AddFileToFront, so a second Load starts
  // from an empty list.
  ReleaseReaders();
  // Whatever extension mainPath carries is replaced, so the binary file is the one opened.
  std::string binaryPath = PathRemoveExtension(mainPath) + ".ex";
  IEXReader* main = exfile::CreateEXReaderFromBinaryFile(binaryPath.c_str());
  if (!main) return false;
  m_readers.push_back(main);
  if (readers == Readers::kBinaryOnly) return true;
  IEXReader* first = exfile::CreateEXReaderFromTextFolder(firstFolder.c_str());
  // From here on a failure returns false but keeps the readers already in the list: here the main
  // one, below the first and main ones.
  if (!first) return false;
  m_readers.insert(m_readers.begin(), first);
  IEXReader* last = exfile::CreateEXReaderFromTextFolder(lastFolder.c_str());
  if (!last) return false;
  m_readers.push_back(last);
  return true;
}

// Puts the file ahead of everything loaded so far, so its names win. Adding A and then B gives the
// order B, A, then the rest. When no reader can be made the list stays as it was.
bool CMainEXFile::AddFileToFront(const char* path) {
  IEXReader* reader = exfile::CreateEXReaderFromFile(path);
  if (!reader) return false;
  m_readers.insert(m_readers.begin(), reader);
  return true;
}

// Reloads each reader in place, so the query order is kept. A failure shows a message box and the
// loop goes on to the next reader; the result is true either way.
bool CMainEXFile::Reload() {
  for (IEXReader* reader : m_readers)
    if (!reader->Reload()) ErrorBox("%s", platform::Sys("外部定義ファイルの解析に失敗しました。"));
  return true;
}

// Decides which reader answers a value query: the frontmost one that knows the name. A null name
// has no owner, so the getters below give their fallback for it.
IEXReader* CMainEXFile::Owner(const char* name) const {
  if (!name) return nullptr;
  for (IEXReader* reader : m_readers)
    if (reader->IsExist(name)) return reader;
  return nullptr;
}

/* ===== existence tests: any reader ===== */

#define OMR_ANY_READER(call)           \
  for (IEXReader * reader : m_readers) \
    if (reader->call) return true;     \
  return false

// The macro pastes the call after each reader in turn and stops at the first true. For the array
// and table tests a reader further back can therefore supply the true, while the value getters ask
// only the frontmost reader that has the name.
bool CMainEXFile::IsExist(const char* name) { OMR_ANY_READER(IsExist(name)); }
bool CMainEXFile::IsExistArray(const char* name, int32_t index) {
  OMR_ANY_READER(IsExistArray(name, index));
}
bool CMainEXFile::IsExistTable(const char* name, int32_t row, int32_t column) {
  OMR_ANY_READER(IsExistTable(name, row, column));
}
bool CMainEXFile::IsExistTableByKey(const char* name, const char* key, const char* column) {
  OMR_ANY_READER(IsExistTableByKey(name, key, column));
}
bool CMainEXFile::IsExistTableByKey(const char* name, int32_t key, const char* column) {
  OMR_ANY_READER(IsExistTableByKey(name, key, column));
}
bool CMainEXFile::IsExistTableByColumnName(const char* name, int32_t row, const char* column) {
  OMR_ANY_READER(IsExistTableByColumnName(name, row, column));
}

#undef OMR_ANY_READER

/* ===== values: the first reader that has the name ===== */

#define OMR_OWNER_OR(fallback, call) \
  IEXReader* owner = Owner(name);    \
  return owner ? owner->call : (fallback)

// The macro uses the parameter called name, so each method that uses it must keep that spelling.
// Once an owner is found its answer is final: readers behind it are not asked, even if it lacks
// the row, column or key.
int32_t CMainEXFile::GetNumofRow(const char* name) { OMR_OWNER_OR(0, GetNumofRow(name)); }
int32_t CMainEXFile::GetNumofColumn(const char* name) { OMR_OWNER_OR(0, GetNumofColumn(name)); }
int32_t CMainEXFile::GetType(const char* name) { OMR_OWNER_OR(0, GetType(name)); }
int32_t CMainEXFile::GetArrayType(const char* name, int32_t index) {
  OMR_OWNER_OR(0, GetArrayType(name, index));
}
int32_t CMainEXFile::GetTableType(const char* name, int32_t row, int32_t column) {
  OMR_OWNER_OR(0, GetTableType(name, row, column));
}
int32_t CMainEXFile::GetTableTypeByKey(const char* name, const char* key, const char* column) {
  OMR_OWNER_OR(0, GetTableTypeByKey(name, key, column));
}
int32_t CMainEXFile::GetTableTypeByKey(const char* name, int32_t key, const char* column) {
  OMR_OWNER_OR(0, GetTableTypeByKey(name, key, column));
}
int32_t CMainEXFile::GetTableTypeByColumnName(const char* name, int32_t row, const char* column) {
  OMR_OWNER_OR(0, GetTableTypeByColumnName(name, row, column));
}
int32_t CMainEXFile::GetInt(const char* name) { OMR_OWNER_OR(0, GetInt(name)); }
float CMainEXFile::GetFloat(const char* name) { OMR_OWNER_OR(0.0f, GetFloat(name)); }
int32_t CMainEXFile::GetArrayInt(const char* name, int32_t index) {
  OMR_OWNER_OR(0, GetArrayInt(name, index));
}
float CMainEXFile::GetArrayFloat(const char* name, int32_t index) {
  OMR_OWNER_OR(0.0f, GetArrayFloat(name, index));
}
// The fallback is -1 rather than 0, so a missing name cannot be taken for row 0.
int32_t CMainEXFile::FindRow(const char* name, const char* key) {
  OMR_OWNER_OR(-1, FindRow(name, key));
}
int32_t CMainEXFile::FindRow(const char* name, int32_t key) {
  OMR_OWNER_OR(-1, FindRow(name, key));
}
int32_t CMainEXFile::GetTableInt(const char* name, int32_t row, int32_t column) {
  OMR_OWNER_OR(0, GetTableInt(name, row, column));
}
float CMainEXFile::GetTableFloat(const char* name, int32_t row, int32_t column) {
  OMR_OWNER_OR(0.0f, GetTableFloat(name, row, column));
}
int32_t CMainEXFile::GetTableIntByKey(const char* name, const char* key, const char* column) {
  OMR_OWNER_OR(0, GetTableIntByKey(name, key, column));
}
int32_t CMainEXFile::GetTableIntByKey(const char* name, int32_t key, const char* column) {
  OMR_OWNER_OR(0, GetTableIntByKey(name, key, column));
}
float CMainEXFile::GetTableFloatByKey(const char* name, const char* key, const char* column) {
  OMR_OWNER_OR(0.0f, GetTableFloatByKey(name, key, column));
}
float CMainEXFile::GetTableFloatByKey(const char* name, int32_t key, const char* column) {
  OMR_OWNER_OR(0.0f, GetTableFloatByKey(name, key, column));
}
int32_t CMainEXFile::GetTableIntByColumnName(const char* name, int32_t row, const char* column) {
  OMR_OWNER_OR(0, GetTableIntByColumnName(name, row, column));
}
float CMainEXFile::GetTableFloatByColumnName(const char* name, int32_t row, const char* column) {
  OMR_OWNER_OR(0.0f, GetTableFloatByColumnName(name, row, column));
}

#undef OMR_OWNER_OR

/* ===== strings: a missing name leaves the out string as it was ===== */

#define OMR_OWNER_STRING(call) \
  if (!out) return;            \
  if (IEXReader* owner = Owner(name)) owner->call

// A null out ends the call before any lookup. Otherwise the owner alone decides what is written.
void CMainEXFile::GetString(const char* name, IString* out) {
  OMR_OWNER_STRING(GetString(name, out));
}
void CMainEXFile::GetArrayString(const char* name, int32_t index, IString* out) {
  OMR_OWNER_STRING(GetArrayString(name, index, out));
}
void CMainEXFile::GetTableString(const char* name, int32_t row, int32_t column, IString* out) {
  OMR_OWNER_STRING(GetTableString(name, row, column, out));
}
void CMainEXFile::GetTableStringByKey(const char* name, const char* key, const char* column,
                                      IString* out) {
  OMR_OWNER_STRING(GetTableStringByKey(name, key, column, out));
}
void CMainEXFile::GetTableStringByKey(const char* name, int32_t key, const char* column,
                                      IString* out) {
  OMR_OWNER_STRING(GetTableStringByKey(name, key, column, out));
}
void CMainEXFile::GetTableStringByColumnName(const char* name, int32_t row, const char* column,
                                             IString* out) {
  OMR_OWNER_STRING(GetTableStringByColumnName(name, row, column, out));
}

#undef OMR_OWNER_STRING

/* ===== trees: the first reader that answers ===== */

int32_t CMainEXFile::GetNumofTreeNode(const char* path) {
  if (!path) return 0;
  // A count of 0 means "no answer" and moves on to the next reader. Counts are not added up: with
  // 2 nodes in the front reader and 5 in the next, the result is 2.
  for (IEXReader* reader : m_readers)
    if (int32_t n = reader->GetNumofTreeNode(path)) return n;
  return 0;
}

int32_t CMainEXFile::GetNumofTreeData(const char* path) {
  if (!path) return 0;
  for (IEXReader* reader : m_readers)
    if (int32_t n = reader->GetNumofTreeData(path)) return n;
  return 0;
}

bool CMainEXFile::GetTreeNodeName(const char* path, int32_t index, IString* out) {
  if (!path) return false;
  // The index goes unchanged to each reader until one returns true. Names are thus chosen per
  // index, separately from the count: if the front reader returns false for index 3, a later
  // reader may still name it.
  for (IEXReader* reader : m_readers)
    if (reader->GetTreeNodeName(path, index, out)) return true;
  return false;
}

bool CMainEXFile::GetTreeDataName(const char* path, int32_t index, IString* out) {
  if (!path) return false;
  for (IEXReader* reader : m_readers)
    if (reader->GetTreeDataName(path, index, out)) return true;
  return false;
}

/* ===== the component ===== */

bool CreateMainEXFile() {
  // Drops the list's previous holder first, so calling this again starts with a new component that
  // has no readers until LoadMainEXFile.
  ReleaseMainEXFile();
  g_mainEXFile = new CMainEXFile();
  return true;
}

// Turns the settings into the paths Load expects. It needs CreateMainEXFile to have run and
// returns false otherwise.
bool LoadMainEXFile(const MainEXFileSettings& settings) {
  if (!g_mainEXFile) return false;
  // An empty base folder stands for the current folder: paths then stay relative.
  std::string base = PathRemoveSeparator(settings.baseFolder);
  // The separator is added only to a non-empty base; a lone one would point at the root of the
  // drive instead of the current folder.
  std::string prefix = base.empty() ? std::string() : base + "\\";
  std::string mainPath = prefix + PathRemoveExtension(settings.codeName) + ".ex";
  // With an empty base the first folder becomes DebugData\01_First\EX. Both folder paths are
  // passed in either mode, but Load reads them only with debug text.
  std::string debugData = prefix + "DebugData\\";
  const auto readers =
      settings.debugMode ? CMainEXFile::Readers::kWithDebugText : CMainEXFile::Readers::kBinaryOnly;
  return g_mainEXFile->Load(readers, mainPath, debugData + "01_First\\EX",
                            debugData + "02_Last\\EX");
}

// Lends the pointer without an AddRef. A caller that keeps it beyond ReleaseMainEXFile must hold
// its own reference.
CMainEXFile* GetMainEXFile() { return g_mainEXFile; }

// Gives up the global's reference and clears the pointer, so repeated calls do nothing. The object
// itself lives on while other references remain.
void ReleaseMainEXFile() {
  if (g_mainEXFile) g_mainEXFile->Release();
  g_mainEXFile = nullptr;
}

}  // namespace mainex
