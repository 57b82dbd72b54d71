// Reading and writing the main system's settings files. Every save replaces its file
// atomically, so a crash never leaves a half-written settings file behind.
#include "app/settings_files.h"

#include <vector>

#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/file_image.h"
#include "platform/file_util.h"
#include "platform/message_box.h"

namespace halm0 {

namespace {

// Loads and saves small binary settings records, each opening with a signature and a version that
// are checked before any value is accepted. Loading takes the fields in file order, while saving
// builds the whole image in memory and hands it to one atomic write, so the two sides of a record
// must keep the same order and widths. Only the window record accepts older versions, and only it
// can be moved aside, put back or dropped around a run. Folder and file name are joined as they
// stand, so a folder must already end with its separator.
std::string Join(std::string_view folder, const char* name) { return std::string(folder) + name; }

bool SaveImage(const std::string& path, const fileimage::CFileImageMaker& maker) {
  const std::vector<uint8_t>& image = maker.GetImage();
  return platform::WriteFileAtomic(path, image.data(), image.size());
}

// Reads an int32 bool (true when not zero).
bool ReadIntBool(fileimage::CFileImageAnalyser& in, bool& out) {
  int32_t v = 0;
  if (!in.ReadInt(v)) return false;
  out = v != 0;
  return true;
}

}  // namespace

/* ===== SaveFolderSetting.ini ===== */

bool CSaveFolderSetting::Load(std::string_view path) {
  // A missing file also resets a mode that an earlier load stored.
  if (!filesystem::FileExists(path)) {
    m_mode = 0;
    return true;
  }
  filesystem::CFile file;
  if (!file.OpenRead(path)) return false;
  // Everything is read into locals first, so that a short or malformed file cannot touch m_mode.
  std::string signature;
  int32_t version = 0;
  int32_t mode = 0;
  if (!file.ReadFixedString(signature, 4) || !file.ReadInt(version) || !file.ReadInt(mode))
    return false;
  // The unsigned cast covers both ends of the range in one test: -1 becomes 4294967295, which is
  // above 2.
  if (signature != "SFSF" || version != 0 || static_cast<uint32_t>(mode) > 2) return false;
  m_mode = mode;
  return true;
}

/* ===== WindowSetting.sav ===== */

std::string CWindowSetting::GetPath(std::string_view folder) { return Join(folder, kFileName); }

bool CWindowSetting::Load(std::string_view folder) {
  const std::string path = GetPath(folder);
  if (!filesystem::FileExists(path)) return true;
  std::vector<uint8_t> bytes;
  if (!filesystem::LoadFileToVector(path, bytes) || bytes.empty())
    return ErrorBox(platform::Sys("セーブファイル【 %s 】\nの読み込みに失敗しました"),
                    path.c_str());

  fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
  std::string signature;
  int32_t version = 0;
  if (!in.ReadFixedString(signature, 4) || signature != "VWS") return false;
  // The cast refuses negative versions too. A version above kVersion is refused because its layout
  // is not known here.
  if (!in.ReadInt(version) || static_cast<uint32_t>(version) > kVersion) return false;

  // Fields newer than the file's version take their defaults; a failing read leaves its field.
  const CWindowSetting defaults;
  if (!ReadIntBool(in, m_setting0) || !in.ReadInt(m_setting1)) return false;
  // Each version test decides whether the field is in the file at all. A version 2 file holds
  // settings 0 to 3, so 4 to 6 take defaults without moving the read position, and the full-screen
  // flag is read from offset 24.
  if (version < 1)
    m_setting2 = defaults.m_setting2;
  else if (!ReadIntBool(in, m_setting2))
    return false;
  if (version < 2)
    m_setting3 = defaults.m_setting3;
  else if (!ReadIntBool(in, m_setting3))
    return false;
  if (version < 3)
    m_setting4 = defaults.m_setting4;
  else if (!ReadIntBool(in, m_setting4))
    return false;
  // These two take one byte each, unlike the int32 bools above; reading them as int32 would shift
  // all the placement fields after them.
  if (version < 4) {
    m_setting5 = defaults.m_setting5;
    m_setting6 = defaults.m_setting6;
  } else if (!in.ReadBool(m_setting5) || !in.ReadBool(m_setting6)) {
    return false;
  }
  // The chain stops at the first failing read, so the placement fields after it keep their former
  // values.
  return ReadIntBool(in, m_lastFullScreen) && in.ReadInt(m_windowLeft) && in.ReadInt(m_windowTop) &&
         in.ReadInt(m_clientWidth) && in.ReadInt(m_clientHeight);
}

bool CWindowSetting::Save(std::string_view folder) const {
  fileimage::CFileImageMaker out;
  out.WriteString("VWS");
  // The newest layout is written whatever version was loaded, so saving upgrades an older file. A
  // new field needs a higher kVersion and a matching version test in Load.
  out.WriteInt(kVersion);
  out.WriteInt(m_setting0 ? 1 : 0);
  out.WriteInt(m_setting1);
  out.WriteInt(m_setting2 ? 1 : 0);
  out.WriteInt(m_setting3 ? 1 : 0);
  out.WriteInt(m_setting4 ? 1 : 0);
  // One byte each, to match ReadBool in Load. The sizes add up to 4 + 4 + 5 * 4 + 2 + 5 * 4 = 50
  // bytes.
  out.WriteBool(m_setting5);
  out.WriteBool(m_setting6);
  out.WriteInt(m_lastFullScreen ? 1 : 0);
  out.WriteInt(m_windowLeft);
  out.WriteInt(m_windowTop);
  out.WriteInt(m_clientWidth);
  out.WriteInt(m_clientHeight);
  const std::string path = GetPath(folder);
  if (!SaveImage(path, out))
    return ErrorBox(platform::Sys("セーブファイル【 %s 】\nの保存に失敗しました"), path.c_str());
  return true;
}

bool CWindowSetting::DeleteFile(std::string_view folder) const {
  const std::string path = GetPath(folder);
  // Tested first so that a file already gone counts as success and not as a failed deletion.
  if (!filesystem::FileExists(path)) return true;
  return filesystem::DeleteFile(path);
}

std::string CWindowSetting::GetAsidePath(std::string_view folder) {
  return Join(folder, kAsideName);
}

bool CWindowSetting::TakeAside(std::string_view folder) {
  const std::string aside = GetAsidePath(folder);
  if (filesystem::FileExists(GetPath(folder)))
    return filesystem::RenameFile(GetPath(folder), aside);
  // With no current file, a copy left by a crashed run must go, or a later PutBack would bring
  // those old settings back.
  if (filesystem::FileExists(aside)) filesystem::DeleteFile(aside);
  return false;
}

void CWindowSetting::PutBack(std::string_view folder) {
  const std::string aside = GetAsidePath(folder);
  // Does nothing without a copy, so it can be called whether or not TakeAside moved a file.
  if (filesystem::FileExists(aside)) filesystem::RenameFile(aside, GetPath(folder));
}

// Call this only after Save has succeeded: until then the copy taken aside may be the only one
// left.
void CWindowSetting::DropAside(std::string_view folder) {
  const std::string aside = GetAsidePath(folder);
  if (filesystem::FileExists(aside)) filesystem::DeleteFile(aside);
}

/* ===== ScreenshotFolderPath.sav ===== */

bool CScreenshotFolderPath::Load(std::string_view folder) {
  std::vector<uint8_t> bytes;
  if (!filesystem::LoadFileToVector(Join(folder, kFileName), bytes)) return false;
  fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
  std::string signature, text;
  int32_t version = 0;
  if (!in.ReadString(signature) || signature != "SSF") return false;
  if (!in.ReadInt(version) || version != 0) return false;
  if (!in.ReadString(text)) return false;
  // Assigned only after the last read has succeeded, so a damaged record leaves the former folder
  // in place.
  m_folder = std::move(text);
  return true;
}

bool CScreenshotFolderPath::Save(std::string_view folder) const {
  fileimage::CFileImageMaker out;
  out.WriteString("SSF");
  out.WriteInt(0);
  out.WriteString(m_folder);
  return SaveImage(Join(folder, kFileName), out);
}

/* ===== ScreenshotSaveType.sav ===== */

bool CScreenshotSaveType::Load(std::string_view folder, int32_t& saveType) {
  std::vector<uint8_t> bytes;
  if (!filesystem::LoadFileToVector(Join(folder, kFileName), bytes)) return false;
  fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
  std::string signature;
  int32_t version = 0;
  int32_t type = 0;
  if (!in.ReadString(signature) || signature != "SST") return false;
  // The stored type is only checked: any value but 0 rejects the record, which is why a plain 0
  // can be assigned below.
  if (!in.ReadInt(version) || version != 0 || !in.ReadInt(type) || type != 0) return false;
  saveType = 0;
  return true;
}

bool CScreenshotSaveType::Save(std::string_view folder, int32_t /*saveType*/) {
  fileimage::CFileImageMaker out;
  out.WriteString("SST");
  // The first zero is the version, the second the save type.
  out.WriteInt(0);
  out.WriteInt(0);
  return SaveImage(Join(folder, kFileName), out);
}

}  // namespace halm0
