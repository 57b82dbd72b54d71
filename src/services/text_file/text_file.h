// The TextFile library's writer (text with Windows line ends, carried across calls) and its
// whole-file reader, and the one writer the library keeps between calls. This folder holds them
// with the library's table.
#pragma once

#include <string>
#include <string_view>

#include "iface/library_table.h"
#include "platform/file.h"
#include "platform/termination_request.h"

namespace textfile {

class CTextFileWriter {
 public:
  virtual ~CTextFileWriter() = default;
  // Closes an open file and creates (or empties) the named one; the CR flag is cleared.
  bool Open(std::string_view path);
  // False when the handle cannot be closed.
  bool Close() {
    const bool closed = m_file.Close();
    m_saveHold.Set(m_file.IsOpen());
    return closed;
  }
  bool IsOpen() const { return m_file.IsOpen(); }
  // Appends the text with every LF that no CR precedes (also across calls) turned into CR LF;
  // the second byte of a double-byte character is never taken for either.
  bool Write(std::string_view text);

 private:
  filesystem::CFile m_file;
  bool m_lastWasCR = false;
  // While the file is open the script is writing it: a termination request waits for its close.
  platform::ScriptSaveHold m_saveHold;
};

class CTextFileReader {
 public:
  virtual ~CTextFileReader() = default;
  // The whole file, cut at its first NUL byte. False when it cannot be opened or read whole.
  bool ReadAll(std::string_view path, std::string& text);

 private:
  filesystem::CFile m_file;
};

// The library's one writer: made by the first OpenWrite, deleted by Close and whenever the
// components are created or destroyed.
bool OpenWrite(std::string_view path);
bool Write(std::string_view text);
// True without a writer; false (writer kept) when the handle cannot be closed.
bool Close();
void DeleteWriter();

const hll::LibraryTable& TextFileLibrary();

}  // namespace textfile
