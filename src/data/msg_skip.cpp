// The read-message flags and their "MSK" file.
#include "data/msg_skip.h"

#include <algorithm>
#include <memory>

#include "data/store_name.h"
#include "platform/codepage.h"
#include "platform/file_image.h"
#include "platform/file_util.h"
#include "platform/message_box.h"

namespace msgskip {

namespace {

constexpr std::string_view kTag = "MSK";
constexpr int32_t kVersion = 0;

std::unique_ptr<CMsgSkip> g_store;

// Bytes for count flags; none for a count of 0 or less.
size_t BytesFor(int64_t count) { return count > 0 ? static_cast<size_t>((count + 7) / 8) : 0; }

}  // namespace

std::string MakeMsgSkipPath(std::string_view saveFolder, std::string_view saveFolderName,
                            std::string_view prefix) {
  if (!storefile::AcceptStoreName("MsgSkip", prefix)) return {};
  std::string path(saveFolder);
  if (!path.empty() && path.back() != '\\') path += '\\';
  path += saveFolderName;
  if (!path.empty() && path.back() != '\\') path += '\\';
  path += prefix;
  path += "MsgSkip.msk";
  return path;
}

bool CMsgSkip::SetMsgSkipFile(int32_t messageCount, std::string_view path) {
  if (m_initialized) return true;
  m_path = path;
  m_messageCount = messageCount;
  m_bits.assign(BytesFor(messageCount), 0);
  Load();  // a missing or damaged file only means that nothing was read yet
  m_initialized = true;
  return true;
}

bool CMsgSkip::Load() {
  m_damaged = false;
  if (m_bits.empty() || m_path.empty() || !filesystem::FileExists(m_path)) return true;
  std::vector<uint8_t> image;
  if (!filesystem::LoadFileToVector(m_path, image) || image.empty()) {
    m_damaged = true;
    return ErrorBox(platform::Sys("セーブファイル【 %s 】\nの読み込みに失敗しました"),
                    m_path.c_str());
  }
  m_damaged = !ReadImage(image);
  return !m_damaged && m_flagsKept;
}

// False for a damaged image; a sound one whose flags do not fit this program leaves every flag
// clear (m_flagsKept false).
bool CMsgSkip::ReadImage(const std::vector<uint8_t>& image) {
  m_flagsKept = false;
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  std::string tag;
  std::string text;
  int32_t version = 0;
  int32_t storedCount = 0;
  int32_t byteLength = 0;
  if (!in.ReadString(tag) || tag != kTag || !in.ReadInt(version) || version != kVersion ||
      !in.ReadString(text) || !in.ReadInt(storedCount) || !in.ReadInt(byteLength) ||
      byteLength <= 0 || static_cast<size_t>(byteLength) > in.GetRemaining())
    return false;
  std::vector<uint8_t> stored(static_cast<size_t>(byteLength));
  if (!in.ReadBytes(stored.data(), byteLength)) return false;
  // More bytes than the file's own count of messages needs: the file is damaged.
  if (stored.size() > BytesFor(storedCount)) return false;
  m_carriedText = std::move(text);

  std::fill(m_bits.begin(), m_bits.end(), 0);
  // Flags are kept only when the stored bytes fit the flags both programs have in common; a
  // program with fewer messages than the file starts with everything unread.
  const size_t common = BytesFor(std::min(storedCount, m_messageCount));
  if (stored.size() > common || common > m_bits.size()) return true;
  std::copy(stored.begin(), stored.end(), m_bits.begin());
  m_flagsKept = true;
  return true;
}

bool CMsgSkip::Save() {
  if (m_bits.empty() || m_path.empty()) return true;
  fileimage::CFileImageMaker out;
  out.WriteString(kTag);
  out.WriteInt(kVersion);
  out.WriteString(m_carriedText);
  out.WriteInt(m_messageCount);
  out.WriteInt(static_cast<int32_t>(m_bits.size()));
  out.WriteBytes(m_bits.data(), static_cast<int64_t>(m_bits.size()));
  int error = 0;
  // The player's damaged file is kept aside, never silently replaced.
  if (m_damaged && !storefile::KeepDamagedFile(m_path, &error))
    return storefile::StoreSaveFailed(m_path, error);
  m_damaged = false;
  if (!filesystem::SaveVectorToFile(m_path, out.GetImage(), &error))
    return storefile::StoreSaveFailed(m_path, error);
  return true;
}

bool CMsgSkip::InRange(int32_t index) const {
  return m_initialized && !m_bits.empty() && index >= 0 && index < m_messageCount;
}

void CMsgSkip::MarkMessageRead(int32_t index) {
  if (InRange(index)) m_bits[static_cast<size_t>(index) / 8] |= uint8_t(0x80u >> (index % 8));
}

bool CMsgSkip::IsMessageRead(int32_t index) const {
  return InRange(index) && (m_bits[static_cast<size_t>(index) / 8] & (0x80u >> (index % 8)));
}

CMsgSkip* GetMsgSkip() { return g_store.get(); }

void DestroyMsgSkip() { g_store.reset(); }

}  // namespace msgskip

bool CreateMsgSkip() {
  msgskip::g_store = std::make_unique<msgskip::CMsgSkip>();
  return true;
}

bool SetMsgSkipFile(int32_t messageCount, std::string_view path) {
  msgskip::CMsgSkip* store = msgskip::GetMsgSkip();
  return store && store->SetMsgSkipFile(messageCount, path);
}

bool LoadMsgSkip() {
  msgskip::CMsgSkip* store = msgskip::GetMsgSkip();
  return store && store->Load();
}

bool SaveMsgSkip() {
  msgskip::CMsgSkip* store = msgskip::GetMsgSkip();
  return store && store->Save();
}

void MarkMessageRead(int32_t index) {
  if (msgskip::CMsgSkip* store = msgskip::GetMsgSkip()) store->MarkMessageRead(index);
}

bool IsMessageRead(int32_t index) {
  const msgskip::CMsgSkip* store = msgskip::GetMsgSkip();
  return store && store->IsMessageRead(index);
}
