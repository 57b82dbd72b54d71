// Value files and their "VSF" format.
#include "data/vs_file.h"

#include <cerrno>

#include "data/store_name.h"
#include "platform/file_util.h"
#include "platform/save_failure.h"
#include "platform/termination_request.h"

namespace vsfile {

namespace {

constexpr std::string_view kTag = "VSF";
constexpr int32_t kVersion = 0;

std::unique_ptr<CVSFile> g_file;

}  // namespace

CVSFile::~CVSFile() {
  // A run cut short stops the script before it closed the file: its values are unfinished.
  if (m_writing && platform::ScriptCutShort()) {
    platform::SaySaveFailure(platform::SaveKind::kValueFile, m_path, ECANCELED);
    // Leaving without Close is what keeps the old file: the image is freed with the other members
    // and never saved.
    return;
  }
  Close();
}

// With nothing open this succeeds and changes nothing, so both opens can call it without asking
// for the state first.
bool CVSFile::Close() {
  int error = 0;
  // The save runs only when the object is writing and has an image; otherwise the test stops early
  // and counts as written.
  const bool written = !m_writing || !m_writeImage ||
                       filesystem::SaveVectorToFile(m_path, m_writeImage->GetImage(), &error);
  if (!written) platform::SaySaveFailure(platform::SaveKind::kValueFile, m_path, error);
  // A failed image is dropped too, so that the next open starts clean.
  m_writing = false;
  // Released after the save attempt, so that a termination request waits for the write as well as
  // for the script's last value.
  m_saveHold.Set(false);
  m_reading = false;
  m_writeImage.reset();
  // The reader works on the buffer of m_readBytes, so it is dropped before the bytes are.
  m_reader.reset();
  m_readBytes.clear();
  return written;
}

bool CVSFile::OpenWrite(std::string_view path) {
  if (!Close()) return false;
  // The earlier file is already closed and saved at this point, so a refused name still ends with
  // nothing open.
  if (!storefile::AcceptStoreName("VSFile.OpenWrite", path)) return false;
  m_writeImage = std::make_unique<fileimage::CFileImageMaker>();
  // The image starts with the tag and then the version, the order in which OpenRead checks them.
  // The tagged values follow.
  m_writeImage->WriteString(kTag);
  m_writeImage->WriteInt(kVersion);
  // Kept because Close, which does the saving, is given no path.
  m_path = path;
  m_writing = true;
  m_saveHold.Set(true);
  return true;
}

bool CVSFile::OpenRead(std::string_view path) {
  if (!Close()) return false;
  if (!storefile::AcceptStoreName("VSFile.OpenRead", path)) return false;
  if (!filesystem::LoadFileToVector(path, m_readBytes)) {
    m_readBytes.clear();
    return false;
  }
  // m_reading stays false on this way out, so IsReading answers false although the open succeeded.
  if (m_readBytes.empty()) return true;  // opens, but every read answers false
  // Held in a local until the header has been accepted, so a refused file leaves m_reader null.
  // The bytes must not be resized or replaced while a reader exists.
  auto reader =
      std::make_unique<fileimage::CFileImageAnalyser>(m_readBytes.data(), m_readBytes.size());
  std::string tag;
  int32_t version = -1;
  if (!reader->ReadString(tag) || tag != kTag || !reader->ReadInt(version) || version != kVersion) {
    m_readBytes.clear();
    return false;
  }
  m_reader = std::move(reader);
  m_path = path;
  m_reading = true;
  return true;
}

/* ===== writing ===== */

bool CVSFile::WriteByte(int32_t value) {
  if (!m_writing) return false;
  // The cast keeps the value modulo 256: 300 is stored as 44 and -1 as 255.
  const uint8_t bytes[2] = {kTagByte, static_cast<uint8_t>(value)};
  m_writeImage->WriteBytes(bytes, 2);
  return true;
}

bool CVSFile::WriteInt(int32_t value) {
  if (!m_writing) return false;
  const uint8_t tag = kTagInt;
  m_writeImage->WriteBytes(&tag, 1);
  m_writeImage->WriteInt(value);
  return true;
}

bool CVSFile::WriteFloat(float value) {
  if (!m_writing) return false;
  const uint8_t tag = kTagFloat;
  m_writeImage->WriteBytes(&tag, 1);
  m_writeImage->WriteFloat(value);
  return true;
}

bool CVSFile::WriteString(std::string_view value) {
  if (!m_writing) return false;
  const uint8_t tag = kTagString;
  m_writeImage->WriteBytes(&tag, 1);
  m_writeImage->WriteString(value);
  return true;
}

/* ===== reading ===== */

// A tag that does not match is consumed all the same: the stream is then misaligned, as the
// format has always behaved.
bool CVSFile::ReadTag(ValueTag expected) {
  char tag = 0;
  // m_reading is tested first because m_reader is null unless a file is open for reading.
  if (!m_reading || !m_reader->ReadChar(tag)) return false;
  return static_cast<uint8_t>(tag) == expected;
}

bool CVSFile::ReadByte(int32_t& out) {
  char value = 0;
  if (!ReadTag(kTagByte) || !m_reader->ReadChar(value)) return false;
  // char may be signed, so the cast through uint8_t keeps the result in 0 to 255: a stored 0xFF
  // reads as 255, not -1.
  out = static_cast<uint8_t>(value);
  return true;
}

// Called where a string was stored, this consumes the tag 3 and answers false; the next read then
// takes the first byte of the string's data for a tag.
bool CVSFile::ReadInt(int32_t& out) { return ReadTag(kTagInt) && m_reader->ReadInt(out); }

bool CVSFile::ReadFloat(float& out) { return ReadTag(kTagFloat) && m_reader->ReadFloat(out); }

bool CVSFile::ReadString(std::string& out) {
  return ReadTag(kTagString) && m_reader->ReadString(out);
}

CVSFile* GetVSFile() { return g_file.get(); }

// The reset runs the destructor, so its rule for a run cut short applies here too.
void DestroyVSFile() { g_file.reset(); }

}  // namespace vsfile

bool CreateVSFile() {
  // The old object goes before the new one is made, so a file still open for writing is saved
  // first. A failure of that save does not change the answer below.
  vsfile::DestroyVSFile();
  vsfile::g_file = std::make_unique<vsfile::CVSFile>();
  return true;
}

namespace {

vsfile::CVSFile* File() { return vsfile::GetVSFile(); }

}  // namespace

// In each of these wrappers a missing object and a failed operation give the same false; callers
// cannot tell them apart.
bool VSFileOpenWrite(std::string_view path) { return File() && File()->OpenWrite(path); }
bool VSFileOpenRead(std::string_view path) { return File() && File()->OpenRead(path); }
bool VSFileClose() { return File() && File()->Close(); }
bool VSFileWriteByte(int32_t value) { return File() && File()->WriteByte(value); }
bool VSFileWriteInt(int32_t value) { return File() && File()->WriteInt(value); }
bool VSFileWriteFloat(float value) { return File() && File()->WriteFloat(value); }
bool VSFileWriteString(std::string_view value) { return File() && File()->WriteString(value); }
bool VSFileReadByte(int32_t& out) { return File() && File()->ReadByte(out); }
bool VSFileReadInt(int32_t& out) { return File() && File()->ReadInt(out); }
bool VSFileReadFloat(float& out) { return File() && File()->ReadFloat(out); }
bool VSFileReadString(std::string& out) { return File() && File()->ReadString(out); }
