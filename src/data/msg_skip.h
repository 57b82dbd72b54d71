// The read-message flags: one bit per message of the program, kept across sessions in the "MSK"
// file of the save folder so that scripts can offer skipping of text already read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace msgskip {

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
  // With no messages or no path: true, nothing written. A failed write shows an error box.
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

  bool m_initialized = false;
  std::string m_path;
  int32_t m_messageCount = 0;
  std::vector<uint8_t> m_bits;
  std::string m_carriedText;  // the file's text field, written back unchanged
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
