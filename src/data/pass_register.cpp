// Pass registers and their "PSR" files.
#include "data/pass_register.h"

#include <vector>

#include "data/packed_store_file.h"
#include "data/store_name.h"
#include "platform/codepage.h"
#include "platform/file_image.h"
#include "platform/file_util.h"
#include "platform/message_box.h"
#include "platform/text_util.h"

namespace passregister {

namespace {

constexpr std::string_view kTag = "PSR";

std::unique_ptr<CManager> g_manager;

}  // namespace

std::string MakeRegisterFolder(std::string_view saveFolder, std::string_view iniSaveFolder) {
  // An empty save folder gives an empty register folder, which GetFilePath turns into an empty
  // path, and Load and Save then answer false.
  if (saveFolder.empty()) return {};
  // Nothing is put between the two parts, so the save folder must already end in its separator.
  return std::string(saveFolder) + PathAddSeparator(iniSaveFolder);
}

std::string CPassRegister::GetFilePath() const {
  return m_folder.empty() ? std::string() : m_folder + m_fileName;
}

/* ===== set operations ===== */

bool CPassRegister::Prepare() {
  // The shared gate of the set operations: it needs a file name and loads the file on first use.
  // HasInt and HasString pass through it too, so even a query can read the file or show the error
  // box, and their false can also mean that loading failed.
  if (m_fileName.empty())
    return ErrorBox("%s",
                    platform::Sys("ファイル名が登録されていない状態で機能が呼び出されました"));
  if (!m_loaded) {
    // While loading fails no operation gets as far as Save, so a file that can't be read or is
    // broken isn't overwritten.
    if (!Load()) return false;  // the next call tries again
    m_loaded = true;
  }
  return true;
}

bool CPassRegister::AddInt(int32_t key) {
  if (!Prepare()) return false;
  // insert reports whether the key is new. Only a real change writes the file, and a key already
  // present answers true without touching the disk.
  return m_ints.insert(key).second ? Save() : true;
}

bool CPassRegister::AddString(std::string_view key) {
  if (!Prepare()) return false;
  return m_strings.emplace(key).second ? Save() : true;
}

bool CPassRegister::RemoveInt(int32_t key) {
  if (!Prepare()) return false;
  return m_ints.erase(key) ? Save() : true;
}

bool CPassRegister::RemoveString(std::string_view key) {
  if (!Prepare()) return false;
  // The key is looked up first and erased by iterator; an absent one counts as success with
  // nothing written.
  auto it = m_strings.find(key);
  if (it == m_strings.end()) return true;
  m_strings.erase(it);
  return Save();
}

bool CPassRegister::Clear() {
  if (!Prepare()) return false;
  // An already empty register is left alone, so clearing it creates no file.
  if (m_ints.empty() && m_strings.empty()) return true;
  m_ints.clear();
  m_strings.clear();
  return Save();
}

bool CPassRegister::HasInt(int32_t key) { return Prepare() && m_ints.count(key) != 0; }

bool CPassRegister::HasString(std::string_view key) {
  return Prepare() && m_strings.find(key) != m_strings.end();
}

/* ===== the file ===== */

bool CPassRegister::Load() {
  const std::string path = GetFilePath();
  if (path.empty()) return false;
  // A refused name acts as an empty register when loading, whereas Save answers false for it.
  if (!storefile::AcceptStoreName("PassRegister.Load", m_fileName)) return true;
  if (!filesystem::FileExists(path)) return true;
  std::vector<uint8_t> image;
  if (!filesystem::LoadFileToVector(path, image))
    return ErrorBox(platform::Sys("セーブファイル【 %s 】\nの読み込みに失敗しました"),
                    path.c_str());
  // A file of zero bytes counts as an empty register, not as a broken one.
  if (image.empty()) return true;
  std::vector<uint8_t> body;
  switch (storefile::ReadPackedImage(image, kTag, body)) {
    case storefile::PackedBody::kNone:
      return true;
    case storefile::PackedBody::kBroken:
      return false;
    case storefile::PackedBody::kBody:
      break;
  }
  return ParseBody(body);
}

bool CPassRegister::ParseBody(const std::vector<uint8_t>& body) {
  // Both sets are emptied first because an earlier attempt may have stopped halfway and left keys
  // behind; the next Prepare then parses from the start.
  m_ints.clear();
  m_strings.clear();
  if (body.empty()) return true;
  fileimage::CFileImageAnalyser in(body.data(), body.size());
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  // A count of 0 or less reads no keys, and one larger than the data ends at the first failed
  // read. Repeated keys collapse in the set.
  for (int32_t i = 0; i < count; ++i) {
    int32_t key = 0;
    if (!in.ReadInt(key)) return false;
    m_ints.insert(key);
  }
  if (!in.ReadInt(count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    std::string key;
    if (!in.ReadString(key)) return false;
    m_strings.insert(std::move(key));
  }
  return true;
}

bool CPassRegister::Save() {
  if (!m_loaded) return true;  // a register never used leaves its file as it is
  const std::string path = GetFilePath();
  if (path.empty()) return false;
  if (!storefile::AcceptStoreName("PassRegister.Save", m_fileName)) return false;
  fileimage::CFileImageMaker body;
  // The body has the order ParseBody reads: int count, ints, string count, strings. With the ints
  // 3 and 7 and no strings it holds 2, 3, 7, 0.
  body.WriteInt(static_cast<int32_t>(m_ints.size()));
  for (int32_t key : m_ints) body.WriteInt(key);
  body.WriteInt(static_cast<int32_t>(m_strings.size()));
  for (const std::string& key : m_strings) body.WriteString(key);
  std::vector<uint8_t> image;
  if (!storefile::MakePackedImage(kTag, body.GetImage(), image))
    return storefile::StoreSaveFailed(path, 0);
  int error = 0;
  if (!filesystem::SaveVectorToFile(path, image, &error))
    return storefile::StoreSaveFailed(path, error);
  return true;
}

/* ===== manager and component ===== */

CPassRegister& CManager::GetRegister(int32_t number) {
  // Indexing the map adds an empty slot for a new number, and the register is made on first
  // request. Its file isn't read until its first set operation.
  std::unique_ptr<CPassRegister>& slot = m_registers[number];
  if (!slot) slot = std::make_unique<CPassRegister>(m_folder);
  return *slot;
}

CManager* GetPassRegisterManager() { return g_manager.get(); }

void DestroyPassRegister() { g_manager.reset(); }

}  // namespace passregister

bool CreatePassRegister(std::string_view registerFolder) {
  // Replaces the previous manager and destroys its registers without saving; changes were already
  // written by the operation that made them.
  passregister::g_manager = std::make_unique<passregister::CManager>(std::string(registerFolder));
  return true;
}
