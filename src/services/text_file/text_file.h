// The TextFile library's writer (text with Windows line ends, carried across calls) and its
// whole-file reader, and the one writer the library keeps between calls. This folder holds them
// with the library's table.
#pragma once

#include <string>
#include <string_view>

#include "iface/library_table.h"
#include "platform/file.h"
#include "platform/file_util.h"
#include "platform/termination_request.h"

namespace textfile {

/* The text goes to a temporary file beside the target, renamed over it at Close only when every
 * Write succeeded: a write that fails (a full disk, a file-size limit) or is cut short by the end
 * of the run leaves the old file as it was, and is said once as a failed save. */
class CTextFileWriter {
 public:
  // Ends an open write as Close does, so that a file left open at the end of a run is written;
  // a run cut short (platform::ScriptCutShort) drops it instead, unfinished.
  virtual ~CTextFileWriter();
  // Ends an open write as Close does, then starts the named file; the CR flag is cleared. False
  // when the new file cannot be made, or something other than a file (a FIFO, a device, a
  // folder) stands in its place.
  bool Open(std::string_view path);
  // Replaces the target with what was written. True with nothing open; false (the target kept,
  // the failure said) when a Write or the replacement failed. Either way nothing is open after.
  bool Close();
  bool IsOpen() const { return m_file.IsOpen(); }
  // Appends the text with every LF that no CR precedes (also across calls) turned into CR LF;
  // the second byte of a double-byte character is never taken for either.
  bool Write(std::string_view text);

 private:
  platform::CAtomicFileWriter m_file;
  std::string m_path;
  // The permission bits of the file the text replaces (-1 for a new file): a private text stays
  // private.
  int m_mode = -1;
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
// True without a writer; false when the file could not be written (the writer is kept, closed).
bool Close();
void DeleteWriter();

const hll::LibraryTable& TextFileLibrary();

}  // namespace textfile
