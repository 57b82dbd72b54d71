// The read-message flags: one bit per message of the program, kept across sessions in the "MSK"
// file of the save folder so that scripts can offer skipping of text already read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "iface/lookup.h"

namespace msgskip {

// The flags file's game path: the save folder, the start-up ini's save-folder name (each
// followed by a backslash when missing), the prefix from the main EX file and "MsgSkip.msk".
// A prefix that is absolute or holds ".." gives an empty path (no file), with a debug line.
std::string MakeMsgSkipPath(std::string_view saveFolder, std::string_view saveFolderName,
                            std::string_view prefix);

class CMsgSkip {
 public:
  CMsgSkip() = default;
  virtual ~CMsgSkip() = default;

  // The first call stores the path and count, sizes the flags (all clear) and loads the file;
  // later calls change nothing. Always true.
  bool SetMsgSkipFile(int32_t messageCount, std::string_view path);
  // With no messages, no path or no file: true, nothing read. An unreadable file shows an error
  // box; a damaged or unrelated one answers false and leaves every flag clear.
  bool Load();
  // With no messages or no path: true, nothing written. A failed write shows an error box. A
  // file the last Load found unreadable or damaged is first kept as "<name>.bad".
  bool Save();
  // Out-of-range numbers and an uninitialised store are ignored (false).
  void MarkMessageRead(int32_t index);
  bool IsMessageRead(int32_t index) const;

  bool IsInitialized() const { return m_initialized; }
  int32_t GetMessageCount() const { return m_messageCount; }
  // Message i is bit 0x80 >> (i % 8) of byte i / 8.
  const std::vector<uint8_t>& GetBits() const { return m_bits; }
  const std::string& GetCarriedText() const { return m_carriedText; }

 private:
  bool InRange(int32_t index) const;
  bool ReadImage(const std::vector<uint8_t>& image);

  bool m_initialized = false;
  std::string m_path;
  int32_t m_messageCount = 0;
  std::vector<uint8_t> m_bits;
  std::string m_carriedText;  // the file's text field, written back unchanged
  bool m_damaged = false;     // the file the last Load met could not be read or was damaged
  bool m_flagsKept = false;   // the last image read fitted this program's messages
};

// The store of the current run, or null.
CMsgSkip* GetMsgSkip();
// Deletes the store of the run without saving (component teardown).
void DestroyMsgSkip();

}  // namespace msgskip

// Component-creation step: replaces the run's store with an uninitialised one; answers true.
bool CreateMsgSkip();
// The operations on the run's store; without a store they answer false (or do nothing).
bool SetMsgSkipFile(int32_t messageCount, std::string_view path);
bool LoadMsgSkip();
bool SaveMsgSkip();
void MarkMessageRead(int32_t index);
bool IsMessageRead(int32_t index);

// The store is its component's: it may go before the asker.
template <>
struct LookupRow<msgskip::CMsgSkip> : BorrowedGlobalRow<msgskip::GetMsgSkip> {};
