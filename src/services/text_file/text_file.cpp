// The text writer's line-end conversion and the whole-file reader.
#include "services/text_file/text_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "platform/file_util.h"
#include "platform/path_resolver.h"
#include "platform/save_failure.h"
#include "platform/text_util.h"

namespace textfile {

namespace {

// Starts empty: OpenWrite fills the slot, and DeleteWriter or a successful Close empties it. The
// free functions below take the pointer by reference, so a reset through one is seen by the
// others.
std::unique_ptr<CTextFileWriter>& WriterSlot() {
  static std::unique_ptr<CTextFileWriter> s_writer;
  return s_writer;
}

}  // namespace

CTextFileWriter::~CTextFileWriter() {
  if (m_file.IsOpen() && platform::ScriptCutShort()) {
    // Abandon has to come before any Close, because Close would commit the half-written text over
    // the old file.
    m_file.Abandon();
    platform::SaySaveFailure(platform::SaveKind::kTextFile, m_path, ECANCELED);
    return;
  }
  Close();
}

bool CTextFileWriter::Open(std::string_view path) {
  Close();
  m_lastWasCR = false;
  m_path = path;
  // A FIFO or a device in the text's place is no file to replace: the open fails.
  struct stat st;
  const std::string host = platform::ResolvePath(path);
  const bool exists = !host.empty() && stat(host.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return false;
  // Only read when stat succeeded, as st is unset otherwise.
  m_mode = exists ? int(st.st_mode & 07777) : -1;
  const bool opened = m_file.Open(path);
  m_saveHold.Set(m_file.IsOpen());
  return opened;
}

bool CTextFileWriter::Close() {
  if (!m_file.IsOpen()) return true;
  const bool written = m_file.Commit(m_mode);
  // The hold is dropped only once Commit has returned, so a termination request waits for the
  // replacement too.
  m_saveHold.Set(false);
  if (!written) platform::SaySaveFailure(platform::SaveKind::kTextFile, m_path, m_file.Error());
  return written;
}

bool CTextFileWriter::Write(std::string_view text) {
  if (!m_file.IsOpen()) return false;
  if (text.empty()) return true;
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 2);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (IsLeadByte(c)) {
      out.push_back(c);
      if (i + 1 < text.size()) out.push_back(text[++i]);
      m_lastWasCR = false;
    } else if (c == '\r') {
      out.push_back(c);
      m_lastWasCR = true;
    } else if (c == '\n') {
      // "a\nb" becomes "a\r\nb", while "a\r\n" stays as it is. If one call ends in CR and the next
      // begins with LF, the flag kept from the first call prevents a second CR.
      if (!m_lastWasCR) out.push_back('\r');
      out.push_back(c);
      m_lastWasCR = false;
    } else {
      out.push_back(c);
      m_lastWasCR = false;
    }
  }
  return m_file.Write(out.data(), out.size());
}

bool CTextFileReader::ReadAll(std::string_view path, std::string& text) {
  if (!m_file.OpenRead(path)) return false;
  int64_t size = m_file.GetSize();
  // Checked before the buffer is made, so a failed or oversized length never reaches the
  // allocation.
  if (size < 0 || size > filesystem::kMaxLoadSize) {
    m_file.Close();
    return false;
  }
  std::string bytes(size_t(size), '\0');
  if (!m_file.Read(bytes.data(), size)) {
    m_file.Close();
    return false;
  }
  text.assign(bytes.c_str());
  return m_file.Close();
}

bool OpenWrite(std::string_view path) {
  std::unique_ptr<CTextFileWriter>& writer = WriterSlot();
  if (!writer) writer = std::make_unique<CTextFileWriter>();
  return writer->Open(path);
}

bool Write(std::string_view text) {
  std::unique_ptr<CTextFileWriter>& writer = WriterSlot();
  return writer && writer->Write(text);
}

bool Close() {
  std::unique_ptr<CTextFileWriter>& writer = WriterSlot();
  if (!writer) return true;
  // A failed Close leaves the closed writer in the slot. Calling again finds nothing open, returns
  // true and frees it.
  if (!writer->Close()) return false;
  writer.reset();
  return true;
}

void DeleteWriter() { WriterSlot().reset(); }

}  // namespace textfile
