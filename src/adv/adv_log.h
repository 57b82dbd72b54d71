// The message log of adventure scripts: entries of lines and side texts grouped by message id,
// at most 1000 kept, and its ADL image packed into a script int array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "iface/vm_access.h"
#include "platform/file_image.h"

namespace vartisel {

// One entry of the log. Text is always appended to the last line; a fresh entry holds one empty
// line and no side texts.
class CADVLog {
 public:
  CADVLog() : m_lines(1) {}
  CADVLog(const CADVLog&) = default;
  CADVLog(CADVLog&&) = default;
  CADVLog& operator=(const CADVLog&) = default;
  CADVLog& operator=(CADVLog&&) = default;
  virtual ~CADVLog() = default;

  // The lines, leaving out an empty last line; 0 for an entry without lines.
  int32_t CountLines() const;
  // The last line, made first when the entry has none (only a crafted image leaves it so).
  std::string& LastLine();

  // Line count, the lines, side text count, the side texts; each text ends with a NUL. Writes
  // ImageSize() bytes and answers the end.
  size_t ImageSize() const;
  uint8_t* WriteImage(uint8_t* out) const;
  // Replaces the lines and side texts with the image's. A negative count, a count above the bytes
  // left or a text without its NUL fails; the texts already read stay.
  bool ReadImage(fileimage::CFileImageAnalyser& image);

  std::vector<std::string> m_lines;
  std::vector<std::string> m_sideTexts;
};

/*
 * The list is never empty: construction, Clear and every load leave at least one entry. Index 0
 * is the oldest entry. The enabled flag gates only the four writers (AddText, NewLine, NewEntry,
 * AddSideText); queries, Clear, Save and Load work whatever its value.
 */
class CADVLogList {
 public:
  static constexpr int32_t kLimit = 1000;
  // A current message id of this value means that nothing has been logged yet.
  static constexpr int32_t kNoId = -99;

  CADVLogList() : m_entries(1) {}
  virtual ~CADVLogList() = default;

  // One fresh entry, enabled; the current message id stays.
  void Clear();
  // Appends the text to the newest entry, after starting a new entry when the id differs from
  // the current one (unless nothing was logged yet).
  void AddText(const char* text, int32_t messageId);
  // Starts a new line in the newest entry.
  void NewLine();
  // Appends a fresh entry unless the newest holds no text; drops the oldest past the limit.
  void NewEntry();
  void AddSideText(const char* text);
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  bool IsEnabled() const { return m_enabled; }
  int32_t GetCurrentId() const { return m_currentId; }

  // The number of entries, one less while the newest holds no line.
  int32_t GetCount() const;
  // The entry at an index counted from the oldest; null outside the entries.
  const CADVLog* GetEntry(int32_t index) const;
  const std::deque<CADVLog>& Entries() const { return m_entries; }

  // The ADL image: tag, version, entries, enabled, current id, padded to a multiple of 4 bytes.
  // WriteImage writes ImageSize() bytes.
  uint64_t ImageSize() const;
  void WriteImage(uint8_t* out) const;
  // False with the log unchanged for a wrong tag or version or a bad entry count; past that, a
  // failure keeps the entries read so far (the one being read included).
  bool ReadImage(const uint8_t* data, size_t size);

  // The image in a script int array, four bytes to an element (the first byte the least
  // significant), written and read in place. False when the array has no int storage.
  bool Save(IVMArray* array) const;
  bool Load(IVMArray* array);

 private:
  std::deque<CADVLog> m_entries;
  bool m_enabled = true;
  int32_t m_currentId = kNoId;
};

}  // namespace vartisel
